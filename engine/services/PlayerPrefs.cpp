/*
 * Forwards each static call to the one store held in currentStore, so callers need no store of
 * their own. Reads, HasKey and Save test the pointer themselves and carry on without a store,
 * while writes go through WritableStore, which throws before anything changes. The values live in
 * the store; the pointer is the only state here.
 */
#include "engine/services/PlayerPrefs.h"

namespace engine {
namespace {

// Borrowed: nothing here deletes it, so SetStore must replace or null it before the store it
// points to is destroyed.
PreferenceStore* currentStore = nullptr;

// The message names the refused write, e.g. "cannot set 'highScore'".
PreferenceStore& WritableStore(const char* verb, const std::string& key) {
  if (currentStore == nullptr) {
    throw PreferenceError(std::string("no preference store is set; cannot ") + verb + " '" +
                          key.substr(0, 40) + "'");
  }
  return *currentStore;
}

}  // namespace

void PlayerPrefs::SetStore(PreferenceStore* store) {
  currentStore = store;
}

PreferenceStore* PlayerPrefs::store() {
  return currentStore;
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return currentStore != nullptr && currentStore->HasKey(key);
}

int PlayerPrefs::GetInt(const std::string& key, int def) {
  return currentStore ? currentStore->GetInt(key, def) : def;
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  return currentStore ? currentStore->GetFloat(key, def) : def;
}

std::string PlayerPrefs::GetString(const std::string& key, std::string def) {
  return currentStore ? currentStore->GetString(key, std::move(def)) : def;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  WritableStore("set", key).SetInt(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  WritableStore("set", key).SetFloat(key, value);
}

void PlayerPrefs::SetString(const std::string& key, std::string value) {
  WritableStore("set", key).SetString(key, std::move(value));
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  WritableStore("delete", key).DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  // The second argument only fills the message, giving "cannot delete 'every key'".
  WritableStore("delete", "every key").DeleteAll();
}

bool PlayerPrefs::Save() {
  return currentStore == nullptr || currentStore->Commit();
}

}  // namespace engine
