#pragma once

namespace engine {

// Frame timing, read by every behaviour. The world writes it; game code only reads it,
// except `timeScale`, which the game sets (slow motion, pause of the physics).
struct Time {
  static inline float deltaTime = 0;  // s, frame time x timeScale; the fixed step in FixedUpdate
  static inline float unscaledDeltaTime = 0;           // s, frame time
  static inline float fixedDeltaTime = 0.02f;          // s, one physics step
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // s, most game time one frame may step
  static inline float timeScale = 1;                   // 0 stops game time, 1 is real time
  static inline float time = 0;                        // s, game time since start (scaled)
  static inline float unscaledTime = 0;                // s, real time since start
  static inline float fixedTime = 0;                   // s, game time of the last fixed step
  static inline int frameCount = 0;  // number of the frame in progress (1 during the first)
  static inline bool inFixedTimeStep = false;
  static inline bool inFrame = false;  // a world's frame is running
  // Counts the resets, so that a frame number kept from before one is not taken for a new one.
  static inline int resets = 0;

  static void Reset();
};

}  // namespace engine
