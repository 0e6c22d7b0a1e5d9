#pragma once
// Animation clips: keyed tracks that pose an object and its children.
//
// A clip in a controller or scene file:
//   {"length": 1.0, "loop": true, "tracks": [
//     {"path": "Body", "property": "position.y", "curve": <curve>},   // or "keys": curve keys
//     {"property": "rotation.z", "keys": [[0, 0], [1, 360]]},         // local z degrees
//     {"path": "Body/Face", "property": "sprite", "keys": [[0, "art/emoji/a.svg"], [0.5, "art/emoji/b.svg"]]},
//     {"property": "color", "keys": [[0, "#ffffffff"], [1, [1, 1, 1, 0]]]},
//     {"property": "active", "keys": [[0, true], [0.5, false]]}]}
// "path" names a descendant of the animated object ("" or absent: the object itself).
// Float properties: position.x|y|z, scale.x|y|z (local), rotation.z (local degrees),
// color.r|g|b|a (the SpriteRenderer's colour). Sprite and active keys hold their value
// until the next key; colour keys blend linearly. Without "length" the clip is as long
// as its last key. A looping clip wraps its time; a non-looping one holds its end pose.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"

namespace eng {

class Sprite;

enum class AnimProperty {
  PositionX, PositionY, PositionZ, RotationZ, ScaleX, ScaleY, ScaleZ,
  ColorR, ColorG, ColorB, ColorA, Color, Sprite, Active
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  AnimationCurve curve;               // float properties
  std::vector<float> times;           // key times of sprite, colour and active tracks
  std::vector<std::string> pictures;  // sprite references ("art/x.svg", "sheet.json#frame")
  std::vector<Color> colors;
  std::vector<uint8_t> flags;
  mutable std::vector<std::shared_ptr<Sprite>> loaded;  // sprites, loaded on first use
  float endTime() const;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;

  // Time inside the clip for a playing time (wrapped or held at the end).
  float WrapTime(float t) const;
  static bool FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error);
};

// A clip's tracks bound to the objects of one animated object.
class ClipBinding {
 public:
  void Bind(const AnimationClip* clip, Transform* root);
  bool bound() const { return clip_ != nullptr; }
  const AnimationClip* clip() const { return clip_; }
  // Writes the pose at clip time t (already wrapped). Sprite and active keys are
  // written when their key changes (or after Reset), so other code may change those
  // between keys.
  void Apply(float t);
  void Reset();  // the next Apply writes every stepped key again

 private:
  const AnimationClip* clip_ = nullptr;
  std::vector<Transform*> targets_;
  std::vector<int> lastStep_;
};

template <> struct FieldTraits<AnimationClip> {
  static bool Parse(const nlohmann::json& j, AnimationClip& v, FieldContext& c) {
    std::string err;
    if (AnimationClip::FromJson(j, v, err)) return true;
    c.error = err;
    return false;
  }
};

}  // namespace eng
