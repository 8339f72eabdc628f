#pragma once

#include <functional>

namespace taxi {

// Calls `frame` until it returns false. On the desktop the loop is ours; in a browser the page's
// animation callback calls it, so there this never returns and the caller's stack stays as it is.
void RunFrames(const std::function<bool()>& frame);

// Whether the host already paces the frames to the display (a browser's animation callback).
bool HostPacesFrames();

}  // namespace taxi
