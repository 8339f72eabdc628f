#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace server {

// Serves the browser build (`make web`) from one folder, beside the game's routes: GET only,
// files below the folder only, each with its MIME type, and the gzip copy made next to a file
// when the browser takes gzip.
class WebRoot {
 public:
  explicit WebRoot(std::filesystem::path folder);
  // Adds the file route to `http`; after the game's own routes, which come first.
  void Install(httplib::Server& http) const;

  // The file a request path names, or nothing for a path that leaves the folder, is hidden or
  // names no file. "/" is the page.
  std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;
  static std::string MimeType(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
};

}  // namespace server
