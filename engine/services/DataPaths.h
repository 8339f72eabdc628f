#pragma once

#include <string>

namespace engine {

// Where the game keeps its files on a desktop, after the XDG base directory rules.

// $XDG_DATA_HOME/taxi, else $HOME/.local/share/taxi.
std::string DefaultDataDirectory();
// DefaultDataDirectory() + "/prefs.sqlite".
std::string DefaultPrefsPath();
// $XDG_CONFIG_HOME/taxi/settings.json, else $HOME/.config/taxi/settings.json.
std::string DefaultUserSettingsPath();
// A free name beside `path` for a damaged copy of it: `path`.corrupt-<UTC time>, with -2, -3 ...
// after it when that is taken.
std::string DamagedCopyName(const std::string& path);
// Writes `contents` through a temporary file beside `path` and a rename, so a crash leaves the
// old file or the new one whole. "" when it went, else why not.
std::string WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace engine
