#pragma once
// The instruments that work while they are held on a mark: the child keeps the
// instrument's working point (nozzle, drop tip, brush head) on a mark of the patient
// and the work runs; lifting the finger or moving off the mark pauses it and keeps
// the progress. item_Spray tells the whole life cycle; its family changes what the
// work does to the mark:
//  - item_Spray, the spray bottle: sprays the mark for f_JobTime seconds; with
//    b_ForBints it turns the mark's sprites (a bandage) towards c_BintColor;
//  - item_Ear_Drops: the bottle tilts over the ear (or nose) and drips;
//  - item_Eye_drops: drips into both eyes, each eye's mark fading as it is treated;
//  - item_Eye_Handkerchief: wipes both eyes, the tissue greying with use;
//  - item_toothBrush: brushes each dirty tooth clean;
//  - item_shpatel: the tongue depressor presses the tongue until the throat shows;
//  - item_Spray_Angina: the throat spray, alike but on its own base.
// The job is reported when the instrument is back at its rest place on the tray.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "game/input/following_item.h"
#include "game/instruments/props.h"

namespace game {

class Obj_Shaker;
class SinColorBlinker;

// Gives the marks an instrument works on its own look (a dirty tooth, a hole in a tooth,
// a sore throat) when it is prepared; without a sprite the marks keep the ring.
void MarksLook(const std::vector<SinColorBlinker*>& marks, const eng::SpriteRef& look);

class item_Spray : public G_Following_Item {
  ENG_COMPONENT(item_Spray)
 public:
  eng::Transform* m_VerifyPoint = nullptr;  // tested against the marks
  eng::ParticleSystem* m_PS = nullptr;      // mist, drops or foam while working
  bool b_verify = false;                    // on a mark in the previous frame
  float f_JobTime = 3;
  float f_job_current = 0;
  std::string m_job_name = "none";
  eng::SpriteRef m_Mark_Sprite;  // the look of its marks (see MarksLook)
  bool b_job_complited = false;
  bool b_ForBints = false;
  std::vector<CRenderColor> m_target_renders;
  eng::Color c_BintColor{0.55f, 0.8f, 1, 1};

  void DeActivate() override;
  void Taken() override;
  void LateUpdate() override;
  void Work(bool value) override;
  using G_Following_Item::WorkSetup;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;

  // With _load the saved colours go onto the current mark's sprites, otherwise the
  // mark's sprite colours are saved. Entry i pairs with sprite i; the smaller of the
  // two counts bounds the walk.
  virtual void CurrentTargetColorBint(bool _load);
  virtual void LateStepAdd() {}
  virtual void WorkSetupAdd(bool value) {}

  // The job named by the instrument kind ("none" for kinds without one).
  static std::string JobFor(EInstrument kind);
  // Whether the work point is on a matching mark now.
  bool VerifyPoint();
  float Progress() const { return f_JobTime > 0 ? eng::mathf::Clamp01(f_job_current / f_JobTime) : 1.0f; }

 protected:
  // The prepare steps of the spray itself (the base's DeActivate included).
  void SprayPrepare();
  // Stops the work's particles and the loop channel.
  void StopWork();
  // Saves the colour of every help mark's sprite.
  void SaveMarkColours();
  void MarksBlink(bool value);
  // The release of the spray: flags, blinking, loop, particles, colours, flight back
  // and the patient's mouth.
  void SprayRelease(bool stopBlink);
  // The target mark's object is still there to work on.
  bool TargetActive() const;
};

// Drops tilted over an ear (nose drops are ear drops on the nose marks).
class item_Ear_Drops : public item_Spray {
  ENG_COMPONENT(item_Ear_Drops)
 public:
  eng::Transform* m_Pivot = nullptr;
  eng::Vec2 v_Pivot_angles{0, 35};  // x: at rest; y: tilted over the mark
  float f_Time_Rotate = 0.25f;

  void DeActivate() override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;

  eng::Routine ITilt(bool value);

 private:
  void StartTilt(bool value);
  bool tilted_ = false;  // the last tilt went to the mark
};

// Drops for both eyes: each eye's mark fades as it is dripped on.
class item_Eye_drops : public item_Spray {
  ENG_COMPONENT(item_Eye_drops)
 public:
  eng::Transform* m_Pivot = nullptr;
  eng::Vec2 v_Pivot_angles{0, 35};
  float f_Time_Rotate = 0.25f;
  eng::Color _col = eng::Color::White();

  void DeActivate() override;
  void Taken() override;
  void Work(bool value) override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine ITilt(bool value);

 private:
  void StartTilt(bool value);
  bool tilted_ = false;
};

// The eyes an eye instrument treats: both, or the one a patient seen from the side
// shows (the step's marks tell).
int EyesToTreat(const std::vector<SinColorBlinker*>& marks);

// A tissue for both eyes: it greys as it wipes.
class item_Eye_Handkerchief : public item_Spray {
  ENG_COMPONENT(item_Eye_Handkerchief)
 public:
  eng::SpriteRenderer* m_Render = nullptr;
  Obj_Shaker* m_Shaker = nullptr;
  eng::Vec3 v_Body_tr_angles{0, 90, 0.1f};
  eng::Color m_Used_Color{0.5f, 0.5f, 0.5f, 1};
  eng::Color _col = eng::Color::White();

  void DeActivate() override;
  void Activate() override;
  void Taken() override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;

 private:
  int i_eyes_ = 2;
};

// A toothbrush: each dirty tooth is brushed clean.
class item_toothBrush : public item_Spray {
  ENG_COMPONENT(item_toothBrush)
 public:
  Obj_Shaker* m_Shaker = nullptr;
  eng::Vec3 v_Body_tr_angles{0, 90, 0.1f};  // x: rest angle; y: working angle; z: seconds
  eng::GameObject* m_Brush_idle = nullptr;
  eng::GameObject* m_Brush_work = nullptr;

  void DeActivate() override;
  void Taken() override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;

  // As CurrentTargetColorBint, for the saved entry of the mark's own sprite only.
  void CurrentTargetColor(bool _load);
  eng::Routine IRotate(bool value);

 protected:
  eng::Transform* Body() const;
  void StartRotate(bool value);
  void BrushShown(bool working);
  // Fades the mark's sprites by x of work; true when the mark is clean.
  virtual bool Fade(float x);
  // A finished instrument goes back onto its tray and reports, once; an unfinished
  // one can be taken again.
  void Finish(const std::string& job);
};

// The tongue depressor: pressed on the tongue until the throat shows.
class item_shpatel : public item_toothBrush {
  ENG_COMPONENT(item_shpatel)
 public:
  void Taken() override;
  void WorkSetup(bool value) override;
  void ItemFree() override;
  void On_Resp() override;

 protected:
  bool Fade(float x) override;
};

// The throat spray: each sore spot fades as it is sprayed.
class item_Spray_Angina : public G_Following_Item {
  ENG_COMPONENT(item_Spray_Angina)
 public:
  eng::Transform* m_VerifyPoint = nullptr;
  eng::ParticleSystem* m_PS = nullptr;
  bool b_verify = false;
  float f_JobTime = 3;
  float f_job_current = 0;
  std::string m_job_name = "none";
  eng::SpriteRef m_Mark_Sprite;  // the look of its marks (see MarksLook)
  bool b_job_complited = false;

  void DeActivate() override;
  void Taken() override;
  void LateUpdate() override;
  void Work(bool value) override;
  using G_Following_Item::WorkSetup;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;
  virtual void LateStepAdd() {}
  virtual void WorkSetupAdd(bool value) {}
};

}  // namespace game
