/*
 * Keeps the configuration as one JSON tree and reads or writes it by dotted key. Load builds the
 * tree in layers: defaults, then the player's file merged over them, then environment variables
 * for the keys the files define. Lookups go through Find and writes through SetValue, both walking
 * the segments from SplitKey. The list of secret keys is gathered beside the tree while loading,
 * and Describe uses it to mask values. The tree pointer is never null, which copying and lookup
 * depend on.
 */
#include "engine/services/Settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Json.h"

namespace engine {
namespace {

using nlohmann::json;

// Gives at least one segment: "a.b" becomes "a" and "b", "a." becomes "a" and an empty segment,
// and an empty key gives one empty segment.
std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = key.find('.', start);
    // For the last segment dot is npos, so the length is huge and substr cuts it at the end of the
    // key.
    segments.push_back(key.substr(start, dot - start));
    if (dot == std::string::npos) return segments;
    start = dot + 1;
  }
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Dump(const json& value) {
  // Replace rather than throw on bad UTF-8: values may come from the environment.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Throws SettingsError on every failure, so a caller that gets a value back can rely on it being
// an object.
json ReadObjectFile(const std::string& path) {
  // Checked before opening: opening a FIFO would wait for a writer.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw SettingsError("cannot read settings file " + path + ": " +
                        (error ? error.message() : "not a regular file"));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SettingsError("cannot read settings file " + path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw SettingsError("cannot read settings file " + path);
  std::string problem;
  std::optional<json> root = ParseJsonText(text, /*allowComments=*/true, problem);
  if (!root) throw SettingsError("settings file " + path + ": " + problem);
  if (!root->is_object()) {
    throw SettingsError("settings file " + path + " must hold a JSON object");
  }
  // The explicit move is needed because *root is not a plain local variable and would otherwise be
  // copied.
  return std::move(*root);
}

// Appends to keys rather than replacing them, so calls for several files add up. A file without
// the list adds nothing.
void AddSecretKeys(const json& root, const std::string& path, std::vector<std::string>& keys) {
  auto listed = root.find("secretKeys");
  if (listed == root.end()) return;
  if (!listed->is_array()) {
    throw SettingsError("settings file " + path + ": \"secretKeys\" must be an array of keys");
  }
  for (const json& key : *listed) {
    if (!key.is_string()) {
      throw SettingsError("settings file " + path + ": \"secretKeys\" must be an array of keys");
    }
    keys.push_back(key.get<std::string>());
  }
}

// Only object over object is merged; arrays, scalars and null replace what was there.
// {"a":{"x":1,"y":2}} patched with {"a":{"y":3}} gives {"a":{"x":1,"y":3}}.
void DeepMerge(json& target, const json& patch) {
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    // Creates a null slot for a new key; null is not an object, so the patch value is then
    // assigned whole.
    json& slot = target[it.key()];
    if (slot.is_object() && it.value().is_object()) {
      DeepMerge(slot, it.value());
    } else {
      slot = it.value();
    }
  }
}

// Arrays count as values and are listed under their own key, while an empty object contributes no
// key at all.
void CollectKeys(const json& node, const std::string& path, std::vector<std::string>& keys) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string key = path.empty() ? it.key() : path + "." + it.key();
    if (it.value().is_object()) {
      CollectKeys(it.value(), key, keys);
    } else {
      keys.push_back(std::move(key));
    }
  }
}

// With a file value of 80, the text "8080" becomes a number; with a file value of "80" it stays
// text. Text that parses as an array, object or null is also kept as a string.
json EnvironmentValue(const json& fileValue, const std::string& text) {
  if (fileValue.is_string()) return text;
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded() && (parsed.is_number() || parsed.is_boolean())) return parsed;
  return text;
}

}  // namespace

Settings::Settings() : root_(std::make_unique<json>(json::object())) {}

Settings::Settings(const Settings& other)
    : root_(std::make_unique<json>(*other.root_)), secretKeys_(other.secretKeys_) {}

Settings& Settings::operator=(const Settings& other) {
  if (this != &other) {
    *root_ = *other.root_;
    secretKeys_ = other.secretKeys_;
  }
  return *this;
}

// Starts from an empty tree and swaps, so the moved-from object is left with a usable empty tree
// instead of a null pointer.
Settings::Settings(Settings&& other) noexcept : Settings() {
  *this = std::move(other);
}

// Swapping hands this object's old contents to other, which releases them when it is destroyed.
Settings& Settings::operator=(Settings&& other) noexcept {
  std::swap(root_, other.root_);
  std::swap(secretKeys_, other.secretKeys_);
  return *this;
}

Settings::~Settings() = default;

