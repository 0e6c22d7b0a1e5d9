// A frame of the waiting room as a child sees it, at 1920x1080: the real game scene
// after the first visit, with the doctor and three seated patients (rigged, breathing
// and blinking), four flowers in their three stages, two pieces of rubbish on the
// floor, the wall clock and the bubbles' pools. One iteration is one whole frame of
// the world (input, updates, routines, animators, draw list); argument 1 includes the
// drawing into the software surface (the frame a person sees), 0 only builds and
// submits the lists. allocs_per_frame counts every malloc, calloc and realloc of the
// process during the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#define AH_ALLOC_COUNTER_READ_ONLY  // the road benchmark's source holds the counter
#include "../alloc_counter.h"
#include "game_world.h"
#include "engine/anim/animator.h"
#include "engine/anim/types.h"
#include "engine/audio/types.h"
#include "engine/backend/backend.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/scene_manager.h"
#include "game/framework/types.h"
#include "game/hospital/main_menu.h"
#include "game/minigames/chores.h"

namespace {

using namespace eng;

struct Room : benchgame::GameWorld {
  game::MainMenu_manager* room = nullptr;
  bool ok = false;

  explicit Room(bool drawn) : GameWorld(drawn) {
    if (!sm) return;
    room = dynamic_cast<game::MainMenu_manager*>(sm->m_Reception);
    if (!room || !room->m_Chooser) return;
    sm->SwitchScene(sm->m_StartMenu, room);
    // The first visit until the patients are choosable (at most two minutes).
    for (int i = 0; i < 7200 && !(room->b_all_pacients_placed && room->m_Chooser->m_EnableAnimal); ++i) world->Step();
    // A quiet room: no phone call, rubbish on the floor, flowers in all three stages.
    if (room->m_AidCall) room->m_AidCall->StopAidCall();
    if (room->m_Trash_manager) room->m_Trash_manager->RandomTrash(2);
    if (game::Flower_manager* fm = room->m_Flower_manager) {
      for (int f = 0; f < static_cast<int>(fm->m_Flowers.size()); ++f) fm->SetFlower(f, f % 3);
      fm->StopFlowers();
    }
    ok = room->b_all_pacients_placed;
  }
};

void BM_WaitingRoomFrame(benchmark::State& state) {
  Room room(state.range(0) != 0);
  if (!room.ok) {
    state.SkipWithError("the waiting room did not fill");
    return;
  }
  for (int i = 0; i < 240; ++i) room.world->Step();  // rasters, pools and the draw list reach their size
  const long long before = g_allocs.load();
  long long frames = 0;
  for (auto _ : state) {
    room.world->Step();
    ++frames;
  }
  const long long allocs = g_allocs.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["draw_ms"] = RenderSystem::LastDrawMs();
}
BENCHMARK(BM_WaitingRoomFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
