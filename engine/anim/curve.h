#pragma once
// Animation curves: keyframes (time, value, in and out tangent) joined by cubic
// Hermite segments. The curve passes exactly through its keys and holds the first and
// last value outside their times. An infinite tangent makes a step (the segment keeps
// the left key's value). An empty curve is 0 everywhere.
//
// In scene and controller files a curve is written as
//   {"keys": [[t, v], [t, v, inTangent, outTangent], {"time": t, "value": v, ...}]}
//   or that key list alone, or "linear" / "easeInOut" (0..1 -> 0..1), or
//   {"linear": [t0, v0, t1, v1]} / {"easeInOut": [t0, v0, t1, v1]}.
// A key written without tangents is flat there (tangents 0). Keys are sorted by time
// when read.
#include <initializer_list>
#include <vector>

#include "engine/core/type_registry.h"

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  float Evaluate(float time) const;
  // Inserts in time order; returns the index.
  int AddKey(Keyframe k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  // A straight line between two keys (tangents = the slope).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends (tangents 0): slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // Reads any of the forms above; false with a reason in `error`.
  static bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);

 private:
  std::vector<Keyframe> keys_;
};

template <> struct FieldTraits<AnimationCurve> {
  static bool Parse(const nlohmann::json& j, AnimationCurve& v, FieldContext& c) {
    std::string err;
    if (AnimationCurve::FromJson(j, v, err)) return true;
    c.error = err;
    return false;
  }
};

}  // namespace eng
