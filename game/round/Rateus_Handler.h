#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The rate prompt on the object "Rate_Us". For now opening it only notes the request in the
// log.
class Rateus_Handler : public engine::Behaviour {
  TAXI_COMPONENT(Rateus_Handler)

 public:
  void rate_us();

  void Reflect(engine::Reflector& r) override;
};

}  // namespace taxi
