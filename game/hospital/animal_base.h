#pragma once
// The animal patients (and the doctor): a character object with an animator, a
// touch collider and a path mover. A patient walks along the legs of its mover and
// reports each leg and its final animation to the area in play, carries its
// treatment plan, shows damage sprites that fade as it is cured, picks at every
// appearance which of its candidate marks the instruments aim at, and takes fright
// when an instrument arrives. The doctor also answers the ambulance phone.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/framework/registries.h"

namespace game {

class MoverDirector;
class item_default_placer;
class SinColorBlinker;
class TimeScale;

// An index into a list of n entries drawn the game's way: the uniform value in
// [0, 1] times (n - 1), rounded to the nearest integer with ties to even, so the
// first and last entries are half as likely as the others. 0 for n <= 1.
int RandomIndex(int n);

class Animal_base : public GameObj_Base, public IPatient {
  ENG_COMPONENT(Animal_base)
 public:
  EAnimal m_Animal = EAnimal::none;
  int i_reception_place = 0;                        // waiting-room seat group (1, 2 or 3)
  eng::Collider2D* m_Collider = nullptr;            // off while walking
  MoverDirector* m_MoverDirector = nullptr;
  std::vector<CInstrumentAnimal> m_Instrument_order;  // the treatment plan, in order
  bool b_CloseMouthItemFree = true;
  std::vector<eng::SpriteRenderer*> m_Damages;      // wounds, dirt: shown at spawn, faded by cures
  SinColorBlinker* m_Mouth_for_Candy = nullptr;
  int i_Aid_count = 1;                              // cures that clear all damage
  int i_Aid_count_current = 0;
  bool b_Synhronize_Helps = false;                  // sets 2 and 3 reuse the picks of set 1
  // Mark sets: x = plan step that receives the marks, y = marks to pick, z = 0 hides
  // the picked marks (other values show them).
  eng::Vec3 v_Instrument_help1{};
  ELayer m_Layer1 = ELayer::Target1;
  std::vector<SinColorBlinker*> m_Helpers1;
  eng::Vec3 v_Instrument_help2{};
  ELayer m_Layer2 = ELayer::Target1;
  std::vector<SinColorBlinker*> m_Helpers2;
  eng::Vec3 v_Instrument_help3{};
  ELayer m_Layer3 = ELayer::Target1;
  std::vector<SinColorBlinker*> m_Helpers3;
  std::vector<SinColorBlinker*> m_temp_helpers;     // working list of candidates
  std::vector<int> m_temp_int;                      // the index sequence drawn for set 1
  std::vector<item_default_placer*> m_items_default;  // props put back at every spawn
  SinColorBlinker* m_pointer_blinker = nullptr;     // optional pointer mark over the damage
  TimeScale* m_pointer_scaler = nullptr;
  eng::AudioClip* m_SeatInChar_sound = nullptr;
  std::vector<eng::AudioClip*> m_Fear_sound;
  eng::AudioClip* m_Laught_sound = nullptr;
  eng::AudioClip* m_Yammy_sound = nullptr;
  bool b_ScaredAnimOne = true;

  static constexpr float kScaredBlockSeconds = 0.75f;

  // Back under its home parent, collider off, mover stopped, hidden.
  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  // Shows the patient and walks legs (first, last) of its mover; the pair
  // Global::v_non_move_points shows it where it stands, without walking. Damage
  // comes back at full strength, props go back to their places and the target
  // marks are picked afresh.
  void Spawn(Vec2i _points) override;
  // The same from a spawn point: re-parented under it at local zero first.
  void Spawn(eng::Transform* _spawnPoint, Vec2i _points) override;
  void Touched() override;
  void StartPoint(int _value) override;
  void ComplitePoint(int _value) override;
  void CompliteAnimation(EAnim _animation) override;

  // Every damage sprite at full alpha, shown or hidden; the pointer mark blinks and
  // pulses while damage shows, and only when the plan has an X-ray step to find it.
  void DamagesSet(bool value);
  // The X-ray pointer mark shown blinking and pulsing, or stopped and hidden (its
  // X-ray job is done, or there is none).
  void ShowPointer(bool value);
  // The plan holds an X-ray machine step (the bone X-ray or the mouth X-ray).
  bool PlanHasXray() const;
  // One treatment job of the patient is done: the damage fades by one share.
  void Cured();
  // Fright at an arriving instrument: a fright sound and animation, and the
  // instrument cannot be grabbed for kScaredBlockSeconds.
  void Scared();
  eng::AudioClip* GetFearSound();
  // Picks the marks of one set for plan step x (see the class comment).
  void SetHelper(const std::vector<SinColorBlinker*>& _mass, eng::Vec3 _instrument, ELayer _layer, bool _synhro);

  // IPatient
  EAnimal PatientKind() const override { return m_Animal; }

 protected:
  // What a spawn prepares beside the walk (damage, props, target marks).
  virtual void PrepareSpawn();
};

class Animal_Doctor : public Animal_base {
  ENG_COMPONENT(Animal_Doctor)
 public:
  float f_PhoneTalkDelay = 2;
  Vec2i v_AfterPhoneMovePoints{};  // first and last leg of the walk after the call

  // Answers the ambulance phone: talks, then walks out.
  void PhoneCall();
  eng::Routine IPhoneCall();
};

}  // namespace game
