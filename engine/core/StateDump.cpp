/*
 * Gathers the state of a running game into one JSON object and writes it as indented text. Capture
 * sets the fixed keys first, then merges the registered static fields, then runs the added
 * sections in the order they were added, each editing the same object.
 */
#include "engine/core/StateDump.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<StateDump::Section>& Sections() {
  static std::vector<StateDump::Section> sections;
  return sections;
}

}  // namespace

void StateDump::AddSection(Section section) {
  Sections().push_back(std::move(section));
}

nlohmann::json StateDump::Capture(const World& world) {
  nlohmann::json dump = {{"scene", world.sceneName()},
                         {"frame", Time::frameCount},
                         {"playTime", Time::time},
                         {"seed", Random::seed()}};
  for (const auto& [className, reflect] : ComponentRegistry::Statics()) {
    FieldWriter writer;
    reflect(writer);
    // Keys already present are replaced, so a static field named "seed" would win over the one
    // above.
    dump.update(writer.result());
  }
  for (const Section& section : Sections()) section(world, dump);
  return dump;
}

bool StateDump::Write(const World& world, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (out) out << Capture(world).dump(2) << '\n';
  // One test covers a failed open, which skips the capture, and an error raised while writing.
  if (!out) {
    Log::Error("cannot write the state dump to " + path);
    return false;
  }
  return true;
}

}  // namespace engine
