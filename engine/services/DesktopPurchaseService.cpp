/*
 * Plays the part of an app store, with prices and outcomes taken from the settings and open
 * transactions kept in a ledger file. Initialize must succeed before purchases are accepted;
 * answers are posted and reach the listener from PollInput, outside the call that caused them. An
 * approved purchase is saved to the ledger, handed to the listener, and removed in EndOfFrame once
 * the game has finished with it and its grants are saved. Until then it stays open and is handed
 * over again at the next start.
 */
#include "engine/services/DesktopPurchaseService.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/DataPaths.h"
#include "engine/services/SettingsError.h"

namespace engine {
namespace {

// Setting key of a product's listing: dots would split the key, so they become "_".
std::string ListingKey(const std::string& productId, const std::string& field) {
  std::string key = productId;
  std::replace(key.begin(), key.end(), '.', '_');
  return "purchases." + field + "." + key;
}

// What the account holder answers a deferred purchase with by the next start.
enum class DeferredAnswer { Approve, Decline, Wait };

// An empty text means approve. No value means the text is unknown, which CheckSettings turns into
// an error.
std::optional<DeferredAnswer> ParseDeferredAnswer(const std::string& text) {
  if (text.empty() || text == "approve") return DeferredAnswer::Approve;
  if (text == "decline") return DeferredAnswer::Decline;
  if (text == "defer") return DeferredAnswer::Wait;
  return std::nullopt;
}

std::string RandomRunId() {
  std::random_device device;
  // Two draws of 32 bits form 64 bits, printed as 16 hex digits with leading zeros; the buffer has
  // one more place for the terminator.
  std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

}  // namespace

// Unlike the deferred answer, an empty text gives no value here; callers test for it themselves
// and treat it as approve.
std::optional<PurchaseOutcome> ParsePurchaseOutcome(const std::string& text) {
  if (text == "approve") return PurchaseOutcome::Approve;
  if (text == "cancel") return PurchaseOutcome::Cancel;
  if (text == "decline") return PurchaseOutcome::Decline;
  if (text == "duplicate") return PurchaseOutcome::Duplicate;
  if (text == "defer") return PurchaseOutcome::Defer;
  return std::nullopt;
}

// Throws on the first bad value, so that later code can dereference the parsed results without
// testing them.
void DesktopPurchaseService::CheckSettings(const Settings& settings) {
  const std::string outcome = settings.GetString("purchases.outcome");
  if (!outcome.empty() && !ParsePurchaseOutcome(outcome)) {
    throw SettingsError("setting purchases.outcome is '" + outcome +
                        "'; it must be approve, cancel, decline, duplicate or defer");
  }
  const std::string deferred = settings.GetString("purchases.deferredOutcome");
  if (!ParseDeferredAnswer(deferred)) {
    throw SettingsError("setting purchases.deferredOutcome is '" + deferred +
                        "'; it must be approve, decline or defer");
  }
}

DesktopPurchaseService::DesktopPurchaseService(Settings settings, std::string ledgerPath)
    : settings_(std::move(settings)), ledgerPath_(std::move(ledgerPath)), runId_(RandomRunId()) {
  // Checked before the ledger is touched, so a bad setting throws without moving or rewriting any
  // file.
  CheckSettings(settings_);
  LoadLedger();
}

void DesktopPurchaseService::Initialize(StoreListener& listener,
                                        const ConfigurationBuilder& builder) {
  // A repeated call is ignored while the first is pending or after it succeeded. After a failure
  // both flags are false, so the game may try again.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  // Only the address is kept, so the listener must outlive the events posted to it.
  listener_ = &listener;
  // Copied because the event runs later, when the builder may be gone.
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
      product.metadata.localizedTitle =
          settings_.GetString(ListingKey(definition.id, "titles"), definition.id);
      product.metadata.isoCurrencyCode = settings_.GetString("purchases.currency", "USD");
      // The store sells only what it lists.
      product.availableToPurchase = !product.metadata.localizedPriceString.empty();
      products_.all().push_back(std::move(product));
    }
    // This also holds for an empty list, so initializing with no products fails in the same way.
    if (std::none_of(products_.all().begin(), products_.all().end(),
                     [](const Product& p) { return p.availableToPurchase; })) {
      products_.all().clear();
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                    "none of the products is listed");
      return;
    }
    // Set before the listener is told, so a purchase started inside OnInitialized is accepted.
    initialized_ = true;
    listener_->OnInitialized(*this, *this);
    // What the game did not finish last time is handed over once more.
    for (const Transaction& transaction : std::vector<Transaction>(ledger_.unfinished)) {
      HandOver(transaction);
    }
    // Runs after the loop because an approval adds a transaction that posts its own HandOver;
    // earlier, the loop would deliver it as well.
    ResolveDeferredOfEarlierRun();
  });
}

