#pragma once

#include <string>
#include <vector>

namespace server {

// What taxi-server answers besides scores: the ad server's network lists and start-up check and
// the promotion server's games, read from a JSON file (assets/server/taxi-server.json).
struct ServerConfig {
  struct PromotedGame {
    std::string icon;  // a file in iconFolder, also the last piece of its address
    std::string link;  // opened when the player taps the tile; without "://", a page here
  };

  std::string bannerList = "4#3";     // network codes, "#" between them
  std::string interList = "6#3#4~1";  // codes, then "~" and the display type
  std::string rewardList = "3#6#4";
  std::string startupCheck = "OK";
  std::vector<PromotedGame> promotedGames;
  std::string iconFolder;       // where the icon files are
  std::string publicBaseUrl;    // base of the icon addresses; empty: the address the client used
  std::string country = "LAN";  // shown in each ranking row; the client sends none
  int rankingLimit = 500;       // records a ranking answer holds at most

  // Throws std::runtime_error naming the file and the fault.
  static ServerConfig Load(const std::string& path);
};

}  // namespace server
