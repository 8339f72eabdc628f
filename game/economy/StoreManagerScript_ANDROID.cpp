/*
 * Connects the coin shop to the purchase service and turns completed purchases into stored coins.
 * A bridge's Start1 loads the saved flags and either starts the service or, when its handle
 * already exists, takes over the store's prices at once. Service callbacks arrive at one listener,
 * which passes them to the current bridge; ProcessPurchase then checks the transaction,
 * SetPurchaseID adds the coins and RememberGranted records the transaction. The result reaches the
 * shop screen through PlayerPrefs, the shared money and two flags that StoreScript polls.
 */
#include "game/economy/StoreManagerScript_ANDROID.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/HostBridge.h"
#include "engine/services/PlayerPrefs.h"
#include "game/economy/IAPIOSProductUI.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::PlayerPrefs;

TAXI_REGISTER_COMPONENT(StoreManagerScript_ANDROID);

// This table and the three below are parallel and hold kPackCount entries in the same order, so
// one index names one pack: index 2 is the 5000 coin identifier, 5000 coins, marker "5K" and "$
// 2.99". StoreScript indexes the identifiers and default prices the same way, so a reordering has
// to cover all of them.
const std::vector<std::string> StoreManagerScript_ANDROID::kProductIds = {
    "com.quorvex.lumenari.dravento1000coins",  "com.quorvex.lumenari.dravento2000coins",
    "com.quorvex.lumenari.dravento5000coins",  "com.quorvex.lumenari.dravento10000coins",
    "com.quorvex.lumenari.dravento20000coins", "com.quorvex.lumenari.dravento50000coins"};
const std::vector<int> StoreManagerScript_ANDROID::kPackCoins = {1000,  2000,  5000,
                                                                 10000, 20000, 50000};
const std::vector<std::string> StoreManagerScript_ANDROID::kMarkerKeys = {"1K",  "2K",  "5K",
                                                                          "10K", "20K", "50K"};
const std::vector<std::string> StoreManagerScript_ANDROID::kDefaultPrices = {
    "$ 0.99", "$ 1.99", "$ 2.99", "$ 3.99", "$ 4.99", "$ 5.99"};

namespace {

// The service talks to one listener for the whole run; it hands each call to the live bridge.
// A purchase completed after the player left the shop (the store was still asking) is granted
// by a bridge of its own, so the coins arrive at once.
class BridgeListener : public engine::StoreListener {
 public:
  using Bridge = StoreManagerScript_ANDROID;
  void OnInitialized(engine::StoreController& controller,
                     engine::ExtensionProvider& extensions) override {
    if (Bridge::instance) {
      Bridge::instance->OnInitialized(controller, extensions);
    } else {
      // With no bridge alive the handles are still kept, so the next bridge's Start1 finds a
      // controller and goes straight to the prices.
      Bridge::m_StoreController = &controller;
      Bridge::m_StoreExtensionProvider = &extensions;
    }
  }
  void OnInitializeFailed(engine::InitializationFailureReason reason,
                          const std::string& message) override {
    // Without a bridge the failure is dropped. The handles stay null, so the next Start1 tries to
    // initialise again.
    if (Bridge::instance) Bridge::instance->OnInitializeFailed(reason, message);
  }
  engine::PurchaseProcessingResult ProcessPurchase(const engine::Product& product) override {
    if (Bridge::instance) return Bridge::instance->ProcessPurchase(product);
    // The temporary bridge never runs Start1, so instance stays null. The grant outlives it
    // because it is written to PlayerPrefs and static values, not only to its own fields.
    Bridge standIn;
    return standIn.ProcessPurchase(product);
  }
  void OnPurchaseFailed(const engine::Product& product,
                        engine::PurchaseFailureReason reason) override {
    if (Bridge::instance) Bridge::instance->OnPurchaseFailed(product, reason);
  }
  void OnPurchaseDeferred(const engine::Product& product) override {
    if (Bridge::instance) Bridge::instance->OnPurchaseDeferred(product);
  }
};

// Empty pieces are dropped, so an empty text gives an empty list and "a,,b" gives a and b.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

}  // namespace

