#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"

namespace uitest {

// Stands in for a screen controller: records each handler call and its object argument.
class Receiver : public engine::Behaviour {
  TAXI_COMPONENT(Receiver)

 public:
  struct Call {
    std::string method;
    engine::GameObject* argument;
  };
  std::vector<Call> calls;

  void Reflect(engine::Reflector& r) override {
    for (const char* name : {"Clicked_Play", "onPress_Acc", "onRelease_Acc"}) {
      r.HandlerWithObject(name, [this, name](engine::GameObject* o) {
        calls.push_back({name, o});
      });
    }
  }
};

// A world with a UI root at the reference resolution and a receiver on it.
class UiFixture {
 public:
  UiFixture() {
    engine::Time::Reset();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::UIPointer::current() = {};
    rootObject = world.CreateObject("UI Root");
    root = rootObject->AddComponent<engine::UIRoot>();
    receiver = rootObject->AddComponent<Receiver>();
  }
  ~UiFixture() { engine::UIPointer::current() = {}; }

  // One frame with the pointer at a screen point; `edge` says whether it went down or up.
  enum class Edge { None, Press, Release };
  void PointerFrame(engine::Vector2 screen, Edge edge) {
    engine::UIPointer& p = engine::UIPointer::current();
    p.position = screen;
    p.pressedThisFrame = edge == Edge::Press;
    p.releasedThisFrame = edge == Edge::Release;
    if (edge == Edge::Press) p.pressPosition = screen;
    p.down = edge == Edge::Press || (p.down && edge != Edge::Release);
    world.Frame(1 / 60.0f);
    p.pressedThisFrame = p.releasedThisFrame = false;
  }

  engine::World world;
  engine::GameObject* rootObject;
  engine::UIRoot* root;
  Receiver* receiver;
};

}  // namespace uitest
