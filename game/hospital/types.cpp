/*
 * Describes the hospital's components to the type registry: for each class its parent, the fields
 * that can be set by name and the methods that can be called by name. RegisterHospitalTypes is the
 * entry point. It adds the chore tools through a local helper, turns on the patient checks, then
 * adds the patients, the cabinet's types and the main menu's parts. The strings are the contract
 * with whatever refers to these members by name, so renaming a C++ member is harmless only while
 * its string stays the same.
 */
#include "game/hospital/types.h"

#include "engine/core/type_registry.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/types.h"
#include "game/hospital/content_checks.h"
#include "game/hospital/main_menu.h"
#include "game/input/buttons.h"
#include "game/input/following_item.h"
#include "game/instruments/chore_tools.h"
#include "game/instruments/props.h"
#include "game/minigames/chores.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {
// Adds the four chore tools, which share G_Following_Item as parent, so each entry lists just what
// the tool has beyond that class. It is local to this file because RegisterHospitalTypes is its
// one caller.
void RegisterChoreToolTypes() {
  using eng::Types;
  // This tool links to m_Menu_Manager, while item_Trash_Box and item_WashCloth link to
  // m_trash_manager.
  Types::Add<item_Leika>("item_Leika")
      .inherits<G_Following_Item>()
      .field("m_Menu_Manager", &item_Leika::m_Menu_Manager)
      .field("m_Blinker", &item_Leika::m_Blinker)
      .field("xFlipTarget", &item_Leika::xFlipTarget)
      .field("f_water_limit", &item_Leika::f_water_limit)
      .field("m_Spout", &item_Leika::m_Spout)
      .field("m_Spout_point", &item_Leika::m_Spout_point)
      .field("m_Tilt", &item_Leika::m_Tilt)
      .field("m_Particles", &item_Leika::m_Particles)
      .field("v_tilt_angles", &item_Leika::v_tilt_angles)
      .field("m_FlowerMask", &item_Leika::m_FlowerMask);
  // The shadow is the one field registered here beyond the parent's.
  Types::Add<item_Trash>("item_Trash")
      .inherits<G_Following_Item>()
      .field("m_Shadow", &item_Trash::m_Shadow);
  Types::Add<item_Trash_Box>("item_Trash_Box")
      .inherits<G_Following_Item>()
      .field("m_point0", &item_Trash_Box::m_point0)
      .field("m_points", &item_Trash_Box::m_points)
      .field("m_trash_manager", &item_Trash_Box::m_trash_manager)
      .field("a_Box_GetOn", &item_Trash_Box::a_Box_GetOn)
      .field("a_Box_GetAway", &item_Trash_Box::a_Box_GetAway);
  // m_trash_manager, a_Box_GetOn and a_Box_GetAway have the same names as in item_Trash_Box, but
  // neither class inherits from the other. Each needs its own entries, and a change to one doesn't
  // reach the other.
  Types::Add<item_WashCloth>("item_WashCloth")
      .inherits<G_Following_Item>()
      .field("m_Shaker", &item_WashCloth::m_Shaker)
      .field("v_Body_tr_angles", &item_WashCloth::v_Body_tr_angles)
      .field("job_divider", &item_WashCloth::job_divider)
      .field("m_trash_manager", &item_WashCloth::m_trash_manager)
      .field("a_Box_GetOn", &item_WashCloth::a_Box_GetOn)
      .field("a_Box_GetAway", &item_WashCloth::a_Box_GetAway)
      .field("m_Particles", &item_WashCloth::m_Particles)
      .field("f_JobTime", &item_WashCloth::f_JobTime)
      .field("m_MarkMask", &item_WashCloth::m_MarkMask);
}
}  // namespace

