/*
 * Declares the submission board, its entry data and the scene objects it drives. The entry is kept
 * as strings because it travels as form fields and is partly stored in the player preferences. The
 * object pointers are filled by Start through name lookups and may stay null, which the helpers in
 * the implementation tolerate.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/Http.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

// The score board: the player's name, an avatar and the best score with its stars, sent once a
// visit to the score server's "games/savescore.aspx". Its buttons call the handlers by name.
class SubmitScoreUI : public engine::Behaviour {
  TAXI_COMPONENT(SubmitScoreUI)

 public:
  // Serves both as the visible placeholder and as the mark for "no name yet", so a player who
  // types exactly this text counts as unnamed.
  static constexpr const char* kNoName = "Enter Name";
  static constexpr const char* kSubmitting = "Submitting Score...";
  static constexpr const char* kSubmitted = "Submit Score Successfully!!!";
  static constexpr const char* kTryLater = "Please try after sometime...";
  static constexpr const char* kMainMenuScene = "Scene_MainMenu";
  static constexpr const char* kSavePath = "games/savescore.aspx";
  // ScoreUI reads the same two settings, so a change here moves the download as well as the
  // upload.
  static constexpr const char* kServerSetting = "scoreServer.baseUrl";
  static constexpr const char* kTimeoutSetting = "scoreServer.timeoutSeconds";

  // Sent as "gameid". ScoreUI requests its records with the same default value.
  std::string ApplicationID = "1093";
  std::string NameId = kNoName;
  std::string ScoreId = "1000";
  std::string IconId = "1";
  std::string StarId = "5";
  // Sent as "uid", by which the ranking view later recognises the player's own record.
  std::string DeviceUniqueID;
  engine::HttpForm score_Postdata;
  std::shared_ptr<const engine::HttpResponse> W_submit_score;

  engine::GameObject* Character = nullptr;
  engine::GameObject* ScoreText = nullptr;
  engine::GameObject* NameSprite = nullptr;
  engine::GameObject* NameText = nullptr;
  engine::GameObject* EditButton = nullptr;
  engine::GameObject* DefaultNameText = nullptr;
  engine::GameObject* NoticeBoardText = nullptr;
  engine::GameObject* SubmitButton = nullptr;
  engine::GameObject* IconList = nullptr;
  engine::GameObject* Panel_Score = nullptr;
  engine::GameObject* OkName = nullptr;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  void submitButtonClick();
  void editButtonClick();
  void character_id(engine::GameObject* clicked);
  void closeButtonClick();
  void okButtonClick();

  void score();
  engine::Routine submitscore();

 private:
  void ShowAvatar();
  void SetNotice(const std::string& text);
};

}  // namespace taxi
