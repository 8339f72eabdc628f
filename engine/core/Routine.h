#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Waits a routine can `co_await`.
struct WaitForSeconds {
  float seconds;  // s of game time (scaled)
};
struct WaitForSecondsRealtime {
  float seconds;  // s of real time
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

// A resumable per-frame routine (a C++20 coroutine). Write it as a member function returning
// Routine and `co_await` one of the waits above, or another Routine to run it to its end.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the routine waits for at its current suspension.
  struct Wait {
    enum class Kind { None, GameTime, RealTime, NextFrame, Until, While, Child } kind = Kind::None;
    float untilTime = 0;  // game or real time at which it resumes
    int afterFrame = 0;   // frame count after which it resumes
    std::function<bool()> condition;
    std::unique_ptr<Routine> child;
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Routine child);
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Resumes when the current wait is over. Returns true once the routine has finished;
  // an exception that escaped it is rethrown here.
  bool Step();

 private:
  bool Ready();
  Handle handle_;
};

}  // namespace engine
