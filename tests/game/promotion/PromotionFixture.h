/*
 * Supplies a fake HTTP client and a fixture that puts test services into the engine's global
 * slots. A request made through the fake stays open until Poll, and Run polls before each frame,
 * so a test sets http->answer and then runs frames to see the reply. The fixture's constructor
 * moves the fakes into their slots and keeps raw pointers to them; its destructor empties those
 * slots and puts the earlier settings back.
 */
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopDevice.h"
#include "engine/services/Device.h"
#include "engine/services/Http.h"
#include "engine/services/Mailer.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/UIPointer.h"
#include "game/promotion/CrossPromotion.h"

namespace promotiontest {

// An HTTP client that answers from a table on the next Poll(), as the real one does, and keeps
// the body limit the caller asked for.
class FakeHttp : public engine::Http {
 public:
  // The response object is shared with the caller, so writing through this pointer is how the
  // caller learns the result.
  struct Request {
    std::string method;
    std::string url;
    engine::HttpForm form;
    engine::HttpRequestSettings limits;
    std::shared_ptr<engine::HttpResponse> response;
  };
  // What each request gets; by default a 404.
  std::function<engine::HttpResponse(const Request&)> answer = [](const Request&) {
    engine::HttpResponse r;
    r.status = 404;
    r.error = "HTTP 404";
    return r;
  };
  // Answered requests stay in the list, so a test can still inspect them afterwards.
  std::vector<Request> requests;

  std::shared_ptr<const engine::HttpResponse> Get(const std::string& url,
                                                  const engine::HttpRequestSettings& l) override {
    return Add({"GET", url, {}, l, std::make_shared<engine::HttpResponse>()});
  }
  std::shared_ptr<const engine::HttpResponse> PostForm(
      const std::string& url, const engine::HttpForm& form,
      const engine::HttpRequestSettings& l) override {
    return Add({"POST", url, form, l, std::make_shared<engine::HttpResponse>()});
  }
  // Answers the open requests in the order they were made. Those already done are skipped, so each
  // response is written once.
  void Poll() override {
    for (size_t i = 0; i < requests.size(); ++i) {
      Request& request = requests[i];
      if (request.response->done) continue;
      engine::HttpResponse r = answer(request);
      // A body of exactly maxBodyBytes passes: with a limit of 100, 100 bytes arrive whole and 101
      // become an error with no body and no status.
      if (r.ok && r.body.size() > request.limits.maxBodyBytes) {
        r = {};
        r.error = "body over limit";
      }
      // Set here whatever answer returned, so an answer function need not fill it in.
      r.done = true;
      *request.response = r;
    }
  }
  // Open requests are kept, and the next Poll still answers them.
  void CancelAll() override {}

 private:
  std::shared_ptr<const engine::HttpResponse> Add(Request request) {
    requests.push_back(request);
    return request.response;
  }
};

// A successful reply for use inside an answer function; done is left to Poll.
inline engine::HttpResponse Answer(std::string body) {
  engine::HttpResponse r;
  r.ok = true;
  r.status = 200;
  r.body = std::move(body);
  return r;
}

// A PNG of one colour.
inline std::string PngBytes(int width, int height, uint8_t red) {
  // Four bytes per pixel, all 255 at first. The loop then replaces the first byte of each pixel,
  // so 2 x 1 with red 10 gives 10, 255, 255, 255 twice: opaque, with full green and blue.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appends because the writer may deliver the file in several pieces.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

// A world with the services the promotion uses: settings, a device that only records the links
// it opens, a fake HTTP client, an in-memory preference store.
class PromotionFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1 / 60.0f;  // s

  // The current settings are copied in the initialiser list, before the body replaces them.
  PromotionFixture() : savedSettings_(engine::Settings::Current()) {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::UIPointer::current() = {};
    engine::PlayerPrefs::SetStore(&store);
    engine::Settings settings;
    settings.Set("promotionServer.baseUrl", "http://promo.test/");
    settings.Set("mail.supportAddress", "support@taxi.test");
    settings.Set("rateUs.storeUrl", "https://store.test/taxi");
    engine::Settings::SetCurrent(settings);
    engine::DesktopDeviceOptions options;
    options.urlOpener = "";  // record only
    auto desktop = std::make_unique<engine::DesktopDevice>("", settings, options);
    // Taken before the move below, which leaves desktop empty.
    device = desktop.get();
    engine::Device::SetCurrent(std::move(desktop));
    auto fake = std::make_unique<FakeHttp>();
    http = fake.get();
    engine::Http::SetCurrent(std::move(fake));
    taxi::CrossPromotion::isCalled = false;
  }
  // Runs before the members are destroyed, so PlayerPrefs lets go of store while it still exists.
  ~PromotionFixture() override {
    taxi::CrossPromotion::isCalled = false;
    engine::Http::SetCurrent(nullptr);
    engine::Mailer::SetCurrent(nullptr);
    engine::Device::SetCurrent(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Settings::SetCurrent(savedSettings_);
    engine::UIPointer::current() = {};
  }

  engine::GameObject* Build(const std::string& templatePath, const std::string& name,
                            engine::Transform* parent = nullptr) {
    const nlohmann::json node = {{"template", templatePath}, {"name", name}};
    return engine::SceneLoader::BuildObject(world, node, "test", parent);
  }

  // Frames of game time, the HTTP client polled before each as the app does.
  void Run(float seconds) {
    // A started frame runs in full: Run(0.02f) takes two frames, about 0.033 s, and Run(0) takes
    // none.
    for (float t = 0; t < seconds; t += kFrame) {
      http->Poll();
      world.Frame(kFrame);
    }
  }

  engine::World world;
  engine::PreferenceStore store{""};
  FakeHttp* http = nullptr;
  engine::DesktopDevice* device = nullptr;

 private:
  engine::Settings savedSettings_;
};

}  // namespace promotiontest
