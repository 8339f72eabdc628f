/*
 * Checks which data folder, preferences file and user settings file are chosen from XDG_DATA_HOME,
 * XDG_CONFIG_HOME and HOME. Each table row is put into the process environment before the three
 * path functions are called.
 */
#include <gtest/gtest.h>

#include "engine/services/DataPaths.h"
#include "tests/engine/services/ScopedEnvironment.h"

namespace engine {
namespace {

TEST(DataPathsTest, FollowTheXdgVariablesElseHome) {
  struct Case {
    const char* name;
    const char* dataHome;    // nullptr: unset
    const char* configHome;  // nullptr: unset
    std::string data;
    std::string settings;
  };
  const Case cases[] = {
      {"set", "/xdg/data", "/xdg/config", "/xdg/data/taxi", "/xdg/config/taxi/settings.json"},
      {"unset", nullptr, nullptr, "/home/ada/.local/share/taxi",
       "/home/ada/.config/taxi/settings.json"},
      {"empty", "", "", "/home/ada/.local/share/taxi", "/home/ada/.config/taxi/settings.json"},
      // Relative values are ignored, as the XDG rules say.
      {"relative", "data", "config", "/home/ada/.local/share/taxi",
       "/home/ada/.config/taxi/settings.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedEnvironment environment;
    environment.Set("HOME", "/home/ada");
    // Unset and empty are separate rows, so a null has to remove the variable rather than set it
    // to "". Both end in the fallback under HOME.
    c.dataHome ? environment.Set("XDG_DATA_HOME", c.dataHome) : environment.Unset("XDG_DATA_HOME");
    c.configHome ? environment.Set("XDG_CONFIG_HOME", c.configHome)
                 : environment.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultDataDirectory(), c.data);
    // The preferences follow the data folder, so XDG_CONFIG_HOME moves only the settings file.
    EXPECT_EQ(DefaultPrefsPath(), c.data + "/prefs.sqlite");
    EXPECT_EQ(DefaultUserSettingsPath(), c.settings);
  }
}

}  // namespace
}  // namespace engine
