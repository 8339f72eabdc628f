#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A marker the scenes put on their licence props; it has no behaviour.
class Controller_Licence : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Licence)
};

}  // namespace taxi
