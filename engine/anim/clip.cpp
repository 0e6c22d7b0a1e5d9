/*
 * Turns the JSON form of a clip into tracks and writes a clip's pose at a given time onto the
 * objects its tracks name. Reading checks every track and sorts its keys, so that playback can
 * search them without further checks. A ClipBinding first resolves the track paths to transforms
 * in Bind; Apply then samples each track at a time that WrapTime has already brought into the
 * clip. The binding keeps plain pointers to the clip and the transforms, so they must stay alive
 * and in place until the next Bind.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace eng {
namespace {

struct PropName {
  const char* name;
  AnimProperty prop;
};
// ReadTrack accepts these names and no others, so a new property needs a row here as well as a
// case in Apply.
const PropName kProps[] = {
    {"position.x", AnimProperty::PositionX}, {"position.y", AnimProperty::PositionY},
    {"position.z", AnimProperty::PositionZ}, {"rotation.z", AnimProperty::RotationZ},
    {"scale.x", AnimProperty::ScaleX},       {"scale.y", AnimProperty::ScaleY},
    {"scale.z", AnimProperty::ScaleZ},       {"color.r", AnimProperty::ColorR},
    {"color.g", AnimProperty::ColorG},       {"color.b", AnimProperty::ColorB},
    {"color.a", AnimProperty::ColorA},       {"color", AnimProperty::Color},
    {"sprite", AnimProperty::Sprite},        {"active", AnimProperty::Active},
};

// Decides where a track keeps its data: true means key times with a parallel value list, false
// means the float curve. Colour counts as stepped although Apply blends it, because a curve holds
// single floats.
bool IsStepped(AnimProperty p) {
  return p == AnimProperty::Color || p == AnimProperty::Sprite || p == AnimProperty::Active;
}

// Index of the last key at or before t (0 when t is before the first).
int StepIndex(const std::vector<float>& times, float t) {
  // upper_bound finds the first key later than t, so the one before it is current. With times 0,
  // 0.5, 1 and t = 0.5 it points at index 2 and the result is 1. An empty list also gives 0, so
  // callers test for that before they index.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return it == times.begin() ? 0 : static_cast<int>(it - times.begin()) - 1;
}

// On failure `tr` may be half filled; the caller drops it.
bool ReadTrack(const nlohmann::json& j, AnimTrack& tr, std::string& error) {
  if (!j.is_object()) { error = "a track must be an object"; return false; }
  if (auto p = j.find("path"); p != j.end()) {
    if (!p->is_string()) { error = "\"path\" must be a string"; return false; }
    tr.path = p->get<std::string>();
  }
  auto pn = j.find("property");
  if (pn == j.end() || !pn->is_string()) { error = "a track needs a \"property\""; return false; }
  std::string name = pn->get<std::string>();
  bool found = false;
  for (const PropName& p : kProps)
    if (name == p.name) tr.property = p.prop, found = true;
  if (!found) { error = "unknown property '" + name + "'"; return false; }

  if (!IsStepped(tr.property)) {
    // "curve" wins when both are present. "keys" can go to the same parser because a curve may be
    // written as a bare key list.
    auto c = j.find("curve");
    if (c == j.end()) c = j.find("keys");
    if (c == j.end()) { error = "track '" + name + "' needs \"curve\" or \"keys\""; return false; }
    if (!AnimationCurve::FromJson(*c, tr.curve, error)) { error = name + ": " + error; return false; }
    return true;
  }
  auto keys = j.find("keys");
  if (keys == j.end() || !keys->is_array()) { error = "track '" + name + "' needs a \"keys\" list"; return false; }
  // Time and value stay together until after the sort; only then are they split into parallel
  // lists.
  struct Raw { float t; nlohmann::json v; };
  std::vector<Raw> raw;
  for (const auto& k : *keys) {
    // A time that is not a number would break the ordering that the sort and StepIndex depend on.
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !std::isfinite(k[0].get<double>())) {
      error = name + ": a key is [time, value]";
      return false;
    }
    raw.push_back({k[0].get<float>(), k[1]});
  }
  // Stable, so that of two keys with the same time the later one in the file stays last, and that
  // is the one StepIndex picks.
  std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) { return a.t < b.t; });
  // Each pass adds one time and one value to the list of the track's property, so a key index is
  // valid in both.
  for (const Raw& r : raw) {
    tr.times.push_back(r.t);
    if (tr.property == AnimProperty::Sprite) {
      if (!r.v.is_string()) { error = "sprite keys hold picture paths"; return false; }
      tr.pictures.push_back(r.v.get<std::string>());
    } else if (tr.property == AnimProperty::Active) {
      if (!r.v.is_boolean()) { error = "active keys hold true or false"; return false; }
      tr.flags.push_back(r.v.get<bool>() ? 1 : 0);
    } else {
      Color col;
      FieldContext ctx;
      if (!FieldTraits<Color>::Parse(r.v, col, ctx)) { error = "colour key: " + ctx.error; return false; }
      tr.colors.push_back(col);
    }
  }
  // One empty slot per picture, filled by Apply under the same key index.
  tr.loaded.resize(tr.pictures.size());
  return true;
}

}  // namespace

float AnimTrack::endTime() const {
  if (!IsStepped(property)) return curve.endTime();
  return times.empty() ? 0 : times.back();
}

// With length 2 and t = 5 a looping clip gives 1 and a non-looping one 2. At exactly t = 2 the
// looping clip is back at 0.
float AnimationClip::WrapTime(float t) const {
  // Written as a negation so that NaN also ends at 0.
  if (!(t > 0)) return 0;
  if (!(length > 0)) return 0;
  if (loop) {
    float w = std::fmod(t, length);
    return w < 0 ? 0 : w;
  }
  return std::min(t, length);
}

// Builds the clip in a local and moves it out at the end, so `out` is unchanged on failure. A
// "name" that is not a string is ignored, while a bad "loop", "tracks" or "length" is an error.
bool AnimationClip::FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error) {
  if (!j.is_object()) { error = "a clip must be an object"; return false; }
  AnimationClip c;
  if (auto n = j.find("name"); n != j.end() && n->is_string()) c.name = n->get<std::string>();
  if (auto l = j.find("loop"); l != j.end()) {
    if (!l->is_boolean()) { error = "\"loop\" must be true or false"; return false; }
    c.loop = l->get<bool>();
  }
  if (auto t = j.find("tracks"); t != j.end()) {
    if (!t->is_array()) { error = "\"tracks\" must be a list"; return false; }
    for (size_t i = 0; i < t->size(); ++i) {
      AnimTrack tr;
      if (!ReadTrack((*t)[i], tr, error)) {
        error = "track " + std::to_string(i) + ": " + error;
        return false;
      }
      c.tracks.push_back(std::move(tr));
    }
  }
  bool hasLength = false;
  if (auto l = j.find("length"); l != j.end()) {
    if (!l->is_number() || !(l->get<double>() >= 0) || !std::isfinite(l->get<double>())) {
      error = "\"length\" must be a number >= 0";
      return false;
    }
    c.length = l->get<float>();
    hasLength = true;
  }
  // Runs after the tracks are read because it needs their end times: tracks ending at 0.5 and 1.2
  // give 1.2. A written length is kept even when it is 0 or shorter than the keys.
  if (!hasLength)
    for (const AnimTrack& tr : c.tracks) c.length = std::max(c.length, tr.endTime());
  out = std::move(c);
  return true;
}

// Both lists get an entry for every track, found or not, so that index i means the same track in
// the clip, targets_ and lastStep_. Apply skips the null targets.
void ClipBinding::Bind(const AnimationClip* clip, Transform* root) {
  clip_ = clip;
  targets_.clear();
  lastStep_.clear();
  if (!clip) return;
  for (const AnimTrack& tr : clip->tracks) {
    Transform* t = tr.path.empty() ? root : (root ? root->Find(tr.path) : nullptr);
    if (!t && root)
      log::WarnOnce("anim-path:" + root->gameObject()->Path() + "/" + tr.path,
                    "animation track path '" + tr.path + "' not found under " + root->gameObject()->Path());
    targets_.push_back(t);
    // StepIndex never returns -1, so the first Apply sees every stepped key as changed.
    lastStep_.push_back(-1);
  }
}

void ClipBinding::Reset() { std::fill(lastStep_.begin(), lastStep_.end(), -1); }

// Tracks are written in clip order: where two drive the same value, the later one wins.
void ClipBinding::Apply(float t) {
  if (!clip_) return;
  const auto& tracks = clip_->tracks;
  for (size_t i = 0; i < tracks.size() && i < targets_.size(); ++i) {
    Transform* tf = targets_[i];
    if (!tf) continue;
    const AnimTrack& tr = tracks[i];
    switch (tr.property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY:
      case AnimProperty::PositionZ: {
        // Reads the whole vector and replaces one axis, so the other axes keep what other tracks
        // or code gave them.
        Vec3 p = tf->localPosition();
        float v = tr.curve.Evaluate(t);
        (tr.property == AnimProperty::PositionX ? p.x : tr.property == AnimProperty::PositionY ? p.y : p.z) = v;
        tf->setLocalPosition(p);
        break;
      }
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY:
      case AnimProperty::ScaleZ: {
        Vec3 s = tf->localScale();
        float v = tr.curve.Evaluate(t);
        (tr.property == AnimProperty::ScaleX ? s.x : tr.property == AnimProperty::ScaleY ? s.y : s.z) = v;
        tf->setLocalScale(s);
        break;
      }
      case AnimProperty::RotationZ: {
        Vec3 e = tf->localEulerAngles();
        // Without a tilt on x or y the z angle alone describes the rotation; otherwise x and y are
        // carried over.
        if (e.x == 0 && e.y == 0) tf->setLocalRotation(Quat::EulerZ(tr.curve.Evaluate(t)));
        else tf->setLocalEulerAngles({e.x, e.y, tr.curve.Evaluate(t)});
        break;
      }
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA: {
        auto* sr = tf->gameObject()->GetComponent<SpriteRenderer>();
        if (!sr) break;
        float v = tr.curve.Evaluate(t);
        Color& c = sr->color;
        (tr.property == AnimProperty::ColorR ? c.r : tr.property == AnimProperty::ColorG ? c.g
                                                  : tr.property == AnimProperty::ColorB ? c.b : c.a) = v;
        break;
      }
      case AnimProperty::Color: {
        auto* sr = tf->gameObject()->GetComponent<SpriteRenderer>();
        if (!sr || tr.times.empty()) break;
        int k = StepIndex(tr.times, t);
        // Up to the first key and from the last key on, a single colour applies. This also keeps k
        // + 1 inside the lists for the blend below.
        if (t <= tr.times.front() || k + 1 >= static_cast<int>(tr.times.size())) {
          sr->color = tr.colors[t <= tr.times.front() ? 0 : k];
        } else {
          float t0 = tr.times[k], t1 = tr.times[k + 1];
          // With keys at 1 and 3 and t = 1.5, u is 0.25: a quarter of the way to the next colour.
          float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
          sr->color = Color::Lerp(tr.colors[k], tr.colors[k + 1], mathf::Clamp01(u));
        }
        break;
      }
      case AnimProperty::Sprite: {
        if (tr.times.empty()) break;
        int k = StepIndex(tr.times, t);
        if (k == lastStep_[i]) break;
        auto* sr = tf->gameObject()->GetComponent<SpriteRenderer>();
        if (!sr) break;
        // Noted only once a renderer is found, so that one added later still gets the current
        // picture.
        lastStep_[i] = k;
        // The slot belongs to the track, so all bindings of this clip share the loaded sprite.
        if (!tr.loaded[k]) tr.loaded[k] = Sprite::Load(tr.pictures[k]);
        sr->sprite = tr.loaded[k];
        break;
      }
      case AnimProperty::Active: {
        if (tr.times.empty()) break;
        int k = StepIndex(tr.times, t);
        if (k == lastStep_[i]) break;
        lastStep_[i] = k;
        tf->gameObject()->SetActive(tr.flags[k] != 0);
        break;
      }
    }
  }
}

}  // namespace eng
