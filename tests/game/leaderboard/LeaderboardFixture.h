/*
 * Lets leaderboard scenes run frame by frame with the clock, device identifier, preferences and
 * server answers under the test's control. The constructor installs the replacements as the
 * current services and keeps raw pointers to the device and the HTTP client, which the services
 * own; the destructor uninstalls them. A test queues answers, loads a scene and calls Frames,
 * which alternates polling and world frames. The lookup helpers then read labels, sprites and
 * visibility back by object name.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/CultureDateTime.h"
#include "engine/services/DesktopDevice.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Http.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/state/Controller_StaticValues.h"

// A device whose clock and identifier the test sets.
class TestDevice : public engine::DesktopDevice {
 public:
  TestDevice() : DesktopDevice("", engine::Settings()) {}
  std::string uniqueIdentifier() override { return uid; }
  // Stands still until a test changes it, so record ages do not depend on the day the tests run.
  engine::LocalDateTime now() override { return clock; }

  std::string uid = "device-1";
  engine::LocalDateTime clock;
};

// An HTTP client that records what the game sends and answers each request, in the next Poll,
// with the next queued answer (or a refused connection when none is queued).
class RecordingHttp : public engine::Http {
 public:
  struct Sent {
    std::string url;
    engine::HttpForm form;
  };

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
    // Requests made meanwhile stay in the waiting list and are answered by the first Poll after
    // the flag is cleared.
    if (holding) return;
    for (auto& response : waiting_) {
      // Answers are used up in the order the requests were made: with two requests and one answer,
      // the first gets it and the second is refused.
      if (answers.empty()) {
        response->error = "connection refused";
      } else {
        *response = answers.front();
        answers.pop_front();
      }
      // Must come last. The assignment above replaces the whole response, including this field,
      // and Answer does not set it.
      response->done = true;
    }
    waiting_.clear();
  }
  // Dropped requests never become done, though callers still hold their response objects. The log
  // in `sent` is kept.
  void CancelAll() override { waiting_.clear(); }

  // Statuses 200 to 299 count as success. Status 500 gives ok = false and the error "HTTP 500",
  // but the body is kept, so a test can send a usable body with a failure.
  static engine::HttpResponse Answer(std::string body, long status = 200) {
    engine::HttpResponse r;
    r.ok = status >= 200 && status < 300;
    r.status = status;
    r.body = std::move(body);
    if (!r.ok) r.error = "HTTP " + std::to_string(status);
    return r;
  }

  std::vector<Sent> sent;
  std::deque<engine::HttpResponse> answers;
  bool holding = false;  // while set, no request finishes

 private:
  std::shared_ptr<const engine::HttpResponse> Start(const std::string& url,
                                                    const engine::HttpForm& form) {
    sent.push_back({url, form});
    // The caller and the waiting list share this object: the caller sees it as const and watches
    // it change when Poll fills it in.
    auto response = std::make_shared<engine::HttpResponse>();
    waiting_.push_back(response);
    return response;
  }
  std::vector<std::shared_ptr<engine::HttpResponse>> waiting_;
};

// Noon of a day, with its weekday.
inline engine::LocalDateTime Noon(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 12:00:00", year, month, day);
  // Parsing also works out the weekday. The result is used unchecked, so the date passed in must
  // exist.
  return *engine::ParseGeneralDateTime(text);
}

// A world with the holder of the shared values, a device, an in-memory store and a recording
// HTTP client installed; scenes load from the generated assets.
class LeaderboardFixture : public ::testing::Test {
 protected:
  LeaderboardFixture() : store("") {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    // These values are static and would carry over from one test to the next, so they are reset
    // here and again in the destructor.
    taxi::Controller_StaticValues::ResetSharedValues();
    engine::PlayerPrefs::SetStore(&store);
    host = engine::InstallDesktopHost();
    engine::Settings settings;
    settings.Set("scoreServer.baseUrl", "http://score.test/");
    engine::Settings::SetCurrent(settings);
    auto d = std::make_unique<TestDevice>();
    device = d.get();
    // The weekday matters: the week windows that the tests expect depend on it.
    device->clock = Noon(2026, 12, 23);  // a Wednesday
    engine::Device::SetCurrent(std::move(d));
    auto h = std::make_unique<RecordingHttp>();
    http = h.get();
    engine::Http::SetCurrent(std::move(h));
  }
  ~LeaderboardFixture() override {
    // Members are destroyed after this body, the world first because it is declared last. Its
    // components are therefore torn down when these services are already gone.
    engine::Http::SetCurrent(nullptr);
    engine::Device::SetCurrent(nullptr);
    engine::Settings::SetCurrent(engine::Settings());
    engine::HostBridge::Clear();
    engine::PlayerPrefs::SetStore(nullptr);
    taxi::Controller_StaticValues::ResetSharedValues();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Polling comes first, so a request sent during one frame has its answer ready when the next
      // one runs.
      http->Poll();
      world.Frame(0.02f);
    }
  }

  // Also accepts a label on a child object. A missing object fails the test, while a missing label
  // only returns a marker text.
  std::string Label(const std::string& name) {
    engine::GameObject* object = world.Find(name);
    EXPECT_NE(object, nullptr) << name;
    auto* label = object ? object->GetComponentInChildren<engine::UILabel>(true) : nullptr;
    return label ? label->text() : "<no label>";
  }
  // Looks at the object itself only, and a missing object gives the marker text without failing
  // the test.
  std::string SpriteName(const std::string& name) {
    engine::GameObject* object = world.Find(name);
    auto* sprite = object ? object->GetComponent<engine::UISprite>() : nullptr;
    return sprite ? sprite->spriteName() : "<no sprite>";
  }
  // False for a hidden object and for a missing one alike, so a negative check does not prove that
  // the object exists.
  bool Active(const std::string& name) {
    engine::GameObject* object = world.Find(name);
    return object && object->activeInHierarchy();
  }

  engine::PreferenceStore store;
  std::shared_ptr<engine::DesktopHostActivity> host;
  TestDevice* device = nullptr;
  RecordingHttp* http = nullptr;
  engine::World world;
};
