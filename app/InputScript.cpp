/*
 * Turns a script text into a list of timed actions and plays them back against the engine's
 * unscaled clock. Load reads the file and passes its text to Parse, which checks each line against
 * the action table and sorts the lines by time. PollInput then walks that list once with next_.
 * Mistakes found while parsing throw ScriptError and refuse the whole script, while an action that
 * fails as it runs is only logged.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace taxi {
namespace {

// Splits on blanks; "double quotes" keep spaces; # outside quotes ends the line.
std::vector<std::string> Tokenize(const std::string& line, std::string& error) {
  std::vector<std::string> tokens;
  std::string token;
  bool inQuotes = false;
  // Kept apart from token so that "" still counts as an argument, though an empty one. Quotes may
  // also sit inside a word: "a b"c gives the single token a bc.
  bool hasToken = false;
  for (char c : line) {
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else {
        token += c;
      }
    } else if (c == '"') {
      inQuotes = true;
      hasToken = true;
    } else if (c == '#') {
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (hasToken) tokens.push_back(token);
      token.clear();
      hasToken = false;
    } else {
      token += c;
      hasToken = true;
    }
  }
  if (inQuotes) error = "unclosed quote";
  if (hasToken) tokens.push_back(token);
  return tokens;
}

// A token as a message shows it: a bad line may hold a whole file's worth of text.
std::string Excerpt(const std::string& token) {
  constexpr std::size_t kShown = 40;
  return "'" + (token.size() <= kShown ? token : token.substr(0, kShown) + "...") + "'";
}

}  // namespace

InputScript InputScript::Load(const std::string& path,
                              const std::map<std::string, ActionSpec>& actions) {
  std::error_code error;
  // The error_code form returns false for a missing path instead of throwing. Folders and FIFOs
  // are turned away too; opening a FIFO would wait for a writer.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw ScriptError(path + ": cannot read the script: not a regular file");
  }
  std::ifstream in(path);
  if (!in) throw ScriptError(path + ": cannot read the script");
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, actions);
}

InputScript InputScript::Parse(const std::string& text, const std::string& file,
                               const std::map<std::string, ActionSpec>& actions) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    auto fail = [&](const std::string& message) {
      throw ScriptError(file + ":" + std::to_string(number) + ": " + message);
    };
    std::string error;
    std::vector<std::string> tokens = Tokenize(raw, error);
    if (!error.empty()) fail(error);
    // Blank and comment-only lines are skipped after being counted, so the numbers in messages
    // match the file.
    if (tokens.empty()) continue;
    Line line;
    line.number = number;
    const std::string& time = tokens[0];
    // from_chars stops at the first character it cannot use, so "1.5s" leaves end short of the
    // token's end and is refused.
    auto [end, ec] = std::from_chars(time.data(), time.data() + time.size(), line.time);
    // from_chars reads "nan" and "inf" too: a line at such a time would never run.
    if (ec != std::errc() || end != time.data() + time.size() || !std::isfinite(line.time) ||
        line.time < 0) {
      fail(Excerpt(time) + " is not a time in seconds");
    }
    if (tokens.size() < 2) fail("an action must follow the time");
    line.action = tokens[1];
    line.args.assign(tokens.begin() + 2, tokens.end());
    auto known = actions.find(line.action);
    if (known == actions.end()) {
      std::string known;
      for (const auto& [name, s] : actions) known += (known.empty() ? "" : ", ") + name;
      fail("unknown action " + Excerpt(line.action) + " (known: " + known + ")");
    }
    // fail always throws, so known points at a real entry from here on.
    if (line.args.size() < known->second.minArgs || line.args.size() > known->second.maxArgs) {
      fail("usage: <seconds> " + known->second.usage);
    }
    lines.push_back(std::move(line));
  }
  // Lines may be written in any order. The sort must be stable: a key down and key up at the same
  // time have to run as written.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.time < b.time; });
  return InputScript(std::move(lines), actions);
}

void InputScript::PollInput() {
  // Runs every line that is due, so several can share a frame. The small margin covers rounding in
  // the summed clock: a line at 0.5 still runs when the clock reads 0.4999995.
  while (next_ < lines_.size() && lines_[next_].time <= engine::Time::unscaledTime + 1e-6f) {
    // next_ moves on before the action runs, so one that throws is logged once and not tried again
    // in the next frame.
    const Line& line = lines_[next_++];
    try {
      actions_.at(line.action).run(line.args);
    } catch (const std::exception& e) {
      engine::Log::Error("script line " + std::to_string(line.number) + " (" + line.action +
                         "): " + e.what());
    }
  }
}

}  // namespace taxi
