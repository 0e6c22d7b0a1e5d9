#pragma once
// The doctor's cabinet: one patient from the waiting room walks in and sits, the
// view zooms to the close-up, and the patient's treatment plan is handed out one
// step at a time: the step's instrument (or the tray with it) comes on screen, its
// job is counted down, it leaves, and the next step follows. The lens step shows a
// separate eye close-up. The candy ends the cure with laughter and fireworks; then
// the child goes back to the waiting room, or, when the cabinet's dust budget is
// used up, tidies the cabinet first: dust to wipe, then the locker's bottles to put
// back on the shelf.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/framework/game_manager.h"
#include "game/framework/registries.h"
#include "game/motion/path_movers.h"
#include "game/ui/sliding_buttons.h"

namespace eng {
class AudioClip;
}

namespace game {

class Animal_base;
class G_Following_Item;
class item_Mark;
class Cabinet_manager;

// The dust marks of the cabinet and the medicine bottles of its shelf.
class Cabinet_Dust_manager : public GameObj_Base {
  ENG_COMPONENT(Cabinet_Dust_manager)
 public:
  std::vector<item_Mark*> m_Dusts;
  eng::Vec2 v_Dust_Counts{1, 2};
  std::vector<G_Following_Item*> m_Mixtures;
  // The cloth of the tidy-up; it becomes the registry's WashCloth_2 unless the registry
  // lists its own.
  G_Following_Item* m_Cloth = nullptr;
  std::vector<G_Following_Item*> m_free_mixtures;
  std::vector<eng::Vec3> m_mixtures_pos;
  std::vector<eng::Vec3> m_mixtures_help_pos;
  int i_dust_count = 0;
  int i_need_dusts = 0;
  Cabinet_manager* m_Cabinet_manager = nullptr;

  // The shelf's bottles become the instrument registry's potion bottles (the locker's
  // tray carries them) unless the registry lists its own.
  void Init() override;
  // A fresh shelf: no dust, every bottle shown in a new random order, the whole
  // dust budget.
  void FirstInit();
  void RandomizeMixtureBottles();
  // Draws the dust of this cure from the budget.
  int NeededDust();
  void PlaceDust();
  void RemoveMixtures(int count);
};

// The medicine locker that comes in at the tidy-up with the bottles.
class Locker_cabinet : public GameObj_Base {
  ENG_COMPONENT(Locker_cabinet)
 public:
  MoverDirector* m_mover = nullptr;  // leg 0 comes in, leg 1 goes out
  eng::Vec3 default_pos{};
  eng::Vec3 default_scale{1, 1, 1};
  bool b_Ready = false;
  CInstrumentAnimal m_Bottles;
  std::vector<MovePointToPoint*> m_Glass_movers;

  void Init() override;
  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  void Spawn() override;
  void Touched() override;
  using GameObj_Base::Complite;
  void Complite() override;

  eng::Routine IDoorsOpened(float wait);
  eng::Routine IDoorsClosed(float wait);
  eng::Routine IBack();

