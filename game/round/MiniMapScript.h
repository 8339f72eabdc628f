#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"

namespace taxi {

// A small map in a corner of the game screen during play: the taxi and a pulsing icon on every
// open pick-up and drop-off point. The city's ground plane (world x and z) maps linearly onto
// the map box, z growing upwards.
class MiniMapScript : public engine::Behaviour {
  TAXI_COMPONENT(MiniMapScript)

 public:
  static constexpr float kMapShare = 0.3f;       // map size, share of the screen's size
  static constexpr float kOffsetXShare = 0.02f;  // left edge, share of the screen's width
  static constexpr float kOffsetYShare = 0.09f;  // top edge, share of the screen's height
  static constexpr float kIconShare = 0.032f;    // icon size, share of the screen's width
  static constexpr int kPulsePhases = 3;

  // Pictures: each style's background texture tinted by its background colour.
  engine::GUIStyle miniMap;
  engine::Transform* player = nullptr;  // the taxi; "Car" when unset
  engine::Transform* source = nullptr;  // declared; no rule uses it
  engine::Transform* destin = nullptr;  // declared; no rule uses it
  engine::GUIStyle playerIcon;
  engine::GUIStyle sourceIcon, sourceIcon_2, sourceIcon_3;
  engine::GUIStyle destinIcon, destinIcon_2, destinIcon_3;

  float mapOffSetX = 0;     // px from the screen's left edge
  float mapOffSetY = 100;   // px from the screen's top edge
  float mapWidth = 200;     // px
  float mapHeight = 200;    // px
  float sceneWidth = 500;   // world units along x shown on the map
  float sceneHeight = 500;  // world units along z shown on the map
  // World x and z at the map's left and bottom edges: a margin round the city keeps the icons
  // of points on its edge streets inside the map.
  float sceneOriginX = 0;
  float sceneOriginZ = 0;
  float iconSize = 10;     // px
  float iconHalfSize = 0;  // px
  int x = 0;               // px added to the point icons' size
  bool dec = false;        // declared; no rule uses it
  float timeGap = 0.5f;    // s per pulse phase
  float time = 0;          // s into the current phase
  int currentNumber = 1;   // pulse phase 1 .. 3

  // The points to mark; the wave points of "Controller_PickDrop" when both are left empty.
  std::vector<engine::Transform*> pickPoints;
  std::vector<engine::Transform*> dropPoints;

  MiniMapScript();

  static float GetMapPos(float pos, float mapSize, float sceneSize);
  // A world position on the map, in px from the map box's top-left corner.
  engine::Vector2 MapPosition(engine::Vector3 world) const;
  // The map box and the icons' squares, in screen px from the top-left corner.
  engine::Rect MapRect() const;
  engine::Rect PlayerIconRect(engine::Vector3 world) const;
  engine::Rect PointIconRect(engine::Vector3 world) const;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnGUI() override;

 private:
  void DrawPoint(engine::Vector3 world, const engine::GUIStyle& first,
                 const engine::GUIStyle& second, const engine::GUIStyle& third) const;
};

}  // namespace taxi
