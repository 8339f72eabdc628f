#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
const char* ToString(PurchaseFailureReason reason);
const char* ToString(InitializationFailureReason reason);

// What the game answers for a completed purchase: Complete finishes the transaction in the
// store; Pending keeps it, and the store hands it over again on the next initialisation.
enum class PurchaseProcessingResult { Complete, Pending };

// A product the game asks the store for: its identifier and type, and optionally the
// identifiers under which single stores list it ("GooglePlay" -> "...").
struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
  std::map<std::string, std::string> storeSpecificIds;
};

// The store's listing of a product.
struct ProductMetadata {
  std::string localizedPriceString;  // "$ 0.99", as the store shows it
  std::string localizedTitle;
  std::string isoCurrencyCode;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  std::string transactionID;  // of the purchase being handed over; empty otherwise
  bool hasReceipt() const { return !transactionID.empty(); }
};

class ProductCollection {
 public:
  std::vector<Product>& all() { return products_; }
  const std::vector<Product>& all() const { return products_; }
  // Null when the store does not know the identifier.
  const Product* WithID(const std::string& id) const;

 private:
  std::vector<Product> products_;
};

// The products asked for at initialisation.
class ConfigurationBuilder {
 public:
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type,
                                   std::map<std::string, std::string> storeSpecificIds = {});
  const std::vector<ProductDefinition>& products() const { return products_; }

 private:
  std::vector<ProductDefinition> products_;
};

// The game's product catalog, a configuration file below assets/ ("store/ProductCatalog").
// Null (with a log line) when it is missing or damaged.
std::optional<std::vector<ProductDefinition>> LoadProductCatalog(
    const std::string& relative = "store/ProductCatalog");

// Handed to the listener once the store is ready: the products and purchases.
class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual const ProductCollection& products() const = 0;
  // The answer comes later through the listener, never inside this call.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Finishes a transaction the game answered Pending for.
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// Store-specific extras.
class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  // Hands earlier purchases of non-consumables over again; `done` gets the outcome later.
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

// The game's side of the store. Every call comes on the main thread, at the start of a frame,
// never inside the call that caused it.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason,
                                  const std::string& message) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
  virtual void OnPurchaseDeferred(const Product& product) = 0;
};

// The platform's in-app purchase service. Main thread only.
class PurchaseService {
 public:
  virtual ~PurchaseService();

  // The process-wide service; until SetCurrent, one that never answers (an unreachable store).
  static PurchaseService& Current();
  // nullptr goes back to the default.
  static void SetCurrent(std::unique_ptr<PurchaseService> service);

  // Starts initialisation; the listener (which must outlive the service's use of it) hears
  // OnInitialized or OnInitializeFailed later.
  virtual void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
};

}  // namespace engine
