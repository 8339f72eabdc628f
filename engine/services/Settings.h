#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/services/SettingsError.h"

namespace engine {

// The game's configuration: addresses, identifiers, credentials and switches under dotted keys
// ("scoreServer.baseUrl") into nested JSON objects. Loaded from the shipped defaults, then the
// player's file, then TAXI_* environment variables. Secrets are never logged or shown: use
// Describe() to put a setting in a log line.
class Settings {
 public:
  Settings();
  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  Settings(Settings&& other) noexcept;
  Settings& operator=(Settings&& other) noexcept;
  ~Settings();

  // Reads `defaultsPath` (must exist), deep-merges `userPath` over it when that file exists
  // (an empty path skips it), then lets the environment override every scalar key known from
  // the files (see EnvironmentVariable). An environment value becomes a number or bool when it
  // parses as one, except for keys whose file value is a string: those keep the text as given,
  // so a numeric-looking password or version stays a string. Throws SettingsError.
  static Settings Load(const std::string& defaultsPath, const std::string& userPath);

  // The process-wide settings; empty until SetCurrent.
  static Settings& Current();
  static void SetCurrent(Settings settings);

  // "TAXI_" + the key upper-cased with every non-alphanumeric character replaced by '_'.
  static std::string EnvironmentVariable(const std::string& key);

  bool Has(const std::string& key) const;
  // Each getter gives the default when the key is missing or holds another type. Any number
  // reads as a float; an integral number in range reads as an int.
  std::string GetString(const std::string& key, std::string def = "") const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  bool GetBool(const std::string& key, bool def = false) const;

  // Creates the objects along the key as needed.
  void Set(const std::string& key, const std::string& value);
  void Set(const std::string& key, const char* value);
  void Set(const std::string& key, int value);
  void Set(const std::string& key, double value);
  void Set(const std::string& key, bool value);

  // True when the key's last segment names a password, secret, token, API key or credential, or
  // the key (or an object above it) is listed in the files' top-level "secretKeys".
  bool IsSecret(const std::string& key) const;
  // "key = value" for logs, the value as JSON; secrets (also inside an object) read "<hidden>".
  std::string Describe(const std::string& key) const;
  // Every key that holds a value (not an object), sorted.
  std::vector<std::string> Keys() const;

 private:
  const nlohmann::json* Find(const std::string& key) const;
  void SetValue(const std::string& key, nlohmann::json value);
  void HideSecrets(nlohmann::json& node, const std::string& path) const;

  std::unique_ptr<nlohmann::json> root_;
  std::vector<std::string> secretKeys_;
};

}  // namespace engine
