#pragma once
// The curve type of the fade overlay.
#include "engine/core/type_registry.h"

namespace game {
// Linear until the engine's curves are wired in.
struct FadeCurve {
  float Evaluate(float t) const { return t; }
};
}  // namespace game

template <> struct eng::FieldTraits<game::FadeCurve> {
  static bool Parse(const nlohmann::json&, game::FadeCurve&, FieldContext&) { return true; }
};