engine::StoreListener& StoreManagerScript_ANDROID::Listener() {
  // Built on the first call and kept until the program ends, so the reference handed to the
  // service stays valid across scene changes.
  static BridgeListener listener;
  return listener;
}

// Only the static values are reset; what PlayerPrefs holds stays and is read again by the next
// Start1.
void StoreManagerScript_ANDROID::ResetClassValues() {
  instance = nullptr;
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  isOnceUpdateValue = false;
  StorePrice = kDefaultPrices;
  isRemoveAds = false;
  isInterestialAds = false;
  isInApp = 0;
}

void StoreManagerScript_ANDROID::Reflect(engine::Reflector& r) {
  r.Field("Items", Items);
  r.Field("ItemsPrice", ItemsPrice);
  r.Field("isTransactionAlreadyDone", isTransactionAlreadyDone);
  r.Field("TotalCoinStatusValue", TotalCoinStatusValue);
  r.Handler("Start1", [this] { Start1(); });
  r.Handler("InitializePurchasing", [this] { InitializePurchasing(); });
  r.Handler("CollectStorePrices", [this] { CollectStorePrices(); });
  r.Handler("RestorePurchases", [this] { RestorePurchases(); });
  r.Handler("hideAds", [this] { hideAds(); });
  r.Handler("getServerTime", [this] { getServerTime(); });
  // DeleteID ignores its argument, so an empty string is enough here.
  r.Handler("DeleteID", [this] { DeleteID({}); });
}

void StoreManagerScript_ANDROID::Awake() {
  Start1();
}

void StoreManagerScript_ANDROID::OnDestroy() {
  // A newer bridge may have put itself into instance before the old one is destroyed; the
  // comparison keeps the old one from clearing it.
  if (instance == this) instance = nullptr;
}

void StoreManagerScript_ANDROID::Start1() {
  instance = this;
  if (PlayerPrefs::HasKey("isInterestialAds")) isInterestialAds = true;
  if (PlayerPrefs::HasKey("isInApp")) {
    isInApp = PlayerPrefs::GetInt("isInApp");
  } else {
    PlayerPrefs::SetInt("isInApp", 0);
    isInApp = 0;
  }
  // A positive isInApp count also stores the isRemoveAds key, so the key check below succeeds from
  // then on even without the count.
  if (isInApp > 0) {
    PlayerPrefs::SetInt("isRemoveAds", 1);
    isRemoveAds = true;
  }
  // The presence of the key decides, not its value: a stored 0 would also set the flag.
  if (PlayerPrefs::HasKey("isRemoveAds")) isRemoveAds = true;
  Items = kProductIds;
  ItemsPrice = kPackCoins;
  // The defaults have to be in place before the branch below, because AddProductUIs may overwrite
  // them with the store's prices and a later reset would lose those.
  StorePrice = kDefaultPrices;
  if (!PlayerPrefs::HasKey("TotalCoinStatusValue")) PlayerPrefs::SetInt("TotalCoinStatusValue", 0);
  if (!m_StoreController) {
    InitializePurchasing();
  } else {
    // Initialised at start-up, before any shop: the shop still gets the store's prices.
    AddProductUIs(m_StoreController->products());
  }
}

// Both handles are required, since purchases go through the controller and restoring goes through
// the extension provider.
bool StoreManagerScript_ANDROID::IsInitialized() {
  return m_StoreController && m_StoreExtensionProvider;
}

void StoreManagerScript_ANDROID::InitializePurchasing() {
  InitializeAtStartUp();
}

void StoreManagerScript_ANDROID::InitializeAtStartUp() {
  if (IsInitialized()) return;
  // As a bridge's creation does: a grant adds to the money only while the balance is stored.
  if (!PlayerPrefs::HasKey("TotalCoinStatusValue")) PlayerPrefs::SetInt("TotalCoinStatusValue", 0);
  engine::ConfigurationBuilder builder;
  // If no catalog loads, the service is still initialised, with no products added to the builder.
  if (auto catalog = engine::LoadProductCatalog()) {
    for (const engine::ProductDefinition& product : *catalog) {
      builder.AddProduct(product.id, product.type, product.storeSpecificIds);
    }
  }
  engine::PurchaseService::Current().Initialize(Listener(), builder);
}

