/*
 * Keeps the identifiers and price texts of the products handed to SetProduct, and passes purchases
 * on to the store bridge when one exists.
 */
#include "game/economy/IAPIOSProductUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/StoreManagerScript_ANDROID.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(IAPIOSProductUI);

void IAPIOSProductUI::Reflect(engine::Reflector& r) {
  r.Field("m_ProductID", m_ProductID);
  r.Field("product_list", product_list);
  r.Handler("SetPendingTime", [this] { SetPendingTime(); });
}

void IAPIOSProductUI::Awake() {
  instance = this;
}

void IAPIOSProductUI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void IAPIOSProductUI::SetProduct(const engine::Product& product) {
  m_ProductID = product.definition.id;
  // A product given twice is listed twice here, while price_dic keeps one entry with the newest
  // price text.
  product_list.push_back(product.definition.id);
  price_dic[product.definition.id] = product.metadata.localizedPriceString;
}

void IAPIOSProductUI::PurchaseID(const std::string& id) {
  if (StoreManagerScript_ANDROID::instance) StoreManagerScript_ANDROID::instance->BuyProductID(id);
}

}  // namespace taxi
