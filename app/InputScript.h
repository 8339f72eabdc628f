#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace taxi {

// A bad script line; the message names the file and line number.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Timed input actions, one a line: `<seconds> <action> [args]`, `#` starts a comment, and an
// argument with spaces is written in double quotes. Each action runs in the input phase of the
// first frame that starts at or after its time (real seconds since the start of the run).
class InputScript : public engine::Subsystem {
 public:
  using Action = std::function<void(const std::vector<std::string>& args)>;
  struct ActionSpec {
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::string usage;  // e.g. "call PATH METHOD"
    Action run;
  };
  struct Line {
    int number = 0;
    float time = 0;
    std::string action;
    std::vector<std::string> args;
  };

  // Throws ScriptError for an unreadable file or a bad line.
  static InputScript Load(const std::string& path,
                          const std::map<std::string, ActionSpec>& actions);
  static InputScript Parse(const std::string& text, const std::string& file,
                           const std::map<std::string, ActionSpec>& actions);

  void PollInput() override;
  bool finished() const { return next_ >= lines_.size(); }

 private:
  InputScript(std::vector<Line> lines, std::map<std::string, ActionSpec> actions)
      : lines_(std::move(lines)), actions_(std::move(actions)) {}

  std::vector<Line> lines_;
  std::map<std::string, ActionSpec> actions_;
  size_t next_ = 0;
};

}  // namespace taxi
