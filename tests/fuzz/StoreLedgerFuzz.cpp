// Seeds: tests/fuzz/seeds/ledger
// The store's ledger file as the desktop store reads it at start-up. Whatever it reads must
// write back and read again as the same ledger.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/StoreLedger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::StoreLedger::Reading reading = engine::StoreLedger::Parse(text);
  engine::StoreLedger::Reading again = engine::StoreLedger::Parse(reading.ledger.Text());
  if (again.damage != engine::StoreLedger::Damage::None || !(again.ledger == reading.ledger)) {
    __builtin_trap();
  }
  return 0;
}
