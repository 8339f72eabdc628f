#pragma once

namespace engine {

// Which frame a press belongs to. Input that arrives while a frame runs counts for that frame;
// input that arrives after a frame ended (a test, a script between frames) counts for the next
// one, so no press is lost between frames.
class InputFrame {
 public:
  // The frame number an edge arriving now is stamped with; compare with Time::frameCount.
  static int Stamp();
  // The input system calls this at the very end of every frame.
  static void Close();
  // Between frames, before the next one; tests start from here.
  static void Reset();
};

}  // namespace engine
