#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "server/ServerConfig.h"

namespace server {

// How often one client may submit: a bucket per client address and one per device, each
// holding a minute's allowance and refilled evenly over the minute. Buckets that are full again
// are forgotten, so that the memory stays bounded by the clients of the last minute.
class SubmissionLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SubmissionLimiter(ServerConfig::SubmissionLimits limits);
  // True, and one submission taken from both buckets, when both have one left.
  bool Allow(const std::string& address, const std::string& device, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated{};
  };
  double& Refilled(std::map<std::string, Bucket>& buckets, const std::string& key, int perMinute,
                   Clock::time_point now);
  void Forget(std::map<std::string, Bucket>& buckets, int perMinute, Clock::time_point now);

  ServerConfig::SubmissionLimits limits_;
  std::mutex mutex_;
  std::map<std::string, Bucket> addresses_;
  std::map<std::string, Bucket> devices_;
  Clock::time_point lastForget_{};
};

}  // namespace server
