/*
 * Loads the splash scene, asks the host about sign-in and runs the more-games prompt. Awake and
 * Start do the one-time work; after that Update matches the input layer to the flags, handles the
 * back key and advances the button picture, while OnGUI draws the prompt and acts on its buttons.
 * The prompt is open only while the static flags is_show_prompt and is_menu are both set, and Back
 * closes it by clearing them. A HostCallError is logged and start-up goes on.
 */
#include "game/promotion/veltrano_engine.h"

#include <variant>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/Device.h"
#include "engine/services/HostBridge.h"
#include "engine/services/HostCallError.h"
#include "engine/services/Settings.h"
#include "engine/ui/GUI.h"
#include "game/promotion/LinkOpener.h"

namespace taxi {

namespace {

using Host = engine::DesktopHostActivity;

engine::HostValue CallHost(const char* method) {
  return engine::HostBridge::Call(Host::kClassName, Host::kStaticField, method);
}

void OpenLink(const char* settingKey) {
  LinkOpener::Open(engine::Settings::Current().GetString(settingKey), settingKey);
}

}  // namespace

TAXI_REGISTER_COMPONENT(veltrano_engine);

// Resets the static members only; fields of an instance, such as `is_login` and `temp`, keep their
// values.
void veltrano_engine::ResetClassValues() {
  ads_skin = {};
  AppID.clear();
  isShare = is_menu = is_menu_close = false;
  _CheckSound = fullAds_counter = 0;
  is_active_menu = is_show_prompt = false;
}

void veltrano_engine::Reflect(engine::Reflector& r) {
  r.Field("txt_bg", txt_bg);
  r.Field("txt_back", txt_back);
  r.Field("txt_exit", txt_exit);
  r.Field("_txt_rateus", _txt_rateus);
  r.Field("txt_exit_text", txt_exit_text);
  r.Field("more_games", more_games);
  r.Field("download_games", download_games);
  r.Field("game_bg", game_bg);
  r.Field("_size", _size);
  r.Field("temp", temp);
  r.NamedRoutine("Hide", [this] { return Hide(); });
}

void veltrano_engine::Awake() {
  // Marked before the scene change, which would otherwise destroy this object along with the first
  // scene.
  engine::DontDestroyOnLoad(&gameObject());
  engine::SceneManager::LoadScene(kSplashScene);
}

void veltrano_engine::Start() {
  StartCoroutine(Hide(), "Hide");
  LoadSkin();
  AppID = engine::Settings::Current().GetString("app.packageName");
  try {
    engine::HostValue answer = CallHost("isLogin");
    // An answer that is not a bool gives a null pointer and counts as not signed in, so the
    // sign-in is requested. `is_login` keeps this first answer; the request does not update it
    // here.
    const bool* loggedIn = std::get_if<bool>(&answer);
    is_login = loggedIn && *loggedIn;
    if (!is_login) CallHost("onSignInButtonClicked");
  } catch (const engine::HostCallError& error) {
    // The splash routine started above still runs.
    engine::Log::Warning(std::string("veltrano_engine: sign-in: ") + error.what());
  }
}

engine::Routine veltrano_engine::Hide() {
  co_await engine::WaitForSeconds{kHideDelay};
  // Start's try block has been left by the time the delay is over, so the routine catches the
  // error itself.
  try {
    CallHost("hideSplashView");
  } catch (const engine::HostCallError& error) {
    engine::Log::Warning(std::string("veltrano_engine: splash view: ") + error.what());
  }
}

void veltrano_engine::LoadSkin() {
  // Pictures carry the look; the buttons over them are invisible.
  ads_skin = {};
  ads_skin.button.backgroundColor = engine::Color::clear();
  ads_skin.box.backgroundColor = engine::Color::clear();
}

void veltrano_engine::Update() {
  // Brought up to date before backPressed is read, so the back key is judged by this frame's
  // flags.
  ShowPromptInput();
  if (promptInput_.backPressed()) Back();
  SwipeTexture();
}

void veltrano_engine::ShowPromptInput() {
  // is_show_prompt alone may mean the exit prompt, which must not hand the input to this layer.
  if (is_show_prompt && is_menu) {
    promptInput_.Show();
  } else {
    promptInput_.Hide();
  }
}

void veltrano_engine::Back() {
  is_show_prompt = false;
  is_active_menu = true;
  is_menu = false;
}

// Counts frames, not seconds, while a prompt is open. `temp` 0 to 29 shows download_games and 30
// to 51 more_games; at 51 it is set to 0 and the increment below makes it 1, where the next round
// begins.
void veltrano_engine::SwipeTexture() {
  if (!is_show_prompt) return;
  if (temp < kDownloadFrames) {
    games = download_games;
  } else {
    games = more_games;
    if (temp > kCycleEnd) temp = 0;
  }
  ++temp;
}

void veltrano_engine::OnGUI() {
  // Also here: the prompt may have opened after this frame's Update.
  ShowPromptInput();
  if (is_show_prompt && is_menu) prompt_cp();
}

void veltrano_engine::prompt_cp() {
  const float sx = static_cast<float>(engine::Screen::width) / kReferenceWidth;
  const float sy = static_cast<float>(engine::Screen::height) / kReferenceHeight;
  // `_size` is a percentage: 15 gives a factor of 1.15.
  const float grow = 1 + _size / 100;
  // Positions scale per axis, but width and height both use `sx`, so pictures keep their
  // proportions. On a 1600x720 screen (sx 2, sy 1.5) a 100x40 picture at (300, 260) lands at (600,
  // 390) and measures 230x92. A null texture gives an empty rectangle, as for `games` before
  // SwipeTexture has first run.
  auto sized = [&](float x, float y, const std::shared_ptr<engine::Texture2D>& texture) {
    const float w = texture ? static_cast<float>(texture->width()) * sx * grow : 0;
    const float h = texture ? static_cast<float>(texture->height()) * sx * grow : 0;
    return engine::Rect(x * sx, y * sy, w, h);
  };
  // Skin and colour are shared by all immediate-mode drawing, so both are copied here and put back
  // at the end; a return in between would leave the prompt's look on whatever is drawn next.
  const engine::GUISkin previous = engine::GUI::skin();
  const engine::Color previousColor = engine::GUI::color;
  engine::GUI::skin() = ads_skin;
  const engine::Rect screen(0, 0, static_cast<float>(engine::Screen::width),
                            static_cast<float>(engine::Screen::height));
  engine::GUI::DrawTexture(screen, game_bg);
  // Colour components run 0..1, so an alpha of 50 still draws opaque.
  engine::GUI::color.a = 50;
  engine::GUI::DrawTexture(screen, txt_bg);
  engine::GUI::color.a = 255;
  // The null check is needed because the size is read directly, not through `sized`. This
  // picture's position scales with the screen, but it is drawn at its own pixel size.
  if (txt_exit_text) {
    engine::GUI::DrawTexture(
        engine::Rect(230 * sx, 20 * sy, static_cast<float>(txt_exit_text->width()),
                     static_cast<float>(txt_exit_text->height())),
        txt_exit_text);
  }
  const engine::Rect exitRect = sized(5, 255, txt_exit);
  engine::GUI::DrawTexture(exitRect, txt_exit);
  // The picture is drawn separately and the captionless button lies over the same rectangle; its
  // background is clear, so the picture stays visible.
  if (engine::GUI::Button(exitRect, "", promptInput_)) engine::Device::Current().Quit();
  if (engine::GUI::Button(sized(300, 260, _txt_rateus), _txt_rateus, promptInput_)) {
    OpenLink("menus.rateLink");
  }
  // Back only changes the flags, so the rest of this pass is still drawn; the prompt is gone from
  // the next OnGUI on.
  if (engine::GUI::Button(sized(640, 260, txt_back), txt_back, promptInput_)) Back();
  if (engine::GUI::Button(sized(290, 360, games), games, promptInput_)) {
    OpenLink("menus.developerPage");
  }
  engine::GUI::skin() = previous;
  engine::GUI::color = previousColor;
}

}  // namespace taxi
