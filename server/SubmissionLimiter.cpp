/*
 * Decides whether a client may submit now, by a token bucket for its address and one for its
 * device. Allow is the way in: under the one mutex it sweeps both maps about once a minute at
 * most, then refills and charges the two buckets. Refilled and Forget take no lock and rely on
 * Allow holding it.
 */
#include "server/SubmissionLimiter.h"

#include <algorithm>

namespace server {

SubmissionLimiter::SubmissionLimiter(ServerConfig::SubmissionLimits limits) : limits_(limits) {}

double& SubmissionLimiter::Refilled(std::map<std::string, Bucket>& buckets, const std::string& key,
                                    int perMinute, Clock::time_point now) {
  auto [found, added] = buckets.try_emplace(key, Bucket{static_cast<double>(perMinute), now});
  Bucket& bucket = found->second;
  if (!added) {
    const double minutes = std::chrono::duration<double>(now - bucket.updated).count() / 60;
    // With a limit of 30, a bucket left at 10 and seen again after 20 s gains 1/3 * 30 and holds
    // 20; the cap keeps idle time from piling up.
    bucket.tokens = std::min<double>(perMinute, bucket.tokens + minutes * perMinute);
    bucket.updated = now;
  }
  return bucket.tokens;
}

void SubmissionLimiter::Forget(std::map<std::string, Bucket>& buckets, int perMinute,
                               Clock::time_point now) {
  std::erase_if(buckets, [&](const auto& item) {
    const double minutes = std::chrono::duration<double>(now - item.second.updated).count() / 60;
    // A bucket full by now equals the one Refilled would create, so dropping it changes no answer.
    return item.second.tokens + minutes * perMinute >= perMinute;
  });
}

bool SubmissionLimiter::Allow(const std::string& address, const std::string& device,
                              Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (now - lastForget_ > std::chrono::minutes(1)) {
    Forget(addresses_, limits_.perAddressPerMinute, now);
    Forget(devices_, limits_.perDevicePerMinute, now);
    lastForget_ = now;
  }
  double& byAddress = Refilled(addresses_, address, limits_.perAddressPerMinute, now);
  double& byDevice = Refilled(devices_, device, limits_.perDevicePerMinute, now);
  // Both are checked before either is charged, so a refusal costs no token.
  if (byAddress < 1 || byDevice < 1) return false;
  byAddress -= 1;
  byDevice -= 1;
  return true;
}

}  // namespace server
