#pragma once

#include <string>

namespace engine {

// An exclusive lock on a file beside the player's data, held for the object's life: the second
// game on one progress file finds it taken. The system drops it when the process ends, however
// it ends.
class FileLock {
 public:
  // Creates the file if needed and tries once; never waits.
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace engine
