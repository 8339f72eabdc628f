/*
 * Exercises Settings from loading to reading, with files written into a temporary directory. Load
 * layers the defaults file, then a user file, then TAXI_ environment variables, and the tests read
 * the result back through the getters, Keys and Describe. Describe doubles as a type check,
 * because it prints text in quotes but numbers and bools without. Environment changes go through
 * ScopedEnvironment, so they end with the test or loop pass that made them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/Settings.h"
#include "tests/engine/services/ScopedEnvironment.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir.File(name);
    std::ofstream(path) << text;
    return path;
  }

  testing::TempDirectory dir;
  testing::ScopedEnvironment environment;
};

TEST_F(SettingsTest, UserFileOverridesDefaultsAndEnvironmentOverridesBoth) {
  std::string defaults = Write("defaults.json", R"({
    "app": {"name": "Taxi", "version": "1.0"},
    "window": {"width": 1280, "height": 720},
    "scoreServer": {"baseUrl": "http://127.0.0.1:8081/"}
  })");
  std::string user = Write("user.json", R"({"app": {"name": "Cab"}, "window": {"width": 800}})");
  environment.Set("TAXI_WINDOW_WIDTH", "1024");
  environment.Set("TAXI_SCORESERVER_BASEURL", "http://127.0.0.1:9000/");
  // No key in either file maps to this variable, so it must not create one; an extra entry would
  // break the exact Keys list below.
  environment.Set("TAXI_NOT_IN_THE_FILES", "1");

  Settings settings = Settings::Load(defaults, user);
  struct Case {
    const char* key;
    const char* described;
  };
  const Case cases[] = {
      {"app.name", R"(app.name = "Cab")"},        // user file
      {"app.version", R"(app.version = "1.0")"},  // defaults, kept by the deep merge
      {"window.width", "window.width = 1024"},    // environment over the user file
      {"window.height", "window.height = 720"},
      {"scoreServer.baseUrl", R"(scoreServer.baseUrl = "http://127.0.0.1:9000/")"},
      {"not.in.the.files", "not.in.the.files = <unset>"},
  };
  for (const Case& c : cases) EXPECT_EQ(settings.Describe(c.key), c.described);
  EXPECT_FALSE(settings.Has("not.in.the.files"));
  EXPECT_EQ(settings.Keys(),
            (std::vector<std::string>{"app.name", "app.version", "scoreServer.baseUrl",
                                      "window.height", "window.width"}));
}

TEST_F(SettingsTest, EnvironmentValuesBecomeNumbersOrBoolsUnlessTheKeyHoldsText) {
  std::string defaults =
      Write("defaults.json", R"({"n": 1, "flag": false, "text": "x", "nothing": null})");
  struct Case {
    const char* key;
    const char* value;
    const char* described;
  };
  // The type a key has in the defaults decides how the variable's text is read. For a number, bool
  // or null, the text is parsed, so 2.5 replaces the integer 1, while fast and null end up as
  // strings. A key that already holds text skips the parsing, which keeps the leading zero of
  // 0123.
  const Case cases[] = {
      {"n", "42", "n = 42"},
      {"n", "2.5", "n = 2.5"},
      {"n", "fast", R"(n = "fast")"},
      {"flag", "true", "flag = true"},
      {"nothing", "7", "nothing = 7"},
      {"nothing", "null", R"(nothing = "null")"},
      // A numeric-looking password or version must stay the text that was given.
      {"text", "0123", R"(text = "0123")"},
      {"text", "123456", R"(text = "123456")"},
      {"text", "", R"(text = "")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " <- " + c.value);
    // Declared inside the loop so that its destructor restores the variable before the next pass,
    // and no case sees the value of an earlier one.
    testing::ScopedEnvironment override;
    override.Set(Settings::EnvironmentVariable(c.key), c.value);
    EXPECT_EQ(Settings::Load(defaults, "").Describe(c.key), c.described);
  }
}

TEST_F(SettingsTest, GettersGiveTheDefaultForAnotherType) {
  Settings settings;
  // In C++ a string literal converts to bool in preference to std::string, so reading this back as
  // text guards against the wrong overload being picked.
  settings.Set("text", "Taxi");
  settings.Set("count", 3);
  settings.Set("ratio", 1.5);
  settings.Set("whole", 2.0);
  settings.Set("flag", true);
  settings.Set("app.name", std::string("Taxi"));

  EXPECT_EQ(settings.GetString("text"), "Taxi");
  EXPECT_EQ(settings.GetInt("text", -1), -1);
  EXPECT_EQ(settings.GetInt("count"), 3);
  EXPECT_EQ(settings.GetFloat("count"), 3.0f);
  EXPECT_EQ(settings.GetString("count", "none"), "none");
  EXPECT_EQ(settings.GetFloat("ratio"), 1.5f);
  // A fraction is not truncated: 1.5 gives the fallback -1, while 2.0 below is read as 2 because
  // nothing is lost.
  EXPECT_EQ(settings.GetInt("ratio", -1), -1);
  EXPECT_EQ(settings.GetInt("whole"), 2);
  EXPECT_TRUE(settings.GetBool("flag"));
  EXPECT_FALSE(settings.GetBool("count"));
  // An object counts as present although it has no text to return, so Has is true while GetString
  // falls back. Going on below a string, as in app.name.more, falls back too.
  EXPECT_TRUE(settings.Has("app"));
  EXPECT_EQ(settings.GetString("app", "object"), "object");
  EXPECT_EQ(settings.GetString("app.name.more", "none"), "none");
  EXPECT_FALSE(settings.Has(""));

  // Setting below a value replaces it with an object; copies are independent.
  Settings copy = settings;
  copy.Set("text.inner", 1);
  EXPECT_EQ(copy.GetInt("text.inner"), 1);
  EXPECT_EQ(settings.GetString("text"), "Taxi");
}

TEST_F(SettingsTest, AMissingUserFileIsSkippedButMissingDefaultsAreAnError) {
  std::string defaults = Write("defaults.json", R"({"app": {"name": "Taxi"}})");
  EXPECT_EQ(Settings::Load(defaults, dir.File("absent.json")).GetString("app.name"), "Taxi");
  EXPECT_EQ(Settings::Load(defaults, "").GetString("app.name"), "Taxi");
  try {
    // The same absent path that was skipped as a user file must throw when it stands for the
    // defaults.
    Settings::Load(dir.File("absent.json"), "");
    FAIL() << "no error for missing defaults";
  } catch (const SettingsError& error) {
    EXPECT_NE(std::string(error.what()).find(dir.File("absent.json")), std::string::npos);
  }
}

TEST_F(SettingsTest, BadFilesNameTheFileAndWhere) {
  std::string good = Write("good.json", R"({"app": {"name": "Taxi"}})");
  struct Case {
    const char* name;
    bool brokenDefaults;
    const char* text;
    const char* where;
  };
  const Case cases[] = {
      {"stray comma in defaults", true, "{\n  \"app\": {\n    \"name\": \"Taxi\",,\n  }\n}",
       "line 3, column"},
      {"unclosed user file", false, "{\n  \"app\": {\"name\": \"Cab\"}\n", "line 3, column"},
      {"array at the top", false, "[1, 2]", "must hold a JSON object"},
      {"secretKeys not an array", true, R"({"secretKeys": "mail.user"})", "secretKeys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = Write("bad.json", c.text);
    try {
      // The good file takes the other position, so an error can come only from the bad one.
      c.brokenDefaults ? Settings::Load(bad, good) : Settings::Load(good, bad);
      ADD_FAILURE() << "no error";
    } catch (const SettingsError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(bad), std::string::npos) << message;
      EXPECT_NE(message.find(c.where), std::string::npos) << message;
    }
  }
}

TEST_F(SettingsTest, SecretsAreRecognisedAndNeverDescribed) {
  std::string defaults = Write("defaults.json", R"({
    "mail": {"user": "ada", "password": "hunter2", "smtpUrl": "smtp://mail"},
    "scoreServer": {"apiKey": "k-123", "baseUrl": "http://x/"},
    "ads": {"AuthToken": "t-456", "clientSecret": "s-789", "Credentials": "c-000"},
    "password": {"hint": "a pet"},
    "billing": {"merchant": "m-111"},
    "secretKeys": ["billing"]
  })");
  // The secretKeys lists of both files add up: billing, listed only in the defaults, must stay
  // secret although the user file brings its own list. An entry also covers what lies below it, as
  // billing does for billing.merchant.
  std::string user = Write("user.json", R"({"secretKeys": ["mail.user"]})");
  environment.Set("TAXI_MAIL_PASSWORD", "from-env");
  Settings settings = Settings::Load(defaults, user);

  struct Case {
    const char* key;
    bool secret;
  };
  const Case cases[] = {
      {"mail.password", true},    {"scoreServer.apiKey", true}, {"ads.AuthToken", true},
      {"ads.clientSecret", true}, {"ads.Credentials", true},    {"billing.merchant", true},
      {"mail.user", true},        {"mail.smtpUrl", false},      {"scoreServer.baseUrl", false},
      {"password.hint", false},  // only the last segment counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(settings.IsSecret(c.key), c.secret);
    if (c.secret) {
      EXPECT_EQ(settings.Describe(c.key), std::string(c.key) + " = <hidden>");
    }
  }
  EXPECT_EQ(settings.GetString("mail.password"), "from-env");

  std::string everything;
  for (const char* key : {"mail", "scoreServer", "ads", "billing", "password"}) {
    everything += settings.Describe(key) + "\n";
  }
  for (const std::string& key : settings.Keys()) everything += settings.Describe(key) + "\n";
  for (const char* secret :
       {"hunter2", "from-env", "k-123", "t-456", "s-789", "c-000", "m-111", "ada"}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret << " shown in\n" << everything;
  }
  EXPECT_NE(everything.find("smtp://mail"), std::string::npos);
}

TEST_F(SettingsTest, EnvironmentVariableNames) {
  // Capitals inside a word do not split it, so scoreServer becomes SCORESERVER. Dots, dashes and
  // spaces all turn into underscores, which means that different keys can share one variable name.
  EXPECT_EQ(Settings::EnvironmentVariable("scoreServer.baseUrl"), "TAXI_SCORESERVER_BASEURL");
  EXPECT_EQ(Settings::EnvironmentVariable("ad-server.base url"), "TAXI_AD_SERVER_BASE_URL");
}

TEST_F(SettingsTest, TheShippedDefaultsLoad) {
  Settings settings = Settings::Load(std::string(TAXI_SOURCE_DIR) + "/assets/settings.json", "");
  EXPECT_EQ(settings.GetString("app.name"), "Taxi");
  EXPECT_EQ(settings.GetString("app.packageName"), "com.games.apps.main");
  EXPECT_EQ(settings.GetInt("window.width"), 1280);
  EXPECT_EQ(settings.GetInt("window.height"), 720);
  EXPECT_EQ(settings.GetString("device.urlOpener"), "xdg-open");
  // These keys must exist, but their values are left open so that they can change without breaking
  // the test.
  for (const char* key :
       {"app.version", "device.reachability", "scoreServer.baseUrl", "adServer.baseUrl",
        "promotionServer.baseUrl", "mail.host", "mail.port", "mail.tls", "mail.user",
        "mail.password", "mail.supportAddress", "rateUs.storeUrl"}) {
    EXPECT_TRUE(settings.Has(key)) << key;
  }
  EXPECT_TRUE(settings.IsSecret("mail.password"));
}

TEST_F(SettingsTest, CurrentHoldsWhatWasSet) {
  Settings settings;
  settings.Set("app.name", "Taxi");
  Settings::SetCurrent(settings);
  EXPECT_EQ(Settings::Current().GetString("app.name"), "Taxi");
  // The current settings are reached through static calls and outlive this test, so they are reset
  // here. The check after it also shows that SetCurrent replaces the old contents instead of
  // merging into them.
  Settings::SetCurrent(Settings());
  EXPECT_FALSE(Settings::Current().Has("app.name"));
}

}  // namespace
}  // namespace engine
