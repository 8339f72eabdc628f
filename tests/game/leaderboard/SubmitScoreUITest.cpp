/*
 * Runs the score submission scene and checks the form it posts, what it stores in PlayerPrefs and
 * what the board shows. Open sets the best score and loads the scene, Type and Click act as the
 * player, and Sent reads one field of the posted form. The best score and stored preferences have
 * to be set before Open. Tests that submit repeatedly and use Sent clear the request list in
 * between, because Sent expects exactly one request.
 */
#include "engine/core/LogCapture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "game/leaderboard/SubmitScoreUI.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

namespace taxi {
namespace {

using SV = Controller_StaticValues;
// Ends in a slash so that a child's name can be appended directly.
constexpr const char* kBoard = "UI Root/Panel - SubmitBoard/";

class SubmitScoreUITest : public LeaderboardFixture {
 protected:
  void Open(int highScore) {
    SV::highScore = highScore;
    world.LoadSceneNow("Scene_SubmitScore");
    Frames(1);
  }
  void Type(const std::string& name) {
    world.Find(std::string(kBoard) + "NameSprite")->GetComponent<engine::UIInput>()->SetValue(name);
  }
  void Click(const std::string& button) {
    world.Find(std::string(kBoard) + button)->GetComponent<engine::UIButton>()->Click();
  }
  std::string Sent(const std::string& field) {
    EXPECT_EQ(http->sent.size(), 1u);
    // The marker texts differ from an empty string, so a field sent empty can be told from one
    // that is missing. Returning here also avoids reading the first request of an empty list.
    if (http->sent.empty()) return "<nothing sent>";
    for (const auto& [name, value] : http->sent[0].form) {
      if (name == field) return value;
    }
    return "<no field>";
  }
};

TEST_F(SubmitScoreUITest, SendsTheFormFieldsInOrder) {
  Open(1500);
  Type("Ann Lee");
  Click("SubmitButton");
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, "http://score.test/games/savescore.aspx");
  // The names are collected in form order, so a field that is moved, added or dropped fails the
  // comparison.
  std::vector<std::string> names;
  for (const auto& field : http->sent[0].form) names.push_back(field.first);
  EXPECT_EQ(names,
            (std::vector<std::string>{"gameid", "name", "score", "iconid", "star", "uid", "date"}));
  EXPECT_EQ(Sent("gameid"), "1093");
  EXPECT_EQ(Sent("name"), "Ann Lee");
  EXPECT_EQ(Sent("score"), "1500");
  EXPECT_EQ(Sent("uid"), "device-1");
  EXPECT_EQ(Sent("date"), "12/23/2026 12:00:00 PM");
  // The avatar is random, so the test compares the number sent with the sprite on the board
  // instead of a fixed value.
  EXPECT_EQ("character_" + Sent("iconid"), SpriteName("Character"))
      << "without a click the avatar chosen at random is sent";
  EXPECT_EQ(engine::PlayerPrefs::GetString("NameId"), "Ann Lee");
}

TEST_F(SubmitScoreUITest, StarsFollowTheBestScore) {
  // Both sides of two thresholds are sent through the screen: 1000 still gives 4 stars and 100
  // still gives 1.
  const std::pair<int, const char*> cases[] = {{1000, "4"}, {1001, "5"}, {101, "2"}, {100, "1"}};
  for (auto [score, stars] : cases) {
    SCOPED_TRACE(score);
    http->sent.clear();
    Open(score);
    Type("Ann");
    Click("SubmitButton");
    EXPECT_EQ(Sent("star"), stars);
  }
}

TEST_F(SubmitScoreUITest, NoNameOrAZeroScoreSendsNothing) {
  Open(0);
  Type("Ann");
  Click("SubmitButton");
  EXPECT_TRUE(http->sent.empty());
  EXPECT_TRUE(Active(std::string(kBoard) + "SubmitButton")) << "the board stays as it was";
  EXPECT_EQ(engine::PlayerPrefs::GetString("NameId"), "Ann") << "name and score are kept";
  EXPECT_EQ(engine::PlayerPrefs::GetString("ScoreId"), "0");

  // The first submission stored "Ann"; without this deletion the second visit would have a name
  // and would send the score of 500.
  engine::PlayerPrefs::DeleteKey("NameId");
  Open(500);
  Click("SubmitButton");  // the field still shows the placeholder
  EXPECT_TRUE(http->sent.empty());
  EXPECT_FALSE(Active(std::string(kBoard) + "OkName"));
}

// A field the player has emptied counts as a name, unlike an untouched field that still shows its
// placeholder.
TEST_F(SubmitScoreUITest, AnEmptyTypedNameIsSent) {
  Open(300);
  Type("");
  Click("SubmitButton");
  EXPECT_EQ(Sent("name"), "");
}

// A name stored by an older version, longer than the field takes or not UTF-8, is sent as the
// server takes it instead of being refused on every visit.
TEST_F(SubmitScoreUITest, AStoredNameIsSentWithinTheNameRule) {
  // The first name has 18 characters and is cut to 16. The second ends in an incomplete UTF-8
  // sequence, which is dropped.
  const std::pair<std::string, std::string> cases[] = {
      {"Anneliese Rosamund", "Anneliese Rosamu"},
      {"Zo\xc3", "Zo"},
  };
  for (const auto& [stored, sent] : cases) {
    SCOPED_TRACE(stored);
    http->sent.clear();
    engine::PlayerPrefs::SetString("NameId", stored);
    Open(300);
    Click("SubmitButton");
    EXPECT_EQ(Sent("name"), sent);
  }
}

TEST_F(SubmitScoreUITest, TheStoredScoreNeverOverridesTheBest) {
  // The stored score is higher than the best score, so using it by mistake would show in both the
  // label and the form.
  engine::PlayerPrefs::SetString("ScoreId", "99999");
  engine::PlayerPrefs::SetString("NameId", "Bob");
  Open(1234);
  EXPECT_EQ(Label("ScoreText"), "1234");
  EXPECT_TRUE(Active(std::string(kBoard) + "DefaultNameText"));
  EXPECT_FALSE(Active(std::string(kBoard) + "NameSprite")) << "a known name is shown fixed";
  Click("SubmitButton");
  EXPECT_EQ(Sent("score"), "1234");
  EXPECT_EQ(Sent("name"), "Bob");
}

TEST_F(SubmitScoreUITest, AnAvatarClickChoosesTheAvatarSent) {
  Open(700);
  // The number in the icon's name is the avatar number, used in both the sprite name and the form.
  Click("Icon List/Icon_7");
  EXPECT_EQ(SpriteName("Character"), "character_7");
  Type("Ann");
  Click("SubmitButton");
  EXPECT_EQ(Sent("iconid"), "7");
}

TEST_F(SubmitScoreUITest, TheNoticeTellsHowTheSendingEnded) {
  struct Case {
    bool answered;
    long status;
    const char* notice;
  };
  // The reply's text is meaningless on purpose: the status alone decides the notice. In the last
  // case no answer is queued, so the request fails and the status of 0 is not used.
  const Case cases[] = {{true, 200, "Submit Score Successfully!!!"},
                        {true, 500, "Please try after sometime..."},
                        {false, 0, "Please try after sometime..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    if (c.answered) http->answers.push_back(RecordingHttp::Answer("anything at all", c.status));
    Open(800);
    Type("Ann");
    Click("SubmitButton");
    // Read before a frame runs, while the request is still open; the outcome replaces this text
    // during the frames below.
    EXPECT_EQ(Label("NoticeBoardText"), "Submitting Score...");
    EXPECT_FALSE(Active(std::string(kBoard) + "SubmitButton")) << "one submission a visit";
    Frames(3);
    EXPECT_EQ(Label("NoticeBoardText"), c.notice);
    EXPECT_TRUE(Active(std::string(kBoard) + "OkName"));
  }
}

TEST_F(SubmitScoreUITest, OkAndCloseLeadToTheMainMenu) {
  for (const char* button : {"OkName", "CloseButton"}) {
    SCOPED_TRACE(button);
    Open(800);
    // OkName stays hidden until a submission has ended, so it is switched on by hand to test the
    // button without sending anything.
    world.Find(std::string(kBoard) + "OkName")->SetActive(true);
    engine::LogCapture log;
    Click(button);
    Frames(1);
    // Asked for even where the menu scene is not part of the build.
    EXPECT_TRUE(world.sceneName() == "Scene_MainMenu" || log.Contains("Scene_MainMenu"));
  }
}

}  // namespace
}  // namespace taxi
