// A busy cabinet frame as a child sees it at 1920x1080: the real game scene, the giraffe
// seated in the close-up, the horizontal tray at rest with an instrument on each of its
// ten places, the tweezers taken from the tray by a finger and dragged round and round
// over the giraffe while its splinter marks blink. One iteration is one whole frame of
// the world (a touch moved, input, updates, routines, animators, draw list); argument
// 1 includes the drawing into the software surface. allocs_per_frame counts every
// malloc, calloc and realloc of the process during the timed frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#define AH_ALLOC_COUNTER_READ_ONLY  // the road benchmark's source holds the counter
#include "../alloc_counter.h"
#include "game_world.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/cabinet_manager.h"
#include "game/input/following_item.h"
#include "game/instruments/desk.h"

namespace {

using namespace eng;

// The cabinet's camera: orthographic size 1 at the origin, 540 pixels a unit.
Vec2 Px(Vec3 w) { return {960 + w.x * 540, 540 + w.y * 540}; }

struct BusyCabinet : benchgame::GameWorld {
  game::item_Desk* desk = nullptr;
  game::G_Following_Item* held = nullptr;
  game::TouchItemControl* ctrl = nullptr;
  Vec3 centre{};  // where the finger circles
  int frame = 0;
  bool ok = false;

  explicit BusyCabinet(bool drawn) : GameWorld(drawn) {
    if (!sm) return;
    auto* cab = dynamic_cast<game::Cabinet_manager*>(sm->m_Game_Cabinet);
    ctrl = dynamic_cast<game::TouchItemControl*>(sm->m_itemController);
    game::Instruments_manager* im = sm->m_Instrument_manager;
    if (!cab || !ctrl || !im) return;
    // The giraffe comes in from the waiting room, sits, and the view zooms to the close-up
    // with the first step: the tweezers on the tray.
    game::Global::game_choosed_animal = game::EAnimal::small_Giraf;
    sm->SwitchScene(sm->m_current_manager, cab);
    if (!Until([&] { return cab->b_set_in_chair; }, 1200)) return;
    cab->StartGame();
    desk = dynamic_cast<game::item_Desk*>(im->GetInstrument(game::EInstrument::_Desk));
    if (!desk || !Until([&] { return desk->b_OnScreen && !desk->moving(); }, 900)) return;
    if (desk->m_SubItems.empty()) return;
    held = desk->m_SubItems.front();
    // Every other place of the tray gets a copy of another instrument.
    const game::EInstrument others[] = {game::EInstrument::_bint, game::EInstrument::_bint, game::EInstrument::_bint,
                                        game::EInstrument::_patch, game::EInstrument::_patch, game::EInstrument::_patch,
                                        game::EInstrument::_candy_1, game::EInstrument::_candy_2,
                                        game::EInstrument::_candy_3};
    int next = 0;
    for (Transform* slot : desk->m_SpawnPoints) {
      if (!slot || slot->childCount() > 0 || next >= 9) continue;
      game::G_Following_Item* copy = im->GetInstrumentInactive(others[next++]);
      if (!copy) continue;
      copy->transform()->SetParent(slot, false);
      copy->transform()->setLocalPosition({0, 0, 0});
      copy->DeActivate();  // shown, not for taking: the finger takes the tweezers
      copy->gameObject()->SetActive(true);
    }
    for (int i = 0; i < 120; ++i) world->Step();  // the patient's fright is over
    // A finger takes the tweezers and moves onto the giraffe's body (a finger left down
    // by an earlier run of the benchmark is forgotten first).
    Input::Reset();
    game::Animal_base* big = sm->m_Animals_manager->GetAnimal(game::EAnimal::big_Giraf);
    if (!big) return;
    Vec3 from = held->transform()->position();
    centre = big->transform()->position() + Vec3{0.1f, 0.55f, 0};
    Input::Feed(0, TouchPhase::Began, Px(from));
    world->Step();
    for (int i = 1; i <= 20; ++i) {
      float k = static_cast<float>(i) / 20;
      Input::Feed(0, TouchPhase::Moved, Px(from + (centre - from) * k));
      world->Step();
    }
    for (int i = 0; i < 240; ++i) Drag();  // rasters, pools and the draw list reach their size
    ok = ctrl->m_follow_Target == held->transform();
  }
  ~BusyCabinet() { Input::Reset(); }

  // One frame of the finger going round a circle of 0.2 over the patient (3 s a turn).
  void Drag() {
    float a = static_cast<float>(frame++) * (6.2831853f / 180);
    Input::Feed(0, TouchPhase::Moved, Px(centre + Vec3{0.2f * std::cos(a), 0.2f * std::sin(a), 0}));
    world->Step();
  }
};

void BM_CabinetFrameDragged(benchmark::State& state) {
  BusyCabinet cab(state.range(0) != 0);
  if (!cab.ok) {
    state.SkipWithError("the tweezers are not held over the giraffe");
    return;
  }
  const long long before = g_allocs.load();
  long long frames = 0;
  for (auto _ : state) {
    cab.Drag();
    ++frames;
  }
  const long long allocs = g_allocs.load() - before;
  if (cab.ctrl->m_follow_Target != cab.held->transform()) state.SkipWithError("the tweezers were let go");
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["draw_ms"] = RenderSystem::LastDrawMs();
}
BENCHMARK(BM_CabinetFrameDragged)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
