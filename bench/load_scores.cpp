// Load for taxi-server: many game clients at once, each on its own kept-alive connection and,
// on loopback, from its own address (127.x.y.z), posting scores and now and then reading the
// ranking. Prints submissions a second and their latency; keeps every acknowledged score in a
// file that `verify` checks against the server afterwards (after a restart, say).
//   load_scores post --url http://127.0.0.1:8081/ --clients 200 --seconds 10 --acked acked.txt
//   load_scores verify --url http://127.0.0.1:8081/ --acked acked.txt
#include <curl/curl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/leaderboard/DeviceIdHash.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  // Request paths are appended to this as they stand, so it has to end with a slash.
  std::string url = "http://127.0.0.1:8081/";
  int clients = 200;
  double seconds = 10;
  int readEvery = 10;  // every n-th request of a client reads the ranking
  std::string cacert;  // for https: the one certificate trusted
  std::string acked = "acked.txt";
  std::string prefix = "load";  // device ids are prefix-client-number
  int threads = 4;              // each drives its share of the clients
  bool ownAddresses = true;     // each client binds to an address of its own on 127.0.0.0/8
};

// One client's easy handle and the state of its current request. libcurl keeps raw pointers to
// this object and to `answer`, so it must not move while the handle lives.
struct Request {
  CURL* easy = nullptr;
  int client = 0;
  long number = 0;
  bool reading = false;
  // Survives a ranking read, which asks for the id of the client's latest submission.
  std::string uid;
  std::int64_t score = 0;
  std::string form;
  std::string answer;
  Clock::time_point started;
};

// libcurl may deliver one body in several pieces, hence the append. Returning anything but the
// full byte count would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

// Spreads the client number over the last three octets, with the final one kept in 1..255 so it is
// never 0. Client 300 gives 10, 1 (300 / 255) and 46 (300 % 255 + 1).
std::string Address(int client) {
  return std::to_string(127) + "." + std::to_string(10 + client / 65025) + "." +
         std::to_string(client / 255 % 255) + "." + std::to_string(client % 255 + 1);
}

