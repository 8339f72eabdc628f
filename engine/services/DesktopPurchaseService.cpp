/*
 * Simulates a store: it lists products from settings, answers purchases and keeps approved ones in
 * a ledger until the game has finished them. Listener calls are posted as events and run from
 * PollInput, while EndOfFrame removes finished transactions and saves the ledger. An approved
 * purchase is written to the ledger before the game hears of it, and unfinished ones are handed
 * over again after the next successful Initialize. Only one purchase, in progress or deferred, can
 * be open at a time.
 */
#include "engine/services/DesktopPurchaseService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Setting key of a product's listing: dots would split the key, so they become "_".
std::string ListingKey(const std::string& productId, const std::string& field) {
  // Product "coins.small" with field "prices" is looked up as "purchases.prices.coins_small".
  std::string key = productId;
  std::replace(key.begin(), key.end(), '.', '_');
  return "purchases." + field + "." + key;
}

}  // namespace

// The match is exact and case-sensitive. InitiatePurchase turns an unknown word into Approve.
std::optional<PurchaseOutcome> ParsePurchaseOutcome(const std::string& text) {
  if (text == "approve") return PurchaseOutcome::Approve;
  if (text == "cancel") return PurchaseOutcome::Cancel;
  if (text == "decline") return PurchaseOutcome::Decline;
  if (text == "duplicate") return PurchaseOutcome::Duplicate;
  if (text == "defer") return PurchaseOutcome::Defer;
  return std::nullopt;
}

DesktopPurchaseService::DesktopPurchaseService(Settings settings, std::string ledgerPath)
    : settings_(std::move(settings)), ledgerPath_(std::move(ledgerPath)) {
  LoadLedger();
}

void DesktopPurchaseService::Initialize(StoreListener& listener,
                                        const ConfigurationBuilder& builder) {
  // A failed attempt leaves both flags false, so the game may call again. The listener is kept as
  // a pointer and must outlive the events posted for it.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  listener_ = &listener;
  // Copied because the builder belongs to the caller and may be gone when the event runs.
  std::vector<ProductDefinition> definitions = builder.products();
  Post([this, definitions] {
    initializing_ = false;
    if (!settings_.GetBool("purchases.available", true)) {
      listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                    "the store is switched off");
      return;
    }
    products_.all().clear();
    for (const ProductDefinition& definition : definitions) {
      Product product{definition, {}, false, {}};
      product.metadata.localizedPriceString =
          settings_.GetString(ListingKey(definition.id, "prices"));
      // A missing title falls back to the product id, but a missing price has no fallback and
      // makes the product unavailable.
      product.metadata.localizedTitle =
          settings_.GetString(ListingKey(definition.id, "titles"), definition.id);
      product.metadata.isoCurrencyCode = settings_.GetString("purchases.currency", "USD");
      // The store sells only what it lists.
      product.availableToPurchase = !product.metadata.localizedPriceString.empty();
      products_.all().push_back(std::move(product));
    }
    // A store with nothing to sell counts as a failed start. The list is emptied so that no
    // product remains from it.
    if (std::none_of(products_.all().begin(), products_.all().end(),
                     [](const Product& p) { return p.availableToPurchase; })) {
      products_.all().clear();
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                    "none of the products is listed");
      return;
    }
    initialized_ = true;
    // The loop after this call walks a copy of the ledger: ProcessPurchase may start another
    // purchase, which appends to ledger_ and would break iteration over it.
    listener_->OnInitialized(*this, *this);
    // What the game did not finish last time is handed over once more.
    for (const Transaction& transaction : std::vector<Transaction>(ledger_)) HandOver(transaction);
  });
}

