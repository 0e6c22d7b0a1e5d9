/*
 * Registers the hourglass, the final balloon and the closing fireworks with the type registry,
 * after the motion types. The parent of the fireworks type is picked at run time, by asking the
 * registry whether TouchReceiver is already known.
 */
#include "game/minigames/show_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "game/minigames/finale.h"
#include "game/minigames/sand_clock.h"
#include "game/motion/types.h"

namespace game {

void RegisterShowTypes() {
  using eng::Types;
  RegisterMotionTypes();

  Types::Add<Sand_Clock>("Sand_Clock")
      .inherits<GameObj_Base>()
      .field("m_MasksUp", &Sand_Clock::m_MasksUp)
      .field("v_Y_mask_offset", &Sand_Clock::v_Y_mask_offset)
      .field("m_DownSand", &Sand_Clock::m_DownSand)
      .field("v_Y_sand_offset", &Sand_Clock::v_Y_sand_offset)
      .field("m_Sand_ps", &Sand_Clock::m_Sand_ps)
      .field("f_TimeRotate", &Sand_Clock::f_TimeRotate)
      .field("curve_Scale", &Sand_Clock::curve_Scale)
      .field("a_ClockReveal", &Sand_Clock::a_ClockReveal)
      .method("InitPos", &Sand_Clock::InitPos)
      .method("StopClock", &Sand_Clock::StopClock);

  Types::Add<Baloon_Final>("Baloon_Final")
      .inherits<GameObj_Base>()
      .field("m_Render", &Baloon_Final::m_Render)
      .field("c_Color", &Baloon_Final::c_Color)
      .field("f_time_move", &Baloon_Final::f_time_move)
      .method("Stop", &Baloon_Final::Stop);

  // The entry is kept in a variable because its parent has to be chosen before the chain of fields
  // can go on.
  auto b = Types::Add<Game_LevelEndSalut>("Game_LevelEndSalut");
  // The outcome depends on call order: TouchReceiver must be registered before this function runs
  // for the fireworks to inherit its entry. Otherwise GameObj_Base becomes the parent and the
  // touch fields are not part of the type.
  if (const eng::ComponentType* tr = Types::Find("TouchReceiver")) {
    (void)tr;
    b.inherits<TouchReceiver>();
  } else {
    b.inherits<GameObj_Base>();
  }
  // The setup continues on the same entry, whichever parent was chosen. Off_Objects is wrapped in
  // a lambda that calls it without arguments.
  b.field("m_ParticlesGo", &Game_LevelEndSalut::m_ParticlesGo)
      .field("t_Time_Particles", &Game_LevelEndSalut::t_Time_Particles)
      .field("m_Baloons", &Game_LevelEndSalut::m_Baloons)
      .field("m_BaloonMask", &Game_LevelEndSalut::m_BaloonMask)
      .field("v_Xrange", &Game_LevelEndSalut::v_Xrange)
      .field("v_Yrange", &Game_LevelEndSalut::v_Yrange)
      .field("t_TimeFly", &Game_LevelEndSalut::t_TimeFly)
      .field("a_spawnSound", &Game_LevelEndSalut::a_spawnSound)
      .field("a_fireWork_1", &Game_LevelEndSalut::a_fireWork_1)
      .field("a_fireWork_2", &Game_LevelEndSalut::a_fireWork_2)
      .field("a_hit_Baloon0", &Game_LevelEndSalut::a_hit_Baloon0)
      .field("a_hit_Baloon1", &Game_LevelEndSalut::a_hit_Baloon1)
      .field("a_hit_Baloon2", &Game_LevelEndSalut::a_hit_Baloon2)
      .method("Off_Objects", [](Game_LevelEndSalut& g) { g.Off_Objects(); })
      .method("StopSalut", &Game_LevelEndSalut::StopSalut);
}

}  // namespace game
