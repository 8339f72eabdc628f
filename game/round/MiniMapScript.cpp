/*
 * Draws the map with immediate-mode boxes while the game is in play. Awake fixes the box from the
 * screen size, and Start finds the taxi and the points if the scene gave none. Update and
 * FixedUpdate keep the icon half size and the pulse phase, which OnGUI then reads. World positions
 * pass through MapPosition to map pixels, and the rect methods add the box's offset to get screen
 * pixels.
 */
#include "game/round/MiniMapScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/GUI.h"
#include "game/round/Controller_PickDrop.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(MiniMapScript);

namespace {

engine::GUIStyle Tinted(Color color) {
  engine::GUIStyle style;
  style.backgroundColor = color;
  return style;
}

void Append(std::vector<engine::Transform*>& to, const std::vector<engine::Transform*>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Plain tints, so the map reads even before the scene gives it pictures.
MiniMapScript::MiniMapScript()
    : miniMap(Tinted({0.05f, 0.08f, 0.15f, 0.7f})),
      playerIcon(Tinted({1, 0.85f, 0.1f, 1})),
      sourceIcon(Tinted({0.2f, 0.9f, 0.3f, 1})),
      sourceIcon_2(Tinted({0.2f, 0.9f, 0.3f, 0.6f})),
      sourceIcon_3(Tinted({0.2f, 0.9f, 0.3f, 0.3f})),
      destinIcon(Tinted({0.95f, 0.25f, 0.2f, 1})),
      destinIcon_2(Tinted({0.95f, 0.25f, 0.2f, 0.6f})),
      destinIcon_3(Tinted({0.95f, 0.25f, 0.2f, 0.3f})) {}

// Texture and tint of a style are separate fields, so a scene can change one and keep the
// constructor's value for the other.
void MiniMapScript::Reflect(engine::Reflector& r) {
  r.Field("miniMap", miniMap.background);
  r.Field("miniMapColor", miniMap.backgroundColor);
  r.Field("player", player);
  r.Field("source", source);
  r.Field("destin", destin);
  r.Field("playerIcon", playerIcon.background);
  r.Field("playerIconColor", playerIcon.backgroundColor);
  r.Field("sourceIcon", sourceIcon.background);
  r.Field("sourceIconColor", sourceIcon.backgroundColor);
  r.Field("sourceIcon_2", sourceIcon_2.background);
  r.Field("sourceIcon_2Color", sourceIcon_2.backgroundColor);
  r.Field("sourceIcon_3", sourceIcon_3.background);
  r.Field("sourceIcon_3Color", sourceIcon_3.backgroundColor);
  r.Field("destinIcon", destinIcon.background);
  r.Field("destinIconColor", destinIcon.backgroundColor);
  r.Field("destinIcon_2", destinIcon_2.background);
  r.Field("destinIcon_2Color", destinIcon_2.backgroundColor);
  r.Field("destinIcon_3", destinIcon_3.background);
  r.Field("destinIcon_3Color", destinIcon_3.backgroundColor);
  r.Field("mapOffSetX", mapOffSetX);
  r.Field("mapOffSetY", mapOffSetY);
  r.Field("mapWidth", mapWidth);
  r.Field("mapHeight", mapHeight);
  r.Field("sceneWidth", sceneWidth);
  r.Field("sceneHeight", sceneHeight);
  r.Field("sceneOriginX", sceneOriginX);
  r.Field("sceneOriginZ", sceneOriginZ);
  r.Field("iconSize", iconSize);
  r.Field("iconHalfSize", iconHalfSize);
  r.Field("x", x);
  r.Field("dec", dec);
  r.Field("timeGap", timeGap);
  r.Field("time", time);
  r.Field("currentNumber", currentNumber);
  r.Field("pickPoints", pickPoints);
  r.Field("dropPoints", dropPoints);
}

// The box is measured once here and replaces the header's defaults: a 1000 by 600 screen gives a
// 300 by 180 map at (20, 54).
void MiniMapScript::Awake() {
  const auto width = static_cast<float>(engine::Screen::width);
  const auto height = static_cast<float>(engine::Screen::height);
  mapWidth = width * kMapShare;
  mapHeight = height * kMapShare;
  mapOffSetX = width * kOffsetXShare;
  mapOffSetY = height * kOffsetYShare;
}

void MiniMapScript::Start() {
  if (!player) {
    if (engine::GameObject* car = engine::GameObject::Find("Car")) player = &car->transform();
  }
  iconSize = static_cast<float>(engine::Screen::width) * kIconShare;
  // One filled list is enough to skip the lookup, and the other then stays empty. The lists are
  // copied here, so points added to the waves later are not marked, while switching a copied point
  // on or off still shows.
  if (pickPoints.empty() && dropPoints.empty()) {
    engine::GameObject* holder = engine::GameObject::Find("Controller_PickDrop");
    if (auto* waves = holder ? holder->GetComponent<Controller_PickDrop>() : nullptr) {
      Append(pickPoints, waves->shortRangePickPoints);
      Append(pickPoints, waves->midRangePickPoints);
      Append(pickPoints, waves->longRangePickPoints);
      Append(dropPoints, waves->shortRangeDropPoints);
      Append(dropPoints, waves->midRangeDropPoints);
      Append(dropPoints, waves->longRangeDropPoints);
    } else {
      engine::Log::Warning(gameObject().path() + ": MiniMapScript has no points to mark");
    }
  }
}

void MiniMapScript::Update() {
  // Derived again each frame so it follows a change of iconSize. PointIconRect and PlayerIconRect
  // depend on it for centring; while it is still 0, icons hang from their top-left corner.
  iconHalfSize = iconSize * 0.5f;
}

void MiniMapScript::FixedUpdate() {
  // Physics time, so the pulse keeps its pace whatever the frame rate.
  if (time >= timeGap) {
    time = 0;
    // The phase runs 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1. It never reaches 0, which
    // DrawPoint's comparisons rely on only in counting from 1.
    currentNumber = currentNumber % kPulsePhases + 1;
  } else {
    time += engine::Time::deltaTime;
  }
}

// Plain scaling without a clamp: 250 of a 500 unit scene on a 200 px map gives 100. sceneSize must
// not be zero.
float MiniMapScript::GetMapPos(float pos, float mapSize, float sceneSize) {
  return pos * mapSize / sceneSize;
}

// Screen y grows downwards while z grows up the map, so the z part is taken from the map's height.
// With a 200 px map, a 500 unit scene and origin 0, x 125 and z 400 land at (50, 40). A position
// outside the scene lands outside the box.
Vector2 MiniMapScript::MapPosition(Vector3 world) const {
  return {GetMapPos(world.x - sceneOriginX, mapWidth, sceneWidth),
          mapHeight - GetMapPos(world.z - sceneOriginZ, mapHeight, sceneHeight)};
}

Rect MiniMapScript::MapRect() const {
  return {mapOffSetX, mapOffSetY, mapWidth, mapHeight};
}

// The taxi's icon is half as wide as iconSize, so it moves back by a quarter of it to sit centred:
// an iconSize of 32 gives a 16 px square moved 8 px left and up.
Rect MiniMapScript::PlayerIconRect(Vector3 world) const {
  const Vector2 at = MapPosition(world);
  const float size = iconSize * 0.5f;
  return {mapOffSetX + at.x - iconHalfSize * 0.5f, mapOffSetY + at.y - iconHalfSize * 0.5f, size,
          size};
}

// With x at 0 the square is centred on the point: an iconSize of 32 moves it 16 px left and up.
Rect MiniMapScript::PointIconRect(Vector3 world) const {
  const Vector2 at = MapPosition(world);
  const float size = iconSize + static_cast<float>(x);
  return {mapOffSetX + at.x - iconHalfSize, mapOffSetY + at.y - iconHalfSize, size, size};
}

// Phases add layers on one square: phase 1 draws the first style, phase 2 lays the second over it,
// and phase 3 adds the third on top.
void MiniMapScript::DrawPoint(Vector3 world, const engine::GUIStyle& first,
                              const engine::GUIStyle& second, const engine::GUIStyle& third) const {
  const Rect square = PointIconRect(world);
  engine::GUI::Box(square, {}, first);
  if (currentNumber >= 2) engine::GUI::Box(square, {}, second);
  if (currentNumber >= 3) engine::GUI::Box(square, {}, third);
}

// Draw order is stacking order: the map box goes first so that it does not cover the icons, and
// the point icons come after the taxi's. Null entries in the point lists are skipped.
void MiniMapScript::OnGUI() {
  if (SV::currentGameState != SV::GAME_PLAY) return;
  engine::GUI::Box(MapRect(), {}, miniMap);
  if (player) engine::GUI::Box(PlayerIconRect(player->position()), {}, playerIcon);
  for (engine::Transform* point : pickPoints) {
    if (point && point->gameObject().activeInHierarchy()) {
      DrawPoint(point->position(), sourceIcon, sourceIcon_2, sourceIcon_3);
    }
  }
  for (engine::Transform* point : dropPoints) {
    if (point && point->gameObject().activeSelf()) {
      DrawPoint(point->position(), destinIcon, destinIcon_2, destinIcon_3);
    }
  }
}

}  // namespace taxi
