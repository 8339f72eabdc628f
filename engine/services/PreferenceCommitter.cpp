/*
 * Writes pending preference changes once per frame, skipping frames without any.
 */
#include "engine/services/PreferenceCommitter.h"

#include "engine/services/PreferenceStore.h"

namespace engine {

void PreferenceCommitter::EndOfFrame() {
  if (store_.HasPendingChanges()) store_.Commit();
}

}  // namespace engine
