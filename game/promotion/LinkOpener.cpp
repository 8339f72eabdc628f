/*
 * Hands a non-empty link to the device; an empty one leads to a log warning and an on-screen
 * notice, and nothing is opened.
 */
#include "game/promotion/LinkOpener.h"

#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/ui/ScreenNotice.h"

namespace taxi {

void LinkOpener::Open(const std::string& url, const std::string& what) {
  if (url.empty()) {
    engine::Log::Warning("no link set for " + what);
    engine::ScreenNotice::Show(kNoLinkNotice);
    return;
  }
  engine::Device::Current().OpenURL(url);
}

}  // namespace taxi
