#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A purchase the store has taken the money for and the game has not finished yet.
struct StoreTransaction {
  std::string id;
  std::string productId;
  bool operator==(const StoreTransaction&) const = default;
};

// What the desktop store keeps in its ledger file between runs.
//
// The file holds the ledger twice, one line each, every line a JSON object with a CRC-32 of its
// other fields: one damaged copy is detected and the other one is used, so no single damaged
// byte loses a purchase. A ledger written before the checksums (one JSON object without
// "checksum") is still read as it is.
struct StoreLedger {
  enum class Damage { None, OneCopy, Whole };
  struct Reading;

  std::vector<StoreTransaction> unfinished;  // oldest first
  std::optional<std::string> deferred;       // product waiting for the account holder
  int nextTransaction = 1;

  static Reading Parse(const std::string& text);
  // The file's text: both copies.
  std::string Text() const;
  bool operator==(const StoreLedger&) const = default;
};

struct StoreLedger::Reading {
  StoreLedger ledger;
  Damage damage = Damage::None;
  std::string problem;  // what was wrong, for the log
};

}  // namespace engine
