#pragma once

#include <string>

namespace taxi {

// Opens the link behind a button; with no link set it says so on screen (and in the log), so
// that no button seems dead.
class LinkOpener {
 public:
  static constexpr const char* kNoLinkNotice = "No link is set for this button";

  // `what` names the link in the log line, e.g. the setting it comes from.
  static void Open(const std::string& url, const std::string& what);
};

}  // namespace taxi