// Sets what stays the same for the life of the handle; Next sets what changes with each request.
void Prepare(const Options& options, Request& r) {
  curl_easy_setopt(r.easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(r.easy, CURLOPT_WRITEDATA, &r.answer);
  // Caps a whole transfer at 30 s. A stalled one then ends as a failure, which also bounds how
  // long Drive can run past its end time.
  curl_easy_setopt(r.easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(r.easy, CURLOPT_TCP_NODELAY, 1L);
  if (!options.cacert.empty()) curl_easy_setopt(r.easy, CURLOPT_CAINFO, options.cacert.c_str());
  if (options.ownAddresses) {
    // The "host!" prefix makes libcurl take the rest as an address or host name, not as the name
    // of a network interface.
    curl_easy_setopt(r.easy, CURLOPT_INTERFACE, ("host!" + Address(r.client)).c_str());
  }
}

// Turns the handle to its next request; call it only while the handle is outside the multi handle.
// With readEvery at 10, requests 1 to 9 submit and the 10th reads; 0 or less turns reading off.
void Next(const Options& options, Request& r) {
  ++r.number;
  r.answer.clear();
  r.reading = options.readEvery > 0 && r.number % options.readEvery == 0;
  const std::string path = r.reading ? "games/getscore.aspx" : "games/savescore.aspx";
  if (r.reading) {
    r.form = "gameid=1093&uid=" + r.uid;
  } else {
    r.uid = options.prefix + "-" + std::to_string(r.client) + "-" + std::to_string(r.number);
    r.score = 1000 + (r.number * 7919 + r.client * 104729) % 100000;
    r.form = "gameid=1093&name=Load&score=" + std::to_string(r.score) +
             "&iconid=1&star=5&uid=" + r.uid + "&date=1%2F1%2F2027%2012%3A00%3A00%20AM";
  }
  curl_easy_setopt(r.easy, CURLOPT_URL, (options.url + path).c_str());
  // The COPY variant makes libcurl take its own copy of the form, and also makes the request a
  // POST.
  curl_easy_setopt(r.easy, CURLOPT_COPYPOSTFIELDS, r.form.c_str());
  r.started = Clock::now();
}

// Sorts the caller's vector in place and picks one element without interpolating: with 4 values, a
// share of 0.5 gives index 2, the third smallest. The index is held to the last element, and an
// empty vector gives 0.
double Percentile(std::vector<double>& values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

struct Results {
  std::vector<double> submitMs;
  std::vector<double> readMs;
  std::vector<std::string> acked;  // "uid score"
  long failures = 0;
};

// Clients first .. first + count - 1 until `end`, on one thread.
Results Drive(const Options& options, int first, int count, Clock::time_point end) {
  // Results and the multi handle belong to this thread alone, so nothing here needs a lock.
  Results results;
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(count));
  std::vector<std::unique_ptr<Request>> requests;
  for (int c = first; c < first + count; ++c) {
    // Allocated one by one so that the pointers given to libcurl stay valid while the vector
    // grows.
    auto r = std::make_unique<Request>();
    r->easy = curl_easy_init();
    r->client = c;
    curl_easy_setopt(r->easy, CURLOPT_PRIVATE, r.get());
    Prepare(options, *r);
    Next(options, *r);
    curl_multi_add_handle(multi, r->easy);
    requests.push_back(std::move(r));
  }
  int running = count;
  // curl_multi_perform overwrites `running` with the number of unfinished transfers. After `end`
  // no request is started, but those in flight are still waited for and counted.
  while (running > 0) {
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Request* r = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
      long status = 0;
      curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &status);
      // Counted from Next, so a client's first request includes connecting and the setup of the
      // clients after it.
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - r->started).count();
      if (message->data.result != CURLE_OK || status != 200) {
        ++results.failures;
      } else if (r->reading) {
        // A read is sorted out before the body is looked at, since the "1" tested next is the
        // answer to a submission.
        results.readMs.push_back(ms);
      } else if (r->answer == "1") {
        results.submitMs.push_back(ms);
        results.acked.push_back(r->uid + " " + std::to_string(r->score));
      }
      // Removing the handle invalidates `message`, so its result has to be read before this. A
      // finished handle must also leave the multi handle before it can be added again.
      curl_multi_remove_handle(multi, r->easy);
      if (Clock::now() < end) {
        Next(options, *r);
        curl_multi_add_handle(multi, r->easy);
        // Counts the re-added transfer by hand. If every transfer ended in the same pass,
        // `running` would be 0 here and the loop would stop with new requests still waiting.
        ++running;
      }
    }
    // Sleeps until a socket is ready, 100 ms at most, so the loop does not spin.
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (auto& r : requests) curl_easy_cleanup(r->easy);
  curl_multi_cleanup(multi);
  return results;
}

int Post(const Options& options) {
  const Clock::time_point begin = Clock::now();
  const Clock::time_point end = begin + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(options.seconds));
  // No more threads than clients, so no thread gets an empty share, and at least one.
  const int threads = std::max(1, std::min(options.threads, options.clients));
  std::vector<Results> parts(threads);
  std::vector<std::thread> drivers;
  for (int t = 0; t < threads; ++t) {
    // Integer division at both ends gives adjoining ranges without gaps: 10 clients on 4 threads
    // start at 0, 2, 5 and 7, for shares of 2, 3, 2 and 3.
    const int first = options.clients * t / threads;
    const int count = options.clients * (t + 1) / threads - first;
    // `t` is captured by value because the loop goes on changing it. Each thread writes only its
    // own slot of `parts`, which is not resized after this.
    drivers.emplace_back([&, t, first, count] { parts[t] = Drive(options, first, count, end); });
  }
  for (std::thread& driver : drivers) driver.join();
  // Taken after the joins, so the rate is over the real duration, including the last requests in
  // flight.
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  Results all;
  std::ofstream acked(options.acked);
  for (Results& part : parts) {
    all.submitMs.insert(all.submitMs.end(), part.submitMs.begin(), part.submitMs.end());
    all.readMs.insert(all.readMs.end(), part.readMs.begin(), part.readMs.end());
    all.failures += part.failures;
    for (const std::string& line : part.acked) acked << line << '\n';
  }
  std::printf(
      "%d clients, %.1f s: %zu submissions acknowledged, %.0f/s, p50 %.1f ms, p99 %.1f ms; "
      "%zu ranking reads, p99 %.1f ms; %ld failed\n",
      options.clients, seconds, all.submitMs.size(), all.submitMs.size() / seconds,
      Percentile(all.submitMs, 0.5), Percentile(all.submitMs, 0.99), all.readMs.size(),
      Percentile(all.readMs, 0.99), all.failures);
  return all.failures == 0 ? 0 : 1;
}

