#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

// The sun: a directional light shining along its object's forward axis.
class Light : public Component {
  TAXI_COMPONENT(Light)

 public:
  Color color = Color::white();
  float intensity = 1;
  bool shadows = false;

  Vector3 direction() const;
  // The first live light; null when the scene has none.
  static Light* main();

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
