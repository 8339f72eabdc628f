// Seeds: tests/fuzz/seeds/arrays
// A stored text under an integer-array key, as the garage reads its unlock tables, and the same
// text read as a flag's key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/state/PreferenceArrays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::PreferenceStore store("");
  engine::PlayerPrefs::SetStore(&store);
  engine::LogCapture quiet;  // the damaged-array lines would flood the output
  std::string text(reinterpret_cast<const char*>(data), size);
  store.SetString("speed_TotalUnlocked", text);
  std::vector<int> values = taxi::PreferenceArrays::GetIntArray("speed_TotalUnlocked");
  if (!values.empty()) taxi::PreferenceArrays::SetIntArray("speed_TotalUnlocked", values);
  taxi::PreferenceArrays::GetBool(text.substr(0, 64));
  engine::PlayerPrefs::SetStore(nullptr);
  return 0;
}
