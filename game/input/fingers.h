#pragma once
// Hint fingers: a drawn finger that taps on a spot, slides from one point to
// another or traces a figure, in a loop, until the child does the gesture shown;
// then it calls its sender back by operation name. Fingers_Manager starts the
// right one from a CFingerPrms record.
//
// A finger answers its sender at most once per start, whatever mix of held
// touches and gestures arrives.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"
#include "game/input/touch_input.h"

namespace game {

struct CFingerPrms {
  EFinger _finger = EFinger::none;
  std::vector<eng::Transform*> _points;
  eng::Vec3 _time{0.15f, 0.6f, 0.25f};
  eng::Component* _senderScript = nullptr;
  std::string _function;
};

// Shared by the three kinds: the sender, the delayed answer and the answer guard.
class C_FingerBase : public TouchReceiver {
 public:
  eng::Component* m_sender = nullptr;
  std::string m_function;

 protected:
  // Calls the sender's operation when both are set (a missing one is no error).
  void CallSender();
  // Starts the "held long enough" answer unless one is pending or the hint is
  // answered.
  void StartDelayedAnswer(float seconds);
  eng::Routine IDelayedAnswer(float seconds);
  virtual void Answer() = 0;
  virtual bool Answered() const = 0;
  void Show(bool value);
  // Calls the sender while this finger is shown; a hidden one leaves the input
  // hub instead.
  void CallSenderIfActive();
  // A held touch starts the delayed answer (when a hold time is set); the
  // breaking gesture answers at once.
  void AnswerGesture(const CGesture& gesture, float touchTime, CGesture::EType breakType);
  static constexpr const char* kDelayed = "IDelayedAnswer";
};

// Tapping finger.
class C_Finger : public C_FingerBase {
  ENG_COMPONENT(C_Finger)
 public:
  eng::Transform* m_Parent = nullptr;
  GameObj_Base* m_anim = nullptr;            // frame animation, reset at each start
  eng::GameObject* m_DisableOnStart = nullptr;
  float m_Time = 0.5f;
  float start_Time_Offset = 0.25f;
  bool m_loop = true;
  float f_TouchTime = 0;
  CGesture::EType m_BreakType = CGesture::tap;
  eng::AnimationCurve scaleCurve{{0, 1}, {0.5f, 0.8f}, {1, 1}};
  bool m_toched = false;
  bool m_AutoDisable = true;
  eng::Transform* m_First_Pos = nullptr;
  eng::Transform* m_Second_Pos = nullptr;
  bool b_First = true;
  float f_change_delay = 0;
  int i_DisableCountTarget = 0;
  int i_DisableCount = 0;

  void Init() override;
  void Start_Finger();
  void Start_Finger(eng::Transform* _start_pos, eng::Component* _sender, const std::string& _func,
                    float _disableCounter);
  void Start_Finger_Double(eng::Transform* _first_pos, eng::Transform* _second_pos, float _change_pos_delay,
                           eng::Component* _sender, const std::string& _func);
  void OnGesture(CGesture& gesture) override;
  void OnTapped();

  eng::Routine IPulse(float aTime, float startT);
  eng::Routine IAlternate();

 protected:
  void Answer() override { OnTapped(); }
  bool Answered() const override { return m_toched; }
};

// Sliding finger.
class C_FingerSlide : public C_FingerBase {
  ENG_COMPONENT(C_FingerSlide)
 public:
  eng::Vec3 m_offset{};
  eng::Vec3 m_Time{0.15f, 1, 0.25f};  // wait before, slide time, wait after
  eng::Vec3 startPos{};
  bool m_swiped = false;
  float f_TouchTime = 0;
  CGesture::EType m_BreakType = CGesture::swipe;
  bool m_AutoDisable = true;
  bool m_StartFromCurrentPo = true;
  eng::GameObject* _fingerOff = nullptr;
  eng::GameObject* _fingerOn = nullptr;

  void Start_Finger();
  void Start_Finger(eng::Transform* _start_pos, eng::Transform* _end_pos, float _t0, float _t1, float _t2,
                    eng::Component* _sender, const std::string& _func);
  void OnGesture(CGesture& gesture) override;
  void OnSwiped();

  eng::Routine ISlide();

 protected:
  void Answer() override { OnSwiped(); }
  bool Answered() const override { return m_swiped; }
  void Pressed(bool on);
};

// Tracing finger.
class C_FingerFigure : public C_FingerBase {
  ENG_COMPONENT(C_FingerFigure)
 public:
  bool m_BreakLoop = true;
  float f_TouchTime = 0;
  float f_startTouchTime = 0;  // not used
  CGesture::EType m_BreakType = CGesture::none;
  std::vector<eng::Transform*> m_points;
  float t_TimeMove = 0.5f;
  int _pointNum = 0;
  eng::Vec3 point1{}, point2{};
  eng::GameObject* _fingerOff = nullptr;
  eng::GameObject* _fingerOn = nullptr;
  bool _used = false;

  void Start_Finger();
  void Start_Finger(const std::vector<eng::Transform*>& _points, eng::Component* _sender, const std::string& _func);
  void CalculatePoint();
  void OnGesture(CGesture& gesture) override;
  void OnTapped();

  eng::Routine ISegment(float delay);

 protected:
  void Answer() override { OnTapped(); }
  bool Answered() const override { return _used; }
  void Pressed(bool on);
};

class Fingers_Manager : public GameObj_Base {
  ENG_COMPONENT(Fingers_Manager)
 public:
  static inline Fingers_Manager* insta = nullptr;
  C_Finger* m_Finger_Touch = nullptr;
  C_FingerSlide* m_Finger_Slide = nullptr;
  C_FingerFigure* m_Finger_Figure = nullptr;

  ~Fingers_Manager() override;
  void Init() override;
  void Init_AtStart() override { HideFingers(); }
  void HideFingers();
  // Starts the finger the record names. A record with fewer points than its kind
  // needs (or an empty point) starts nothing.
  void StartFinger(const CFingerPrms& _prm);
};

}  // namespace game

template <> struct eng::FieldTraits<game::CFingerPrms> {
  static bool Parse(const nlohmann::json& j, game::CFingerPrms& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_finger", "_points", "_time", "_senderScript", "_function"}, c) &&
           Member(j, "_finger", v._finger, c) && Member(j, "_points", v._points, c) &&
           Member(j, "_time", v._time, c) && Member(j, "_senderScript", v._senderScript, c) &&
           Member(j, "_function", v._function, c);
  }
};