void StoreManagerScript_ANDROID::OnInitialized(engine::StoreController& controller,
                                               engine::ExtensionProvider& extensions) {
  AddProductUIs(controller.products());
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
}

// The products go into the register first because CollectStorePrices reads the register's
// price_dic afterwards. Without a register neither step changes anything.
void StoreManagerScript_ANDROID::AddProductUIs(const engine::ProductCollection& products) {
  if (IAPIOSProductUI::instance) {
    for (const engine::Product& product : products.all()) {
      IAPIOSProductUI::instance->SetProduct(product);
    }
  }
  CollectStorePrices();
}

void StoreManagerScript_ANDROID::CollectStorePrices() {
  // Leaves StorePrice as it was, which after Start1 means the default prices.
  if (!IAPIOSProductUI::instance) return;
  const auto& prices = IAPIOSProductUI::instance->price_dic;
  for (int i = 0; i < kPackCount; ++i) {
    auto found = prices.find(kProductIds[i]);
    // Once a register exists, a pack it has no price for gets an empty text instead of its default
    // price.
    StorePrice[i] = found != prices.end() ? found->second : std::string();
  }
}

// Does nothing, and reports nothing, unless the service is initialised and the store both knows
// the product and offers it. No coins are added here; the outcome comes back through the listener.
void StoreManagerScript_ANDROID::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) return;
  const engine::Product* product = m_StoreController->products().WithID(productId);
  if (product && product->availableToPurchase) m_StoreController->InitiatePurchase(productId);
}

engine::PurchaseProcessingResult StoreManagerScript_ANDROID::ProcessPurchase(
    const engine::Product& product) {
  const std::string& transaction = product.transactionID;
  // A purchase without a transaction identifier can't be recognised again, so it skips both this
  // check and the recording below and is granted each time it arrives.
  if (!transaction.empty() && AlreadyGranted(transaction)) {
    // Handed over again after the game was closed before the store heard back.
    engine::Log::Info("StoreManagerScript_ANDROID: transaction " + transaction +
                      " was granted before");
    // Complete, although nothing is added, so that the store stops handing the purchase over.
    return engine::PurchaseProcessingResult::Complete;
  }
  try {
    SetPurchaseID(product.definition.id);
    // Recorded only once SetPurchaseID has returned, so a grant that throws is not taken for a
    // finished one at the next delivery. An unknown product returns 0 without throwing and is
    // recorded and completed too.
    if (!transaction.empty()) RememberGranted(transaction);
  } catch (const std::exception& error) {
    // The store keeps an unfinished purchase and hands it over again at the next start.
    engine::Log::Error(std::string("StoreManagerScript_ANDROID: granting failed: ") + error.what());
    return engine::PurchaseProcessingResult::Pending;
  }
  return engine::PurchaseProcessingResult::Complete;
}

int StoreManagerScript_ANDROID::SetPurchaseID(const std::string& PurchaseId) {
  TotalCoinStatusValue = 0;
  int pack = -1;
  for (int i = 0; i < kPackCount && pack < 0; ++i) {
    // The product identifier only has to contain a pack's identifier. The 1000 pack does not match
    // inside the 10000 one, because its digits must be followed directly by "coins". The loop ends
    // at the first match.
    if (PurchaseId.find(kProductIds[i]) != std::string::npos) pack = i;
  }
  if (pack < 0) {
    engine::Log::Warning("StoreManagerScript_ANDROID: unknown product '" + PurchaseId +
                         "', nothing granted");
    return 0;
  }
  // The marker holds the pack's coin count and is read back below for the sum: for pack 2, "5K" is
  // set to 5000, and a stored balance of 1500 becomes 6500.
  PlayerPrefs::SetInt(kMarkerKeys[pack], kPackCoins[pack]);
  if (PlayerPrefs::HasKey("TotalCoinStatusValue")) {
    TotalCoinStatusValue = PlayerPrefs::GetInt("TotalCoinStatusValue");
    Controller_StaticValues::currentMoney = Controller_StaticValues::AddToCounter(
        Controller_StaticValues::currentMoney, kPackCoins[pack]);
    engine::GameObject* holder = engine::GameObject::Find("Controller_StaticValues");
    // The scene object may be missing, for example at start-up; the static money is still raised
    // and only the call to SetPrefs_All is skipped.
    if (auto* values = holder ? holder->GetComponent<Controller_StaticValues>() : nullptr) {
      values->SetPrefs_All();
    }
  }
  PlayerPrefs::SetInt("TotalCoinStatusValue",
                      Controller_StaticValues::AddWithinInt(
                          TotalCoinStatusValue, PlayerPrefs::GetInt(kMarkerKeys[pack])));
  // StoreScript::Update polls this flag, reloads the balance and clears it. Being static, it also
  // carries a grant made while no bridge existed.
  isOnceUpdateValue = true;
  return 1;
}

