#pragma once
// Draggable instruments and the controller that carries them.
//
// Every instrument is a G_Following_Item: it slides in from the side to a rest
// place, can be picked up and dragged, and either works when let go over the right
// target mark or flies back to rest. TouchItemControl is the touch receiver that
// finds the instrument under a finger, carries it (the instrument becomes the
// controller's child) and lets it go.
//
// Fingers are told apart: the finger that caught an instrument owns it until that
// finger lifts. Other fingers neither move nor release it, and a catch by another
// finger while one is held is ignored. When the owning finger disappears without
// its end being seen (the hub was switched off, or the end was lost), the
// controller lets the instrument go on the next frame it is working.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics2d.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/input/fingers.h"
#include "game/input/touch_input.h"
#include "game/motion/visual_toolkit.h"

namespace eng {
class Camera;
class AudioClip;
class SpriteRenderer;
class BoxCollider2D;
}  // namespace eng

namespace game {

class G_Following_Item;

// A spot of a patient or the scene that an instrument works on. It counts as a
// target only while its object carries the tag "Target".
class scr_Target_Marker : public eng::Component {
  ENG_COMPONENT(scr_Target_Marker)
 public:
  eng::SpriteRenderer* m_Render = nullptr;
  std::vector<eng::SpriteRenderer*> m_Renders;
  eng::Collider2D* m_col = nullptr;
  ETarget e_Target = ETarget::none;
  GameObj_Base* m_obj_for_reinit = nullptr;
  GameObj_Base* m_Mark = nullptr;
  ESound a_Sound = ESound::s_None;
};

class TouchItemControl : public TouchReceiver {
  ENG_COMPONENT(TouchItemControl)
 public:
  eng::Camera* m_Camera = nullptr;
  eng::RaycastHit2D hitInfo{};
  eng::LayerMask m_ItemMask = eng::Layers::Bit(eng::Layers::Instruments);
  G_Following_Item* _fol_Item = nullptr;     // under the finger at the last catch
  G_Following_Item* m_follow_Item = nullptr; // the gesture instrument
  eng::Transform* m_follow_Target = nullptr; // the held instrument's transform
  int i_hold_finger = -1;                    // finger that owns the held instrument
  double d_blocked_until = -1;               // game time before which nothing is taken

  // A frightened patient keeps the instrument from being grabbed for a moment. The
  // controller stays registered with the touch hub meanwhile; the block runs out by
  // itself on the game clock.
  void BlockTaking(float seconds);
  bool TakingBlocked() const;

  void Init() override;
  void Initilization() override;
  void OnGesture(CGesture& gesture) override;
  // Takes the instrument under the finger. Where instruments lie close together (the
  // copies on a tray) their colliders may overlap: the takeable one whose collider
  // centre is nearest the finger is taken, the front one among equals.
  void ItemCatch(eng::Vec2 _point, int _finger = -1);
  void ItemFree();
  // Lets a held instrument go when its finger is gone or it was taken away.
  void LateUpdate() override;

  bool holding() const { return m_follow_Target != nullptr; }

  eng::Routine IItemOffset(G_Following_Item* _item);
  eng::Routine IItemBackScale(G_Following_Item* _item);

 private:
  void MoveTo(eng::Vec2 screen);
  // Of the hits under `at`, the one the finger means (see ItemCatch).
  const eng::RaycastHit2D& PickCatchHit(eng::Vec2 at) const;

  std::vector<eng::RaycastHit2D> m_catch_hits;  // kept between catches (no allocation)
};

class G_Following_Item : public GameObj_Base, public IInstrumentItem {
  ENG_COMPONENT(G_Following_Item)
 public:
  EInstrument e_Instrument = EInstrument::none;
  eng::Vec3 m_ItemOffset{-0.1f, 0.05f, -2};
  eng::Vec3 m_Item_ScaleOffset{};
  std::vector<CFingerPrms> m_Help_Fingers;
  std::vector<SinColorBlinker*> m_Help_Blinker;  // blinking marks on the patient
  bool b_ignore_target = false;
  ESound a_Take_Sound = ESound::s_Take;
  ESound a_ReturnToResp = ESound::s_to_Resp;
  eng::AudioClip* a_Work_Sound = nullptr;
  ESound e_Work_Sound = ESound::s_None;
  eng::Vec3 m_Spawn_Point{};
  bool b_Follow_to_resp = true;
  bool b_followed = false;
  eng::Vec3 m_Resp_Point{};
  float f_follow_ToResp_speed = 0.35f;
  eng::Vec3 v_default_scale{1, 1, 1};
  bool b_Follow_rotation = false;
  eng::Quat q_StartRotation{};
  eng::Vec2 v_move_pre_delay{0.25f, 0.25f};
  float f_move_speed = 0.75f;
  eng::Collider2D* m_col = nullptr;
  bool b_mayTaken = false;
  bool b_OnGesture = false;
  bool b_OnScreen = false;
  // The target marks' layers: never the instrument's own (it lies under the point
  // it tests while it is held).
  eng::LayerMask m_RayMask = eng::Layers::Bit(eng::Layers::Target1) | eng::Layers::Bit(eng::Layers::Target2) |
                             eng::Layers::Bit(eng::Layers::Target3);
  eng::RaycastHit2D hitInfo{};
  scr_Target_Marker* m_target = nullptr;
  ETarget e_NeedTarget = ETarget::none;
  eng::Transform* m_desc_parent = nullptr;
  int i_Need_Jobs_Counter = 0;
  bool b_OpenMouth = false;
  bool b_WideOpenMouth = false;
  eng::Vec3 v_init_pos{};

