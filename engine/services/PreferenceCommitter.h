#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

class PreferenceStore;

// Commits the preference store at the end of every frame that changed it, as one transaction.
class PreferenceCommitter : public Subsystem {
 public:
  explicit PreferenceCommitter(PreferenceStore& store) : store_(store) {}
  void EndOfFrame() override;

 private:
  PreferenceStore& store_;
};

}  // namespace engine
