#pragma once
// The full-screen fade overlay: a sprite in front of everything with a box
// collider that, when enabled, catches every touch. A fade runs on its timer and
// calls the registered method by name on its receiver when it completes.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/anim/curve.h"
#include "game/framework/timers.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class FadeScript : public eng::Component {
  ENG_COMPONENT(FadeScript)
 public:
  eng::SpriteRenderer* m_render = nullptr;
  eng::AnimationCurve m_curve = eng::AnimationCurve::Linear(0, 0, 1, 1);  // linear alpha -> shown alpha
  eng::Component* m_collider = nullptr; // the touch blocker
  eng::Color m_Color{0, 0, 0, 1};
  float f_default_z_pos = 0;
  eng::Component* m_Receiver = nullptr;
  std::string m_Func;
  CTimer t_Timer{0, false};
  float f_alpha = 0, f_targetAlpha = 0;

  void Init(float _alpha);
  void StartFade(float _targetAlpha, float _time);
  void StartFade(float _targetAlpha, float _time, float _Zoffset);
  void AddCBFunc(eng::Component* _receiver, std::string _func);
  void ClearCB() { m_Receiver = nullptr; }
  void SetDefaultZ();
  void RunCB();
  void Update() override;

  float alpha() const { return m_Color.a; }

 private:
  void Apply();
};

}  // namespace game