 private:
  float DoorTime() const;
};

class Cabinet_manager : public Game_Manager {
  ENG_COMPONENT(Cabinet_manager)
 public:
  std::vector<CPanelForAnimal> m_Panels;
  // The plan being handed out: the big patient's own plan (the marks drawn at its
  // spawn are the ones the instruments see), none outside a visit.
  std::vector<CInstrumentAnimal>* e_Current_InstrumentAnimal = nullptr;
  int i_current_item = 0;
  int i_choosed_item = -1;
  std::vector<CPoitsForMover> m_Pacient_Points;
  std::vector<CPoitsForMover> m_Pacient_Big_Point;
  EAnimal e_small_animal = EAnimal::none;
  EAnimal e_big_animal = EAnimal::none;
  eng::GameObject* m_Chair_far = nullptr;
  eng::GameObject* m_Chair_near = nullptr;
  Cabinet_Dust_manager* m_Dust_manager = nullptr;
  int i_need_dust = 0;
  Locker_cabinet* m_Locker = nullptr;
  eng::GameObject* m_Cabinet_Back = nullptr;
  eng::Vec3 v_animal_def_point{};
  eng::GameObject* m_Lens_Back = nullptr;
  MovePointToPoint* m_Chair_Mover = nullptr;
  eng::AudioClip* a_Chair_sound = nullptr;
  bool b_set_in_chair = false;
  std::vector<CFingerPrms> m_Help_Fingers;  // [0]: the hint on the seated patient
  // The close-up is laid out for a wide (16:9) screen. On a 4:3 screen its seat moves
  // by v_Closeup_Square_Shift and the patient and the near chair are drawn
  // f_Closeup_Square_Scale times as big, so that the tray at the right edge leaves
  // them uncovered; between the two shapes both are blended, and wider screens keep
  // the close-up as laid out.
  eng::Vec2 v_Closeup_Square_Shift{0, 0};
  float f_Closeup_Square_Scale = 1;

  void Init() override;
  void Init_AtStart() override;
  void ActivateControl() override;
  void StartGame() override;
  void JobComplited(const std::string& _jobName) override;
  void BackButton() override;
  void DisableManager() override;
  void Item_On_Screen() override;
  void Item_On_Resp() override;
  void Item_Off_Screen() override;
  void CompliteMoveAnimation(EAnimal _animal, EAnim _animation) override;

  // Fade steps, called by name by the fade overlay.
  void MiddleFadeFarToNear();
  void AfterFadeFarToNearComplite();
  void FadeToLensFade();
  void FadeToLensAfterFade();
  void LensToFade();
  void FadeLensAfterFade2();
  void Cleaning();
  void AfterFade_2();

  void NextItem();
  void FadeToLens();
  void LensToBack();
  void Animal_Fully_Cured();
  void SmallToBigAnimal();
  void BigToSmallAnimal();
  // Authoring: names every panel by its kind.
  void RenamePanels();

  static EAnimal SmallToBig(EAnimal small);
  static EAnimal BigToSmall(EAnimal big);
  static bool IsLensKind(EAnimal big);
  static bool IsCandy(EInstrument kind);
  // Why a plan step cannot be played in this scene (empty when it can).
  std::string StepProblem(const CInstrumentAnimal& step, EAnimal big) const;

  // How far this screen is from the wide layout: 0 at 16:9 and wider, 1 at 4:3 and
  // narrower, in between by the screen's shape.
  static float NarrowScreenBlend();
  // Places the close-up's seat and near chair for this screen and returns the scale
  // of the patient in it.
  float FitCloseup();
  // The screen changed shape: the close-up (seat, near chair, patient and its size,
  // or its saved place during the eye close-up) is fitted to it again.
  void Relayout();

  const CInstrumentAnimal* Step(int index) const;
  int PlanSize() const;

  eng::Routine IStartGame();
  eng::Routine IZoom();
  eng::Routine ISeatHint();
  eng::Routine IDelayedInstrument();
  eng::Routine ICured();
  eng::Routine ICleaning();
  eng::Routine IChairOff();
  eng::Routine IChairOn();

 private:
  Animal_base* Patient(EAnimal kind) const;
  void Fade(float alpha, const char* then);
  void Block(bool value);
  void InitController();
  void Laugh(EAnimal kind);
  void ChairSound();
  bool b_started_ = false;
  // The close-up's seat and near chair as laid out (taken at Init).
  eng::Transform* seat_ = nullptr;
  eng::Vec3 seat_at_{};
  eng::Vec3 chair_at_{};
  eng::Vec3 chair_scale_{1, 1, 1};
  float closeup_scale_ = 1;  // the patient's scale in the close-up as last fitted
  bool in_closeup_ = false;  // the big patient is in the chair (until the tidy-up)
};

}  // namespace game
