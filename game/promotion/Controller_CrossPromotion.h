#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Texture2D.h"

namespace engine {
class GameObject;
class UIRoot;
}  // namespace engine

namespace taxi {

class CrossPromotion;

// The cross-promotion corner widget of a menu: a round strip with the previous, current and
// next tile that slides out of the corner button and back, turns on a swipe or the arrow
// buttons and opens the current game's link on a tap. It shows the four built-in tiles until
// every downloaded icon has arrived.
class Controller_CrossPromotion : public engine::Behaviour {
  TAXI_COMPONENT(Controller_CrossPromotion)

 public:
  static constexpr float kSwipePixels = 20;  // px of vertical drag a swipe must exceed

  int totalButton = 5;
  int currentValue = 1;
  int nextValue = 2;
  int prevValue = 0;
  std::vector<std::string> texturePaths;  // the built-in tiles, below assets/
  std::vector<std::shared_ptr<engine::Texture2D>> texture;
  std::vector<std::string> links;
  bool isButtonsOut = false;
  std::string spriteOut = "_Out";  // the widget's sprite while it folds away
  std::string spriteIn = "_IN";    // the widget's sprite while it comes out

  engine::GameObject* button_current = nullptr;
  engine::GameObject* button_next = nullptr;
  engine::GameObject* button_prev = nullptr;
  engine::GameObject* texture_current = nullptr;
  engine::GameObject* texture_next = nullptr;
  engine::GameObject* texture_prev = nullptr;
  engine::GameObject* sprite_RoundStrip = nullptr;
  engine::Vector3 buttonCurrentPosition;
  engine::Vector3 buttonNextPosition;
  engine::Vector3 buttonPrevPosition;
  engine::Vector3 spriteRoundPosition;
  engine::Vector3 CornerPosition;
  engine::Vector2 touch_StartPos;
  engine::Vector2 touch_EndPos;
  bool swipeBegan_ = false;  // the press under way began while the widget took the input
  CrossPromotion* crossPromotion = nullptr;

  void Clicked_CrossPromo(engine::GameObject* clicked);
  void Clicked_ButtonCurrent();
  void Clicked_ButtonNext();
  void Clicked_ButtonPrev();
  void MakeButtonGoIn();

  void GetPositions();
  void CallLoading();
  void Check();
  void BringOutButtons();
  void BringInButtons();

  void ChangeTexture();
  void IncPosition();
  void DecPosition();
  void InputHandler();
  void MakeCalculation();

  // Tiles to turn through: the downloaded icons once all have arrived, else the built-in ones.
  int TileCount() const;
  bool AllIconsArrived() const;
  bool Animating() const;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  // Switches the tiles to the downloaded icons, with every slot inside the list.
  void ShowDownloadedIcons();
  engine::GameObject* FindPart(const std::string& path) const;
  void SetWidgetSprite(const std::string& name);
  void SetButtonsTouchable(bool touchable);
  engine::Vector3 ScreenPoint(engine::Vector3 world) const;
  static void ShowTile(engine::GameObject* tile, const std::shared_ptr<engine::Texture2D>& picture);
  static void Follow(engine::GameObject* tile, const engine::GameObject* button);
};

}  // namespace taxi