// Order matters where one class builds on another: a parent from this function is added before its
// child, as Animal_base is before Animal_Doctor. Keep that when adding a class.
void RegisterHospitalTypes() {
  using eng::Types;
  RegisterChoreToolTypes();
  // Placed with the types so that whoever registers the hospital's classes gets the patient checks
  // as well.
  RegisterPatientChecks();
  // The help data comes in three numbered sets, each made of v_Instrument_help, m_Layer and
  // m_Helpers with the same digit. A fourth set would need all three entries, not just one. Cured
  // and Scared are registered by plain member pointer, which compiles only while each name has a
  // single overload; adding one calls for a lambda, as with Touched below.
  Types::Add<Animal_base>("Animal_base")
      .inherits<GameObj_Base>()
      .field("m_Animal", &Animal_base::m_Animal)
      .field("i_reception_place", &Animal_base::i_reception_place)
      .field("m_Collider", &Animal_base::m_Collider)
      .field("m_MoverDirector", &Animal_base::m_MoverDirector)
      .field("m_Instrument_order", &Animal_base::m_Instrument_order)
      .field("b_CloseMouthItemFree", &Animal_base::b_CloseMouthItemFree)
      .field("m_Damages", &Animal_base::m_Damages)
      .field("m_Mouth_for_Candy", &Animal_base::m_Mouth_for_Candy)
      .field("i_Aid_count", &Animal_base::i_Aid_count)
      .field("b_Synhronize_Helps", &Animal_base::b_Synhronize_Helps)
      .field("v_Instrument_help1", &Animal_base::v_Instrument_help1)
      .field("m_Layer1", &Animal_base::m_Layer1)
      .field("m_Helpers1", &Animal_base::m_Helpers1)
      .field("v_Instrument_help2", &Animal_base::v_Instrument_help2)
      .field("m_Layer2", &Animal_base::m_Layer2)
      .field("m_Helpers2", &Animal_base::m_Helpers2)
      .field("v_Instrument_help3", &Animal_base::v_Instrument_help3)
      .field("m_Layer3", &Animal_base::m_Layer3)
      .field("m_Helpers3", &Animal_base::m_Helpers3)
      .field("m_items_default", &Animal_base::m_items_default)
      .field("m_pointer_blinker", &Animal_base::m_pointer_blinker)
      .field("m_pointer_scaler", &Animal_base::m_pointer_scaler)
      .field("m_SeatInChar_sound", &Animal_base::m_SeatInChar_sound)
      .field("m_Fear_sound", &Animal_base::m_Fear_sound)
      .field("m_Laught_sound", &Animal_base::m_Laught_sound)
      .field("m_Yammy_sound", &Animal_base::m_Yammy_sound)
      .field("b_ScaredAnimOne", &Animal_base::b_ScaredAnimOne)
      .method("Cured", &Animal_base::Cured)
      .method("Scared", &Animal_base::Scared);
  // Lists only what the doctor adds to Animal_base, whose fields come through inherits and must
  // not be repeated here.
  Types::Add<Animal_Doctor>("Animal_Doctor")
      .inherits<Animal_base>()
      .field("f_PhoneTalkDelay", &Animal_Doctor::f_PhoneTalkDelay)
      .field("v_AfterPhoneMovePoints", &Animal_Doctor::v_AfterPhoneMovePoints)
      .method("PhoneCall", &Animal_Doctor::PhoneCall);
  RegisterCabinetTypes();

  // Ties the room together: the chooser, the random animals, the aid calls, the flowers and the
  // trash are each a field of this manager. Several of those classes register an m_Menu_Manager in
  // turn, so both directions of the link are separate fields and neither is derived from the other
  // here. RunCB, PhoneTouched and EndScene are the methods that can be called by name.
  Types::Add<MainMenu_manager>("MainMenu_manager")
      .inherits<Game_Manager>()
      .field("m_Chooser", &MainMenu_manager::m_Chooser)
      .field("m_Random_Animals", &MainMenu_manager::m_Random_Animals)
      .field("m_AidCall", &MainMenu_manager::m_AidCall)
      .field("m_Flower_manager", &MainMenu_manager::m_Flower_manager)
      .field("m_Trash_manager", &MainMenu_manager::m_Trash_manager)
      .field("m_Right_Edge", &MainMenu_manager::m_Right_Edge)
      .field("m_Trash_Cam_Point", &MainMenu_manager::m_Trash_Cam_Point)
      .field("m_Door_left_closed", &MainMenu_manager::m_Door_left_closed)
      .field("m_Door_left_opened", &MainMenu_manager::m_Door_left_opened)
      .field("m_Door_right_closed", &MainMenu_manager::m_Door_right_closed)
      .field("m_Door_right_opened", &MainMenu_manager::m_Door_right_opened)
      .field("m_BackBounds", &MainMenu_manager::m_BackBounds)
      .field("m_Camera_Point_L", &MainMenu_manager::m_Camera_Point_L)
      .field("m_Camera_Point_R", &MainMenu_manager::m_Camera_Point_R)
      .field("m_DoctorPoints", &MainMenu_manager::m_DoctorPoints)
      .field("m_CameraPoints", &MainMenu_manager::m_CameraPoints)
      .field("m_Doctor", &MainMenu_manager::m_Doctor)
      .field("m_RoomInstruments", &MainMenu_manager::m_RoomInstruments)
      .field("m_CameraFrom", &MainMenu_manager::m_CameraFrom)
      .field("m_KeepOnScreen", &MainMenu_manager::m_KeepOnScreen)
      .method("RunCB", &MainMenu_manager::RunCB)
      .method("PhoneTouched", &MainMenu_manager::PhoneTouched)
      .method("EndScene", &MainMenu_manager::EndScene);
  // The points are three separate fields, not one list of lists, so another group of points needs
  // a new member and a new entry. The buffer length is a field too and can be tuned without
  // touching code.
  Types::Add<MainMenu_Random_Animals>("MainMenu_Random_Animals")
      .inherits<GameObj_Base>()
      .field("m_All_Animals", &MainMenu_Random_Animals::m_All_Animals)
      .field("i_buffer_Len", &MainMenu_Random_Animals::i_buffer_Len)
      .field("m_Points1", &MainMenu_Random_Animals::m_Points1)
      .field("m_Points2", &MainMenu_Random_Animals::m_Points2)
      .field("m_Points3", &MainMenu_Random_Animals::m_Points3);
  Types::Add<MainMenu_Choose_Animal>("MainMenu_Choose_Animal")
      .inherits<GameObj_Base>()
      .field("m_CharItem_mask", &MainMenu_Choose_Animal::m_CharItem_mask)
      .field("m_Menu_Manager", &MainMenu_Choose_Animal::m_Menu_Manager);
  // Flower_Cloud below registers the same first three names, yet both derive directly from
  // GameObj_Base. A field meant for both clouds has to be added twice.
  Types::Add<Doctor_Cloud>("Doctor_Cloud")
      .inherits<GameObj_Base>()
      .field("m_Cloud_scale", &Doctor_Cloud::m_Cloud_scale)
      .field("m_PhoneScaler", &Doctor_Cloud::m_PhoneScaler)
      .field("m_PhoneShaker", &Doctor_Cloud::m_PhoneShaker)
      .field("m_Aidcar_mover", &Doctor_Cloud::m_Aidcar_mover);
  // StopAidCall and StopAidcall differ only in the case of one letter and are two distinct
  // methods. Both strings are registered, so dropping either would break a caller that uses that
  // spelling. Touched goes through a lambda that fixes the call to the form without arguments.
  Types::Add<MainMenu_AidCalls>("MainMenu_AidCalls")
      .inherits<GameObj_Base>()
      .field("m_Menu_Manager", &MainMenu_AidCalls::m_Menu_Manager)
      .field("m_Doctor", &MainMenu_AidCalls::m_Doctor)
      .field("m_Doctor_cloud", &MainMenu_AidCalls::m_Doctor_cloud)
      .field("m_Phone", &MainMenu_AidCalls::m_Phone)
      .field("m_Phone_button", &MainMenu_AidCalls::m_Phone_button)
      .field("f_Phone_Call_delay", &MainMenu_AidCalls::f_Phone_Call_delay)
      .field("v_Time_Delays", &MainMenu_AidCalls::v_Time_Delays)
      .field("a_Phone_Sound", &MainMenu_AidCalls::a_Phone_Sound)
      .field("a_Phone_Answer", &MainMenu_AidCalls::a_Phone_Answer)
      .method("Touched", [](MainMenu_AidCalls& c) { c.Touched(); })
      .method("StopAidCall", &MainMenu_AidCalls::StopAidCall)
      .method("StopAidcall", &MainMenu_AidCalls::StopAidcall);
  // Only the three arrows are registered and no method, so this entry gives nothing to call by
  // name.
  Types::Add<Clock>("Clock")
      .inherits<GameObj_Base>()
      .field("m_Hour_arrow", &Clock::m_Hour_arrow)
      .field("m_Minute_arrow", &Clock::m_Minute_arrow)
      .field("m_Second_arrow", &Clock::m_Second_arrow);

  // Which side a flower belongs to is set per object through b_LeftSide, so one class serves both
  // sides.
  Types::Add<Flower_script>("Flower_script")
      .inherits<GameObj_Base>()
      .field("b_LeftSide", &Flower_script::b_LeftSide)
      .field("m_Render", &Flower_script::m_Render)
      .field("m_sprites", &Flower_script::m_sprites)
      .field("m_col", &Flower_script::m_col);
  Types::Add<Flower_Cloud>("Flower_Cloud")
      .inherits<GameObj_Base>()
      .field("m_Cloud_scale", &Flower_Cloud::m_Cloud_scale)
      .field("m_PhoneScaler", &Flower_Cloud::m_PhoneScaler)
      .field("m_PhoneShaker", &Flower_Cloud::m_PhoneShaker);
  // The lambda fixes Touched to the form without arguments, while SpawnCloudFlower can be given as
  // a plain member pointer.
  Types::Add<Flower_manager>("Flower_manager")
      .inherits<GameObj_Base>()
      .field("m_Flowers", &Flower_manager::m_Flowers)
      .field("v_stage_time_down", &Flower_manager::v_stage_time_down)
      .field("m_Menu_Manager", &Flower_manager::m_Menu_Manager)
      .field("m_Flower_cloud", &Flower_manager::m_Flower_cloud)
      .method("Touched", [](Flower_manager& f) { f.Touched(); })
      .method("SpawnCloudFlower", &Flower_manager::SpawnCloudFlower);
  // Trash and marks are described by parallel groups: objects, points and a tuning value for each,
  // m_Trashes with m_trash_points and v_Trash_Counts, m_Marks with m_mark_points and v_MarkChance.
  // When one group gains a setting, check whether the other needs it too.
  Types::Add<Trash_manager>("Trash_manager")
      .inherits<GameObj_Base>()
      .field("m_Trashes", &Trash_manager::m_Trashes)
      .field("m_trash_points", &Trash_manager::m_trash_points)
      .field("v_Trash_Counts", &Trash_manager::v_Trash_Counts)
      .field("m_Marks", &Trash_manager::m_Marks)
      .field("m_mark_points", &Trash_manager::m_mark_points)
      .field("v_MarkChance", &Trash_manager::v_MarkChance)
      .field("m_Menu_Manager", &Trash_manager::m_Menu_Manager)
      .field("m_Trash_cloud", &Trash_manager::m_Trash_cloud)
      .field("m_force_collider", &Trash_manager::m_force_collider)
      .method("Touched", [](Trash_manager& t) { t.Touched(); })
      .method("SpawnCloudTrash", &Trash_manager::SpawnCloudTrash)
      .method("ForceCleaning", &Trash_manager::ForceCleaning);
}

}  // namespace game