  // Routine of the controller scaling this instrument back (stopped on a new catch).
  eng::RoutineHandle backScaleRoutine{};

  void Init() override;
  void Init_AtStart() override;
  virtual void InitPoints(float _right_x, float _left_x);
  void HelpBlinker(bool _taken) override {}
  virtual void HelpBlinkerSet(bool value, bool _enable_disable);
  void Activate() override;
  void DeActivate() override;
  virtual void Taken();
  virtual void ItemControllerTouched() {}
  virtual void ItemFree();
  virtual void On_Resp();
  void Item_Move_On_Screen() override;
  void Item_Move_Off_Screen() override;
  virtual void On_Screen();
  virtual void Off_Screen();
  virtual bool Verify(eng::Vec3 _ver_Point);
  virtual bool Verify(eng::Vec3 _ver_Point, uint32_t _mask, ETarget _target);
  virtual void On_Target_Position() {}
  virtual void OnGesture(CGesture& gesture) {}
  virtual void OnGestureRaw(CGesture& gesture) {}
  void Work(bool value) override {}
  virtual void WorkSetup(int count) { i_Need_Jobs_Counter = count; }
  virtual void WorkChange(float count) {}
  virtual void WorkSetup(bool value) {}
  virtual void WorkComplite() { --i_Need_Jobs_Counter; }
  void ChildFollowers(const CInstrumentAnimal& _instrument) override {}

  void EnableCollider(bool value) override;
  void DefaultParent();
  void NewRespPoint(eng::Vec3 _tpos) override { m_Resp_Point = _tpos; }
  eng::Routine I_Item_Move_To_Target_Position(eng::Vec3 _pos2, float _timeMove, eng::Quat _rotation,
                                              eng::Vec3 _targetScale);
  // Starts the move to a target as a routine of this instrument.
  void Item_Move_To_Target_Position(eng::Vec3 _pos2, float _timeMove, eng::Quat _rotation, eng::Vec3 _targetScale);

  eng::Routine I_Item_Move_On_Screen();
  eng::Routine I_Item_Move_Off_Screen();
  eng::Routine I_FollowToRespPoint();

  // IInstrumentItem
  EInstrument Kind() const override { return e_Instrument; }
  eng::Vec3 Position() const override;
  void SetHelpBlinkers(const std::vector<SinColorBlinker*>& marks) override { m_Help_Blinker = marks; }
  void SetTakeable(bool value) override { b_mayTaken = value; }

  // Whether one of the automatic moves (slides, flight back, move to a target) runs.
  bool moving() const;

  // The screen's right edge moved from x `oldRight` to `newRight` (a window resized, a
  // device turned): an instrument whose rest and entry places are kept against that
  // edge takes its new places, and one resting at its rest place moves with it.
  // Places of another kind (a shelf, a tray slot) are left alone.
  virtual void Relayout(float oldRight, float newRight);

 protected:
  void StopMoves();
  // Moves the rest and entry places from where the old edge put them to where the new
  // one does (each only when it is where the old edge put it); returns how far an
  // instrument resting at its rest place was moved along x (0 when it was not there).
  float ShiftToEdge(float oldResp, float newResp, float oldSpawn, float newSpawn);
};

// A decoration that answers a touch with a shake, a scale pulse, a bounce and a
// sound, then ignores touches for f_TimeColliderOff seconds.
class Touch_Item : public GameObj_Base {
  ENG_COMPONENT(Touch_Item)
 public:
  bool b_Flower = false;
  eng::BoxCollider2D* m_Collider = nullptr;
  float f_TimeColliderOff = 1;
  eng::AnimationCurve m_curve_scale;
  eng::AnimationCurve m_curve_X;  // lifts y
  eng::Transform* m_Shadow = nullptr;
  GameObj_Base* m_Shaker = nullptr;  // "Play" by name
  bool b_Shake = true, b_Scale = true, b_Jump = true;
  eng::Vec3 v_pos_default{};
  ESound a_Touch_Sound = ESound::s_None;

  void Init() override;
  void Init_AtStart() override;
  void Touched() override;

  eng::Routine IScale();
  eng::Routine IJump();
  eng::Routine IColliderOff();

 private:
  eng::Vec3 scaleStart_{1, 1, 1};
  bool scaling_ = false;
};

}  // namespace game
