/*
 * Describes the instruments that work while held to the type registry, giving each a name, a base
 * type and the fields and methods reachable by name. The drops, the eye handkerchief and the
 * toothbrush build on item_Spray and list only what they add. The others start from
 * G_Following_Item, apart from subItem_fill, which is a plain GameObj_Base. One call to the
 * function makes all the entries and registers the content checks as well.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "game/instruments/held_checks.h"
#include "game/instruments/inhaler.h"
#include "game/instruments/paste.h"
#include "game/instruments/spray.h"
#include "game/minigames/sand_clock.h"
#include "game/motion/path_movers.h"
#include "game/instruments/types.h"
#include "game/motion/visual_toolkit.h"

namespace game {

// The instruments that work while they are held on a mark (called from the
// instruments' registration).
void RegisterHeldInstrumentTypes() {
  using eng::Types;
  RegisterHeldInstrumentChecks();
  // The names are plain strings beside the member pointers. Renaming a member in C++ does not
  // change its string, so the two must be kept in step by hand wherever the string is used.
  Types::Add<item_Spray>("item_Spray")
      .inherits<G_Following_Item>()
      .field("m_VerifyPoint", &item_Spray::m_VerifyPoint)
      .field("m_PS", &item_Spray::m_PS)
      .field("m_Mark_Sprite", &item_Spray::m_Mark_Sprite)
      .field("f_JobTime", &item_Spray::f_JobTime)
      .field("b_ForBints", &item_Spray::b_ForBints)
      .field("c_BintColor", &item_Spray::c_BintColor);
  // Verify point, particles, mark sprite and job time come through item_Spray, so only the pivot's
  // fields are added here.
  Types::Add<item_Ear_Drops>("item_Ear_Drops")
      .inherits<item_Spray>()
      .field("m_Pivot", &item_Ear_Drops::m_Pivot)
      .field("v_Pivot_angles", &item_Ear_Drops::v_Pivot_angles)
      .field("f_Time_Rotate", &item_Ear_Drops::f_Time_Rotate);
  Types::Add<item_Eye_drops>("item_Eye_drops")
      .inherits<item_Spray>()
      .field("m_Pivot", &item_Eye_drops::m_Pivot)
      .field("v_Pivot_angles", &item_Eye_drops::v_Pivot_angles)
      .field("f_Time_Rotate", &item_Eye_drops::f_Time_Rotate);
  Types::Add<item_Eye_Handkerchief>("item_Eye_Handkerchief")
      .inherits<item_Spray>()
      .field("m_Render", &item_Eye_Handkerchief::m_Render)
      .field("m_Shaker", &item_Eye_Handkerchief::m_Shaker)
      .field("v_Body_tr_angles", &item_Eye_Handkerchief::v_Body_tr_angles)
      .field("m_Used_Color", &item_Eye_Handkerchief::m_Used_Color);
  Types::Add<item_toothBrush>("item_toothBrush")
      .inherits<item_Spray>()
      .field("m_Shaker", &item_toothBrush::m_Shaker)
      .field("v_Body_tr_angles", &item_toothBrush::v_Body_tr_angles)
      .field("m_Brush_idle", &item_toothBrush::m_Brush_idle)
      .field("m_Brush_work", &item_toothBrush::m_Brush_work);
  // Adds no fields of its own but still needs an entry, since it is a separate type with its own
  // name. Its chain runs through item_toothBrush to item_Spray.
  Types::Add<item_shpatel>("item_shpatel").inherits<item_toothBrush>();
  // Not derived from item_Spray, so the four fields it has in common with it are listed again. A
  // change to those entries in item_Spray does not reach this one.
  Types::Add<item_Spray_Angina>("item_Spray_Angina")
      .inherits<G_Following_Item>()
      .field("m_VerifyPoint", &item_Spray_Angina::m_VerifyPoint)
      .field("m_PS", &item_Spray_Angina::m_PS)
      .field("m_Mark_Sprite", &item_Spray_Angina::m_Mark_Sprite)
      .field("f_JobTime", &item_Spray_Angina::f_JobTime);
  // One blob of paste or cream rather than an instrument, hence the plain base type.
  Types::Add<subItem_fill>("subItem_fill")
      .inherits<GameObj_Base>()
      .field("m_Render", &subItem_fill::m_Render)
      .field("m_time_fill", &subItem_fill::m_time_fill)
      .field("m_time_move", &subItem_fill::m_time_move)
      .field("m_Scele_move", &subItem_fill::m_Scele_move);
  // Complite is exposed by name, through a lambda that fixes the call without arguments, so no
  // overload has to be picked by a member pointer.
  Types::Add<item_toothPaste>("item_toothPaste")
      .inherits<G_Following_Item>()
      .field("m_Spoon_mover", &item_toothPaste::m_Spoon_mover)
      .field("m_Mark_Sprite", &item_toothPaste::m_Mark_Sprite)
      .field("m_Spoon_fill_point", &item_toothPaste::m_Spoon_fill_point)
      .field("m_Fill_renders", &item_toothPaste::m_Fill_renders)
      .field("m_Filling", &item_toothPaste::m_Filling)
      .method("Complite", [](item_toothPaste& p) { p.Complite(); });
  Types::Add<item_Cream_for_Wounds>("item_Cream_for_Wounds")
      .inherits<G_Following_Item>()
      .field("m_Tubik_mover", &item_Cream_for_Wounds::m_Tubik_mover)
      .field("m_Tubik_fill_point", &item_Cream_for_Wounds::m_Tubik_fill_point)
      .field("m_Fill_renders", &item_Cream_for_Wounds::m_Fill_renders)
      .field("m_Tubik_Target_point", &item_Cream_for_Wounds::m_Tubik_Target_point)
      .method("Complite", [](item_Cream_for_Wounds& c) { c.Complite(); });
  // Lists its own verify point and mark sprite, because G_Following_Item is its direct base and
  // nothing comes from item_Spray.
  Types::Add<item_Ingalyator>("item_Ingalyator")
      .inherits<G_Following_Item>()
      .field("m_Verify_point", &item_Ingalyator::m_Verify_point)
      .field("m_Mark_Sprite", &item_Ingalyator::m_Mark_Sprite)
      .field("m_Idle", &item_Ingalyator::m_Idle)
      .field("m_Work", &item_Ingalyator::m_Work)
      .field("m_PS_healing", &item_Ingalyator::m_PS_healing)
      .field("f_Clock_Time", &item_Ingalyator::f_Clock_Time)
      .field("m_Clock", &item_Ingalyator::m_Clock);
  Types::Add<item_Fonedoskop>("item_Fonedoskop")
      .inherits<G_Following_Item>()
      .field("m_Idle_Spite", &item_Fonedoskop::m_Idle_Spite)
      .field("m_Work_Spite", &item_Fonedoskop::m_Work_Spite)
      .field("f_Camera_zoom_time", &item_Fonedoskop::f_Camera_zoom_time);
}

}  // namespace game
