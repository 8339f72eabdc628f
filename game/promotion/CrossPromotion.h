#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "engine/services/Http.h"
#include "game/promotion/CrossPromotionSettings.h"

namespace taxi {

// On "CrossProm_Object_InEngine", kept for the whole run: asks the promotion server once per
// run for the maker's other games and downloads their icons one after another. The corner
// widgets read the flags and lists below.
class CrossPromotion : public engine::Behaviour {
  TAXI_COMPONENT(CrossPromotion)

 public:
  // Request values sent with the list request.
  std::string appId = "8982";
  std::string imei = "0051803348435";
  std::string aid = "33548690289";
  std::string adid = "8662408";
  CrossPromotionSettings limits;

  engine::HttpForm crossPromo_Getdata;
  std::shared_ptr<const engine::HttpResponse> W_get_crossPromo;
  std::vector<std::string> DataLine;
  std::vector<std::string> AppImage;                      // icon addresses, in record order
  std::vector<std::string> AppLink;                       // links to open, in record order
  std::vector<std::shared_ptr<engine::Texture2D>> image;  // one slot per record
  int ImageIndex = 0;
  std::shared_ptr<const engine::HttpResponse> w_AppImage;
  std::shared_ptr<engine::Texture2D> texTmp;
  bool ResponseFail = false;
  bool isAllImagesDownloaded = false;
  static inline bool isCalled = false;  // the list request was started in this run

  // Starts the list request, once per run.
  void StartLoading();
  engine::Routine getCrossPromo();
  // Splits the answer into records and their icon and link fields; throws on a record without
  // a link.
  void SplitData(const std::string& DL);
  void FetchImage();
  engine::Routine waitFor_Image(std::shared_ptr<const engine::HttpResponse> request);

  // The list request's address: the promotion server's base address + "links/iconads.aspx".
  static std::string ListUrl();

  void Awake() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void Fail(const std::string& why);
};

}  // namespace taxi
