#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/PurchaseService.h"

namespace taxi {

// The bridge between the coin shop and the platform's purchase service: initialises the service
// with the coin packs, keeps the store's price texts, starts purchases and turns a completed
// purchase into coins. The service handles are class-level, so they outlive the shop scene and
// a later bridge skips initialisation.
class StoreManagerScript_ANDROID : public engine::Behaviour {
  TAXI_COMPONENT(StoreManagerScript_ANDROID)

 public:
  static constexpr int kPackCount = 6;
  static const std::vector<std::string> kProductIds;
  static const std::vector<int> kPackCoins;
  static const std::vector<std::string> kMarkerKeys;  // "1K" ... "50K"
  static const std::vector<std::string> kDefaultPrices;
  // The transactions already turned into coins (newest last), so none is granted twice.
  static constexpr const char* kGrantedKey = "grantedTransactions";
  static constexpr std::size_t kGrantedKept = 50;

  static inline StoreManagerScript_ANDROID* instance = nullptr;
  static inline engine::StoreController* m_StoreController = nullptr;
  static inline engine::ExtensionProvider* m_StoreExtensionProvider = nullptr;
  static inline bool isOnceUpdateValue = false;
  static inline std::vector<std::string> StorePrice = kDefaultPrices;
  static inline bool isRemoveAds = false;
  static inline bool isInterestialAds = false;
  static inline int isInApp = 0;

  std::vector<std::string> Items;
  std::vector<int> ItemsPrice;
  bool isTransactionAlreadyDone = false;
  int TotalCoinStatusValue = 0;

  void Start1();
  void InitializePurchasing();
  // Initialises the service before any shop exists, so purchases a closed game left unfinished
  // are granted at start-up wherever the game starts; the grants reach the shared money at once.
  static void InitializeAtStartUp();
  static bool IsInitialized();
  void AddProductUIs(const engine::ProductCollection& products);
  void CollectStorePrices();
  void BuyProductID(const std::string& productId);
  engine::PurchaseProcessingResult ProcessPurchase(const engine::Product& product);
  // 1 when the identifier names a coin pack (granted), else 0.
  int SetPurchaseID(const std::string& PurchaseId);
  void OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions);
  void OnInitializeFailed(engine::InitializationFailureReason reason, const std::string& message);
  void OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason reason);
  void OnPurchaseDeferred(const engine::Product& product);
  void RestorePurchases();
  void hideAds();
  void getServerTime();
  void DeleteID(const std::string& pID);

  // A new run of the app (tests): no service handles, default prices, no flags.
  static void ResetClassValues();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::StoreListener& Listener();
  static bool AlreadyGranted(const std::string& transactionId);
  static void RememberGranted(const std::string& transactionId);
};

}  // namespace taxi
