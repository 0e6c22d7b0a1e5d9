/*
 * Builds keyframe curves from presets, key lists or JSON and evaluates them between their keys.
 * The constructors and AddKey keep the keys in time order, which the binary search in Evaluate
 * relies on. FromJson reads keys one by one through ReadKey and leaves the sorting to the
 * constructor; the presets are two keys whose tangents give the shape.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

// Stable, because keys that share a time make a jump: the segment before runs to the first of
// them, and the segment after starts from the last.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe k) {
  // Finds the place after any keys with the same time, which is where the stable sort would put a
  // key added last.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  it = keys_.insert(it, k);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
  size_t n = keys_.size();
  if (n == 0) return 0;
  if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
  if (t >= keys_.back().time) return keys_.back().value;
  // First key with time > t; t lies in [k0.time, k1.time).
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& key) { return x < key.time; });
  // Both neighbours exist: the returns above leave only times after the first key and before the
  // last.
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  if (t == k0.time) return k0.value;
  float dt = k1.time - k0.time;
  if (!(dt > 0)) return k1.value;
  // An infinite tangent would turn the sum below into infinity or NaN. One on either side of the
  // segment is enough to hold the left value.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // The Hermite weights. Tangents are slopes per unit of time, hence the factor dt. From (0, 0) to
  // (2, 10) with flat tangents, t = 0.5 gives s = 0.25, h01 = 0.15625 and the value 1.5625.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope is 0 then. From (0, 0) to (2, 6) it is 3, and
  // with both tangents equal to the slope the cubic becomes a straight line.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

namespace {
// Leaves `out` alone on failure. The finite check is made on the double, before narrowing.
bool Num(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

// `f` may be partly written on failure, so callers use it only after true.
bool FourNumbers(const nlohmann::json& j, float f[4]) {
  if (!j.is_array() || j.size() != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!Num(j[i], f[i])) return false;
  return true;
}

// Accepts the list and the object form. A list of three is refused, so tangents come in pairs
// there, while an object may give just one.
bool ReadKey(const nlohmann::json& j, Keyframe& k, std::string& error) {
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4) {
      error = "a key is [time, value] or [time, value, inTangent, outTangent]";
      return false;
    }
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i)
      if (!Num(j[i], f[i])) {
        error = "key values must be numbers";
        return false;
      }
    k = {f[0], f[1], f[2], f[3]};
    return true;
  }
  if (j.is_object()) {
    auto t = j.find("time");
    auto v = j.find("value");
    if (t == j.end() || v == j.end() || !Num(*t, k.time) || !Num(*v, k.value)) {
      error = "a key object needs numeric \"time\" and \"value\"";
      return false;
    }
    k.inTangent = k.outTangent = 0;
    // An absent tangent keeps the 0 set above; one that is present but not a number is an error.
    if (auto it = j.find("inTangent"); it != j.end() && !Num(*it, k.inTangent)) {
      error = "\"inTangent\" must be a number";
      return false;
    }
    if (auto it = j.find("outTangent"); it != j.end() && !Num(*it, k.outTangent)) {
      error = "\"outTangent\" must be a number";
      return false;
    }
    return true;
  }
  error = "a key must be a list or an object";
  return false;
}
}  // namespace

// `out` is assigned only on success. In an object "linear" is looked for first, then "easeInOut",
// then "keys", and the first one found decides. An empty key list is valid and gives an empty
// curve.
bool AnimationCurve::FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "linear") { out = Linear(0, 0, 1, 1); return true; }
    if (s == "easeInOut") { out = EaseInOut(0, 0, 1, 1); return true; }
    error = "unknown curve preset '" + s + "' (linear, easeInOut)";
    return false;
  }
  const nlohmann::json* keys = nullptr;
  if (j.is_object()) {
    float f[4];
    if (auto it = j.find("linear"); it != j.end()) {
      if (!FourNumbers(*it, f)) { error = "\"linear\" takes [t0, v0, t1, v1]"; return false; }
      out = Linear(f[0], f[1], f[2], f[3]);
      return true;
    }
    if (auto it = j.find("easeInOut"); it != j.end()) {
      if (!FourNumbers(*it, f)) { error = "\"easeInOut\" takes [t0, v0, t1, v1]"; return false; }
      out = EaseInOut(f[0], f[1], f[2], f[3]);
      return true;
    }
    auto it = j.find("keys");
    if (it == j.end()) { error = "a curve object needs \"keys\""; return false; }
    keys = &*it;
  } else {
    keys = &j;
  }
  if (!keys->is_array()) { error = "curve keys must be a list"; return false; }
  std::vector<Keyframe> ks;
  ks.reserve(keys->size());
  for (size_t i = 0; i < keys->size(); ++i) {
    Keyframe k;
    if (!ReadKey((*keys)[i], k, error)) {
      error = "key " + std::to_string(i) + ": " + error;
      return false;
    }
    ks.push_back(k);
  }
  out = AnimationCurve(std::move(ks));
  return true;
}

}  // namespace eng
