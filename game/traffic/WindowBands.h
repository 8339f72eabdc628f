#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {
class Mesh;
}

namespace taxi {

// The lit bands of windows on a building box: one band per floor and face, each a one-sided
// quad facing out, all in one mesh on a "Windows" child made when the building wakes. A city
// of buildings so costs a child each instead of a scene object for every band.
class WindowBands : public engine::Behaviour {
  TAXI_COMPONENT(WindowBands)

 public:
  static constexpr const char* kChildName = "Windows";

  int floors = 1;
  float floorHeight = 3.5f;            // m
  engine::Vector3 size{10, 3.5f, 10};  // m, the building box, centred on its object
  engine::Color color = engine::Color::white();
  float bandHeight = 1.3f;   // m
  float bandCentre = 0.55f;  // of a floor's height, from its bottom
  float endInset = 1.5f;     // m left bare at each end of a face
  float standOff = 0.11f;    // m in front of the wall

  // The bands' quads in the building's frame, floor by floor, faces -x, +x, -z, +z.
  std::shared_ptr<engine::Mesh> BuildMesh() const;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};

}  // namespace taxi
