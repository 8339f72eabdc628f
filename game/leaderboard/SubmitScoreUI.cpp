/*
 * Lets the player send their best score with a name and an avatar. Start loads the stored name,
 * draws an avatar and works out the stars. A submit click stores name and score, locks the board
 * and calls score(), which builds the form and starts submitscore() to post it and show the
 * outcome in the notice. NameId, ScoreId, IconId and StarId carry the state between these steps as
 * text, ready for the form.
 */
#include "game/leaderboard/SubmitScoreUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/services/CultureDateTime.h"
#include "engine/services/Device.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/Settings.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/leaderboard/PlayerName.h"
#include "game/leaderboard/ScoreRecords.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(SubmitScoreUI);

namespace {

void SetLabel(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* label = object->GetComponentInChildren<engine::UILabel>(true)) label->SetText(text);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

bool IsActive(engine::GameObject* object) {
  return object && object->activeSelf();
}

// The typed name continues from the current one; the placeholder is never part of it.
void ShowNameInField(engine::GameObject* nameText, engine::GameObject* nameField,
                     const std::string& name) {
  SetLabel(nameText, name);
  if (name == SubmitScoreUI::kNoName || !nameField) return;
  if (auto* input = nameField->GetComponent<engine::UIInput>()) input->SetValue(name);
}

}  // namespace

void SubmitScoreUI::Reflect(engine::Reflector& r) {
  r.Field("ApplicationID", ApplicationID);
  r.Field("NameId", NameId);
  r.Field("ScoreId", ScoreId);
  r.Field("IconId", IconId);
  r.Field("StarId", StarId);
  r.Handler("submitButtonClick", [this] { submitButtonClick(); });
  r.Handler("editButtonClick", [this] { editButtonClick(); });
  r.HandlerWithObject("character_id",
                      [this](engine::GameObject* clicked) { character_id(clicked); });
  r.Handler("closeButtonClick", [this] { closeButtonClick(); });
  r.Handler("okButtonClick", [this] { okButtonClick(); });
  r.Handler("score", [this] { score(); });
  r.NamedRoutine("submitscore", [this] { return submitscore(); });
}

void SubmitScoreUI::Start() {
  using engine::PlayerPrefs;
  if (PlayerPrefs::HasKey("NameId")) {
    NameId = PlayerPrefs::GetString("NameId");
  } else {
    // On a first visit the component's own value is stored, so the key exists from then on.
    PlayerPrefs::SetString("NameId", NameId);
  }
  if (PlayerPrefs::HasKey("ScoreId")) {
    ScoreId = PlayerPrefs::GetString("ScoreId");
  } else {
    PlayerPrefs::SetString("ScoreId", ScoreId);
  }
  // The best score is what counts, whatever was sent last time.
  ScoreId = std::to_string(Controller_StaticValues::highScore);

  DeviceUniqueID = engine::Device::Current().uniqueIdentifier();
  using engine::GameObject;
  Character = GameObject::Find("Character");
  ScoreText = GameObject::Find("ScoreText");
  NameSprite = GameObject::Find("NameSprite");
  NameText = GameObject::Find("NameText");
  EditButton = GameObject::Find("EditName");
  DefaultNameText = GameObject::Find("DefaultNameText");
  NoticeBoardText = GameObject::Find("NoticeBoardText");
  SubmitButton = GameObject::Find("SubmitButton");
  IconList = GameObject::Find("Icon List");
  Panel_Score = GameObject::Find("Panel - SubmitBoard");
  OkName = GameObject::Find("OkName");

  // Drawn anew whenever the board starts; unlike the name, the avatar is not stored.
  IconId = std::to_string(engine::Random::Range(1, ScoreRecords::kAvatarCount + 1));
  ShowAvatar();

  SetLabel(ScoreText, ScoreId);
  SetActive(NoticeBoardText, false);
  SetLabel(DefaultNameText, NameId);
  ShowNameInField(NameText, NameSprite, NameId);
  SetActive(OkName, false);
  // A player with a name sees it as plain text and can ask to edit it; one without gets the input
  // field at once and needs no edit button.
  if (NameId != kNoName) {
    SetActive(DefaultNameText, true);
    SetActive(NameSprite, false);
  } else {
    SetActive(DefaultNameText, false);
    SetActive(EditButton, false);
  }
  // A best score of 350 is sent as "3".
  StarId = std::to_string(ScoreRecords::StarRating(Controller_StaticValues::highScore));
}

