#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "game/framework/rig.h"
#include "game/minigames/road_obstacles.h"
#include "game/minigames/road_trip.h"
#include "game/minigames/road_types.h"

using namespace game;

namespace {

// A small road in code: three lanes, the ambulance on the middle one, a spawner with a
// pool of plain obstacles and traffic cars, on a 2:1 screen (4 units wide).
struct Road : rig::SceneFixture {
  RoadTrip_manager* trip = nullptr;
  Road_Items_Randomizer* spawner = nullptr;
  Player_Car* car = nullptr;
  std::vector<Road_Obstacle*> plain;
  std::vector<Road_Obstacle_Car*> cars;
  eng::Transform* lanes[3] = {};
  std::unique_ptr<eng::PhysicsSystem> physics;
  const float laneY[3] = {-0.40f, -0.63f, -0.86f};

  void SetUp() override {
    rig::SceneFixture::SetUp();
    eng::RegisterPhysicsTypes();
    RegisterRoadTypes();
    eng::Screen::SetSize(1000, 500);
    eng::Random::InitState(7);
  }
  void TearDown() override {
    if (physics) world->RemoveSystem(physics.get());
    physics.reset();
    rig::SceneFixture::TearDown();
  }

  eng::GameObject* Node(const char* name, eng::Transform* parent, eng::Vec3 pos = {}) {
    eng::GameObject* go = world->CreateObject(name, parent);
    go->transform()->setLocalPosition(pos);
    return go;
  }

  Road_Obstacle* MakeObstacle(bool isCar, eng::Transform* home) {
    eng::GameObject* go = Node(isCar ? "Car" : "Cone", home);
    go->setTag("GameController");
    go->setLayer(16);
    auto* col = go->AddComponent<eng::BoxCollider2D>();
    col->setSize({isCar ? 0.46f : 0.2f, 0.16f});
    Road_Obstacle* o = nullptr;
    if (isCar) {
      auto* c = go->AddComponent<Road_Obstacle_Car>();
      c->b_Car = true;
      c->f_move_speed = {0.25f, 0, 0};
      c->m_Offset = {-0.24f, 0.24f, 0};
      c->m_manager = trip;
      c->m_Ray_point = Node("Ray", go->transform(), {0.25f, 0, 0})->transform();
      c->m_Obstacle_mask = 1u << 16;
      cars.push_back(c);
      o = c;
    } else {
      o = go->AddComponent<Road_Obstacle>();
      plain.push_back(o);
    }
    o->m_Collider = col;
    go->SetActive(false);
    return o;
  }

  void Make(int plainCount = 6, int carCount = 2) {
    Build(false);
    physics = std::make_unique<eng::PhysicsSystem>(world.get());
    world->AddSystem(physics.get());
    camera->gameObject()->setTag("MainCamera");
    camera->transform()->setPosition({0, 0, -10});
    sm->m_AnchorLeft = Node("AnchorLeft", nullptr, {-2, 0, 0})->transform();
    sm->m_AnchorRight = Node("AnchorRight", nullptr, {2, 0, 0})->transform();
    trip = static_cast<RoadTrip_manager*>(road);
    trip->m_Road.speed = {-0.5f, 0, 0};
    eng::Transform* root = trip->transform();
    for (int i = 0; i < 3; ++i) lanes[i] = Node("Lane", root, {-1.25f, laneY[i], 0.3f - 0.1f * i})->transform();
    eng::GameObject* roadParent = Node("Road", root);
    trip->m_Road.parent = roadParent->transform();
    eng::GameObject* handler = Node("Items", roadParent->transform());
    spawner = handler->AddComponent<Road_Items_Randomizer>();
    spawner->m_Item_handler = handler->transform();
    spawner->m_Lines = {lanes[0], lanes[1], lanes[2]};
    trip->m_Item_Randomizer = spawner;
    eng::GameObject* carGo = Node("Ambulance", root, {-1.25f, laneY[1], 0.2f});
    car = carGo->AddComponent<Player_Car>();
    car->m_manager = trip;
    car->v_Car_X_range = {-0.5f, 0.5f};
    car->m_Ray_point = Node("Ray", carGo->transform(), {0.27f, 0, 0})->transform();
    car->m_Obstacle_mask = 1u << 16;
    car->a_SlowDownCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    trip->m_PlayerCar = car;
    eng::Transform* pool = Node("Pool", root)->transform();
    for (int i = 0; i < plainCount; ++i) spawner->m_Obstacles.push_back(MakeObstacle(false, pool));
    for (int i = 0; i < carCount; ++i) spawner->m_Obstacles.push_back(MakeObstacle(true, pool));
    world->EndBatch();
    trip->gameObject()->SetActive(true);  // the start-up parks every area
    for (GameObj_Base* g : std::initializer_list<GameObj_Base*>{spawner, car}) g->Init();
    for (Road_Obstacle* o : spawner->m_Obstacles) o->Init();
    spawner->Init_AtStart();
    car->m_enabled = car->b_ray_enable = true;
  }

