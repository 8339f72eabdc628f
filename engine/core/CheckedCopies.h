#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A small record kept twice in one file, one line of JSON a copy, each with a CRC-32 of its
// other fields under "checksum": one damaged copy is told from the whole one. Damage never
// changes the file's length, so its two halves are the copies, even when the line break
// between them is what was hit.
class CheckedCopies {
 public:
  // The file's text: both copies of `body`.
  static std::string Text(nlohmann::json body);
  // `copy` without its checksum, when the checksum matches the rest.
  static std::optional<nlohmann::json> Checked(nlohmann::json copy);
  // The copies in `text` whose checksum matches, without it, the first half's first.
  static std::vector<nlohmann::json> Whole(const std::string& text);
};

}  // namespace engine