void DesktopPurchaseService::InitiatePurchase(const std::string& productId) {
  const Product* product = products_.WithID(productId);
  if (!initialized_) {
    Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  } else if (!product || !product->availableToPurchase) {
    Fail(productId, PurchaseFailureReason::ProductUnavailable);
  } else if (inProgress_ || ledger_.deferred) {
    Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
  } else {
    inProgress_ = productId;
    if (confirmation_) {
      // The confirmation may answer later; inProgress_ stays set until it does, so other purchases
      // fail in the meantime.
      confirmation_(*product, [this, productId](bool buy) {
        Answer(productId, buy ? PurchaseOutcome::Approve : PurchaseOutcome::Cancel);
      });
    } else {
      const std::string setting = settings_.GetString("purchases.outcome");
      // An override wins over the setting, and an unset setting means approve. The setting is
      // parsed even when an override exists, so the dereference relies on CheckSettings.
      PurchaseOutcome outcome = outcomeOverride_.value_or(
          setting.empty() ? PurchaseOutcome::Approve : *ParsePurchaseOutcome(setting));
      Answer(productId, outcome);
    }
  }
}

void DesktopPurchaseService::Answer(const std::string& productId, PurchaseOutcome outcome) {
  // Cleared before any answer is posted, so the listener can start the next purchase from inside
  // its callback.
  inProgress_.reset();
  switch (outcome) {
    case PurchaseOutcome::Approve: {
      // The random run part keeps ids distinct between runs even if the counter was not kept. An
      // example of the form is "desktop.00ab54a98ceb1f0a.3".
      Transaction transaction{"desktop." + runId_ + "." + std::to_string(ledger_.nextTransaction++),
                              productId};
      ledger_.unfinished.push_back(transaction);
      // The money is taken only once the transaction cannot be lost.
      if (!SaveLedger()) {
        // Takes back the entry just added, so that a purchase reported as failed is not handed
        // over later. The number it used is simply skipped.
        ledger_.unfinished.pop_back();
        Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
        return;
      }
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
      // No transaction exists yet; this entry blocks further purchases until ResolveDeferred turns
      // it into an approval or a decline.
      ledger_.deferred = productId;
      SaveLedger();
      Post([this, productId] { listener_->OnPurchaseDeferred(ProductFor(productId, {})); });
      return;
  }
}

void DesktopPurchaseService::ResolveDeferred(bool approved) {
  if (!ledger_.deferred) return;
  std::string productId = *ledger_.deferred;
  ledger_.deferred.reset();
  // A decline writes nothing in Answer, so the removal is saved here. On approval Answer saves the
  // removal and the new transaction in one write, which leaves no moment when the file holds
  // neither.
  if (!approved) SaveLedger();
  Answer(productId, approved ? PurchaseOutcome::Approve : PurchaseOutcome::Decline);
}

void DesktopPurchaseService::ResolveDeferredOfEarlierRun() {
  if (!ledger_.deferred) return;
  // The dereference relies on the constructor having refused unknown texts. Waiting keeps the
  // entry for a later start.
  switch (*ParseDeferredAnswer(settings_.GetString("purchases.deferredOutcome"))) {
    case DeferredAnswer::Approve:
      ResolveDeferred(true);
      return;
    case DeferredAnswer::Decline:
      ResolveDeferred(false);
      return;
    case DeferredAnswer::Wait:
      return;
  }
}

void DesktopPurchaseService::HandOver(const Transaction& transaction) {
  auto stillOpen = [&] {
    return std::any_of(ledger_.unfinished.begin(), ledger_.unfinished.end(),
                       [&](const Transaction& t) { return t.id == transaction.id; });
  };
  // Skips a transaction that has left the ledger since the event was posted.
  if (!listener_ || !stillOpen()) return;
  if (listener_->ProcessPurchase(ProductFor(transaction.productId, transaction.id)) ==
      PurchaseProcessingResult::Complete) {
    // Completion is only noted here; the entry leaves the ledger in EndOfFrame, after the grant
    // has been saved. Any other result keeps it open until ConfirmPendingPurchase.
    finishAtEndOfFrame_.push_back(transaction.id);
  }
}

void DesktopPurchaseService::ConfirmPendingPurchase(const Product& product) {
  if (product.hasReceipt()) finishAtEndOfFrame_.push_back(product.transactionID);
}

void DesktopPurchaseService::Fail(const std::string& productId, PurchaseFailureReason reason) {
  // Before Initialize there is nobody to tell, so the failure is dropped.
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

Product DesktopPurchaseService::ProductFor(const std::string& productId,
                                           const std::string& transactionId) const {
  Product product;
  if (const Product* known = products_.WithID(productId)) product = *known;
  // The id is set even when the product is unknown, so a ledger entry for something no longer
  // offered can still be delivered.
  product.definition.id = productId;
  product.transactionID = transactionId;
  return product;
}

void DesktopPurchaseService::PollInput() {
  // Only what was posted before this frame runs now; answers posted by these calls wait.
  std::deque<std::function<void()>> due;
  // Swapping leaves events_ empty, so events posted while these run collect there and cannot
  // prolong this loop.
  due.swap(events_);
  for (auto& event : due) event();
}

void DesktopPurchaseService::EndOfFrame() {
  if (finishAtEndOfFrame_.empty()) return;
  // A grant the preference store could not save yet stays open: it is handed over again at the
  // next start if this run never saves it.
  if (grantsSaved_ && !grantsSaved_()) return;
  // Entries are matched by id, so an id noted twice does no harm.
  std::erase_if(ledger_.unfinished, [this](const Transaction& t) {
    return std::find(finishAtEndOfFrame_.begin(), finishAtEndOfFrame_.end(), t.id) !=
           finishAtEndOfFrame_.end();
  });
  finishAtEndOfFrame_.clear();
  SaveLedger();
}

void DesktopPurchaseService::LoadLedger() {
  std::error_code error;
  // With no path or no file yet, ledger_ keeps its initial state.
  if (ledgerPath_.empty() || !std::filesystem::exists(ledgerPath_, error)) return;
  std::ifstream in(ledgerPath_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    Log::Error("store: cannot read the ledger " + ledgerPath_);
    return;
  }
  StoreLedger::Reading reading = StoreLedger::Parse(text.str());
  // Taken over before the damage is looked at, because with one whole copy left the reading still
  // holds usable contents.
  ledger_ = std::move(reading.ledger);
  if (reading.damage == StoreLedger::Damage::None) return;
  // A damaged ledger is kept as it was found, never written over.
  const std::string aside = DamagedCopyName(ledgerPath_);
  if (reading.damage == StoreLedger::Damage::OneCopy) {
    // Copied and not renamed, so the ledger file stays in place until SaveLedger replaces it with
    // the whole copy.
    std::filesystem::copy_file(ledgerPath_, aside, error);
    Log::Error("store: the ledger " + ledgerPath_ + " is damaged (" + reading.problem +
               "); kept the whole copy" + (error ? "" : ", the damaged file is at " + aside));
    SaveLedger();
    return;
  }
  std::filesystem::rename(ledgerPath_, aside, error);
  Log::Error(
      "store: the ledger " + ledgerPath_ + " is damaged (" + reading.problem + "); " +
      (error ? "cannot move it aside (" + error.message() + ")" : "moved it aside to " + aside) +
      " and starting a new one");
}

bool DesktopPurchaseService::SaveLedger() const {
  // Without a path the ledger lives in memory only, and reporting success lets purchases go ahead.
  if (ledgerPath_.empty()) return true;
  // Written aside and renamed over the old file, so a crash leaves one whole ledger.
  const std::string problem = WriteFileAtomically(ledgerPath_, ledger_.Text());
  if (problem.empty()) return true;
  Log::Error("store: cannot write the ledger " + ledgerPath_ + ": " + problem);
  return false;
}

}  // namespace engine
