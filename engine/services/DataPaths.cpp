/*
 * Works out where the game's files live and how they are replaced. The default paths are built
 * from the environment on each call, and nothing here creates a folder, so a caller has to make it
 * before writing.
 */
#include "engine/services/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

constexpr const char* kAppFolder = "taxi";

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // No HOME (a service or a stripped environment): ask the password database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call can return 0 with found still null, when the user has no entry. The returned string
  // is a copy, which matters because pw_dir points into buffer.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return found->pw_dir;
  }
  return ".";
}

// The XDG rules ignore a variable that is unset, empty or not an absolute path.
std::string BaseDirectory(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return HomeDirectory() + "/" + fallbackBelowHome;
}

}  // namespace

std::string DefaultDataDirectory() {
  return BaseDirectory("XDG_DATA_HOME", ".local/share") + "/" + kAppFolder;
}

std::string DefaultPrefsPath() {
  return DefaultDataDirectory() + "/prefs.sqlite";
}

std::string DefaultUserSettingsPath() {
  return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/" + kAppFolder + "/settings.json";
}

std::string DamagedCopyName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  std::error_code error;
  // Only a name is chosen, the file is not made. A second copy within the same second gets "-2".
  // An error in exists counts as free, which ends the loop.
  for (int copy = 2; std::filesystem::exists(name, error); ++copy) {
    name = base + "-" + std::to_string(copy);
  }
  return name;
}

std::string WriteFileAtomically(const std::string& path, const std::string& contents) {
  // Staying in the same folder keeps the rename within one file system, where it replaces the old
  // file in one step; the process id keeps two running games apart.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!(file << contents) || !file.flush()) return "the disk took no more";
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return {};
  std::filesystem::remove(temporary, error);
  return "cannot rename " + temporary + " over it";
}

}  // namespace engine
