// A cabinet frame with a held instrument working: the real cabinet, instrument
// registry and big hippo prefabs, the spray held with its nozzle on a shown wound
// mark of the hippo, its mist playing, the wound's colour turning every frame and
// the work sound looping on channel 3. The work never finishes (a very long job
// time), so every timed frame is a working frame. One iteration is one whole frame
// of the world (no drawing); allocs_per_frame counts global operator new calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#define AH_ALLOC_COUNTER_READ_ONLY  // the road benchmark's source holds the counter
#include "../alloc_counter.h"
#include "engine/anim/types.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/types.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/m_timer.h"
#include "game/framework/sound_manager.h"
#include "game/framework/types.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/spray.h"
#include "game/motion/visual_toolkit.h"

namespace {

using namespace game;

struct CabinetScene {
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  std::unique_ptr<eng::PhysicsSystem> physics;
  item_Spray* spray = nullptr;
  SinColorBlinker* wound = nullptr;

  eng::GameObject* Load(const char* prefab) {
    eng::SceneLoadResult r = eng::SceneLoader(*world).InstantiatePrefab(prefab);
    return r.ok() && !r.roots.empty() ? r.roots[0] : nullptr;
  }

  bool Setup() {
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    eng::RegisterAudioTypes();
    eng::RegisterParticleTypes();
    RegisterGameTypes();
    eng::Resources::SetRoot(AH_ASSET_DIR);
    eng::Screen::SetSize(2340, 1080);
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::Time::Reset();
    physics = std::make_unique<eng::PhysicsSystem>(world.get());
    world->AddSystem(physics.get());
    world->CreateObject("Clock")->AddComponent<mTimer>()->Init();
    eng::GameObject* snd = world->CreateObject("Sound");
    auto* sm = snd->AddComponent<SoundManager>();
    for (eng::AudioSource** s : {&sm->m_Sound_One, &sm->m_Sound_Loop, &sm->m_Sound_Loop_2, &sm->m_Sound_Loop_3})
      *s = world->CreateObject("Source", snd->transform())->AddComponent<eng::AudioSource>();
    SoundManager::insta = sm;
    eng::GameObject* cabinet = Load("prefabs/cabinet.json");
    eng::GameObject* registry = Load("prefabs/instruments.json");
    eng::GameObject* hippo = Load("prefabs/characters/big_Hippo.json");
    if (!cabinet || !registry || !hippo) return false;
    std::vector<GameObj_Base*> all;
    world->FindComponents(all, true);
    for (GameObj_Base* g : all) g->Init();
    auto* patient = hippo->GetComponent<Animal_base>();
    hippo->SetActive(true);
    hippo->transform()->setPosition({-0.72f, -0.98f, 0});
    // The first wound mark, shown and targeted on the spray's layer.
    std::vector<scr_Target_Marker*> marks;
    hippo->GetComponentsInChildren(marks, true);
    for (scr_Target_Marker* m : marks)
      if (m->gameObject()->name().rfind("Mark_wound_", 0) == 0) {
        wound = m->gameObject()->GetComponent<SinColorBlinker>();
        break;
      }
    std::vector<item_Spray*> sprays;
    registry->GetComponentsInChildren(sprays, true);
    for (item_Spray* s : sprays)
      if (s->e_Instrument == EInstrument::_mixture) spray = s;
    if (!patient || !wound || !spray) return false;
    eng::GameObject* w = wound->gameObject();
    w->setTag("Target");
    w->setLayer(eng::Layers::NameToLayer("Target2"));
    w->SetActive(true);
    spray->m_Help_Blinker = {wound};
    spray->SetObjActive(true);
    spray->DeActivate();
    spray->f_JobTime = 1e9f;
    // Held with the nozzle on the wound.
    eng::Vec3 at = w->transform()->position();
    eng::Vec3 tip = spray->m_VerifyPoint ? spray->m_VerifyPoint->position() : spray->transform()->position();
    eng::Vec3 p = spray->transform()->position();
    spray->transform()->setPosition({p.x + at.x - tip.x, p.y + at.y - tip.y, p.z});
    spray->Taken();
    return true;
  }
};

void BM_CabinetFrameSprayWorking(benchmark::State& state) {
  CabinetScene s;
  if (!s.Setup()) {
    state.SkipWithError("cabinet prefabs did not load");
    return;
  }
  for (int i = 0; i < 300; ++i) s.world->Step();  // mist at its full count, pools grown
  if (!s.spray->b_verify || !s.spray->m_PS || !s.spray->m_PS->isPlaying()) {
    state.SkipWithError("the spray is not working on the mark");
    return;
  }
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long long before = g_allocs.load();
    s.world->Step();
    allocs += g_allocs.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  SoundManager::insta = nullptr;
}
BENCHMARK(BM_CabinetFrameSprayWorking)->Unit(benchmark::kMicrosecond);

}  // namespace
