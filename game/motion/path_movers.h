#pragma once
// Components that move scene objects by writing their transform every frame:
//  - MoverDirector walks an object (a patient, a car, an instrument part) along a
//    list of legs, setting the animation, facing, scale and footsteps of each leg
//    and reporting the start and end of legs to its master;
//  - MovePointToPoint moves an object once between two points, optionally with a
//    curve added to x or y, holds it there for two frames against animation and
//    reports its arrival;
//  - Local_move sways an object around its resting place along a sine.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace game {

class Game_Manager;

// One leg of a director's path.
struct CPoitsForMover {
  std::string _descript;             // for the scene author; not read
  eng::Transform* _point1 = nullptr;  // start of the leg (read every frame)
  eng::Transform* _point2 = nullptr;  // end of the leg (read every frame)
  bool _animalscaleKoef = true;      // multiply the leg's scale by f_Scale_mult
  eng::Vec2 _scale{1, 1};            // x: scale at the start; y: at the end
  bool _rotate = false;              // also turn from point 1's rotation to point 2's
  float _delay = 0;                  // seconds before the leg moves
  float _moveTime = 0;               // seconds of travel
  EAnim _animation = EAnim::none;
};

class MoverDirector : public GameObj_Base {
  ENG_COMPONENT(MoverDirector)
 public:
  GameObj_Base* m_master_animal = nullptr;  // gets the leg callbacks; may be empty
  float f_Scale_mult = 1;
  std::vector<CPoitsForMover> m_Points;
  eng::Animator* m_Animator = nullptr;
  eng::Transform* m_BodyTr = nullptr;  // mirrored to face the travel direction
  eng::GameObject* m_Shadow = nullptr;
  int i_cur_point = 0;
  int i_end_point = 0;
  bool b_need_scale = false;
  EAnim a_last_anim = EAnim::none;
  GameObj_Base* m_GameObj = nullptr;  // told Complite() when a run ends
  float tNew = 0;                     // start progress of the next leg
  bool b_seat = false;
  ESound a_Steps_Sound = ESound::s_None;
  int i_Steps = -1;

  void Init() override;
  using GameObj_Base::Spawn;
  void Spawn() override;  // all legs
  // x: first leg, y: last leg; -1 means the first / the last leg of m_Points.
  void Spawn(Vec2i _start_end_points);
  void Play();
  void Play(Vec2i _start_end_points);
  // Ends the walk anywhere, without reports; the footsteps channel is given back.
  void Stop();
  void SetTime(float value) { tNew = value; }
  // A walker hidden mid-walk gives back its footsteps channel too.
  void OnDisable() override;

  eng::Routine IMove();

  // Steps of a leg (public for the components that drive a director).
  void SetAnimation();
  void SetDirection();
  void SetScale();
  void VerifyEnd();

 private:
  // Resolves a leg pair into [first, last]; false (logged) when the pair names no
  // legs of m_Points.
  bool ResolveLegs(Vec2i pts, int& first, int& last) const;
  bool Begin(Vec2i pts);
  void StartLeg();
  const CPoitsForMover* Leg() const;
  eng::Component* MasterCollider() const;
  void StopSteps();
};

class MovePointToPoint : public GameObj_Base {
  ENG_COMPONENT(MovePointToPoint)
 public:
  eng::Transform* m_Point1 = nullptr;
  eng::Transform* m_Point2 = nullptr;
  eng::Vec3 tPos{};
  bool b_nearestZ = false;
  float f_nearestZ = 0;
  float f_move_time = 1;
  bool b_use_X_curve = false;
  eng::AnimationCurve m_CurveX;
  float f_curveX_koef = 0.1f;
  bool b_use_Y_curve = false;
  eng::AnimationCurve m_CurveY;
  float f_curveY_koef = 0.1f;
  GameObj_Base* m_script_at_end = nullptr;
  Game_Manager* m_manager_at_end = nullptr;
  float t = 0;
  bool b_AutoDisable = false;
  ESound a_EndSound = ESound::s_None;
  // m_Offset.x: wait before a run 1 -> 2; m_Offset.y: before a run 2 -> 1.
  // m_enabled: the object is held at tPos.

  void Init() override;
  void Init_AtStart() override;
  void Play(eng::Transform* _point1, eng::Transform* _point2, bool _from1, float _time, bool _useX);
  void Play(eng::Transform* _point1, eng::Transform* _point2, bool _from1, bool _useX);
  void Play(bool from1to2, bool _useX);
  void PlayY(bool from1to2, bool _useY);
  void Stop();
  void LateUpdate() override;
  void OnDisable() override;

  eng::Routine I_Move(bool from1to2);
  // Whether a run (waiting, moving or holding) is going.
  bool Running() const;

 private:
  void Start(bool from1to2);
  eng::Routine IHold(unsigned run);
  unsigned run_ = 0;  // grows with every run, so a stale run never touches a newer one
};

class Local_move : public GameObj_Base {
  ENG_COMPONENT(Local_move)
 public:
  bool b_Autostart = false;
  bool b_Random = false;
  eng::Vec3 _start_pos{};
  float _angle = 0;       // radians
  eng::Vec3 _Ampl{};      // x and y used
  float _Speed = 1;       // radians per second

  void Init() override;
  void Init_AtStart() override;
  void Play();
  void Stop();
  void RandomAnglePosition(float _ang);
  void LateUpdate() override;
};

}  // namespace game

template <> struct eng::FieldTraits<game::CPoitsForMover> {
  static bool Parse(const nlohmann::json& j, game::CPoitsForMover& v, FieldContext& c);
  static void Remap(game::CPoitsForMover& v, const ObjectRemap& m) {
    FieldTraits<eng::Transform*>::Remap(v._point1, m);
    FieldTraits<eng::Transform*>::Remap(v._point2, m);
  }
};
