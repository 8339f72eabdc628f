/*
 * Answers the game's questions about the machine from kernel files, environment variables and
 * system calls, and hands links to an external program. The constructor settles the options once,
 * with settings taking precedence over the passed values, and the later calls read them from
 * options_. The device id is made or loaded on first request and then cached. A link passes
 * UrlRefusal before it is recorded and launched, and text from outside goes through Printable
 * before it reaches those log lines.
 */
#include "engine/services/DesktopDevice.h"

#include <fcntl.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/services/DataPaths.h"

// Handed to the spawned opener so that it runs with the game's own environment.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kIdentifierDigits = 32;
constexpr std::size_t kMaxUrlBytes = 8192;

std::string Trimmed(std::string text) {
  // The character is taken as unsigned because isspace is undefined for negative values, which
  // bytes above 0x7f would be where char is signed.
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  return text.substr(start);
}

// A file that is missing or cannot be opened gives an empty string, which callers treat as having
// no value.
std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return Trimmed(line);
}

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsIdentifier(const std::string& text) {
  if (text.size() != kIdentifierDigits) return false;
  for (char c : text) {
    // isxdigit also accepts A to F, so capitals are ruled out separately; NewIdentifier writes
    // lowercase digits only.
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::string NewIdentifier() {
  std::random_device random;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  while (id.size() < kIdentifierDigits) {
    // Each draw supplies up to eight digits, lowest four bits first, so 0x1234abcd adds "dcba4321"
    // and four such draws fill the 32 digits.
    unsigned int bits = random();
    for (int i = 0; i < 8 && id.size() < kIdentifierDigits; ++i, bits >>= 4) {
      id += kDigits[bits & 0xf];
    }
  }
  return id;
}

// The language names the game compares against, by ISO 639-1 code.
std::string LanguageName(const std::string& code, const std::string& region) {
  struct Language {
    const char* code;
    const char* name;
  };
  static constexpr Language kLanguages[] = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
      {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
      {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
      {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
      {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
      {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
      {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
      {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
      {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
      {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"hr", "SerboCroatian"},
      {"sr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
      {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
      {"vi", "Vietnamese"},
  };
  // Chinese is the one language whose name depends on the region; without a region listed here it
  // stays plain "Chinese".
  if (code == "zh") {
    if (region == "cn" || region == "sg") return "ChineseSimplified";
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    return "Chinese";
  }
  for (const Language& language : kLanguages) {
    if (code == language.code) return language.name;
  }
  return "Unknown";
}

std::string Printable(const std::string& text) {
  // The limit counts input bytes, so escapes can make the result longer than 200 characters.
  constexpr std::size_t kShown = 200;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      // An escape such as \x0a takes four characters and the terminator, which fits in the eight
      // bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return text.size() > kShown ? shown + "..." : shown;
}

// Why `url` may not be opened, or "" when it may.
std::string UrlRefusal(const std::string& url) {
  if (url.size() > kMaxUrlBytes) return "longer than " + std::to_string(kMaxUrlBytes) + " bytes";
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return "it holds a control character";
  }
  std::string lower = Lowercase(url.substr(0, 8));
  for (const char* scheme : {"http://", "https://"}) {
    std::size_t length = std::strlen(scheme);
    if (lower.starts_with(scheme)) {
      return url.size() > length && url[length] != '/' ? "" : "it names no host";
    }
  }
  if (lower.starts_with("mailto:")) return url.size() > 7 ? "" : "it names no address";
  return "only http, https and mailto links are opened";
}

}  // namespace

DesktopDevice::DesktopDevice(std::string dataDirectory, const Settings& settings,
                             DesktopDeviceOptions options)
    : dataDirectory_(std::move(dataDirectory)), options_(std::move(options)) {
  options_.urlOpener = settings.GetString("device.urlOpener", options_.urlOpener);
  options_.reachability = settings.GetString("device.reachability", options_.reachability);
  screenWidth_ = settings.GetInt("window.width", options_.screenWidth);
  screenHeight_ = settings.GetInt("window.height", options_.screenHeight);
  // This refers to the option itself, so the warning has to be built before "auto" is assigned
  // below, or it would name the wrong value.
  const std::string& mode = options_.reachability;
  if (mode != "auto" && mode != "none" && mode != "carrier" && mode != "lan") {
    Log::Warning("device.reachability \"" + Printable(mode) +
                 "\" is not auto, none, carrier or lan; using auto");
    options_.reachability = "auto";
  }
}

// Tries the cached id, then the stored file, and only then makes a new one. A stored line that is
// not exactly 32 lowercase hex digits is replaced, and the result is cached even when it cannot be
// saved, so the id stays the same during a run.
std::string DesktopDevice::uniqueIdentifier() {
  if (!identifier_.empty()) return identifier_;
  if (dataDirectory_.empty()) return identifier_ = NewIdentifier();
  std::string path = dataDirectory_ + "/device-id";
  std::string stored = FirstLine(path);
  if (IsIdentifier(stored)) return identifier_ = stored;

  identifier_ = NewIdentifier();
  std::error_code error;
  // The error is not examined here: if the folder cannot be made, the write below fails and logs
  // the warning.
  fs::create_directories(dataDirectory_, error);
  // Written whole or not at all, so a crash never leaves half an id behind.
  if (!WriteFileAtomically(path, identifier_ + "\n").empty()) {
    Log::Warning("cannot keep the device id in " + path + "; it will change on the next run");
  }
  return identifier_;
}

std::string DesktopDevice::model() {
  // Falls back to a fixed name when the file is absent or its first line is blank.
  std::string product = FirstLine(options_.productNameFile);
  return product.empty() ? "Desktop" : product;
}

std::string DesktopDevice::operatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release;
}

std::string DesktopDevice::systemLanguage() {
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, so the search goes on to the next one.
    if (value != nullptr && value[0] != '\0') {
      locale = value;
      break;
    }
  }
  // language[_REGION][.codeset][@modifier]
  std::string lower = Lowercase(locale.substr(0, locale.find_first_of(".@")));
  std::size_t underscore = lower.find('_');
  std::string code = lower.substr(0, underscore);
  std::string region = underscore == std::string::npos ? "" : lower.substr(underscore + 1);
  return LanguageName(code, region);
}

NetworkReachability DesktopDevice::reachability() {
  const std::string& mode = options_.reachability;
  if (mode == "none") return NetworkReachability::NotReachable;
  if (mode == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  // The interfaces are examined only in "auto" mode, since the three fixed modes are settled
  // before that call.
  if (mode == "lan" || AnyInterfaceUp()) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

bool DesktopDevice::AnyInterfaceUp() const {
  std::error_code error;
  // When the folder cannot be opened, the error overload yields an empty range and the answer is
  // false.
  for (const auto& entry : fs::directory_iterator(options_.networkInterfaces, error)) {
    std::string folder = entry.path().string();
    // Base 16 accepts the leading "0x". A missing flags file reads as 0, meaning no flag is set.
    unsigned long flags = std::strtoul(FirstLine(folder + "/flags").c_str(), nullptr, 16);
    if (entry.path().filename() == "lo" || (flags & IFF_LOOPBACK) != 0) continue;
    std::string state = FirstLine(folder + "/operstate");
    // Tunnels and some virtual links report "unknown" while they carry traffic.
    bool running = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    if (state == "up" || (state == "unknown" && running)) return true;
  }
  return false;
}

LocalDateTime DesktopDevice::now() {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The C fields count years from 1900 and months and days of the year from 0, hence the
  // additions: on 1 January tm_mon 0 and tm_yday 0 both become 1. The weekday is passed on as it
  // is, with 0 for Sunday.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min,         local.tm_sec,     local.tm_wday, local.tm_yday + 1};
}

void DesktopDevice::SetScreenSize(int width, int height) {
  // The two sizes change together or not at all, so one bad value also discards the other.
  if (width <= 0 || height <= 0) {
    Log::Warning("ignored screen size " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

bool DesktopDevice::OpenURL(const std::string& url) {
  std::string refusal = UrlRefusal(url);
  if (!refusal.empty()) {
    Log::Warning("refused to open \"" + Printable(url) + "\": " + refusal);
    return false;
  }
  // Recorded before the launch, so an accepted URL is listed even if the opener fails to start. An
  // empty opener name stops here and reports success.
  openedUrls_.push_back(url);
  return options_.urlOpener.empty() || LaunchOpener(url);
}

bool DesktopDevice::LaunchOpener(const std::string& url) {
#ifdef __EMSCRIPTEN__
  // In a page the browser is the opener: a new tab that cannot reach back into the game's.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return true;
#else
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Gives the opener an empty standard input, so it cannot take input from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  // A child inherits the blocked signals, and ignored ones stay ignored across exec. The opener
  // therefore starts with nothing blocked and with SIGPIPE back at its default action.
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags the spawn would disregard the mask and the default set prepared above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv needs writable char pointers, so both strings are copied. The whole opener setting is the
  // program name; it is not split at spaces into arguments.
  std::string opener = options_.urlOpener;
  std::string argument = url;
  char* argv[] = {opener.data(), argument.data(), nullptr};
  pid_t child = 0;
  int result = posix_spawnp(&child, opener.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so the message is made from result and not from
  // errno.
  if (result != 0) {
    Log::Error("cannot start the URL opener " + opener + ": " + std::strerror(result));
    return false;
  }
  // The opener hands the link to a browser and exits; reap it without holding up the frame.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
  }).detach();
  return true;
#endif
}

void DesktopDevice::Quit() {
  // Set first, so the callback already sees quitRequested() as true.
  quitRequested_ = true;
  if (quitCallback_) quitCallback_();
}

}  // namespace engine
