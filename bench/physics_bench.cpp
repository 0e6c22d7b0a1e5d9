// Physics costs with a scene of 300 colliders: a point query (a touch looking for what
// lies under the finger) and a frame of trigger areas with moving pieces.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace {

struct Scene300 {
  eng::World world;
  std::vector<eng::Collider2D*> colliders;
  Scene300() {
    for (int i = 0; i < 300; ++i) {
      eng::GameObject* go = world.CreateObject("c");
      go->transform()->setPosition({(i % 30) * 0.5f - 7.5f, (i / 30) * 0.4f - 2.0f, 0});
      go->setLayer(i % 4);
      eng::Collider2D* c = nullptr;
      if (i % 3 == 0) {
        auto* circle = go->AddComponent<eng::CircleCollider2D>();
        circle->setRadius(0.2f);
        c = circle;
      } else if (i % 3 == 1) {
        auto* box = go->AddComponent<eng::BoxCollider2D>();
        box->setSize({0.4f, 0.3f});
        go->transform()->setLocalEulerAngles({0, 0, 15.0f * i});
        c = box;
      } else {
        auto* poly = go->AddComponent<eng::PolygonCollider2D>();
        poly->setPoints({{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.25f, 0.1f}, {0, 0.25f}, {-0.25f, 0.1f}});
        c = poly;
      }
      c->setIsTrigger(i % 10 == 0);
      colliders.push_back(c);
    }
  }
};

void BM_PointQuery300(benchmark::State& state) {
  Scene300 s;
  eng::PhysicsScene& ps = eng::PhysicsScene::Of(&s.world);
  float x = -7.5f;
  for (auto _ : state) {
    eng::RaycastHit2D hit = ps.Raycast({x, 0.1f}, {0, 0}, 0, 0x5u);
    benchmark::DoNotOptimize(hit);
    x += 0.37f;
    if (x > 7.5f) x = -7.5f;
  }
}
BENCHMARK(BM_PointQuery300);

void BM_RayCast300(benchmark::State& state) {
  Scene300 s;
  eng::PhysicsScene& ps = eng::PhysicsScene::Of(&s.world);
  for (auto _ : state) {
    eng::RaycastHit2D hit = ps.Raycast({-8, 0.1f}, {1, 0}, 20);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RayCast300);

// One fixed step of a frame in which a tenth of the pieces move (a scrolling layer):
// world shapes are rebuilt and the trigger pairs compared.
void BM_Frame300(benchmark::State& state) {
  Scene300 s;
  eng::PhysicsScene& ps = eng::PhysicsScene::Of(&s.world);
  float dx = 0.01f;
  int frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < s.colliders.size(); i += 10) s.colliders[i]->transform()->Translate({dx, 0, 0});
    if (++frame % 100 == 0) dx = -dx;
    ps.StepTriggers();
    eng::RaycastHit2D hit = ps.Raycast({0, 0}, {0, 0});
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_Frame300);

}  // namespace
