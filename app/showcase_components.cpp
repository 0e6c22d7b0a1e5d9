#include "app/showcase_components.h"

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

#if __has_include("engine/render/sprite.h")
#include "engine/render/sprite.h"
#define APP_SHOWCASE_SPRITES 1
#endif
#if __has_include("engine/physics/physics2d.h")
#include "engine/physics/physics2d.h"
#define APP_SHOWCASE_PHYSICS 1
#endif
#if __has_include("engine/anim/animator.h")
#include "engine/anim/animator.h"
#define APP_SHOWCASE_ANIM 1
#endif

namespace app {
namespace {

// Moves its object through `points` (local positions) at `speed` units per second,
// pausing `pause` seconds at each point; round and round when `loop` is set.
class PathWalker : public eng::Component {
  ENG_COMPONENT(PathWalker)
 public:
  std::vector<eng::Vec3> points;
  float speed = 1;
  float pause = 0;
  bool loop = true;
  // Pictures that face left turn to face where they go.
  bool flipXWhenMovingRight = false;

  void OnEnable() override {
    if (points.size() >= 2) StartRoutine(Walk(), "Walk");
  }

 private:
  eng::Routine Walk() {
    transform()->setLocalPosition(points[0]);
    size_t i = 0;
    for (;;) {
      size_t next = i + 1;
      if (next >= points.size()) {
        if (!loop) co_return;
        next = 0;
      }
      eng::Vec3 a = points[i], b = points[next];
      float length = eng::Vec3::Distance(a, b);
      float t = 0;
#ifdef APP_SHOWCASE_SPRITES
      if (flipXWhenMovingRight && b.x != a.x)
        if (auto* sr = GetComponent<eng::SpriteRenderer>()) sr->flipX = b.x > a.x;
#endif
      while (t < 1) {
        t = length > 0 && speed > 0 ? eng::mathf::Clamp01(t + eng::Time::deltaTime() * speed / length) : 1.0f;
        transform()->setLocalPosition(eng::Vec3::Lerp(a, b, t));
        co_await eng::NextFrame();
      }
      if (pause > 0) co_await eng::WaitSeconds(pause);
      i = next;
    }
  }
};

// Sets the triggers of an Animator in turn, one every `interval` seconds.
class TriggerCycler : public eng::Component {
  ENG_COMPONENT(TriggerCycler)
 public:
  std::vector<std::string> triggers;
  float interval = 1;

  void OnEnable() override {
    if (!triggers.empty()) StartRoutine(Cycle(), "Cycle");
  }

 private:
  eng::Routine Cycle() {
    for (size_t i = 0;; i = (i + 1) % triggers.size()) {
      co_await eng::WaitSeconds(interval);
#ifdef APP_SHOWCASE_ANIM
      if (auto* a = GetComponent<eng::Animator>()) a->SetTrigger(triggers[i]);
#endif
    }
  }
};

// Each frame, asks the 2D physics what lies under this object's position (a point
// query) and tints the sprite of what it hits; the tint goes when the point leaves.
class PointProbe : public eng::Component {
  ENG_COMPONENT(PointProbe)
 public:
  eng::Color hitColor{1, 0.35f, 0.35f, 1};
  uint32_t layerMask = 0xFFFFFFFFu;

  void LateUpdate() override {
#if defined(APP_SHOWCASE_PHYSICS) && defined(APP_SHOWCASE_SPRITES)
    eng::Vec3 p = transform()->position();
    eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x, p.y}, {0, 0}, 0, layerMask);
    eng::SpriteRenderer* now = nullptr;
    if (hit.collider && hit.collider->gameObject() != gameObject())
      now = hit.collider->gameObject()->GetComponent<eng::SpriteRenderer>();
    if (now == tinted_) return;
    if (tinted_) tinted_->color = before_;
    tinted_ = now;
    if (tinted_) {
      before_ = tinted_->color;
      tinted_->color = hitColor;
    }
#endif
  }

 private:
#ifdef APP_SHOWCASE_SPRITES
  eng::SpriteRenderer* tinted_ = nullptr;
#endif
  eng::Color before_;
};

// Spins its object about z at `degreesPerSecond`.
class Spinner : public eng::Component {
  ENG_COMPONENT(Spinner)
 public:
  float degreesPerSecond = 90;
  void Update() override { transform()->Rotate(degreesPerSecond * eng::Time::deltaTime()); }
};

}  // namespace

void RegisterShowcaseTypes() {
  eng::Types::Add<PathWalker>("PathWalker")
      .field("points", &PathWalker::points)
      .field("speed", &PathWalker::speed)
      .field("pause", &PathWalker::pause)
      .field("loop", &PathWalker::loop)
      .field("flipXWhenMovingRight", &PathWalker::flipXWhenMovingRight);
  eng::Types::Add<TriggerCycler>("TriggerCycler")
      .field("triggers", &TriggerCycler::triggers)
      .field("interval", &TriggerCycler::interval);
  eng::Types::Add<PointProbe>("PointProbe").field("hitColor", &PointProbe::hitColor).field("layerMask", &PointProbe::layerMask);
  eng::Types::Add<Spinner>("Spinner").field("degreesPerSecond", &Spinner::degreesPerSecond);
}

}  // namespace app
