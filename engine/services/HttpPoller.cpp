/*
 * Looks the client up every frame, so a replacement is polled too.
 */
#include "engine/services/HttpPoller.h"

#include "engine/services/Http.h"

namespace engine {

void HttpPoller::PollInput() {
  Http::Current().Poll();
}

}  // namespace engine