// Every acknowledged score is the device's own record in its ranking answer.
int Verify(const Options& options) {
  std::vector<std::pair<std::string, std::int64_t>> scores;
  {
    // Fields are split at whitespace, so a device id must not contain any.
    std::ifstream in(options.acked);
    std::string uid;
    std::int64_t score = 0;
    while (in >> uid >> score) scores.emplace_back(uid, score);
  }
  // Shared by the checkers: each fetch-and-increment hands one index to one thread, and an index
  // past the end stops that thread. `scores` itself is only read from here on.
  std::atomic<std::size_t> nextScore = 0;
  std::atomic<long> missing = 0;
  std::vector<std::thread> checkers;
  for (int t = 0; t < std::max(1, options.threads); ++t) {
    checkers.emplace_back([&] {
      CURL* easy = curl_easy_init();
      std::string answer;
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
      curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
      if (!options.cacert.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.cacert.c_str());
      }
      curl_easy_setopt(easy, CURLOPT_URL, (options.url + "games/getscore.aspx").c_str());
      for (std::size_t i = nextScore++; i < scores.size(); i = nextScore++) {
        const auto& [uid, score] = scores[i];
        answer.clear();
        const std::string form = "gameid=1093&uid=" + uid;
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
        const bool asked = curl_easy_perform(easy) == CURLE_OK;
        // Score, name, star, icon and hashed id, matching the values Next posts; change the two
        // together.
        const std::string own =
            std::to_string(score) + "##Load##5##1##" + taxi::DeviceIdHash::Of(uid);
        if (!asked || answer.find(own) == std::string::npos) {
          // Only the first five are printed, but the count goes on. A request that failed counts
          // as missing too.
          if (++missing <= 5)
            std::fprintf(stderr, "missing: %s %lld\n", uid.c_str(), (long long)score);
        }
      }
      curl_easy_cleanup(easy);
    });
  }
  for (std::thread& checker : checkers) checker.join();
  std::printf("%zu acknowledged scores checked, %ld missing\n", scores.size(), missing.load());
  // An empty or unreadable file fails as well, so a run that checked nothing does not pass.
  return missing == 0 && !scores.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"load_scores: many game clients posting scores to taxi-server"};
  cli.require_subcommand(1);
  for (CLI::App* mode : {cli.add_subcommand("post", "post scores for a while"),
                         cli.add_subcommand("verify", "check the acknowledged scores")}) {
    mode->add_option("--url", options.url, "the server's base address");
    mode->add_option("--cacert", options.cacert, "certificate to trust for https");
    mode->add_option("--acked", options.acked, "file of acknowledged scores");
    mode->add_option("--threads", options.threads, "threads driving the clients");
  }
  CLI::App* post = cli.get_subcommand("post");
  // The lower bound gives Post at least one client to share out; the upper one keeps Address
  // within a single second octet.
  post->add_option("--clients", options.clients, "concurrent clients")->check(CLI::Range(1, 60000));
  post->add_option("--seconds", options.seconds, "how long to post");
  post->add_option("--read-every", options.readEvery, "every n-th request reads the ranking");
  post->add_option("--prefix", options.prefix, "start of the device ids");

  // The leading "!" makes the flag store false when it is given.
  post->add_flag("!--one-address", options.ownAddresses, "all clients from one address");
  CLI11_PARSE(cli, argc, argv);
  // Done before any thread starts, as global setup is not thread-safe in every libcurl; the
  // cleanup likewise follows the last join.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const int result = cli.got_subcommand("post") ? Post(options) : Verify(options);
  curl_global_cleanup();
  return result;
}
