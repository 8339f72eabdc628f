/*
 * Builds the server's settings from a JSON file laid over the defaults in ServerConfig. Load reads
 * one section after another, checks each promoted game as it is read, and checks the numeric
 * limits and the country once everything is in. A fault ends the load with an exception, so a
 * caller never receives a half-filled configuration.
 */
#include "server/ServerConfig.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace server {
namespace {

// Admits ASCII letters, digits, '-', '_' and '.', up to 64 bytes. Without slashes or a leading dot
// the name cannot leave the icon folder: "taxi.png" passes, "../taxi.png" and ".." do not.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Empty text passes, so neither a link nor the country is required to hold anything.
bool HasNoSeparator(const std::string& text) {
  return text.find('#') == std::string::npos && text.find(',') == std::string::npos;
}

}  // namespace

ServerConfig ServerConfig::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read");
  ServerConfig config;
  try {
    const nlohmann::json root = nlohmann::json::parse(in);
    // A missing section becomes an empty object, so each of its settings keeps its default. A
    // section or value of the wrong type throws instead.
    const nlohmann::json ads = root.value("ads", nlohmann::json::object());
    config.bannerList = ads.value("banner", config.bannerList);
    config.interList = ads.value("inter", config.interList);
    config.rewardList = ads.value("reward", config.rewardList);
    config.startupCheck = ads.value("startupCheck", config.startupCheck);
    const nlohmann::json promotion = root.value("promotion", nlohmann::json::object());
    // A relative folder starts from the configuration file's folder, not the working directory:
    // with /etc/taxi/server.json the default is /etc/taxi/icons. An absolute iconFolder replaces
    // that base entirely.
    config.iconFolder = (std::filesystem::path(path).parent_path() /
                         promotion.value("iconFolder", std::string("icons")))
                            .string();
    config.publicBaseUrl = promotion.value("publicBaseUrl", std::string());
    for (const nlohmann::json& game : promotion.value("games", nlohmann::json::array())) {
      // at() throws on a missing key, so a game must give both its icon and its link.
      PromotedGame g{game.at("icon").get<std::string>(), game.at("link").get<std::string>()};
      if (!IsPlainFileName(g.icon))
        throw std::runtime_error("icon '" + g.icon + "' is no file name");
      if (!HasNoSeparator(g.link)) throw std::runtime_error("link '" + g.link + "' holds # or ,");
      config.promotedGames.push_back(g);
    }
    const nlohmann::json scores = root.value("scores", nlohmann::json::object());
    config.country = scores.value("country", config.country);
    const nlohmann::json submissions = root.value("submissions", nlohmann::json::object());
    SubmissionLimits& sub = config.submissions;
    sub.perDevicePerMinute = submissions.value("perDevicePerMinute", sub.perDevicePerMinute);
    sub.perAddressPerMinute = submissions.value("perAddressPerMinute", sub.perAddressPerMinute);
    const nlohmann::json connections = root.value("connections", nlohmann::json::object());
    ConnectionLimits& c = config.connections;
    c.headerSeconds = connections.value("headerSeconds", c.headerSeconds);
    c.bodySeconds = connections.value("bodySeconds", c.bodySeconds);
    c.idleSeconds = connections.value("idleSeconds", c.idleSeconds);
    c.writeSeconds = connections.value("writeSeconds", c.writeSeconds);
    c.perAddress = connections.value("perAddress", c.perAddress);
    c.total = connections.value("total", c.total);
    c.workers = connections.value("workers", c.workers);
    c.trustedProxies = connections.value("trustedProxies", c.trustedProxies);
  } catch (const nlohmann::json::exception& e) {
    // The JSON library's exceptions do not derive from std::runtime_error, so they need a clause
    // of their own to get the path in front.
    throw std::runtime_error(path + ": " + e.what());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  // These checks stand outside the try block and add the path themselves; inside it, the path
  // would appear twice.
  const ConnectionLimits& c = config.connections;
  for (double seconds : {c.headerSeconds, c.bodySeconds, c.idleSeconds, c.writeSeconds}) {
    // Zero is refused, 3600 itself is allowed.
    if (!(seconds > 0 && seconds <= 3600)) {
      throw std::runtime_error(path + ": connection times must lie within 0..3600 s");
    }
  }
  if (c.perAddress < 1 || c.total < 1 || c.workers < 1 || c.workers > 1024) {
    throw std::runtime_error(path + ": connections.perAddress, total and workers must be positive");
  }
  if (config.submissions.perDevicePerMinute < 1 || config.submissions.perAddressPerMinute < 1) {
    throw std::runtime_error(path + ": submission limits must be positive");
  }
  // size() counts bytes: "LAN" uses 3 of the 6.
  if (config.country.size() > 6 || !HasNoSeparator(config.country)) {
    throw std::runtime_error(path + ": scores.country must be at most 6 characters without # or ,");
  }
  return config;
}

}  // namespace server