void SubmitScoreUI::ShowAvatar() {
  if (!Character) return;
  if (auto* sprite = Character->GetComponent<engine::UISprite>()) {
    sprite->SetSpriteName("character_" + IconId);
  }
}

void SubmitScoreUI::SetNotice(const std::string& text) {
  SetActive(NoticeBoardText, true);
  SetLabel(NoticeBoardText, text);
}

void SubmitScoreUI::editButtonClick() {
  SetActive(NameSprite, true);
  SetActive(DefaultNameText, false);
  SetActive(EditButton, false);
  // Prefills the field after it is switched on, so editing continues from the current name.
  ShowNameInField(NameText, NameSprite, NameId);
}

void SubmitScoreUI::character_id(engine::GameObject* clicked) {
  if (!clicked) return;
  const std::string& name = clicked->name();
  const std::size_t cut = name.find('_');
  if (cut == std::string::npos) return;
  const std::size_t end = name.find('_', cut + 1);
  // The avatar number is the part between the first underscore and the second, or the end:
  // "character_7" and "character_7_x" both give "7". A name without an underscore leaves the
  // choice as it was.
  IconId = name.substr(cut + 1, end == std::string::npos ? std::string::npos : end - cut - 1);
  ShowAvatar();
}

void SubmitScoreUI::submitButtonClick() {
  // The label counts only while it is on screen; otherwise NameId keeps the name loaded by Start.
  if (NameText && NameText->activeInHierarchy()) {
    if (auto* label = NameText->GetComponentInChildren<engine::UILabel>(true)) {
      NameId = label->text();
    }
  }
  // Stored before the check below, so a name typed by a player with no score yet is still
  // remembered.
  engine::PlayerPrefs::SetString("NameId", NameId);
  engine::PlayerPrefs::SetString("ScoreId", ScoreId);
  // With nothing to send or just the placeholder as a name, the board stays open and editable.
  if (ScoreId == "0" || NameId == kNoName) return;

  SetActive(IconList, false);
  if (IsActive(NameSprite)) SetActive(NameSprite, false);
  SetActive(DefaultNameText, true);
  SetLabel(DefaultNameText, NameId);
  if (IsActive(EditButton)) SetActive(EditButton, false);
  // The button goes before the request starts, so a second click cannot send the score twice.
  if (IsActive(SubmitButton)) SetActive(SubmitButton, false);
  SetNotice(kSubmitting);
  SetActive(OkName, true);
  score();
}

void SubmitScoreUI::score() {
  // The name is fitted to the server's rule in the form alone; NameId and the stored name keep
  // what was typed.
  score_Postdata = {
      {"gameid", ApplicationID},
      {"name", PlayerName::Fit(NameId)},
      {"score", ScoreId},
      {"iconid", IconId},
      {"star", StarId},
      {"uid", DeviceUniqueID},
      {"date", engine::FormatGeneralDateTime(engine::Device::Current().now())},
  };
  // Started last, because the routine posts score_Postdata as it stands.
  StartCoroutine("submitscore");
}

engine::Routine SubmitScoreUI::submitscore() {
  const engine::Settings& settings = engine::Settings::Current();
  engine::HttpRequestSettings limits;
  limits.totalTimeoutSeconds = settings.GetFloat(kTimeoutSetting, 15);
  W_submit_score = engine::Http::Current().PostForm(settings.GetString(kServerSetting) + kSavePath,
                                                    score_Postdata, limits);
  // Holding a share here keeps this response alive through the wait, even if another send replaces
  // W_submit_score.
  std::shared_ptr<const engine::HttpResponse> request = W_submit_score;
  while (!request->done) co_await engine::NextFrame{};  // one frame at a time
  if (!request->done || !request->ok) {
    engine::Log::Warning("SubmitScoreUI: score not sent: " + request->error);
    SetNotice(kTryLater);
    co_return;
  }
  // The answer's body is only logged; which notice appears depends on request->ok.
  engine::Log::Info("text" + request->body);
  SetNotice(kSubmitted);
}

void SubmitScoreUI::closeButtonClick() {
  SetActive(Panel_Score, false);
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void SubmitScoreUI::okButtonClick() {
  engine::SceneManager::LoadScene(kMainMenuScene);
}

}  // namespace taxi
