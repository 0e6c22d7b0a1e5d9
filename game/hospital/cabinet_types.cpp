/*
 * Enters the cabinet's three component classes in the engine's type registry, each under a string
 * name with its base class and the fields and methods that can be reached by that name. The plan
 * checks are registered in the same call.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "game/hospital/cabinet_manager.h"
#include "game/hospital/plan_checks.h"
#include "game/instruments/props.h"
#include "game/instruments/types.h"

namespace game {

// The cabinet's component classes (called from the hospital's registration).
void RegisterCabinetTypes() {
  using eng::Types;
  // Links and the dust range are listed; the counters, the free bottles and the bottle positions
  // are worked out at run time and stay out of the registry.
  Types::Add<Cabinet_Dust_manager>("Cabinet_Dust_manager")
      .inherits<GameObj_Base>()
      .field("m_Dusts", &Cabinet_Dust_manager::m_Dusts)
      .field("v_Dust_Counts", &Cabinet_Dust_manager::v_Dust_Counts)
      .field("m_Mixtures", &Cabinet_Dust_manager::m_Mixtures)
      .field("m_Cloth", &Cabinet_Dust_manager::m_Cloth)
      .field("m_Cabinet_manager", &Cabinet_Dust_manager::m_Cabinet_manager);
  // Complite is overloaded through the class's using declaration, so a plain member pointer would
  // be ambiguous; the lambda picks the version without arguments.
  Types::Add<Locker_cabinet>("Locker_cabinet")
      .inherits<GameObj_Base>()
      .field("m_mover", &Locker_cabinet::m_mover)
      .field("m_Bottles", &Locker_cabinet::m_Bottles)
      .field("m_Glass_movers", &Locker_cabinet::m_Glass_movers)
      .method("Touched", [](Locker_cabinet& l) { l.Touched(); })
      .method("Complite", [](Locker_cabinet& l) { l.Complite(); });
  // The fade overlay calls its steps by these strings, so a renamed method must keep its string
  // here or change it at the caller too. The plan position and the patient kinds are left out,
  // being state of a running visit.
  Types::Add<Cabinet_manager>("Cabinet_manager")
      .inherits<Game_Manager>()
      .field("m_Panels", &Cabinet_manager::m_Panels)
      .field("m_Pacient_Points", &Cabinet_manager::m_Pacient_Points)
      .field("m_Pacient_Big_Point", &Cabinet_manager::m_Pacient_Big_Point)
      .field("m_Chair_far", &Cabinet_manager::m_Chair_far)
      .field("m_Chair_near", &Cabinet_manager::m_Chair_near)
      .field("m_Dust_manager", &Cabinet_manager::m_Dust_manager)
      .field("m_Locker", &Cabinet_manager::m_Locker)
      .field("m_Cabinet_Back", &Cabinet_manager::m_Cabinet_Back)
      .field("m_Lens_Back", &Cabinet_manager::m_Lens_Back)
      .field("m_Chair_Mover", &Cabinet_manager::m_Chair_Mover)
      .field("a_Chair_sound", &Cabinet_manager::a_Chair_sound)
      .field("m_Help_Fingers", &Cabinet_manager::m_Help_Fingers)
      .field("v_Closeup_Square_Shift", &Cabinet_manager::v_Closeup_Square_Shift)
      .field("f_Closeup_Square_Scale", &Cabinet_manager::f_Closeup_Square_Scale)
      .method("StartGame", [](Cabinet_manager& c) { c.StartGame(); })
      .method("BackButton", [](Cabinet_manager& c) { c.BackButton(); })
      .method("NextItem", &Cabinet_manager::NextItem)
      .method("MiddleFadeFarToNear", &Cabinet_manager::MiddleFadeFarToNear)
      .method("AfterFadeFarToNearComplite", &Cabinet_manager::AfterFadeFarToNearComplite)
      .method("FadeToLensFade", &Cabinet_manager::FadeToLensFade)
      .method("FadeToLensAfterFade", &Cabinet_manager::FadeToLensAfterFade)
      .method("LensToFade", &Cabinet_manager::LensToFade)
      .method("FadeLensAfterFade2", &Cabinet_manager::FadeLensAfterFade2)
      .method("Cleaning", &Cabinet_manager::Cleaning)
      .method("AfterFade_2", &Cabinet_manager::AfterFade_2)
      .method("RenamePanels", &Cabinet_manager::RenamePanels);
  // Registered along with the types, so one call from the hospital's registration brings in both.
  RegisterPlanChecks();
}

}  // namespace game
