// Icons that are no icons, sent over real sockets to the real HTTP client: each is refused with
// a log line, the chain stops and the corner widget keeps its built-in tiles while the frames go
// on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITexture.h"
#include "game/promotion/Controller_CrossPromotion.h"
#include "tests/engine/services/LocalWebServer.h"
#include "tests/game/promotion/PromotionFixture.h"

namespace {

using namespace std::chrono_literals;

// A PNG whose header claims 100000 x 100000 px.
std::string HugeDimensionsPng() {
  std::string png = promotiontest::PngBytes(4, 4, 0);
  for (int at : {16, 20}) png.replace(at, 4, std::string("\x00\x01\x86\xA0", 4));
  return png;
}

struct BadBody {
  const char* name;
  std::string body;
  const char* logged;
};

class BadIconLoopbackTest : public promotiontest::PromotionFixture,
                            public ::testing::WithParamInterface<BadBody> {
 protected:
  BadIconLoopbackTest() {
    engine::Http::SetCurrent(nullptr);  // the real client
    http = nullptr;
  }
};

TEST_P(BadIconLoopbackTest, IsRefusedAndTheBuiltInTilesStay) {
  engine::testing::LocalWebServer server;
  std::atomic<int> iconRequests = 0;
  const std::string bad = GetParam().body;
  server.server().Post("/links/iconads.aspx", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(server.Url("/bad.png") + "#https://games.test/bad##" + server.Url("/good.png") +
                        "#https://games.test/good",
                    "text/plain");
  });
  server.server().Get(R"(/(\w+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
    ++iconRequests;
    res.set_content(req.matches[1] == "bad" ? bad : promotiontest::PngBytes(8, 8, 50), "image/png");
  });
  server.server().set_keep_alive_max_count(1);  // no idle connection holds up the server's stop
  server.Start();
  engine::Settings settings = engine::Settings::Current();
  settings.Set("promotionServer.baseUrl", server.Url("/"));
  engine::Settings::SetCurrent(settings);

  engine::GameObject* holder = world.CreateObject("CrossProm_Object_InEngine");
  auto* promotion = holder->AddComponent<taxi::CrossPromotion>();
  engine::GameObject* root = world.CreateObject("UI Root");
  root->AddComponent<engine::UIRoot>();
  auto* widget = Build("templates/CrossPromotion", "CrossPromotion", &root->transform())
                     ->GetComponent<taxi::Controller_CrossPromotion>();
  engine::LogCapture log;
  promotion->StartLoading();
  // Frames as the game runs them, until the refusal is logged (at most 20 s on the wall clock),
  // then a hundred more, in which nothing else is fetched.
  auto frame = [this] {
    engine::Http::Current().Poll();
    world.Frame(kFrame);
    std::this_thread::sleep_for(1ms);
  };
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!log.Contains(GetParam().logged) && std::chrono::steady_clock::now() < giveUp) frame();
  ASSERT_TRUE(log.Contains(GetParam().logged)) << GetParam().name;
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(iconRequests.load(), 1);
  EXPECT_FALSE(promotion->isAllImagesDownloaded);
  EXPECT_EQ(widget->texture_current->GetComponent<engine::UITexture>()->mainTexture,
            widget->texture[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, BadIconLoopbackTest,
    ::testing::Values(BadBody{"NotAnImage", "<html>no icon here</html>", "not a PNG or JPEG"},
                      BadBody{"FarOverTheSizeLimit", std::string(16 << 20, 'x'), "body over limit"},
                      BadBody{"HugeDimensions", HugeDimensionsPng(), "100000 x 100000 px"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
