/*
 * Feeds broken, extreme and borderline data files to the scene loader and checks that each fault
 * ends in an error message naming the file and the problem. A test writes scene and template texts
 * through the temporary assets, loads the scene by name and searches the text of the
 * SceneLoadError. Matching cases just inside the limits have to load, so the bounds are held from
 * both sides. The last test calls the JSON parser directly and makes sure its messages do not
 * repeat the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/World.h"

using namespace engine;
using enginetest::Recorder;

namespace {

// A component with a float, an int and a vector field, as tuning records have.
class Tuned : public Behaviour {
  TAXI_COMPONENT(Tuned)
 public:
  float spring = 35000;
  int fare = 10;
  Vector3 offset;
  // The names given here are the keys the scene files use, and they come back in messages such as
  // "Tuned field 'fare'".
  void Reflect(Reflector& r) override {
    r.Field("spring", spring);
    r.Field("fare", fare);
    r.Field("offset", offset);
  }
};
// The scene texts refer to the component by the string "Tuned", so the type has to be registered
// before a scene can create one.
TAXI_REGISTER_COMPONENT(Tuned);

// times must not be negative: the cast would turn it into a huge size and reserve would throw.
// Zero gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string result;
  result.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Objects nested `depth` levels through "children".
std::string NestedChildren(int depth) {
  // The depth counts objects and must be at least 1; depth 2 gives one object with a single child.
  // Each further object adds two JSON levels, its braces and its "children" list, so 300 objects
  // make 601 levels.
  return "{\"objects\": [" + Repeat("{\"name\": \"n\", \"children\": [", depth - 1) +
         "{\"name\": \"n\"}" + Repeat("]}", depth - 1) + "]}";
}

class DataFileFaultTest : public ::testing::Test {
 protected:
  // The message of the load error, or "" when the scene loaded.
  std::string LoadError(const std::string& scene) {
    // Only SceneLoadError is turned into text. Any other exception passes through and fails the
    // test, so a fault that surfaces as a different type is noticed.
    try {
      world.LoadSceneNow(scene);
    } catch (const SceneLoadError& e) {
      return e.what();
    }
    return "";
  }
  enginetest::TempAssets assets;
  World world;
};

TEST_F(DataFileFaultTest, DeepNestingIsAClearErrorNotACrash) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Two separate bounds are tried. The first two texts go past the 1000 levels the parser allows.
  // The third has 300 objects in 601 levels, which the parser accepts, so it reaches the loader's
  // own bound on nested objects.
  const Case cases[] = {
      {"children 50,000 deep", NestedChildren(50000), "nested deeper than 1000 levels at line 1"},
      {"arrays 200,000 deep in a field",
       R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "offset": )" +
           Repeat("[", 200000) + Repeat("]", 200000) + "}]}]}",
       "nested deeper than 1000 levels"},
      {"objects deeper than the object bound", NestedChildren(300), "objects nest deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets.Write("scenes/Deep.json", c.text);
    std::string message = LoadError("Deep");
    EXPECT_NE(message.find("assets/scenes/Deep.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // A failed load must not leave part of the tree in the world.
    EXPECT_EQ(world.Find("n"), nullptr);
  }
}

TEST_F(DataFileFaultTest, DeepButLegalTreesLoad) {
  assets.Write("scenes/Deep.json", NestedChildren(200));
  EXPECT_EQ(LoadError("Deep"), "");
  // All the objects share one name, and the lookup gives the first in hierarchy order, which is
  // the outermost. The loop then follows the first child downwards and counts the objects, so a
  // tree cut short would show.
  GameObject* object = world.Find("n");
  int depth = 0;
  for (; object != nullptr; ++depth) {
    Transform* child =
        object->transform().childCount() > 0 ? object->transform().GetChild(0) : nullptr;
    object = child ? &child->gameObject() : nullptr;
  }
  EXPECT_EQ(depth, 200);
}

// Each file here is only a few levels deep, so the parser's bound does not help. The bound on
// nested objects is what ends the endless expansion, and the message names the template that
// loops.
TEST_F(DataFileFaultTest, ATemplateThatContainsItselfIsAnError) {
  assets.Write("templates/Loop.json",
               R"({"name": "Loop", "children": [{"template": "templates/Loop"}]})");
  assets.Write("scenes/Uses.json", R"({"objects": [{"template": "templates/Loop"}]})");
  std::string message = LoadError("Uses");
  EXPECT_NE(message.find("objects nest deeper than"), std::string::npos) << message;
  EXPECT_NE(message.find("assets/templates/Loop.json"), std::string::npos) << message;
}

TEST_F(DataFileFaultTest, WrongTypesAndHugeNumbersNameTheFileThatHoldsThem) {
  // The templates are written once, and a fault inside one must be reported under the template's
  // own file. A bad override of the good template is the scene's fault and is reported under the
  // scene.
  assets.Write("templates/Good.json",
               R"({"name": "Good", "components": [{"type": "Tuned", "spring": 1}]})");
  assets.Write("templates/StringComponents.json", R"({"name": "T", "components": "Tuned"})");
  assets.Write("templates/HugeNumber.json",
               R"({"name": "T", "components": [{"type": "Tuned", "spring": 1e309}]})");
  assets.Write("templates/BadField.json",
               R"({"name": "T", "components": [{"type": "Tuned", "fare": "ten"}]})");
  struct Case {
    const char* name;
    const char* scene;
    const char* file;
    const char* message;
  };
  // The layer 4000000000 is valid JSON but above 2147483647, the largest 32-bit int. 1e309 is
  // beyond even a double, whose limit is about 1.8e308, so it is refused as out of range whichever
  // field holds it.
  const Case cases[] = {
      {"name not a string", R"({"objects": [{"name": 5}]})", "assets/scenes/Bad.json",
       "bad value for \"name\""},
      {"name an object", R"({"objects": [{"name": {"a": 1}, "children": []}]})",
       "assets/scenes/Bad.json", "bad value for \"name\""},
      {"layer out of range", R"({"objects": [{"name": "A", "layer": 4000000000}]})",
       "assets/scenes/Bad.json", "bad value for \"layer\""},
      {"number too large for a double", R"({"objects": [{"name": "A", "layer": 1e309}]})",
       "assets/scenes/Bad.json", "out of range"},
      {"template components a string",
       R"({"objects": [{"template": "templates/StringComponents"}]})",
       "assets/templates/StringComponents.json", "\"components\" must be a list"},
      {"1e309 in a template", R"({"objects": [{"template": "templates/HugeNumber"}]})",
       "assets/templates/HugeNumber.json", "out of range"},
      {"bad field in a template", R"({"objects": [{"template": "templates/BadField"}]})",
       "assets/templates/BadField.json", "Tuned field 'fare'"},
      {"bad override of a template", R"({"objects": [{"template": "templates/Good",
        "fields": {"Tuned": {"fare": "ten"}}}]})",
       "assets/scenes/Bad.json", "Tuned field 'fare'"},
      {"fields not an object", R"({"objects": [{"template": "templates/Good", "fields": 3}]})",
       "assets/scenes/Bad.json", "\"fields\" must be"},
      {"enabled not a bool", R"({"objects": [{"components": [{"type": "Tuned", "enabled": 2}]}]})",
       "assets/scenes/Bad.json", "bad value for \"enabled\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets.Write("scenes/Bad.json", c.scene);
    std::string message = LoadError("Bad");
    // rfind with position 0 can match only at the start, so the message has to begin with the file
    // name.
    EXPECT_EQ(message.rfind(c.file, 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST_F(DataFileFaultTest, NumbersOutsideTheirFieldsRangeAreRefused) {
  struct Case {
    const char* field;
    const char* value;
  };
  // These numbers parse, but do not fit their fields. A float ends near 3.4e38, so 1e39 is too
  // large, and an int cannot hold 1e10. The value 18446744073709551615 is 2^64 - 1, which would
  // turn into -1 if it were simply cut to 32 bits.
  const Case cases[] = {
      {"spring", "-1e308"},
      {"spring", "1e39"},
      {"fare", "1e10"},
      {"fare", "-3000000000"},
      {"fare", "18446744073709551615"},
      {"offset", "[0, 1e300, 0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    assets.Write("scenes/Bad.json", std::string(R"({"objects": [{"name": "A", "components": [)") +
                                        R"({"type": "Tuned", ")" + c.field + "\": " + c.value +
                                        "}]}]}");
    std::string message = LoadError("Bad");
    EXPECT_NE(message.find(std::string("Tuned field '") + c.field + "'"), std::string::npos)
        << message;
  }
  // Values just inside the limits must still load, including the lowest 32-bit int and a float
  // close to its lowest value.
  assets.Write("scenes/Good.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Tuned",
                   "spring": -3.4e38, "fare": -2147483648, "offset": [1, 2, 3]}]}]})");
  ASSERT_EQ(LoadError("Good"), "");
  EXPECT_EQ(world.Find("A")->GetComponent<Tuned>()->fare, -2147483648);
}

TEST(JsonTextTest, ParseErrorsNeverQuoteTheText) {
  struct Case {
    const char* name;
    std::string text;
    const char* where;
  };
  // Each text breaks in or after a secret, where quoting the input near the fault would copy the
  // secret into the message. The message may give the line only.
  const Case cases[] = {
      {"control character inside a password", "{\"password\": \"hunter2\n\"}", "line 1"},
      {"invalid literal after a secret", "{\"token\": \"s3cr3t\", \"x\": s3cr3t}", "line 1"},
      {"unclosed string", "{\"apiKey\": \"s3cr3t", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_FALSE(ParseJsonText(c.text, true, problem));
    EXPECT_NE(problem.find(c.where), std::string::npos) << problem;
    EXPECT_EQ(problem.find("hunter"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("s3cr3t"), std::string::npos) << problem;
  }
  std::string problem;
  // The brackets are never closed, but they stand in a comment and in a string, so they must not
  // be taken for structure.
  EXPECT_TRUE(ParseJsonText("// a comment [[[[\n{\"a\": \"[[[[\"}", true, problem)) << problem;
}

}  // namespace
