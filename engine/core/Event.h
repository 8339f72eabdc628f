#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event: handlers run in the order they were added; the same owner may add several
// (each runs). Firing with no handlers does nothing. Handlers added or removed while the event
// fires take effect from the next firing; a handler removed meanwhile is not called.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // `owner` identifies the subscriber for Remove; any pointer it holds will do.
  void Add(const void* owner, Handler handler) {
    handlers_.push_back({owner, std::move(handler), nextId_++});
  }
  // Removes every handler `owner` added.
  void Remove(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& entry) { return entry.owner == owner; });
  }
  void Clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }
  std::size_t Count(const void* owner) const {
    std::size_t count = 0;
    for (const Entry& entry : handlers_) count += entry.owner == owner ? 1 : 0;
    return count;
  }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& entry : snapshot) {
      if (!Contains(entry.id)) continue;
      entry.handler(args...);
    }
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
    std::size_t id;
  };
  bool Contains(std::size_t id) const {
    for (const Entry& entry : handlers_) {
      if (entry.id == id) return true;
    }
    return false;
  }

  std::vector<Entry> handlers_;
  std::size_t nextId_ = 0;
};

}  // namespace engine
