#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Settings.h"
#include "engine/services/StoreLedger.h"

namespace engine {

// How the store answers a purchase the player started.
enum class PurchaseOutcome { Approve, Cancel, Decline, Duplicate, Defer };
// "approve", "cancel", "decline", "duplicate", "defer"; nothing for other text.
std::optional<PurchaseOutcome> ParsePurchaseOutcome(const std::string& text);

// The desktop's store, behaving as a phone's store does as far as the game relies on it: it
// knows the products it lists (price texts from the settings "purchases.prices.<id>", titles
// from "purchases.titles.<id>", dots of the id written as "_"), answers on the main thread at the
// start of a later frame, and keeps every transaction in its own ledger file until the game has
// finished it. A transaction the game did not finish (the game was closed between the answer and
// its save) is handed over again after the next initialisation. Transaction ids are unique
// across runs whatever happens to the ledger: each run of the store draws its own random part.
// A deferred purchase is kept in the ledger too; the account holder's answer
// ("purchases.deferredOutcome": approve by default, decline, or defer to wait longer) comes at a
// later initialisation.
//
// The outcome of each purchase comes from the confirmation (the store's dialog in a window),
// else from the test hook, else from the setting "purchases.outcome" (default approve).
// Part of the frame: answers in PollInput, finishes transactions in EndOfFrame, after the
// preference store has committed the frame that granted them.
class DesktopPurchaseService : public PurchaseService,
                               public StoreController,
                               public ExtensionProvider,
                               public Subsystem {
 public:
  // The product, and the call that answers the player's choice: true buys, false cancels.
  using Confirmation = std::function<void(const Product&, std::function<void(bool)>)>;

  // An empty ledger path keeps the ledger in memory (tests). Throws SettingsError for an
  // outcome setting it does not know.
  DesktopPurchaseService(Settings settings, std::string ledgerPath);
  // The same check without a store: the game tells the player before anything starts.
  static void CheckSettings(const Settings& settings);

  // Whether everything granted so far is saved; a transaction is finished only once it is.
  // Unset, every grant counts as saved.
  void SetGrantsSaved(std::function<bool()> saved) { grantsSaved_ = std::move(saved); }

  // Asks the player before each purchase (the store's own dialog); empty for no dialog.
  void SetConfirmation(Confirmation confirmation) { confirmation_ = std::move(confirmation); }
  // The outcome of every later purchase, over the setting; nothing goes back to the setting.
  void SetOutcome(std::optional<PurchaseOutcome> outcome) { outcomeOverride_ = outcome; }
  // A deferred purchase (ask-to-buy) is approved, or declined, by the account holder.
  void ResolveDeferred(bool approved);

  // PurchaseService
  void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
  // StoreController
  const ProductCollection& products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const Product& product) override;
  // ExtensionProvider
  void RestoreTransactions(std::function<void(bool)> done) override;
  // Subsystem
  void PollInput() override;
  void EndOfFrame() override;

  bool initialized() const { return initialized_; }
  bool purchaseInProgress() const { return inProgress_.has_value(); }
  using Transaction = StoreTransaction;
  // Transactions the game has not finished yet, oldest first.
  const std::vector<Transaction>& unfinished() const { return ledger_.unfinished; }
  const std::optional<std::string>& deferred() const { return ledger_.deferred; }

 private:
  void Post(std::function<void()> event) { events_.push_back(std::move(event)); }
  void Answer(const std::string& productId, PurchaseOutcome outcome);
  void HandOver(const Transaction& transaction);
  void Fail(const std::string& productId, PurchaseFailureReason reason);
  Product ProductFor(const std::string& productId, const std::string& transactionId) const;
  void LoadLedger();
  bool SaveLedger() const;
  void ResolveDeferredOfEarlierRun();

  Settings settings_;
  std::string ledgerPath_;
  StoreListener* listener_ = nullptr;
  ProductCollection products_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::deque<std::function<void()>> events_;
  std::optional<std::string> inProgress_;  // product of the purchase being decided
  std::optional<PurchaseOutcome> outcomeOverride_;
  Confirmation confirmation_;
  StoreLedger ledger_;
  std::vector<std::string> finishAtEndOfFrame_;
  std::function<bool()> grantsSaved_;
  std::string runId_;  // random, so no two runs hand out one transaction id
};

}  // namespace engine
