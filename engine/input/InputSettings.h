#pragma once

#include <string>

namespace engine {

// How the desktop stands in for a phone's tilt, and how gamepad sticks read. The keyboard keys
// of the driving key map's left and right tilt.
struct InputSettings {
  float keyTilt = 1.0f;            // g, the tilt a held key reaches
  float keyTiltRate = 4.0f;        // g/s, how fast a key tilts and levels again
  std::string tiltAxis = "leftx";  // gamepad stick that tilts
  float stickDeadZone = 0.15f;     // 0..1, stick travel read as centred
};

}  // namespace engine
