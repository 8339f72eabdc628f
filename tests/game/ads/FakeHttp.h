/*
 * Stands in for the network by queuing requests and answering them later. Get and PostForm both go
 * through Start, which records the request and hands back an unfinished response. Poll or
 * CancelAll then completes that same object and empties the queue.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Http.h"

// An HTTP client for tests: answers by the address's ending, and only from Poll().
class FakeHttp : public engine::Http {
 public:
  struct Answer {
    bool ok = true;
    std::string body;
  };
  struct Request {
    std::string url;
    engine::HttpForm form;
  };

  // Requests whose address ends with `suffix` get this answer; others fail.
  std::map<std::string, Answer> answers;
  std::vector<Request> requests;

  std::shared_ptr<const engine::HttpResponse> Get(const std::string& url,
                                                  const engine::HttpRequestSettings&) override {
    return Start(url, {});
  }
  std::shared_ptr<const engine::HttpResponse> PostForm(
      const std::string& url, const engine::HttpForm& form,
      const engine::HttpRequestSettings&) override {
    return Start(url, form);
  }
  void Poll() override {
    for (auto& [url, response] : pending_) {
      response->done = true;
      // The loop runs on after a match, so with several fitting suffixes the last in the map's
      // order wins: for an address ending in "/a.json", "a.json" overrides "/a.json".
      for (const auto& [suffix, answer] : answers) {
        if (url.size() >= suffix.size() && url.ends_with(suffix)) {
          response->ok = answer.ok;
          response->status = answer.ok ? 200 : 500;
          response->body = answer.body;
        }
      }
      // Covers both an address without an answer and an answer whose ok is false; the latter also
      // carries status 500 and its body.
      if (!response->ok) response->error = "refused";
    }
    pending_.clear();
  }
  void CancelAll() override {
    for (auto& entry : pending_) {
      entry.second->done = true;
      entry.second->error = "cancelled";
    }
    pending_.clear();
  }

 private:
  std::shared_ptr<const engine::HttpResponse> Start(const std::string& url,
                                                    const engine::HttpForm& form) {
    requests.push_back({url, form});
    auto response = std::make_shared<engine::HttpResponse>();
    // The queue shares ownership with the caller, so a response dropped by the caller can still be
    // completed.
    pending_.emplace_back(url, response);
    return response;
  }
  std::vector<std::pair<std::string, std::shared_ptr<engine::HttpResponse>>> pending_;
};
