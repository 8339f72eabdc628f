#pragma once

namespace engine {

// An engine system that takes part in the frame (input, physics, prefs, renderer, audio).
// The world calls the hooks in the frame order, each subsystem in the order it was added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void PollInput() {}
  // One fixed step after every FixedUpdate; contact callbacks are delivered from here.
  virtual void PhysicsStep(float /*dt*/) {}
  // After destroys and scene loads took effect (the preference store commits here).
  virtual void EndOfFrame() {}
  virtual void Render() {}
  // Around the immediate-mode GUI pass (OnGUI of every live behaviour).
  virtual void BeginGUI() {}
  virtual void EndGUI() {}
  virtual void PresentFrame() {}
  // Last in the frame: sound follows what the frame showed.
  virtual void UpdateAudio() {}
};

}  // namespace engine
