/*
 * Answers GET requests with the contents of files on disk. The handler set by Install passes the
 * request path to Resolve, which gives a file or nothing, and nothing means 404. It then picks the
 * .gz copy if the browser takes gzip and the copy exists, reads it whole into memory and sends it.
 * The handler keeps a pointer to the WebRoot, so the object must outlive the serving.
 */
#include "server/WebRoot.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace server {
namespace {

bool TakesGzip(const httplib::Request& req) {
  return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

WebRoot::WebRoot(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> WebRoot::Resolve(const std::string& requestPath) const {
  std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
  if (relative.empty() || relative.size() > 200) return std::nullopt;
  // Plain names only: no "..", no hidden files, no backslashes or control bytes.
  for (char c : relative) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == '/';
    if (!plain) return std::nullopt;
  }
  for (const auto& part : std::filesystem::path(relative)) {
    if (part.empty() || part.string().front() == '.') return std::nullopt;
  }
  std::filesystem::path file = folder_ / relative;
  std::error_code error;
  // Directories and missing names are refused alike; the error_code form reports a failed lookup
  // as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

std::string WebRoot::MimeType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".png", "image/png"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
  };
  // Only the last extension counts, and its case matters: "a.PNG" gets the fallback type.
  auto found = kTypes.find(file.extension().string());
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

void WebRoot::Install(httplib::Server& http) const {
  http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    std::optional<std::filesystem::path> file = Resolve(req.path);
    if (!file) {
      res.status = 404;
      res.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    std::filesystem::path gzip = *file;
    // += extends the name itself, as in "game.js.gz"; /= would start a new path part.
    gzip += ".gz";
    std::error_code error;
    const bool zipped = TakesGzip(req) && std::filesystem::is_regular_file(gzip, error);
    std::optional<std::string> body = ReadFile(zipped ? gzip : *file);
    if (!body) {
      res.status = 500;
      res.set_content("cannot read the file\n", "text/plain; charset=utf-8");
      return;
    }
    if (zipped) res.set_header("Content-Encoding", "gzip");
    // Sent with both forms, so that a cache does not hand a gzip body to a browser that did not
    // ask for it.
    res.set_header("Vary", "Accept-Encoding");
    // The page may change with every build; the browser asks again each time.
    res.set_header("Cache-Control", "no-cache");
    // The type comes from the plain file's name, because ".gz" would get the fallback type.
    res.set_content(std::move(*body), MimeType(*file));
  });
}

}  // namespace server