// The order of the checks decides the reason given: a closed store comes before an unknown
// product, and that before a purchase still open. Each refusal reaches the listener as an event,
// not as a return value.
void DesktopPurchaseService::InitiatePurchase(const std::string& productId) {
  const Product* product = products_.WithID(productId);
  if (!initialized_) {
    Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  } else if (!product || !product->availableToPurchase) {
    Fail(productId, PurchaseFailureReason::ProductUnavailable);
  } else if (inProgress_ || deferred_) {
    Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
  } else {
    // Set before asking, so a second purchase is refused while the question is open. Answer clears
    // it, so a confirmation has to call back or later purchases stay refused.
    inProgress_ = productId;
    if (confirmation_) {
      confirmation_(*product, [this, productId](bool buy) {
        Answer(productId, buy ? PurchaseOutcome::Approve : PurchaseOutcome::Cancel);
      });
    } else {
      // The override wins over the setting, and the setting over the default.
      PurchaseOutcome outcome = outcomeOverride_.value_or(
          ParsePurchaseOutcome(settings_.GetString("purchases.outcome", "approve"))
              .value_or(PurchaseOutcome::Approve));
      Answer(productId, outcome);
    }
  }
}

void DesktopPurchaseService::Answer(const std::string& productId, PurchaseOutcome outcome) {
  inProgress_.reset();
  switch (outcome) {
    case PurchaseOutcome::Approve: {
      // The counter moves on before the save. With 7 it gives "desktop.7" and stores 8, so the id
      // is not given out again after a restart.
      Transaction transaction{"desktop." + std::to_string(nextTransaction_++), productId};
      ledger_.push_back(transaction);
      SaveLedger();  // the store has taken the money: the transaction must not be lost
      Post([this, transaction] { HandOver(transaction); });
      return;
    }
    case PurchaseOutcome::Cancel:
      Fail(productId, PurchaseFailureReason::UserCancelled);
      return;
    case PurchaseOutcome::Decline:
      Fail(productId, PurchaseFailureReason::PaymentDeclined);
      return;
    case PurchaseOutcome::Duplicate:
      Fail(productId, PurchaseFailureReason::DuplicateTransaction);
      return;
    case PurchaseOutcome::Defer:
      // Blocks further purchases until ResolveDeferred gives the final answer.
      deferred_ = productId;
      Post([this, productId] { listener_->OnPurchaseDeferred(ProductFor(productId, {})); });
      return;
  }
}

void DesktopPurchaseService::ResolveDeferred(bool approved) {
  if (!deferred_) return;
  // Copied before the reset, because Answer takes a reference and the string inside deferred_ is
  // gone by then.
  std::string productId = *deferred_;
  deferred_.reset();
  Answer(productId, approved ? PurchaseOutcome::Approve : PurchaseOutcome::Decline);
}

// The callers pass a transaction held outside ledger_, so the reference stays good if the game
// buys again inside ProcessPurchase.
void DesktopPurchaseService::HandOver(const Transaction& transaction) {
  auto stillOpen = [&] {
    return std::any_of(ledger_.begin(), ledger_.end(),
                       [&](const Transaction& t) { return t.id == transaction.id; });
  };
  // The transaction may have been finished between posting and now; handing it over again would
  // grant the goods twice.
  if (!listener_ || !stillOpen()) return;
  // Any other result leaves the transaction in the ledger until ConfirmPendingPurchase, or until
  // it is handed over in a later run.
  if (listener_->ProcessPurchase(ProductFor(transaction.productId, transaction.id)) ==
      PurchaseProcessingResult::Complete) {
    finishAtEndOfFrame_.push_back(transaction.id);
  }
}

void DesktopPurchaseService::ConfirmPendingPurchase(const Product& product) {
  // A product without a receipt has no transaction to finish and is ignored. Listing the same id
  // twice does no harm, since removal goes by id.
  if (product.hasReceipt()) finishAtEndOfFrame_.push_back(product.transactionID);
}

void DesktopPurchaseService::Fail(const std::string& productId, PurchaseFailureReason reason) {
  // Before Initialize there is no listener to tell, so the failure is dropped.
  if (!listener_) return;
  Post([this, productId, reason] {
    Log::Info("store: purchase of " + productId + " failed: " + ToString(reason));
    listener_->OnPurchaseFailed(ProductFor(productId, {}), reason);
  });
}

