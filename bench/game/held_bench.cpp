// A cabinet frame with a held instrument working, as a child sees it at 1920x1080:
// the real game scene, the giraffe seated in the close-up with its tray, and the
// spray held with its nozzle on one of the giraffe's wound marks: the mist plays, the
// mark's colour turns every frame and the work sound loops on channel 3. The work
// never finishes (a very long job time), so every timed frame is a working frame.
// One iteration is one whole frame of the world (input, updates, routines,
// animators, particles, draw list); argument 1 includes the drawing into the
// software surface. allocs_per_frame counts every malloc, calloc and realloc of the
// process during the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#define AH_ALLOC_COUNTER_READ_ONLY  // the road benchmark's source holds the counter
#include "../alloc_counter.h"
#include "game_world.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/cabinet_manager.h"
#include "game/instruments/spray.h"
#include "game/motion/visual_toolkit.h"

namespace {

using namespace eng;

struct Cabinet : benchgame::GameWorld {
  game::item_Spray* spray = nullptr;
  bool ok = false;

  explicit Cabinet(bool drawn) : GameWorld(drawn) {
    if (!sm) return;
    auto* cab = dynamic_cast<game::Cabinet_manager*>(sm->m_Game_Cabinet);
    if (!cab) return;
    // The giraffe comes in from the waiting room, sits, and the view zooms to the close-up.
    game::Global::game_choosed_animal = game::EAnimal::small_Giraf;
    sm->SwitchScene(sm->m_current_manager, cab);
    if (!Until([&] { return cab->b_set_in_chair; }, 1200)) return;
    cab->StartGame();
    game::Animal_base* big = sm->m_Animals_manager->GetAnimal(game::EAnimal::big_Giraf);
    if (!Until([&] { return big && big->gameObject()->activeInHierarchy(); }, 600)) return;
    for (int i = 0; i < 240; ++i) world->Step();  // the first tray comes in
    // The spray, prepared for one of the giraffe's wounds, held on it.
    std::vector<game::item_Spray*> sprays;
    world->FindComponents(sprays, true);
    for (game::item_Spray* s : sprays)
      if (s->e_Instrument == game::EInstrument::_mixture) spray = s;
    std::vector<game::SinColorBlinker*> blinkers;
    big->gameObject()->GetComponentsInChildren(blinkers, true);
    game::SinColorBlinker* wound = nullptr;
    for (game::SinColorBlinker* b : blinkers)
      if (b->gameObject()->name().rfind("Mark_wound_", 0) == 0) wound = b;
    if (!spray || !wound) return;
    GameObject* w = wound->gameObject();
    w->setTag("Target");
    w->setLayer(Layers::NameToLayer("Target2"));
    w->SetActive(true);
    spray->m_Help_Blinker = {wound};
    spray->SetObjActive(true);
    spray->DeActivate();
    spray->f_JobTime = 1e9f;
    Vec3 at = w->transform()->position();
    Vec3 tip = spray->m_VerifyPoint ? spray->m_VerifyPoint->position() : spray->transform()->position();
    Vec3 p = spray->transform()->position();
    spray->transform()->setPosition({p.x + at.x - tip.x, p.y + at.y - tip.y, -2});
    spray->Taken();
    for (int i = 0; i < 240; ++i) world->Step();  // mist at its full count, rasters and pools grown
    ok = spray->b_verify && spray->m_PS && spray->m_PS->isPlaying();
  }
};

void BM_CabinetFrameSprayWorking(benchmark::State& state) {
  Cabinet cab(state.range(0) != 0);
  if (!cab.ok) {
    state.SkipWithError("the spray is not working on the giraffe's wound");
    return;
  }
  const float before_work = cab.spray->f_job_current;
  const long long before = g_allocs.load();
  long long frames = 0;
  for (auto _ : state) {
    cab.world->Step();
    ++frames;
  }
  const long long allocs = g_allocs.load() - before;
  if (!(cab.spray->f_job_current > before_work)) state.SkipWithError("the spray stopped working");
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["draw_ms"] = RenderSystem::LastDrawMs();
}
BENCHMARK(BM_CabinetFrameSprayWorking)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
