#pragma once
// The start-up picture: our hospital under a sky with drifting clouds, a swinging sun,
// a beating heart and three hopping dots, from the very first frame until the start
// menu fades in. It sits on its own layer with its own camera (drawn over the game and
// the SDK's curtain), far below the game, and keeps its root across the scene load, so
// the child never looks at a black screen while the SDK and the game scene start.
//
// It stays opaque while the game's black fade overlay lifts (hiding it), fades out over
// the start menu once the overlay is nearly clear, and then leaves for good (its root
// inactive).
#include <vector>

#include "engine/core/object.h"

namespace eng {
class Camera;
class SpriteRenderer;
}  // namespace eng

namespace game {

class Splash_Screen : public eng::Component {
  ENG_COMPONENT(Splash_Screen)
 public:
  // Scene settings.
  eng::Camera* m_Camera = nullptr;
  eng::Transform* m_Sky = nullptr;       // a one-unit square stretched over the view
  eng::Transform* m_Ground = nullptr;    // a one-unit square stretched along the bottom
  eng::Transform* m_Hospital = nullptr;  // breathes gently
  eng::Transform* m_Heart = nullptr;     // beats
  eng::Transform* m_Sun = nullptr;       // swings, near the top left corner
  std::vector<eng::Transform*> m_Clouds;  // drift to the right and come round again
  std::vector<eng::Transform*> m_Dots;    // hop one after the other
  float f_cloud_speed = 0.08f;            // view units per second
  float f_fade_below = 0.35f;             // the overlay's alpha at which the splash starts to fade
  float f_fade_time = 0.45f;              // seconds (real time) from opaque to gone

  void Awake() override;
  void Update() override;

  // 1 while the splash covers the screen, down to 0 as the start menu comes through.
  float alpha() const { return f_alpha; }
  bool done() const { return b_done; }

 private:
  void Layout();
  void Animate();
  void SetAlpha(float a);
  float GameOverlayAlpha() const;  // the game's fade overlay, 1 until it exists

  struct Tint {
    eng::SpriteRenderer* sprite;
    float alpha;
  };
  std::vector<Tint> tints_;
  std::vector<eng::Vec3> cloudStart_, dotStart_;
  eng::Vec3 sunStart_{}, heartStart_{}, heartScale_{1, 1, 1}, hospitalScale_{1, 1, 1};
  float f_alpha = 1;
  float f_clock = 0;
  float f_aspect = 0;
  bool b_fading = false;
  bool b_done = false;
};

void RegisterSplashTypes();

}  // namespace game