  // A tap at world height y (screen: 250 px a unit, the view centred on 0).
  CGesture Tap(float worldY) {
    CGesture g;
    g.phase = 3;
    g.type = CGesture::tap;
    g.startPoint = g.endPoint = {300, (worldY + 1) * 250};
    return g;
  }
  CGesture Swipe(float dyPixels) {
    CGesture g;
    g.phase = 3;
    g.type = CGesture::swipe;
    g.startPoint = {300, 100};
    g.endPoint = {300, 100 + dyPixels};
    return g;
  }
  // Puts a pool member in play at world x on a lane.
  void Place(Road_Obstacle* o, float x, int lane) { o->Spawn({x, laneY[lane], 0.3f}, spawner->m_Item_handler, lane); }
  void OnLane(int lane) {
    car->i_currentLine = lane;
    eng::Vec3 p = car->transform()->position();
    p.y = laneY[lane];
    car->transform()->setPosition(p);
  }
};

TEST_F(Road, LaneChangesByTapAndSwipe) {
  Make();
  car->m_Lines = {lanes[0], lanes[1], lanes[2]};
  struct Case {
    const char* what;
    int lane;
    bool tap;
    float amount;     // tap: world offset from the car's height; swipe: pixels up
    int blockerLane;  // a traffic car on this lane (-1: none)
    float blockerX;   // its x; its span is x +- 0.24, the ambulance's window x +- 0.5
    int expected;
  };
  const float cx = -1.25f;
  const Case cases[] = {
      {"tap just above the band", 1, true, 0.151f, -1, 0, 0},
      {"tap just inside the band above", 1, true, 0.149f, -1, 0, 1},
      {"tap just below the band", 1, true, -0.151f, -1, 0, 2},
      {"tap just inside the band below", 1, true, -0.149f, -1, 0, 1},
      {"tap above in the top lane", 0, true, 0.3f, -1, 0, 0},
      {"tap below in the bottom lane", 2, true, -0.3f, -1, 0, 2},
      {"swipe up", 1, false, 60, -1, 0, 0},
      {"swipe down", 2 - 1, false, -60, -1, 0, 2},
      {"swipe up in the top lane", 0, false, 60, -1, 0, 0},
      {"swipe down in the bottom lane", 2, false, -60, -1, 0, 2},
      {"a car's front inside the window", 1, true, 0.3f, 0, cx - 0.6f, 1},
      {"a car's back inside the window", 1, false, 60, 0, cx + 0.6f, 1},
      {"a car's span end on the window edge", 1, true, 0.3f, 0, cx + 0.74f, 0},
      {"a car on another lane", 1, true, 0.3f, 2, cx, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
    if (c.blockerLane >= 0) Place(cars[0], c.blockerX, c.blockerLane);
    OnLane(c.lane);
    car->m_enabled = true;
    car->StopAllRoutines();
    CGesture g = c.tap ? Tap(laneY[c.lane] + c.amount) : Swipe(c.amount);
    car->OnGesture(g);
    EXPECT_EQ(car->i_currentLine, c.expected);
    Step(10);  // 0.5 s: the change is over
    EXPECT_NEAR(car->transform()->position().y, laneY[c.expected], 1e-4f);
    EXPECT_TRUE(car->m_enabled);
  }
}

TEST_F(Road, PlainObstaclesNeverBlockALaneChangeAndAStoppedCarTakesNoGestures) {
  Make();
  car->m_Lines = {lanes[0], lanes[1], lanes[2]};
  Place(plain[0], -1.25f, 0);
  CGesture up = Tap(laneY[1] + 0.3f);
  car->OnGesture(up);
  EXPECT_EQ(car->i_currentLine, 0);
  Step(10);
  // A working flag only: the component stays enabled (and with the touch hub).
  car->CarEnable(false);
  EXPECT_TRUE(car->enabled());
  CGesture down = Tap(laneY[0] - 0.3f);
  car->OnGesture(down);
  EXPECT_EQ(car->i_currentLine, 0);
}

TEST_F(Road, SpeedCurveOnHitsAndBehindTrafficCars) {
  Make();
  trip->f_Move_speed_def = trip->f_Move_speed_cur = 1;
  car->f_SlowDown_time = 1;
  car->f_SlowDown_speed = 0.25f;
  // One frame (0.05 s) of slack: the routine starts on the frame of the hit.
  auto near = [&](float want) { EXPECT_NEAR(trip->f_Move_speed_cur, want, 0.04f); };
  // A hit at full speed: 1 s down to 0.25, 1 s back up.
  car->SlowDownObstacle();
  Step(10);
  near(0.625f);
  Step(10);
  near(0.25f);
  Step(10);
  near(0.625f);
  Step(12);
  near(1);
  // A second hit half-way down starts from the speed reached, with a shorter fall.
  car->SlowDownObstacle();
  Step(10);
  near(0.625f);
  car->SlowDownObstacle();
  Step(5);  // (0.625 - 0.25) / 0.75 = half the fall time left: half of it done
  near(0.4375f);
  Step(5);
  near(0.25f);
  Step(22);
  near(1);

  // Following a car at x speed 0.25 on a road at -0.5: half the pace; losing it: full at once.
  Place(cars[0], -1.25f + 0.3f + 0.25f, 1);
  cars[0]->m_enabled = false;  // stands in front of the ambulance
  Step(1);
  EXPECT_EQ(car->m_obstale_car, cars[0]);
  near(0.5f);
  cars[0]->Init_AtStart();
  Step(1);
  EXPECT_EQ(car->m_obstale_car, nullptr);
  EXPECT_FLOAT_EQ(trip->f_Move_speed_cur, 1);
}

TEST_F(Road, AHitBelowTheFloorRecoversAndABlockedCarIsNeverDrivenThrough) {
  Make();
  trip->f_Move_speed_def = 1;
  trip->f_Move_speed_cur = 0.1f;  // slower than the floor of a hit, as behind a slow car
  car->f_SlowDown_speed = 0.25f;
  car->SlowDownObstacle();
  Step(1);
  EXPECT_GE(trip->f_Move_speed_cur, 0.25f);
  Step(25);
  EXPECT_FLOAT_EQ(trip->f_Move_speed_cur, 1);  // never stuck slow

  // A car standing behind an obstacle: the ambulance waits behind it.
  Place(cars[0], -1.25f + 0.3f + 0.25f, 1);
  cars[0]->m_enabled = false;
  cars[0]->b_block_move = true;
  Step(1);
  EXPECT_EQ(trip->f_Move_speed_cur, 0);
  cars[0]->b_block_move = false;
  Step(1);
  EXPECT_NEAR(trip->f_Move_speed_cur, 0.5f, 1e-4f);
}

TEST_F(Road, AHitKnocksAPlainObstacleAwayIntoThePool) {
  Make();
  Place(plain[0], -1.25f + 0.27f + 0.15f, 1);
  Step(2);
  EXPECT_FALSE(plain[0]->m_Collider->enabled());
  EXPECT_LT(trip->f_Move_speed_cur, 1);
  Step(8);
  EXPECT_FALSE(plain[0]->gameObject()->activeSelf());
}

TEST_F(Road, OneFinalApproachPerTrip) {
  Make();
  int stops = 0;
  eng::GameObject* finish = Node("Finish", trip->transform(), {-1.25f + 0.27f + 0.1f, laneY[1], 0.2f});
  finish->setTag("Finish");
  finish->setLayer(16);
  finish->AddComponent<eng::BoxCollider2D>()->setSize({0.1f, 1.0f});
  Node("Stop", finish->transform(), {-0.8f, laneY[0], 0.3f});
  // The bubble of the destination counts the approaches that end.
  trip->b_Playing = true;
  Step(1);
  EXPECT_TRUE(car->Finished());
  ASSERT_TRUE(StepUntil([&] { return !trip->b_Playing; }, 200));
  ++stops;
  // The patient's walk sets the car's working flag again; the finish stays behind it.
  car->m_enabled = car->b_ray_enable = true;
  trip->b_Playing = true;
  Step(40);
  EXPECT_TRUE(trip->b_Playing);  // no second stop
  EXPECT_EQ(stops, 1);
  EXPECT_NEAR(car->transform()->position().x, finish->transform()->position().x - 0.8f + 0.25f, 1e-3f);
}

TEST_F(Road, FinishSendsTrafficAwayBothWays) {
  // Ahead of the ambulance (at x -1.25) means ahead of it, left of the middle or not: a
  // car there that fell back would be driven through on the way to the house.
  Make(6, 3);
  Place(cars[0], 0.5f, 0);
  Place(cars[1], -1.6f, 2);
  Place(cars[2], -0.6f, 2);
  cars[0]->f_move_speed = {0.25f, 0.1f, 0};
  cars[1]->f_move_speed = {0.25f, 0, 0};
  cars[2]->f_move_speed = {0.25f, 0, 0};
  eng::GameObject* finish = Node("Finish", trip->transform(), {-1.25f + 0.3f, laneY[1], 0.2f});
  finish->setTag("Finish");
  finish->setLayer(16);
  finish->AddComponent<eng::BoxCollider2D>()->setSize({0.1f, 1.0f});
  Step(1);
  EXPECT_FLOAT_EQ(cars[0]->f_move_speed.x, 2.0f);
  EXPECT_FLOAT_EQ(cars[0]->f_move_speed.y, 0);
  EXPECT_FLOAT_EQ(cars[1]->f_move_speed.x, -0.5f);
  EXPECT_FLOAT_EQ(cars[2]->f_move_speed.x, 2.0f);
}

TEST_F(Road, SpawnerLanesGapsAndCarSpacing) {
  Make(6, 2);
  spawner->StartRandomize(10);
  EXPECT_TRUE(spawner->m_enabled);
  int last = spawner->i_lastLine;
  int sinceCar = 99, cars = 0, placed = 0;
  bool first = true;
  for (int n = 0; n < 200; ++n) {
    // Free the pool as the detector would once obstacles leave the screen.
    for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
    spawner->NewItem();
    Road_Obstacle* came = nullptr;
    for (Road_Obstacle* o : spawner->m_Obstacles)
      if (o->gameObject()->activeSelf()) came = o;
    ASSERT_NE(came, nullptr);
    ++placed;
    EXPECT_NE(spawner->i_lastLine, last) << "two in a row on one lane";
    if (first) EXPECT_NE(spawner->i_lastLine, 2) << "the first obstacle after start-up";
    first = false;
    last = spawner->i_lastLine;
    EXPECT_EQ(came->i_currentLine, last);
    EXPECT_NEAR(came->transform()->position().y, laneY[last], 1e-5f);
    EXPECT_NEAR(came->transform()->position().x, 2.0f, 1e-5f);  // at the right edge
    if (came->b_Car) {
      EXPECT_GE(sinceCar, 3) << "fewer than three plain obstacles between two cars";
      sinceCar = 0;
      ++cars;
    } else {
      ++sinceCar;
    }
  }
  EXPECT_GT(cars, 10);
  EXPECT_EQ(placed, 200);
}

TEST_F(Road, SpawnerWithoutAFreePlainObstacleSkipsAndStopsBeforeTheFinish) {
  Make(1, 2);
  spawner->StartRandomize(10);
  spawner->i_last_car = 2;  // cars barred
  Place(plain[0], 0, 1);    // the only plain obstacle is in play
  spawner->NewItem();       // must not wait for ever
  EXPECT_FALSE(cars[0]->gameObject()->activeSelf());
  EXPECT_FALSE(cars[1]->gameObject()->activeSelf());

  // The handler scrolls with the road; no obstacle comes past the finish mark.
  for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
  spawner->StartRandomize(10);  // f_Finish_X = 2 * 2 - 10 = -6
  EXPECT_FLOAT_EQ(spawner->f_Finish_X, -6);
  eng::Transform* h = spawner->m_Item_handler;
  for (int i = 0; i < 400 && spawner->m_enabled; ++i) {
    h->setPosition(h->position() + eng::Vec3{-0.05f, 0, 0});
    for (Road_Obstacle* o : spawner->m_Obstacles)
      if (o->gameObject()->activeSelf() && o->transform()->position().x < 1) o->Init_AtStart();
    Step(1);
  }
  EXPECT_FALSE(spawner->m_enabled);
  EXPECT_LT(spawner->f_target_X, -6);
}

TEST_F(Road, TrafficCarGoesRoundAnObstacleOrKnocksItAwayWhenBoxedIn) {
  Make(6, 2);
  Road_Obstacle_Car* c = cars[0];
  OnLane(2);
  car->transform()->setPosition({-1.8f, laneY[2], 0.1f});
  // In the middle lane with both outer lanes free: one of them, about half each.
  int up = 0;
  for (int i = 0; i < 40; ++i) {
    for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
    Place(c, 1.0f, 1);
    c->TryChageLine(false);
    EXPECT_NE(c->i_currentLine, 1);
    up += c->i_currentLine == 0;
  }
  EXPECT_GT(up, 8);
  EXPECT_LT(up, 32);

  // Boxed in: plain obstacles inside its span on every lane. It stands, retries, and
  // after the attempts run out knocks the obstacle ahead away and moves on.
  for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
  Place(c, 1.0f, 1);
  Place(plain[0], 1.0f + 0.25f + 0.08f, 1);  // right at its ray point
  Place(plain[1], 1.1f, 0);
  Place(plain[2], 0.9f, 2);
  Step(1);
  EXPECT_TRUE(c->b_block_move);
  EXPECT_EQ(c->i_currentLine, 1);
  c->b_unblock_try = 3000;
  c->TryChageLine(true);
  EXPECT_FALSE(c->b_block_move);
  EXPECT_FALSE(plain[0]->m_Collider->enabled());

  // A traffic car never moves into the ambulance's lane while its span meets the window.
  for (Road_Obstacle* o : spawner->m_Obstacles) o->Init_AtStart();
  OnLane(1);
  car->transform()->setPosition({0.5f, laneY[1], 0.2f});
  Place(c, 0.5f + 0.6f, 0);  // back end (x - 0.24) inside (0, 1)
  c->TryChageLine(false);
  EXPECT_EQ(c->i_currentLine, 0);
}

TEST_F(Road, ObstaclesDetectorReturnsWhatDroveOutExceptFastCars) {
  Make(2, 2);
  eng::GameObject* det = Node("Detector", trip->transform(), {0, -0.63f, 0});
  det->AddComponent<Obstacles_Detector>();
  auto* box = det->AddComponent<eng::BoxCollider2D>();
  box->setSize({2, 1});
  box->setIsTrigger(true);
  Place(plain[0], 0, 1);
  Place(cars[0], 0.2f, 0);
  Place(cars[1], -0.2f, 2);
  cars[0]->m_enabled = cars[1]->m_enabled = false;
  cars[0]->f_move_speed.x = 0.5f;
  Step(2);
  for (Road_Obstacle* o : {plain[0], static_cast<Road_Obstacle*>(cars[0]), static_cast<Road_Obstacle*>(cars[1])})
    o->transform()->setPosition(o->transform()->position() + eng::Vec3{-3, 0, 0});
  Step(2);
  EXPECT_FALSE(plain[0]->gameObject()->activeSelf());
  EXPECT_TRUE(cars[0]->gameObject()->activeSelf());  // fast: leaving at the finish
  EXPECT_FALSE(cars[1]->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- layout and destination

struct RoadLayout : Road {
  std::vector<eng::GameObject*> pieces;
  eng::GameObject* finishGrass = nullptr;

  void MakeLayers(int pool) {
    Make(0, 0);
    auto layer = [&](const char* name, std::vector<eng::GameObject*>& list, const char* tag, eng::Transform*& parent) {
      eng::GameObject* p = Node(name, trip->transform());
      parent = p->transform();
      for (int i = 0; i < pool; ++i) {
        eng::GameObject* go = Node(tag, parent);
        go->setTag(tag);
        list.push_back(go);
      }
    };
    eng::Transform* unused = nullptr;
    trip->m_Road.pieces.clear();
    layer("Grass", trip->m_GrassFront.pieces, "Grass_front", trip->m_GrassFront.parent);
    layer("Houses", trip->m_HousesFront.pieces, "Houses_front", trip->m_HousesFront.parent);
    layer("Clouds", trip->m_Clouds.pieces, "Clouds", trip->m_Clouds.parent);
    (void)unused;
    finishGrass = Node("Finish", trip->m_GrassFront.parent);
    trip->m_grass_fronts_finish = finishGrass;
  }
  int Active(const std::vector<eng::GameObject*>& list) {
    int n = 0;
    for (auto* g : list) n += g->activeSelf();
    return n;
  }
};

TEST_F(RoadLayout, LayersFillTheScreenOnEveryWidthAndRecycleToTheRight) {
  struct Width {
    int w, h;
    int pieces;  // ceil(2 w / h / spacing) + 1 with spacing 1
  };
  for (Width s : {Width{2048, 1536, 4}, Width{1920, 1080, 5}, Width{2400, 1000, 6}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    TearDown();
    SetUp();
    MakeLayers(8);
    eng::Screen::SetSize(s.w, s.h);
    trip->f_Finish_X = 100;
    trip->Init_AtStart();
    EXPECT_EQ(Active(trip->m_GrassFront.pieces), s.pieces);
    EXPECT_EQ(Active(trip->m_HousesFront.pieces), s.pieces);
    // Pieces from the left edge on, one spacing apart.
    for (int i = 0; i < s.pieces; ++i)
      EXPECT_NEAR(trip->m_GrassFront.pieces[i]->transform()->localPosition().x, -2.0f + i, 1e-5f);
    // The first piece leaves on the left and, the first free one of the pool, goes one
    // spacing after the last.
    trip->PieceLeft(trip->m_GrassFront.pieces[0]);
    EXPECT_TRUE(trip->m_GrassFront.pieces[0]->activeSelf());
    EXPECT_EQ(Active(trip->m_GrassFront.pieces), s.pieces);
    EXPECT_NEAR(trip->m_GrassFront.pieces[0]->transform()->localPosition().x, -2.0f + s.pieces, 1e-5f);
    // The first house of the pool comes only at the start of the trip.
    trip->PieceLeft(trip->m_HousesFront.pieces[0]);
    EXPECT_FALSE(trip->m_HousesFront.pieces[0]->activeSelf());
    // Other tags are no pieces.
    eng::GameObject* stranger = Node("Stranger", trip->transform());
    trip->PieceLeft(stranger);
    EXPECT_TRUE(stranger->activeSelf());
  }
}

TEST_F(RoadLayout, ScrollingFollowsTheTravelSpeedAndOnlyCloudsDriftWhenStopped) {
  MakeLayers(8);
  trip->m_GrassFront.speed = {-1, 0, 0};
  trip->m_Clouds.speed = {-1, 0, 0};
  trip->Init_AtStart();
  trip->b_Playing = true;
  trip->f_Move_speed_cur = 0.5f;
  Step(40);  // 2 s at half speed
  EXPECT_NEAR(trip->m_GrassFront.parent->position().x, -1.0f, 0.05f);
  EXPECT_NEAR(trip->m_Clouds.parent->position().x, -1.0f, 0.05f);
  trip->b_Playing = false;
  const float grass = trip->m_GrassFront.parent->position().x, clouds = trip->m_Clouds.parent->position().x;
  Step(20);
  EXPECT_FLOAT_EQ(trip->m_GrassFront.parent->position().x, grass);
  EXPECT_NEAR(trip->m_Clouds.parent->position().x - clouds, -0.1f, 0.01f);  // a tenth of their speed
}

TEST_F(RoadLayout, TheFinishPiecesComeOnceAtTheEndOfTheRoad) {
  MakeLayers(12);
  trip->f_Finish_X = 3.5f;
  eng::GameObject* h0 = Node("House0", trip->m_HousesFront.parent);
  eng::GameObject* h1 = Node("House1", trip->m_HousesFront.parent);
  trip->m_houses_final = {CRoadFinal{h0, h0->transform(), EAnimal::small_Hippo, nullptr},
                          CRoadFinal{h1, h1->transform(), EAnimal::small_Giraf, nullptr}};
  trip->Init_AtStart();  // pieces at -2 .. 3 on a 4-wide screen: the last one is past 3.5
  EXPECT_FALSE(finishGrass->activeSelf());
  for (int i = 0; i < 3; ++i) {
    trip->New_Grass_Front();
    trip->New_Houses_Front(1);
  }
  EXPECT_TRUE(finishGrass->activeSelf());
  EXPECT_NEAR(finishGrass->transform()->localPosition().x, 4.0f, 1e-5f);
  ASSERT_GE(trip->i_random_final_house, 0);
  eng::GameObject* chosen = trip->m_houses_final[trip->i_random_final_house]._final_house;
  EXPECT_TRUE(chosen->activeSelf());
  EXPECT_NEAR(chosen->transform()->localPosition().x, 4.0f, 1e-5f);
  EXPECT_EQ(h0->activeSelf() + h1->activeSelf(), 1);
}

TEST_F(RoadLayout, DestinationDrawEndsForOneHouseNoneAndRepeatsNever) {
  MakeLayers(2);
  // Two trips in a row never end at the same house; the first may end at any.
  std::vector<eng::GameObject*> houses;
  for (int i = 0; i < 3; ++i) houses.push_back(Node("Final", trip->m_HousesFront.parent));
  for (auto* h : houses) trip->m_houses_final.push_back(CRoadFinal{h, h->transform(), EAnimal::small_Hippo, nullptr});
  std::set<int> firsts;
  for (int seed = 1; seed <= 40; ++seed) {
    eng::Random::InitState(seed);
    Global::i_last_road_animal = -1;
    int previous = -1;
    for (int trip_ = 0; trip_ < 6; ++trip_) {
      trip->Init_AtStart();
      trip->RandomFinishHouse();
      ASSERT_GE(trip->i_random_final_house, 0);
      EXPECT_NE(trip->i_random_final_house, previous);
      if (trip_ == 0) firsts.insert(trip->i_random_final_house);
      previous = trip->i_random_final_house;
    }
  }
  EXPECT_EQ(firsts.size(), 3u);

  // One house: it is the destination every time, even right after itself.
  trip->m_houses_final.resize(1);
  Global::i_last_road_animal = 0;
  trip->Init_AtStart();
  trip->RandomFinishHouse();
  EXPECT_EQ(trip->i_random_final_house, 0);
  EXPECT_TRUE(houses[0]->activeSelf());

  // None: nothing is placed and the trip warns once, however often it is asked.
  trip->m_houses_final.clear();
  std::vector<std::string> warnings;
  eng::log::SetSink([&](eng::LogLevel l, std::string_view m) {
    if (l == eng::LogLevel::Warning && m.find("destination") != std::string_view::npos) warnings.emplace_back(m);
  });
  trip->Init_AtStart();
  trip->m_HousesFront.x = trip->f_Finish_X + 1;
  for (int i = 0; i < 5; ++i) trip->New_Houses_Front(1);
  eng::log::SetSink(nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(trip->Destination(), nullptr);
}

TEST_F(Road, SceneSettingsTheCodeDividesByMustBeAboveZero) {
  Make(0, 0);
  struct Bad {
    const char* type;
    const char* field;
    nlohmann::json value;
  };
  const Bad bad[] = {{"RoadTrip_manager", "f_road_delta", 0},
                     {"RoadTrip_manager", "f_clouds_delta", -1},
                     {"RoadTrip_manager", "f_Move_speed_def", 0},
                     {"Road_Obstacle_Car", "f_move_speed", {0.5, 0, 0}},
                     {"Road_Obstacle_Car", "f_move_speed", {0, 0, 0}},
                     {"Road_Obstacle_Car", "f_move_speed", {-0.2, 0, 0}}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.type) + "." + b.field + " = " + b.value.dump());
    nlohmann::json scene = {{"objects", {{{"name", "X"}, {"components", {{{"type", b.type}, {"fields", {{b.field, b.value}}}}}}}}}};
    eng::World w;
    eng::SceneLoadResult r = eng::LoadSceneFromJson(w, scene, "bad.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.errors[0].field.find(b.field), std::string::npos) << r.Summary();
  }
  nlohmann::json good = {{"objects", {{{"name", "X"}, {"components", {{{"type", "Road_Obstacle_Car"}, {"fields", {{"f_move_speed", {0.3, 0, 0}}}}}}}}}}};
  eng::World w;
  EXPECT_TRUE(eng::LoadSceneFromJson(w, good, "good.json").ok());
}

}  // namespace
