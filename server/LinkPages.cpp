/*
 * Loads page titles and texts from the "pages" section of a JSON file and serves them as small
 * HTML pages. Load checks the data, Html builds a page around escaped text, and Install renders
 * everything once, so a request only copies a finished string. Changes made after Install do not
 * show.
 */
#include "server/LinkPages.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace server {
namespace {

// Digits only, so an id can go into a link without escaping. Ids stay text: "7" and "007" are
// different pages.
bool IsFriendLinkId(const std::string& id) {
  return !id.empty() && id.size() <= 9 && id.find_first_not_of("0123456789") == std::string::npos;
}

// The title is required, and at() throws without it; a missing text becomes empty.
LinkPages::Page ReadPage(const nlohmann::json& page) {
  return {page.at("title").get<std::string>(), page.value("text", std::string())};
}

}  // namespace

LinkPages LinkPages::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read");
  LinkPages pages;
  try {
    const nlohmann::json root = nlohmann::json::parse(in);
    // A file without this section is valid and gives empty pages.
    const nlohmann::json section = root.value("pages", nlohmann::json::object());
    if (section.contains("maker")) pages.maker = ReadPage(section.at("maker"));
    const nlohmann::json games = section.value("games", nlohmann::json::object());
    for (const auto& [id, page] : games.items()) {
      if (!IsFriendLinkId(id)) throw std::runtime_error("page id '" + id + "' is not a number");
      pages.games[id] = ReadPage(page);
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path + ": pages: " + e.what());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  return pages;
}

std::string LinkPages::Escape(const std::string& text) {
  std::string out;
  // Each character is replaced once, so the ampersand of an entity just written is not escaped
  // again.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The listing goes in unescaped, so callers must pass finished HTML.
std::string LinkPages::Html(const Page& page, const std::string& listing) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escape(page.title) +
         "</title></head>\n<body><h1>" + Escape(page.title) + "</h1>\n<p>" + Escape(page.text) +
         "</p>\n" + listing + "</body></html>\n";
}

void LinkPages::Install(httplib::Server& http) const {
  std::string listing;
  for (const auto& [id, page] : games) {
    listing +=
        "<li><a href=\"friendlink.aspx?id=" + id + "\">" + Escape(page.title) + "</a></li>\n";
  }
  if (!listing.empty()) listing = "<ul>\n" + listing + "</ul>\n";
  const std::string makerPage = Html(maker, listing);
  // The handlers hold copies, so this object need not outlive the server.
  http.Get("/links/maker.aspx", [makerPage](const httplib::Request&, httplib::Response& res) {
    res.set_content(makerPage, "text/html; charset=utf-8");
  });
  std::map<std::string, std::string> gamePages;
  for (const auto& [id, page] : games) gamePages[id] = Html(page);
  http.Get("/links/friendlink.aspx",
           [gamePages](const httplib::Request& req, httplib::Response& res) {
             // A missing id reads as "", which Load does not accept as a page id, so it gets the
             // 404 too.
             auto found = gamePages.find(req.get_param_value("id"));
             if (found == gamePages.end()) {
               res.status = 404;
               res.set_content("no such game", "text/plain; charset=utf-8");
               return;
             }
             res.set_content(found->second, "text/html; charset=utf-8");
           });
}

}  // namespace server
