/*
 * Loads extreme or malformed JSON as the user file and checks that the fault comes back as a
 * SettingsError with a fitting message. The fixture writes each input into a temporary directory,
 * and UserFileError turns the outcome of the load into a string that the tests search. One test
 * covers the other side of the depth limit, where deep files must still load and merge.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/Settings.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

class SettingsFaultTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir.File(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << text;
    return path;
  }
  // The load error of a user file laid over good defaults, or "" when it loaded.
  std::string UserFileError(const std::string& text) {
    std::string defaults = Write("defaults.json", R"({"mail": {"password": "x"}, "a": {}})");
    std::string user = Write("user.json", text);
    try {
      Settings::Load(defaults, user);
    } catch (const SettingsError& error) {
      // Other exception types are not caught here, so they fail the test instead of passing as a
      // load error.
      return error.what();
    }
    return "";
  }
  testing::TempDirectory dir;
};

TEST_F(SettingsFaultTest, FaultsAreAMessageNamingTheFileNeverACrash) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"objects 40,000 deep", Repeat("{\"a\": ", 40000) + "1" + Repeat("}", 40000),
       "nested deeper than 1000 levels"},
      {"arrays 200,000 deep", "{\"a\": " + Repeat("[", 200000) + Repeat("]", 200000) + "}",
       "nested deeper than 1000 levels"},
      {"a number too large for a double", R"({"window": {"width": 1e309}})", "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message = UserFileError(c.text);
    EXPECT_NE(message.find(dir.File("user.json")), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST_F(SettingsFaultTest, DeepButLegalFilesMergeAndListTheirKeys) {
  std::string message = UserFileError(Repeat("{\"a\": ", 900) + "1" + Repeat("}", 900));
  EXPECT_EQ(message, "");
  // With the outer b, both files are 901 objects deep, under the limit of 1000. Their paths are
  // identical, so the merge has to go down to the innermost value to replace 1 with 2, leaving one
  // key.
  std::string defaults =
      Write("deep.json", "{\"b\": " + Repeat("{\"a\": ", 900) + "1" + Repeat("}", 900) + "}");
  Settings settings = Settings::Load(
      defaults,
      Write("over.json", "{\"b\": " + Repeat("{\"a\": ", 900) + "2" + Repeat("}", 900) + "}"));
  std::vector<std::string> keys = settings.Keys();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(settings.GetInt(keys[0]), 2);
}

TEST_F(SettingsFaultTest, SyntaxErrorsNeverQuoteWhatWasRead) {
  const char* const cases[] = {
      "{\"mail\": {\"password\": \"hunter2\n\"}}",
      "{\"mail\": {\"password\": hunter2}}",
      "{\"mail\": {\"password\": \"hunter2",
      "{\"mail\": {\"password\": \"hunter2\\q\"}}",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string message = UserFileError(text);
    EXPECT_NE(message.find("syntax error at line"), std::string::npos) << message;
    // Searching for hunter without the 2 also catches a message that quotes just part of the
    // password.
    EXPECT_EQ(message.find("hunter"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace engine
