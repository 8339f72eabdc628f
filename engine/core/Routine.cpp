/*
 * Runs coroutines by polling: each co_await stores a Wait in the promise and suspends, and a later
 * Step resumes the body once Ready finds that wait over. Nothing runs before the first Step. An
 * awaited child is owned by its parent's Wait and advances through the parent's Step.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait{};
  wait.kind = Wait::Kind::GameTime;
  wait.untilTime = Time::time + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = Wait{};
  wait.kind = Wait::Kind::RealTime;
  wait.untilTime = Time::unscaledTime + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait{};
  wait.kind = Wait::Kind::NextFrame;
  // Awaited in frame 10, this is over from frame 11, even if Step is called again within frame 10.
  wait.afterFrame = Time::frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait{};
  wait.kind = Wait::Kind::Until;
  wait.condition = std::move(w.condition);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  wait = Wait{};
  wait.kind = Wait::Kind::While;
  wait.condition = std::move(w.condition);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine child) {
  wait = Wait{};
  wait.kind = Wait::Kind::Child;
  wait.child = std::make_unique<Routine>(std::move(child));
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // Frees the old frame with its locals and any child it awaits; without the self check, the
    // handle being kept would be destroyed.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Ready() {
  Wait& wait = handle_.promise().wait;
  switch (wait.kind) {
    case Wait::Kind::None:
      return true;
    case Wait::Kind::GameTime:
      return Time::time >= wait.untilTime;
    case Wait::Kind::RealTime:
      return Time::unscaledTime >= wait.untilTime;
    case Wait::Kind::NextFrame:
      return Time::frameCount > wait.afterFrame;
    case Wait::Kind::Until:
      return wait.condition();
    case Wait::Kind::While:
      return !wait.condition();
    case Wait::Kind::Child:
      // The child runs as part of this routine: it takes its first steps at once.
      return wait.child->Step();
  }
  return true;
}

bool Routine::Step() {
  if (done()) return true;
  if (!Ready()) return false;
  // Cleared before resuming, so a finished child is destroyed before the body goes on and a
  // routine that ends leaves no wait behind.
  handle_.promise().wait = Wait{};
  handle_.resume();
  if (handle_.promise().error) {
    std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
    std::rethrow_exception(error);
  }
  // A child awaited just now takes its first step in the same resume, as a nested call would.
  Wait& wait = handle_.promise().wait;
  // If the child ends at once, the nested Step finds it done and resumes this body within the same
  // call, one stack level deeper for each such child in a row.
  if (wait.kind == Wait::Kind::Child && wait.child->Step()) return Step();
  return handle_.done();
}

}  // namespace engine
