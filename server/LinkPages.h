#pragma once

#include <map>
#include <string>

namespace httplib {
class Server;
}

namespace server {

// The web pages behind the game's links when it plays against this server: the maker's page
// (share, rate and more games) and one page for each promoted game, under the friend-link id
// its tile opens. Read from the "pages" part of the configuration file.
class LinkPages {
 public:
  struct Page {
    std::string title;
    std::string text;
  };

  Page maker{"Our games", "The other games of the maker of Taxi."};
  std::map<std::string, Page> games;  // by friend-link id: digits only

  // Throws std::runtime_error naming the file and the fault.
  static LinkPages Load(const std::string& path);

  // GET /links/maker.aspx and GET /links/friendlink.aspx?id=N (404 for an unknown id).
  void Install(httplib::Server& http) const;

  // A whole HTML page; every text is escaped.
  static std::string Html(const Page& page, const std::string& listing = {});
  static std::string Escape(const std::string& text);
};

}  // namespace server
