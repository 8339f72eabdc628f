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

  // Submissions a client may make, each in a sliding minute; more are answered with HTTP 429.
  struct SubmissionLimits {
    int perDevicePerMinute = 6;
    int perAddressPerMinute = 60;
  } submissions;

  // What one connection may take of the server before it is closed.
  struct ConnectionLimits {
    double headerSeconds = 10;  // s from a request's first byte to the end of its headers
    double bodySeconds = 10;    // s from the end of the headers to the end of the body
    double idleSeconds = 5;     // s a kept-alive connection may wait for its next request
    double writeSeconds = 10;   // s to send one answer
    int perAddress = 16;        // open connections from one client address
    int total = 4096;           // open connections in all
    int workers = 128;  // threads answering complete requests; a save holds one until its commit
    // Peers (nginx in front) whose X-Real-IP header names the client; nobody else's is believed.
    std::vector<std::string> trustedProxies;
  } connections;

  // Throws std::runtime_error naming the file and the fault.
  static ServerConfig Load(const std::string& path);
};

}  // namespace server