void DesktopPurchaseService::RestoreTransactions(std::function<void(bool)> done) {
  // Consumables are used up, so there is nothing to hand over again; the store still answers.
  bool ok = initialized_;
  Post([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

// An unknown id still gives a product carrying that id, which a ledger entry needs when its
// product is no longer offered. Failures and deferrals pass an empty transaction id.
Product DesktopPurchaseService::ProductFor(const std::string& productId,
                                           const std::string& transactionId) const {
  Product product;
  if (const Product* known = products_.WithID(productId)) product = *known;
  product.definition.id = productId;
  product.transactionID = transactionId;
  return product;
}

void DesktopPurchaseService::PollInput() {
  // Only what was posted before this frame runs now; answers posted by these calls wait.
  std::deque<std::function<void()>> due;
  // The swap also lets events post new ones while the loop runs, without changing the queue being
  // walked.
  due.swap(events_);
  for (auto& event : due) event();
}

// Finished transactions stay on disk until this point, so a crash earlier in the frame leads to
// another hand-over instead of a lost purchase. However many finished, the file is written once.
void DesktopPurchaseService::EndOfFrame() {
  if (finishAtEndOfFrame_.empty()) return;
  std::erase_if(ledger_, [this](const Transaction& t) {
    return std::find(finishAtEndOfFrame_.begin(), finishAtEndOfFrame_.end(), t.id) !=
           finishAtEndOfFrame_.end();
  });
  finishAtEndOfFrame_.clear();
  SaveLedger();
}

// An empty path means the ledger lives in memory only. A missing file is the normal first run and
// is not logged.
void DesktopPurchaseService::LoadLedger() {
  if (ledgerPath_.empty() || !std::filesystem::exists(ledgerPath_)) return;
  std::ifstream in(ledgerPath_);
  std::stringstream text;
  text << in.rdbuf();
  // Bounded nesting, as for every file the player's folder holds.
  std::string problem;
  std::optional<nlohmann::json> parsed = ParseJsonText(text.str(), false, problem);
  if (!parsed || !parsed->is_object()) {
    Log::Error("store: the ledger " + ledgerPath_ + " is damaged; starting a new one");
    return;
  }
  nlohmann::json& root = *parsed;
  if (root.contains("nextTransaction") && root["nextTransaction"].is_number_integer()) {
    // Numbers start at 1 at the lowest: a stored -3 becomes 1. The counter is read before the list
    // is checked, so it survives a missing list.
    nextTransaction_ = std::max(1, root["nextTransaction"].get<int>());
  }
  if (!root.contains("unfinished") || !root["unfinished"].is_array()) return;
  for (const nlohmann::json& entry : root["unfinished"]) {
    // A malformed entry is skipped and the others are kept.
    if (entry.is_object() && entry.contains("id") && entry["id"].is_string() &&
        entry.contains("product") && entry["product"].is_string()) {
      ledger_.push_back({entry["id"].get<std::string>(), entry["product"].get<std::string>()});
    }
  }
}

void DesktopPurchaseService::SaveLedger() const {
  if (ledgerPath_.empty()) return;
  nlohmann::json root = {{"nextTransaction", nextTransaction_},
                         {"unfinished", nlohmann::json::array()}};
  for (const Transaction& t : ledger_) {
    root["unfinished"].push_back({{"id", t.id}, {"product", t.productId}});
  }
  // Written aside and renamed over the old file, so a crash leaves one whole ledger.
  const std::string temporary = ledgerPath_ + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << root.dump(1) << '\n';
    // Flushing makes a full disk show up in the stream state, so the function returns before the
    // rename and the previous ledger stays in place.
    out.flush();
    if (!out) {
      Log::Error("store: cannot write the ledger " + ledgerPath_);
      return;
    }
  }
  std::error_code error;
  // The block above has closed the stream by now, so the renamed file is complete.
  std::filesystem::rename(temporary, ledgerPath_, error);
  if (error) Log::Error("store: cannot write the ledger " + ledgerPath_ + ": " + error.message());
}

}  // namespace engine
