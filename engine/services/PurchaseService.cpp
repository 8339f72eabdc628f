/*
 * Holds the process-wide purchase service, names failure reasons as text and reads the product
 * catalog from JSON. The catalog comes back as definitions of the same kind a ConfigurationBuilder
 * collects for Initialize. Until a service is installed, Current hands out a silent default. The
 * slot holding the service is shared without a lock, so it relies on the main-thread rule.
 */
#include "engine/services/PurchaseService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Calls neither OnInitialized nor OnInitializeFailed, so a listener given to it simply keeps
// waiting.
class UnreachableStore : public PurchaseService {
 public:
  void Initialize(StoreListener&, const ConfigurationBuilder&) override {}
};

// A function-local static is built on first use, so even code running during static initialisation
// finds a valid slot.
std::unique_ptr<PurchaseService>& CurrentService() {
  static std::unique_ptr<PurchaseService> service;
  return service;
}

std::optional<ProductType> ParseType(const std::string& text) {
  if (text == "Consumable") return ProductType::Consumable;
  if (text == "NonConsumable") return ProductType::NonConsumable;
  if (text == "Subscription") return ProductType::Subscription;
  return std::nullopt;
}

}  // namespace

// Without a default label, a compiler can warn when a new enumerator has no case. A value outside
// the enum also ends up as "Unknown".
const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      break;
  }
  return "Unknown";
}

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      break;
  }
  return "AppNotKnown";
}

// Linear search; among duplicate identifiers the first wins. The pointer goes into the vector, so
// adding or removing products through all() can invalidate it.
const Product* ProductCollection::WithID(const std::string& id) const {
  for (const Product& product : products_) {
    if (product.definition.id == id) return &product;
  }
  return nullptr;
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(
    const std::string& id, ProductType type, std::map<std::string, std::string> storeSpecificIds) {
  products_.push_back({id, type, std::move(storeSpecificIds)});
  return *this;
}

std::optional<std::vector<ProductDefinition>> LoadProductCatalog(const std::string& relative) {
  std::optional<std::string> text = Resources::ReadText(relative + ".json");
  if (!text) {
    Log::Error("missing product catalog '" + relative + "'");
    return std::nullopt;
  }
  // With exceptions off, bad JSON gives a discarded value, which fails is_object below and is
  // reported like a wrong shape.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  if (!root.is_object() || !root.contains("products") || !root["products"].is_array()) {
    Log::Error("product catalog '" + relative + "' is not a list of products");
    return std::nullopt;
  }
  std::vector<ProductDefinition> products;
  for (const nlohmann::json& entry : root["products"]) {
    const nlohmann::json* id = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
    // A missing type means Consumable. A type that is present but unknown, such as "subscription"
    // in lower case, empties this and rejects the whole catalog.
    std::optional<ProductType> type = ProductType::Consumable;
    if (entry.is_object() && entry.contains("type")) {
      type = entry["type"].is_string() ? ParseType(entry["type"].get<std::string>()) : std::nullopt;
    }
    if (!id || !id->is_string() || id->get<std::string>().empty() || !type) {
      Log::Error("product catalog '" + relative + "': an entry without an id or with a bad type");
      return std::nullopt;
    }
    ProductDefinition definition{id->get<std::string>(), *type, {}};
    // Store identifiers are optional: a value of the wrong kind is skipped without a log line and
    // the product is kept.
    if (entry.contains("storeIDs") && entry["storeIDs"].is_object()) {
      for (const auto& [store, storeId] : entry["storeIDs"].items()) {
        if (storeId.is_string()) definition.storeSpecificIds[store] = storeId.get<std::string>();
      }
    }
    products.push_back(std::move(definition));
  }
  return products;
}

PurchaseService::~PurchaseService() = default;

PurchaseService& PurchaseService::Current() {
  std::unique_ptr<PurchaseService>& service = CurrentService();
  // Also runs after SetCurrent(nullptr), so the returned reference is valid in that case too.
  if (!service) service = std::make_unique<UnreachableStore>();
  return *service;
}

void PurchaseService::SetCurrent(std::unique_ptr<PurchaseService> service) {
  // Destroys the previous service, so references obtained earlier from Current() must not be used
  // afterwards.
  CurrentService() = std::move(service);
}

}  // namespace engine
