#pragma once

#include <string>

#include "engine/services/PreferenceStore.h"

namespace engine {

// The game's entry to the preference store. The app owns the store and sets it here; with no
// store the getters give their defaults and every write throws PreferenceError.
class PlayerPrefs {
 public:
  static void SetStore(PreferenceStore* store);
  static PreferenceStore* store();

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, std::string def = "");

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::string value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Commits now instead of at the end of the frame. With no store nothing can be pending, so
  // it returns true.
  static bool Save();
};

}  // namespace engine
