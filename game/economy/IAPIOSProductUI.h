#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/PurchaseService.h"

namespace taxi {

// The register of the store's products that the shop's buy buttons call.
class IAPIOSProductUI : public engine::Behaviour {
  TAXI_COMPONENT(IAPIOSProductUI)

 public:
  static inline IAPIOSProductUI* instance = nullptr;

  std::string m_ProductID;                       // the last product recorded
  std::vector<std::string> product_list;         // identifiers in the order the store gave them
  std::map<std::string, std::string> price_dic;  // identifier -> the store's price text

  void SetProduct(const engine::Product& product);
  // Buys through the bridge.
  void PurchaseID(const std::string& id);
  void SetPendingTime() {}

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace taxi
