/*
 * Describes the cabinet's instrument classes to the type registry, one chain per class: its name,
 * its base, its own fields and the operations callable by name. The strings are the names data
 * uses, while the member pointers tie them to the C++ members, so renaming a member needs no
 * change to its string, but changing a string breaks data that uses the old one. Fields of a base
 * are described with that base and are not repeated here; G_Following_Item and GameObj_Base are
 * named as bases without being added by this function.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"
#include "game/instruments/desk.h"
#include "game/instruments/placing.h"
#include "game/instruments/types.h"
#include "game/instruments/xray.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

// The placing instruments, the trays with the tweezers and tissues, and the X-ray
// set (called from the instruments' registration).
void RegisterCabinetInstrumentTypes() {
  using eng::Types;
  // Movement settings such as f_move_speed are members of G_Following_Item, so just the sprite is
  // listed here.
  Types::Add<item_Bint>("item_Bint").inherits<G_Following_Item>().field("m_Sprite", &item_Bint::m_Sprite);
  Types::Add<item_Patch>("item_Patch")
      .inherits<G_Following_Item>()
      .field("m_Body", &item_Patch::m_Body)
      .field("c_wound_color", &item_Patch::c_wound_color);
  Types::Add<item_Candy>("item_Candy")
      .inherits<G_Following_Item>()
      .field("m_Render", &item_Candy::m_Render)
      .field("m_Sprites", &item_Candy::m_Sprites);
  Types::Add<item_MixtureBottle>("item_MixtureBottle")
      .inherits<G_Following_Item>()
      .field("m_Verify_Point", &item_MixtureBottle::m_Verify_Point)
      .field("m_Shadow", &item_MixtureBottle::m_Shadow)
      .field("i_Tray_Sorting_Shift", &item_MixtureBottle::i_Tray_Sorting_Shift);
  Types::Add<item_Glass_Oprava>("item_Glass_Oprava")
      .inherits<G_Following_Item>()
      .field("m_Body", &item_Glass_Oprava::m_Body)
      .field("v_min_scale", &item_Glass_Oprava::v_min_scale)
      .field("m_Anothers_Oprava", &item_Glass_Oprava::m_Anothers_Oprava)
      .field("m_Lens", &item_Glass_Oprava::m_Lens)
      .field("m_NextButton_false", &item_Glass_Oprava::m_NextButton_false);
  // The lower-case m_lens here and m_Lens of item_Glass_Oprava are separate fields of separate
  // classes; keep the spelling of each.
  Types::Add<item_Lens>("item_Lens")
      .inherits<G_Following_Item>()
      .field("m_Body", &item_Lens::m_Body)
      .field("m_Mask", &item_Lens::m_Mask)
      .field("v_min_scale", &item_Lens::v_min_scale)
      .field("m_lens", &item_Lens::m_lens);
  Types::Add<item_Desk>("item_Desk")
      .inherits<G_Following_Item>()
      .field("m_SpawnPoints", &item_Desk::m_SpawnPoints)
      .field("b_Quadrat_Correction", &item_Desk::b_Quadrat_Correction)
      .field("f_Quadrat_Correction", &item_Desk::f_Quadrat_Correction)
      .field("a_Desk_On", &item_Desk::a_Desk_On)
      .field("a_Desk_Away", &item_Desk::a_Desk_Away);
  Types::Add<item_Pincet>("item_Pincet")
      .inherits<G_Following_Item>()
      .field("m_Second_Part", &item_Pincet::m_Second_Part)
      .field("v_Second_Part_Angles", &item_Pincet::v_Second_Part_Angles)
      .field("f_Time_rotate", &item_Pincet::f_Time_rotate)
      .field("m_MiddlePoint", &item_Pincet::m_MiddlePoint)
      .field("m_Desk", &item_Pincet::m_Desk);
  // Based on GameObj_Base rather than G_Following_Item, so TouchItemControl, which carries
  // G_Following_Item objects, cannot pick it up as an instrument itself.
  Types::Add<subitem_handkerchief>("subitem_handkerchief")
      .inherits<GameObj_Base>()
      .field("m_Verify_point", &subitem_handkerchief::m_Verify_point)
      .field("m_mover", &subitem_handkerchief::m_mover)
      .field("m_Shaker", &subitem_handkerchief::m_Shaker)
      .field("m_render", &subitem_handkerchief::m_render)
      .field("color1", &subitem_handkerchief::color1)
      .field("color2", &subitem_handkerchief::color2);
  // Complite is wrapped in a lambda that takes the component by reference and discards whatever
  // the call returns, so callers by name get no result.
  Types::Add<item_Handkerchief>("item_Handkerchief")
      .inherits<G_Following_Item>()
      .field("m_Serviette_Box_Scaler", &item_Handkerchief::m_Serviette_Box_Scaler)
      .field("m_Serviette", &item_Handkerchief::m_Serviette)
      .field("m_Desk", &item_Handkerchief::m_Desk)
      .field("i_desk_points_from", &item_Handkerchief::i_desk_points_from)
      .field("f_job_Speed", &item_Handkerchief::f_job_Speed)
      .field("_minimumColor", &item_Handkerchief::_minimumColor)
      .field("_koef", &item_Handkerchief::_koef)
      .method("Complite", [](item_Handkerchief& h) { h.Complite(); });
  // Its a_Desk_On and a_Desk_Away are its own members, not those of item_Desk, which is not its
  // base; setting one class's sounds leaves the other's alone.
  Types::Add<item_Rentget>("item_Rentget")
      .inherits<G_Following_Item>()
      .field("a_Desk_On", &item_Rentget::a_Desk_On)
      .field("a_Desk_Away", &item_Rentget::a_Desk_Away)
      .field("a_Detected", &item_Rentget::a_Detected);
  // Adds no fields of its own; the three sounds come from item_Rentget, so a field added there
  // serves this class as well.
  Types::Add<item_Rentgen_E2>("item_Rentgen_E2").inherits<item_Rentget>();
  // SaveItemPositions is registered by member pointer under its own name, so a rename in C++ must
  // be followed here, while the string can stay.
  Types::Add<item_rentgen_Tablo>("item_rentgen_Tablo")
      .inherits<G_Following_Item>()
      .field("m_popup", &item_rentgen_Tablo::m_popup)
      .field("m_Animal_Panels", &item_rentgen_Tablo::m_Animal_Panels)
      .method("SaveItemPositions", &item_rentgen_Tablo::SaveItemPositions);
  // Needs an entry even without fields of its own, so that the registry knows the class by name.
  Types::Add<item_Bone>("item_Bone").inherits<G_Following_Item>();
}

}  // namespace game
