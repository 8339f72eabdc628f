#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A marker the scenes put on their engine models; it has no behaviour.
class Controller_Engine : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Engine)
};

}  // namespace taxi
