#pragma once
// Small components that make scene objects lively without an animator: a shaker,
// colour blinkers for one sprite or text and for a group of sprites, frame-by-frame
// sprite clips, a placement correction for different screen widths and a drifting
// cloud band.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/framework/timers.h"

namespace eng {
class Camera;
}

namespace game {

class Obj_Shaker : public GameObj_Base, public IShaker {
  ENG_COMPONENT(Obj_Shaker)
 public:
  bool b_Local = false;
  bool b_RespAfterStop = false;
  eng::Vec3 m_Resp_pos{};
  float f_ShakeTime = 0.25f;
  float time_shake = 0.125f;
  int i_TargetShakeCounter = 1;  // 0: endless
  int i_current_counter = 0;
  float f_Percens_amplitude_counter = 1;
  float f_current_ampl = 1;
  // m_Offset: amplitude in x and y.

  void Init() override;
  // Takes the rest position and shakes. Played again during a shake, it keeps the
  // rest position it took first (the present position is off rest then).
  void Play() override;
  void Stop() override;
  void OnDisable() override;
  bool Shaking() const { return IsRoutineRunning("IShake"); }

  eng::Routine IShake();

 private:
  eng::Vec3 Pos() const;
  void SetPos(eng::Vec3 p);
};

// The blinking state shared by the two blinkers.
struct BlinkSettings {
  float yAngle = -90;          // degrees
  float f_ColorSpeed = 100;    // degrees per second
  float f_disableAfter = 0;    // deactivate the object this long after Play; 0 never
  float f_disableSpriteAfter = 0;  // switch the sprite off this long after Play; 0 never
  int i_disableBlinkCounter = 0;   // stop after this many blinks; 0 endless
  bool b_disableBlink_Obj = false;
  eng::GameObject* m_Enable_Obj_At_End = nullptr;
  float f_needAngle = -11111;
};

class SinColorBlinker : public GameObj_Base, public BlinkSettings {
  ENG_COMPONENT(SinColorBlinker)
 public:
  eng::SpriteRenderer* m_render = nullptr;
  eng::TextLabel* m_text_render = nullptr;
  bool b_sprite = false, b_text = false;
  eng::Color m_Color = eng::Color::White();
  eng::Color m_Color1 = eng::Color::White();
  eng::Color m_Color2 = eng::Color::White();

  void Init() override;
  void Init_AtStart() override;
  void Play();
  void Stop();
  void StopBlinking();
  void LateUpdate() override;

  eng::Routine IDisableObj(float delay);
  eng::Routine IDisableSprite(float delay);

 private:
  void SetColor(eng::Color c);
};

class SinColorBlinkers : public GameObj_Base, public BlinkSettings {
  ENG_COMPONENT(SinColorBlinkers)
 public:
  bool b_Collect = false;  // not read
  std::vector<eng::SpriteRenderer*> m_render;
  eng::Color m_Color = eng::Color::White();
  eng::Color m_Color1 = eng::Color::White();
  eng::Color m_Color2 = eng::Color::White();
  eng::Color m_Color3 = eng::Color::White();
  bool b_use_Color2 = true;

  void Init() override;
  void Init_AtStart() override;
  void Play();
  void Play(bool _use_color2);
  void Stop();
  void Stop(eng::Color _col);
  void StopBlinking();
  void LateUpdate() override;

  eng::Routine IDisableObj(float delay);
  eng::Routine IDisableSprite(float delay);

 private:
  void SetColor(eng::Color c);
};

// One clip of frame objects.
struct C_Animation {
  int m_animName = 0;
  float m_FPS = 24;
  float m_frame_delay = 1.0f / 24;
  bool m_Loop = false;
  bool m_forward = true;
  std::vector<eng::GameObject*> m_Frames;
  std::vector<eng::SpriteRenderer*> m_sprRenders;
  int m_currentFrame = 0;
  bool b_last_Frame = false;

  void Init();
  void Play();
  void Play(bool _playForward);
  // Shows the next frame; false when a clip that does not loop has run out.
  bool NextFrame();
  void SetColor(eng::Color _color);
  void ChangeFpsOffset(float _Fps_Offset);

 private:
  void ShowOnly(int frame);
};

class SpriteObjAnimation : public GameObj_Base {
  ENG_COMPONENT(SpriteObjAnimation)
 public:
  enum class EState { stop = 0, play = 1, pause = 2 };

  int m_autostartAnim = 0;  // id of the clip to play; 0 none
  bool m_autoPlay = false;
  bool m_autodisable = false;
  bool m_forward = true;
  bool b_last_frame_stop = false;
  std::vector<C_Animation> m_animations;
  int currentAnimation = 0;
  CTimer t_Delay{};
  EState m_state = EState::stop;
  eng::Component* m_Receiver = nullptr;
  std::string m_Func;  // called on m_Receiver when the last frame is reached

  void Init() override;
  void Init_AtStart() override;
  void PlayAnimation();
  void PlayAnimation(int _anim);
  void Pause(bool value);
  void StopAnimation();
  void StopAnimationLastFrame();
  void AddCBFunc(eng::Component* _receiver, std::string _func);
  void ClearCB();
  void SetColorForDefaultAnim(eng::Color _color);
  void LateUpdate() override;
  void OnDisable() override;
};

// Places an object for the screen's width: either scales its x by the aspect
// (useAspectScale), or puts it at a screen edge or the centre (m_Anchor).
class xCorrection : public eng::Component, public IScreenCorrection {
  ENG_COMPONENT(xCorrection)
 public:
  eng::Camera* m_Camera = nullptr;  // the main camera when empty
  bool useAspectScale = true;
  bool b_global = true;
  eng::TextAnchor m_Anchor = eng::TextAnchor::MiddleCenter;
  eng::Vec3 m_Offset{};

  // Places the object; run again (the screen changed), it starts from the authored place.
  void Init() override;
  virtual void XposCorrection();
  void XposCorrection2();

 private:
  // Where the scene put the object, taken on the first run. A copy starts afresh.
  struct Authored {
    bool taken = false;
    eng::Vec3 local{};
    Authored() = default;
    Authored(const Authored&) {}
    Authored& operator=(const Authored&) { return *this; }
  } authored_;
};

class Cloud_Mass_Mover : public GameObj_Base {
  ENG_COMPONENT(Cloud_Mass_Mover)
 public:
  std::vector<eng::Transform*> m_Clouds;
  bool b_FromLeft_To_Right = true;
  eng::Vec3 f_move_speed{0.1f, 0, 0};
  float f_X_left = -2.4f, f_X_right = 2.4f;
  // m_Offset.x, .y: shift of the left and right limits from the screen-edge anchors.

  void Init() override;
  void Init_AtStart() override;
  void LateUpdate() override;
};

}  // namespace game

template <> struct eng::FieldTraits<game::C_Animation> {
  static bool Parse(const nlohmann::json& j, game::C_Animation& v, FieldContext& c);
  static void Remap(game::C_Animation& v, const ObjectRemap& m) {
    FieldTraits<std::vector<eng::GameObject*>>::Remap(v.m_Frames, m);
    FieldTraits<std::vector<eng::SpriteRenderer*>>::Remap(v.m_sprRenders, m);
  }
};
