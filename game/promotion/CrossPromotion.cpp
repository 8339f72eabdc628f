/*
 * Asks a server for a list of icon and link pairs, then downloads the icons strictly one at a
 * time. StartLoading runs getCrossPromo, which posts the form built in Awake and lets SplitData
 * fill the parallel lists AppImage and AppLink. FetchImage and waitFor_Image then call each other
 * in turn, with ImageIndex as their shared cursor. Index i means the same record in AppImage,
 * AppLink and image. A failed list request sets ResponseFail; a failed icon is only logged and
 * ends the chain with ImageIndex still on it.
 */
#include "game/promotion/CrossPromotion.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Settings.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(CrossPromotion);

namespace {

bool IsWebAddress(const std::string& url) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; it
  // is case-sensitive.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, or the loop would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    // For the last part `end` is npos and substr cuts the huge count to what is left; an empty
    // text gives one empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string CrossPromotion::ListUrl() {
  // Nothing is put between the two pieces, so the base address must end in "/".
  return engine::Settings::Current().GetString("promotionServer.baseUrl") + "links/iconads.aspx";
}

void CrossPromotion::Reflect(engine::Reflector& r) {
  r.Field("appId", appId);
  r.Field("imei", imei);
  r.Field("aid", aid);
  r.Field("adid", adid);
  r.Field("ResponseFail", ResponseFail);
  r.Field("isAllImagesDownloaded", isAllImagesDownloaded);
  r.Field("ImageIndex", ImageIndex);
  r.Field("AppImage", AppImage);
  r.Field("AppLink", AppLink);
  r.Handler("StartLoading", [this] { StartLoading(); });
  r.Handler("FetchImage", [this] { FetchImage(); });
  r.NamedRoutine("getCrossPromo", [this] { return getCrossPromo(); });
}

void CrossPromotion::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
  isAllImagesDownloaded = false;
  crossPromo_Getdata = {{"id", appId}, {"imei", imei}, {"aid", aid}, {"adid", adid}};
}

void CrossPromotion::StartLoading() {
  // The flag is static and never cleared here, so a second call sends nothing, even after a
  // failure or from another instance.
  if (isCalled) return;
  isCalled = true;
  StartCoroutine(getCrossPromo(), "getCrossPromo");
}

void CrossPromotion::Fail(const std::string& why) {
  ResponseFail = true;
  engine::Log::Warning("CrossPromotion: no promoted games: " + why);
}

engine::Routine CrossPromotion::getCrossPromo() {
  const std::string url = ListUrl();
  if (!IsWebAddress(url)) {
    Fail("the promotion server's address is not an http or https address");
    co_return;
  }
  W_get_crossPromo = engine::Http::Current().PostForm(url, crossPromo_Getdata, limits.list);
  std::shared_ptr<const engine::HttpResponse> answer = W_get_crossPromo;
  while (!answer->done) co_await engine::NextFrame{};
  if (!answer->ok) {
    Fail(answer->error.empty() ? "the list request failed" : answer->error);
    co_return;
  }
  if (ResponseFail || answer->body.empty() || answer->body == "NA") {
    Fail("the server has nothing to promote");
    co_return;
  }
  try {
    SplitData(answer->body);
  } catch (...) {
    // Sets the flag for its readers before the exception travels on; records split before the bad
    // one stay in the lists.
    ResponseFail = true;
    throw;
  }
  // The slots must exist before waitFor_Image writes to image[ImageIndex]; null marks an icon that
  // has not arrived.
  image.assign(AppImage.size(), nullptr);
  FetchImage();
}

void CrossPromotion::SplitData(const std::string& DL) {
  // "a#x##b#y" becomes "a#x,b#y" and then the records "a#x" and "b#y". A plain comma also
  // separates records, and a trailing "##" leaves an empty record, which throws below.
  DataLine = Split(ReplaceAll(DL, "##", ","), ',');
  for (const std::string& record : DataLine) {
    std::vector<std::string> fields = Split(record, '#');
    if (fields.size() < 2) throw std::runtime_error("a promotion record has no link: " + record);
    AppImage.push_back(fields[0]);
    AppLink.push_back(fields[1]);
  }
}

void CrossPromotion::FetchImage() {
  if (AppImage.empty() || ImageIndex < 0 || ImageIndex >= static_cast<int>(AppImage.size())) {
    return;
  }
  const std::string& url = AppImage[ImageIndex];
  if (!IsWebAddress(url)) {
    engine::Log::Warning("CrossPromotion: icon " + std::to_string(ImageIndex) +
                         " refused: not an http or https address");
    return;
  }
  w_AppImage = engine::Http::Current().Get(url, limits.icon);
  StartCoroutine(waitFor_Image(w_AppImage), "waitFor_Image");
}

engine::Routine CrossPromotion::waitFor_Image(std::shared_ptr<const engine::HttpResponse> request) {
  while (!request->done) co_await engine::NextFrame{};
  const std::string which = "CrossPromotion: icon " + std::to_string(ImageIndex);
  if (!request->ok) {
    engine::Log::Warning(which + " failed: " + request->error);
    co_return;
  }
  // A new 24-bit texture without mipmaps; decoding gives it the icon's size.
  texTmp = std::make_shared<engine::Texture2D>(100, 100, engine::TextureFormat::RGB24, false);
  std::string error;
  const std::vector<uint8_t> bytes(request->body.begin(), request->body.end());
  if (!engine::DecodeImage(bytes, limits.iconImage, *texTmp, error)) {
    engine::Log::Warning(which + " refused: " + error);
    texTmp.reset();
    co_return;
  }
  // The slot shares this texture with texTmp; the next icon gets a new object, so filled slots
  // keep their pictures.
  image[ImageIndex] = texTmp;
  // With three records, indexes 0 and 1 move on to the next icon and index 2 sets the flag.
  if (ImageIndex == static_cast<int>(AppImage.size()) - 1) {
    isAllImagesDownloaded = true;
    engine::Log::Info("CrossPromotion: " + std::to_string(AppImage.size()) + " icons downloaded");
  } else {
    ++ImageIndex;
    FetchImage();
  }
}

}  // namespace taxi