Settings Settings::Load(const std::string& defaultsPath, const std::string& userPath) {
  Settings settings;
  *settings.root_ = ReadObjectFile(defaultsPath);
  // The list is read from each file before merging, because DeepMerge would replace the defaults'
  // "secretKeys" array with the player's.
  AddSecretKeys(*settings.root_, defaultsPath, settings.secretKeys_);
  std::error_code error;
  if (!userPath.empty() && std::filesystem::exists(userPath, error)) {
    json user = ReadObjectFile(userPath);
    // The player's file may hide more keys but never reveal one the defaults hide.
    AddSecretKeys(user, userPath, settings.secretKeys_);
    DeepMerge(*settings.root_, user);
  }
  // Keys() returns a separate list, so changing the tree inside the loop does not disturb the
  // iteration. A variable for a key that neither file defines has no effect.
  for (const std::string& key : settings.Keys()) {
    const char* text = std::getenv(EnvironmentVariable(key).c_str());
    const json* fileValue = settings.Find(key);
    // One variable cannot stand for a list, so array settings keep their file value.
    if (text != nullptr && !fileValue->is_array()) {
      settings.SetValue(key, EnvironmentValue(*fileValue, text));
    }
  }
  return settings;
}

Settings& Settings::Current() {
  static Settings current;
  return current;
}

void Settings::SetCurrent(Settings settings) {
  Current() = std::move(settings);
}

// "scoreServer.baseUrl" becomes "TAXI_SCORESERVER_BASEURL". The unsigned char matters, since
// isalnum and toupper are undefined for negative values.
std::string Settings::EnvironmentVariable(const std::string& key) {
  std::string name = "TAXI_";
  for (unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

// The pointer refers into the tree and is valid only until the tree is next changed. Null means a
// segment is missing or the path runs through something that is not an object.
const json* Settings::Find(const std::string& key) const {
  if (key.empty()) return nullptr;
  const json* node = root_.get();
  for (const std::string& segment : SplitKey(key)) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(segment);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

bool Settings::Has(const std::string& key) const {
  return Find(key) != nullptr;
}

std::string Settings::GetString(const std::string& key, std::string def) const {
  const json* value = Find(key);
  return value && value->is_string() ? value->get<std::string>() : def;
}

int Settings::GetInt(const std::string& key, int def) const {
  const json* value = Find(key);
  if (value == nullptr || !value->is_number()) return def;
  // Tested first because is_number_integer is true for unsigned numbers as well, and reading a
  // huge one as int64 could turn it negative. 4000000000 exceeds INT_MAX and gives the default.
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(number) : def;
  }
  if (value->is_number_integer()) {
    auto number = value->get<std::int64_t>();
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : def;
  }
  double number = value->get<double>();
  // The round trip through an integer detects a fraction: 3.0 reads as 3, while 3.5 gives the
  // default.
  bool integral = number == static_cast<double>(static_cast<std::int64_t>(number));
  return integral && number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : def;
}

float Settings::GetFloat(const std::string& key, float def) const {
  const json* value = Find(key);
  return value && value->is_number() ? value->get<float>() : def;
}

bool Settings::GetBool(const std::string& key, bool def) const {
  const json* value = Find(key);
  return value && value->is_boolean() ? value->get<bool>() : def;
}

void Settings::SetValue(const std::string& key, json value) {
  json* node = root_.get();
  for (const std::string& segment : SplitKey(key)) {
    // A scalar in the way is overwritten: setting "a.b" to 1 in {"a":5} gives {"a":{"b":1}}.
    if (!node->is_object()) *node = json::object();
    node = &(*node)[segment];
  }
  *node = std::move(value);
}

void Settings::Set(const std::string& key, const std::string& value) {
  SetValue(key, value);
}
// Without this overload a string literal would pick the bool one, since pointer to bool is
// preferred over building a std::string.
void Settings::Set(const std::string& key, const char* value) {
  SetValue(key, value);
}
void Settings::Set(const std::string& key, int value) {
  SetValue(key, value);
}
void Settings::Set(const std::string& key, double value) {
  SetValue(key, value);
}
void Settings::Set(const std::string& key, bool value) {
  SetValue(key, value);
}

// The words match anywhere in the last segment and in any case, so "authToken" is secret and so is
// "secretKeys" itself. Listed keys are compared exactly.
bool Settings::IsSecret(const std::string& key) const {
  std::size_t dot = key.rfind('.');
  std::string last = Lowercase(dot == std::string::npos ? key : key.substr(dot + 1));
  for (const char* word : {"password", "secret", "token", "apikey", "credential"}) {
    if (last.find(word) != std::string::npos) return true;
  }
  for (const std::string& listed : secretKeys_) {
    // The added dot keeps a listed "mail" from also covering "mailbox.host".
    if (key == listed || key.starts_with(listed + ".")) return true;
  }
  return false;
}

void Settings::HideSecrets(json& node, const std::string& path) const {
  if (!node.is_object()) return;
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string key = path + "." + it.key();
    if (IsSecret(key)) {
      // Replaces the whole value, so an object under a secret key disappears together with its
      // member names.
      it.value() = "<hidden>";
    } else {
      HideSecrets(it.value(), key);
    }
  }
}

std::string Settings::Describe(const std::string& key) const {
  // Checked before the lookup, so a secret reads the same whether or not it is set.
  if (IsSecret(key)) return key + " = <hidden>";
  const json* value = Find(key);
  if (value == nullptr) return key + " = <unset>";
  // Masking works on a copy, leaving the real values in the tree.
  json shown = *value;
  HideSecrets(shown, key);
  return key + " = " + Dump(shown);
}

std::vector<std::string> Settings::Keys() const {
  std::vector<std::string> keys;
  CollectKeys(*root_, "", keys);
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace engine
