#pragma once
// The component on which the SDK's timed routines run (set by the SDK's start-up; tests
// set their own). Null until set.
#include "engine/core/object.h"

namespace sdk {

eng::Component* GetRoutineHost();
void SetRoutineHost(eng::Component* host);

// A plain component that only hosts routines (tests, tools).
class RoutineHostComponent : public eng::Component {
  ENG_COMPONENT(RoutineHostComponent)
};

}  // namespace sdk