void StoreManagerScript_ANDROID::OnInitializeFailed(engine::InitializationFailureReason reason,
                                                    const std::string& message) {
  engine::Log::Info(std::string("StoreManagerScript_ANDROID: the store did not initialise: ") +
                    engine::ToString(reason) + (message.empty() ? "" : " (" + message + ")"));
}

void StoreManagerScript_ANDROID::OnPurchaseFailed(const engine::Product& /*product*/,
                                                  engine::PurchaseFailureReason reason) {
  // Only a duplicate transaction raises the flag, which makes StoreScript show its failure panel;
  // other reasons leave the shop unchanged.
  if (reason == engine::PurchaseFailureReason::DuplicateTransaction) {
    isTransactionAlreadyDone = true;
  }
}

void StoreManagerScript_ANDROID::OnPurchaseDeferred(const engine::Product& /*product*/) {}

void StoreManagerScript_ANDROID::RestorePurchases() {
  if (m_StoreExtensionProvider) m_StoreExtensionProvider->RestoreTransactions([](bool) {});
}

void StoreManagerScript_ANDROID::hideAds() {
  PlayerPrefs::SetInt("isRemoveAds", 1);
  isRemoveAds = true;
  // The count is stored as well as the key: going from 0 to 1 makes the next Start1 take its
  // isInApp > 0 branch.
  ++isInApp;
  PlayerPrefs::SetInt("isInApp", isInApp);
}

void StoreManagerScript_ANDROID::getServerTime() {
  using Host = engine::DesktopHostActivity;
  try {
    engine::HostBridge::Call(Host::kClassName, Host::kStaticField, "getServerTimestamp");
  } catch (const engine::HostCallError& error) {
    engine::Log::Warning(std::string("StoreManagerScript_ANDROID: ") + error.what());
  }
}

// Removes one marker per call, the first one stored in pack order, whatever identifier is passed.
// With "2K" and "10K" stored, the first call deletes "2K" and the second "10K".
void StoreManagerScript_ANDROID::DeleteID(const std::string& /*pID*/) {
  for (const std::string& key : kMarkerKeys) {
    if (PlayerPrefs::HasKey(key)) {
      PlayerPrefs::DeleteKey(key);
      return;
    }
  }
}

bool StoreManagerScript_ANDROID::AlreadyGranted(const std::string& transactionId) {
  std::vector<std::string> granted = SplitList(PlayerPrefs::GetString(kGrantedKey));
  // Whole identifiers are compared, so one that is merely part of another does not count as
  // granted.
  return std::find(granted.begin(), granted.end(), transactionId) != granted.end();
}

void StoreManagerScript_ANDROID::RememberGranted(const std::string& transactionId) {
  std::vector<std::string> granted = SplitList(PlayerPrefs::GetString(kGrantedKey));
  granted.push_back(transactionId);
  // Drops entries from the front, where the oldest are: with kGrantedKept at 50, adding a 51st
  // removes exactly one. A transaction that has dropped out is no longer recognised by
  // AlreadyGranted.
  if (granted.size() > kGrantedKept) granted.erase(granted.begin(), granted.end() - kGrantedKept);
  std::string text;
  for (const std::string& id : granted) text += (text.empty() ? "" : ",") + id;
  PlayerPrefs::SetString(kGrantedKey, text);
}

}  // namespace taxi
