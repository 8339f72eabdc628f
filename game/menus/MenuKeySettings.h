#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflector.h"

namespace taxi {

// Keys that work the main menu from a keyboard or gamepad, next to the mouse and touch
// buttons. The back key (Escape, a phone's back key) goes back from every page.
struct MenuKeySettings {
  std::vector<std::string> previous = {"left", "gamepad dpleft"};  // carousel, licence, badge
  std::vector<std::string> next = {"right", "gamepad dpright"};    // carousel, licence, badge
  std::vector<std::string> confirm = {"return", "gamepad a"};      // the carousel's option
  std::vector<std::string> about = {"a"};
  std::vector<std::string> sound = {"s"};
  std::vector<std::string> leaderboard = {"l"};
  std::vector<std::string> privacy = {"p"};
  std::vector<std::string> scrollUp = {"up"};      // privacy text
  std::vector<std::string> scrollDown = {"down"};  // privacy text
  std::vector<std::string> exitYes = {"y"};
  std::vector<std::string> rateUs = {"r"};
  std::vector<std::string> moreGames = {"g"};
  std::vector<std::string> watchVideo = {"v"};
  float scrollStep = 0.1f;  // of the privacy text's scroll range per key press

  void Reflect(engine::Reflector& r) {
    r.Field("previous", previous);
    r.Field("next", next);
    r.Field("confirm", confirm);
    r.Field("about", about);
    r.Field("sound", sound);
    r.Field("leaderboard", leaderboard);
    r.Field("privacy", privacy);
    r.Field("scrollUp", scrollUp);
    r.Field("scrollDown", scrollDown);
    r.Field("exitYes", exitYes);
    r.Field("rateUs", rateUs);
    r.Field("moreGames", moreGames);
    r.Field("watchVideo", watchVideo);
    r.Field("scrollStep", scrollStep);
  }
};

}  // namespace taxi
