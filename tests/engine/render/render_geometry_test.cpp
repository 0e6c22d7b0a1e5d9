// Draw order, camera conversions, nine-slice geometry, sprite references and masks'
// sorting ranges: no device needed.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/render/types.h"

namespace {

using namespace eng;
using Item = RenderSystem::Item;

TEST(DrawOrder, LayerThenOrderThenFartherFirstThenCreation) {
  // Each row: layer, order, depth, creation index; `order` is the row's expected place.
  struct Row { int layer, order; float depth; uint32_t seq; int place; };
  const Row rows[] = {
      {1, -9, 5.0f, 1, 6},   // a later layer beats any order and depth
      {0, 5, 9.0f, 2, 5},    // a higher order draws later
      {0, 0, -1.0f, 3, 4},   // nearer (smaller z) draws later
      {0, 0, 2.0f, 9, 1},    // farthest first
      {0, 0, 0.0f, 8, 3},    // equal keys: creation order
      {0, 0, 0.0f, 4, 2},
      {0, -3, 0.0f, 7, 0},   // a negative order comes first
  };
  std::vector<Item> items;
  // The drawable is null, so Sort has to work from the keys in the item alone.
  for (auto& r : rows) items.push_back({nullptr, r.layer, r.order, r.depth, r.seq});
  RenderSystem::Sort(items);
  // The seq values are all different, so seq identifies which row ended up at a place.
  for (auto& r : rows) EXPECT_EQ(items[r.place].seq, r.seq) << "place " << r.place;
}

TEST(DrawOrder, SortingLayerNamesKeepTheirListOrder) {
  SortingLayers::Set({"Background", "Default", "UI"});
  EXPECT_LT(SortingLayers::SortIndex("Background"), SortingLayers::SortIndex("Default"));
  EXPECT_LT(SortingLayers::SortIndex("Default"), SortingLayers::SortIndex("UI"));
  // An unknown name sorts as Default, so a misspelt layer still gets drawn.
  EXPECT_EQ(SortingLayers::SortIndex("NoSuchLayer"), SortingLayers::SortIndex("Default"));
  SortingLayers::Set({"UI"});  // Default is always there
  EXPECT_EQ(SortingLayers::IndexOf("Default"), 0);
  // The layer list is static and shared with other tests, so it is put back.
  SortingLayers::Set({"Default"});
}

TEST(DrawOrder, InactiveCulledAndInvisibleDrawablesAreLeftOut) {
  World world;
  RenderSystem rs(&world);
  auto* camGo = world.CreateObject("cam");
  auto* cam = camGo->AddComponent<Camera>();
  // Only bit 0 is set, so an object on layer 5 is culled.
  cam->cullingMask = 1u << 0;
  auto sprite = Sprite::Create(Texture::FromImage(Image{1, 1, {255, 255, 255, 255}}));
  // Builds a sprite that would be drawn if its layer passes the mask. Each later call then spoils
  // one thing, so a wrong entry in the list points to one rule.
  auto add = [&](const char* n, int layer) {
    auto* go = world.CreateObject(n);
    go->setLayer(layer);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    return sr;
  };
  auto* shown = add("shown", 0);
  add("otherLayer", 5);
  add("inactive", 0)->gameObject()->SetActive(false);
  add("disabled", 0)->setEnabled(false);
  add("noSprite", 0)->sprite = nullptr;
  add("clear", 0)->color = Color(1, 1, 1, 0);
  const auto& list = rs.BuildDrawList(*cam);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].drawable, shown);
}

// The list kept from frame to frame (re-sorted from the last order) must always be
// what a full sort of the current keys gives.
TEST(DrawOrder, KeptOrderFollowsEveryKeyChange) {
  SortingLayers::Set({"Back", "Default", "Front"});
  World world;
  RenderSystem rs(&world);
  auto* cam = world.CreateObject("cam")->AddComponent<Camera>();
  auto sprite = Sprite::Create(Texture::FromImage(Image{1, 1, {255, 255, 255, 255}}));
  std::vector<SpriteRenderer*> srs;
  // Depth repeats every 3 and order every 4 ((i * 5) % 4 equals i % 4), so the 12 sprites start
  // with 12 different pairs and no ties. Sprites 0, 4 and 8 go to Front.
  for (int i = 0; i < 12; ++i) {
    auto* go = world.CreateObject("s" + std::to_string(i));
    go->transform()->setLocalPosition({0, 0, static_cast<float>(i % 3)});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = (i * 5) % 4;
    sr->sortingLayerName = i % 4 == 0 ? "Front" : "Default";
    srs.push_back(sr);
  }
  // fullSort says whether the change may cost a full sort: changed keys must be handled from the
  // kept order, while a change in the set of drawables is expected to sort afresh.
  struct Row { const char* what; std::function<void()> change; bool fullSort; };
  const Row rows[] = {
      {"nothing changes", [] {}, false},
      {"an order rises", [&] { srs[3]->sortingOrder = 9; }, false},
      {"an order falls below all", [&] { srs[10]->sortingOrder = -4; }, false},
      {"a layer name changes", [&] { srs[5]->sortingLayerName = "Back"; }, false},
      {"an unknown layer draws as Default", [&] { srs[0]->sortingLayerName = "Nowhere"; }, false},
      {"the layer list is reordered", [] { SortingLayers::Set({"Front", "Default", "Back"}); }, false},
      {"a depth changes", [&] { srs[7]->transform()->setLocalPosition({0, 0, -5}); }, false},
      {"a parent moves a child nearer",
       [&] {
         srs[8]->transform()->SetParent(srs[1]->transform(), false);
         // The child's own local position is not touched here, yet it moves with its parent, so
         // its depth has to be taken from the world position.
         srs[1]->transform()->setLocalPosition({0, 0, -9});
       },
       false},
      {"many keys shuffle", [&] { for (size_t i = 0; i < srs.size(); ++i) srs[i]->sortingOrder = static_cast<int>((i * 7) % 5); }, false},
      {"a drawable goes away", [&] { srs[2]->gameObject()->SetActive(false); }, true},
      {"it comes back", [&] { srs[2]->gameObject()->SetActive(true); }, true},
      {"a new drawable appears",
       [&] {
         auto* sr = world.CreateObject("late")->AddComponent<SpriteRenderer>();
         sr->sprite = sprite;
         sr->sortingOrder = 1;
         // rs was not added to the world in this test, so the new renderer is reported to it by
         // hand.
         rs.OnComponentAdded(sr);
       },
       true},
  };
  (void)rs.BuildDrawList(*cam);
  // The rows build on one another: each change meets the order and keys left by those before it,
  // so moving a row can alter what the later ones test.
  for (const Row& row : rows) {
    // Read before the change, so that a sort made while handling it is counted as well.
    uint64_t sorts = rs.fullSorts();
    row.change();
    // BuildDrawList returns a reference to a list, so a copy is taken to compare with the sorted
    // one.
    std::vector<Item> kept = rs.BuildDrawList(*cam);
    std::vector<Item> full = kept;
    // Sorting a copy of the kept list must leave it as it was; an item that moves shows that the
    // kept order was wrong.
    RenderSystem::Sort(full);
    ASSERT_EQ(kept.size(), full.size()) << row.what;
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].drawable, full[i].drawable) << row.what << " at " << i;
    EXPECT_EQ(rs.fullSorts() > sorts, row.fullSort) << row.what;
    // A stale layer index would show as an item whose layer is not its name's.
    for (const Item& it : kept)
      EXPECT_EQ(it.layer, SortingLayers::SortIndex(it.drawable->drawableSortingLayer())) << row.what;
  }
  SortingLayers::Set({"Default"});
}

TEST(CameraTest, ScreenAndWorldRoundTrip) {
  Screen::SetSize(800, 400);
  World world;
  auto* go = world.CreateObject("cam");
  go->transform()->setLocalPosition({3, -1, -10});
  auto* cam = go->AddComponent<Camera>();
  // orthographicSize is half the visible height: 400 px show 2 units, so 200 px make one unit and,
  // with aspect 2, the view is 4 units wide.
  cam->orthographicSize = 1;
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  // In the last row 200 px right and 100 px up of the centre give 1 and 0.5 units from (3, -1),
  // and z is -10 + 5 = -5. The smaller depth leaves x and y alone, since the projection is
  // orthographic.
  struct Case { Vec3 screen; Vec3 world; } cases[] = {
      {{400, 200, 10}, {3, -1, 0}},   // centre, z = distance in front
      {{0, 0, 10}, {1, -2, 0}},       // bottom-left corner: 2 units left (size x aspect), 1 down
      {{800, 400, 10}, {5, 0, 0}},    // top-right
      {{600, 300, 5}, {4, -0.5f, -5}},
  };
  for (auto& c : cases) {
    Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    Vec3 s = cam->WorldToScreenPoint(c.world);
    // Looser than the world check because this is in pixels, where an error in units grows 200
    // times.
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
  // A rotated camera turns the view: screen right is world up at 90 degrees.
  go->transform()->setLocalEulerAngles({0, 0, 90});
  // 200 px right of the centre is 1 unit, which now points up: from (3, -1) to (3, 0).
  Vec3 w = cam->ScreenToWorldPoint({600, 200, 10});
  EXPECT_NEAR(w.x, 3, 1e-4f);
  EXPECT_NEAR(w.y, 0, 1e-4f);
  // Turning about z leaves the viewing direction along +z.
  Ray r = cam->ScreenPointToRay({400, 200, 0});
  EXPECT_NEAR(r.direction.z, 1, 1e-5f);
  // The screen size is static too, so later tests get a common size again.
  Screen::SetSize(1280, 720);
}

TEST(CameraTest, MainPrefersTheTaggedCamera) {
  World world;
  auto* a = world.CreateObject("a")->AddComponent<Camera>();
  auto* bGo = world.CreateObject("b");
  bGo->setTag("MainCamera");
  auto* b = bGo->AddComponent<Camera>();
  // The tagged camera wins although it was created second; once it is inactive, the untagged one
  // takes over.
  EXPECT_EQ(Camera::main(), b);
  bGo->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
}

// Records the main camera when it wakes, as components that keep the camera do.
class CameraProbe : public Component {
  ENG_COMPONENT(CameraProbe)
 public:
  Camera* seen = nullptr;
  void Awake() override { seen = Camera::main(); }
};

TEST(CameraTest, AWakingSceneFindsItsTaggedCameraNotAnotherThatIsOn) {
  World world;
  // Already on when the batch opens, so this is the camera the probe would record if a lookup
  // during waking missed the tagged one from its own batch.
  auto* splash = world.CreateObject("splash")->AddComponent<Camera>();  // on, untagged
  world.BeginBatch();
  auto* gameGo = world.CreateObject("game camera");
  gameGo->setTag("MainCamera");
  auto* game = gameGo->AddComponent<Camera>();
  auto* probe = world.CreateObject("probe")->AddComponent<CameraProbe>();
  world.EndBatch();
  // seen is written once, in Awake, so it shows what main() returned at that moment; the next
  // check asks again afterwards.
  EXPECT_EQ(probe->seen, game);
  EXPECT_EQ(Camera::main(), game);
  // A tagged camera on an inactive object is never the main one.
  gameGo->SetActive(false);
  EXPECT_EQ(Camera::main(), splash);
}

Sprite SlicedSprite() {
  Sprite s;
  s.texture = Texture::FromImage(Image{100, 50, std::vector<uint8_t>(100 * 50 * 4, 255)});
  s.rect = {0, 0, 100, 50};
  s.pixelsPerUnit = 100;  // 1 x 0.5 units
  // The order is left, bottom, right, top in pixels, as the checks on the quads bear out. Four
  // different widths make a mix-up of sides show.
  s.border = {10, 5, 20, 15};
  return s;
}

TEST(NineSlice, BordersKeepTheirSizeAndTheCentreStretches) {
  Sprite s = SlicedSprite();
  SliceQuad q[9];
  // The quads run left to right and then from the bottom row up: 0 is bottom-left, 4 the centre, 8
  // top-right.
  ASSERT_EQ(BuildSlicedQuads(s, {3, 2}, q), 9);
  // Bottom-left corner: border size in world units, at the pivot-centred block's corner.
  EXPECT_FLOAT_EQ(q[0].min.x, -1.5f);
  EXPECT_FLOAT_EQ(q[0].min.y, -1.0f);
  EXPECT_FLOAT_EQ(q[0].max.x, -1.4f);
  EXPECT_FLOAT_EQ(q[0].max.y, -0.95f);
  // Its uv: left 10 px of 100, bottom 5 px of 50 (v counts from the top).
  EXPECT_FLOAT_EQ(q[0].uv0.x, 0.0f);
  EXPECT_FLOAT_EQ(q[0].uv1.x, 0.1f);
  // As v grows downwards, uv0.y belongs to the upper edge of the quad (max.y) and uv1.y to the
  // lower one: 45 / 50 = 0.9 and 50 / 50 = 1.
  EXPECT_FLOAT_EQ(q[0].uv0.y, 0.9f);
  EXPECT_FLOAT_EQ(q[0].uv1.y, 1.0f);
  // The centre spans the rest.
  EXPECT_FLOAT_EQ(q[4].min.x, -1.4f);
  // The right border of 20 px is 0.2 units, so the centre ends at 1.5 - 0.2 = 1.3; the top one of
  // 15 px gives 1 - 0.15 = 0.85.
  EXPECT_FLOAT_EQ(q[4].max.x, 1.3f);
  EXPECT_FLOAT_EQ(q[4].min.y, -0.95f);
  EXPECT_FLOAT_EQ(q[4].max.y, 0.85f);
  // Top-right corner ends at the block's corner.
  EXPECT_FLOAT_EQ(q[8].max.x, 1.5f);
  EXPECT_FLOAT_EQ(q[8].max.y, 1.0f);
  EXPECT_FLOAT_EQ(q[8].uv0.x, 0.8f);
  EXPECT_FLOAT_EQ(q[8].uv0.y, 0.0f);
}

TEST(NineSlice, TooSmallSizeShrinksBordersProportionally) {
  Sprite s = SlicedSprite();
  s.pivot = {0, 0};
  SliceQuad q[9];
  int n = BuildSlicedQuads(s, {0.15f, 1}, q);  // borders 0.1 + 0.2 > 0.15: no centre column
  // Two columns by three rows remain, as the height of 1 still has room for the 0.05 and 0.15
  // borders.
  ASSERT_EQ(n, 6);
  EXPECT_FLOAT_EQ(q[0].min.x, 0.0f);
  // The borders need 0.3 units and get 0.15, so both are halved: left 0.05, right 0.1. With no
  // centre column, q[1] is the right one and ends at the full width.
  EXPECT_NEAR(q[0].max.x, 0.05f, 1e-6f);
  EXPECT_NEAR(q[1].max.x, 0.15f, 1e-6f);
}

TEST(SpriteRefs, ParseStringsObjectsAndErrors) {
  FieldContext ctx;
  SpriteRef s;
  // The texture file need not exist for the parse to succeed. 32 x 16 px at 16 per unit is 2 x 1
  // units, and the pivot is a fraction of that size, so {0, 1} gives the offset (0, 1).
  nlohmann::json obj = {{"texture", "missing/for/test.png"}, {"rect", {0, 0, 32, 16}}, {"pivot", {0, 1}}, {"pixelsPerUnit", 16}, {"border", {1, 2, 3, 4}}};
  ASSERT_TRUE(FieldTraits<SpriteRef>::Parse(obj, s, ctx)) << ctx.error;
  EXPECT_EQ(s->rect, (Rect{0, 0, 32, 16}));
  EXPECT_EQ(s->size(), (Vec2{2, 1}));
  EXPECT_EQ(s->pivotOffset(), (Vec2{0, 1}));
  EXPECT_EQ(s->border, (SpriteBorder{1, 2, 3, 4}));
  // s still holds the sprite from the first parse, so this shows that a JSON null clears the
  // reference.
  ASSERT_TRUE(FieldTraits<SpriteRef>::Parse(nlohmann::json(nullptr), s, ctx));
  EXPECT_EQ(s, nullptr);
  // In turn: not a sprite description, no texture, a negative width, zero pixels per unit (a
  // divisor), and a border with two numbers instead of four.
  const nlohmann::json bad[] = {42, {{"rect", {0, 0, 1, 1}}}, {{"texture", "x.png"}, {"rect", {0, 0, -1, 1}}},
                                {{"texture", "x.png"}, {"pixelsPerUnit", 0}}, {{"texture", "x.png"}, {"border", {1, 2}}}};
  for (const auto& j : bad) {
    // A fresh context per row, so an old message cannot satisfy the check that an error was
    // written.
    FieldContext c;
    EXPECT_FALSE(FieldTraits<SpriteRef>::Parse(j, s, c)) << j.dump();
    EXPECT_FALSE(c.error.empty());
  }
}

TEST(SpriteRefs, RendererBoundsFollowPivotFlipAndTransform) {
  World world;
  auto* go = world.CreateObject("s");
  go->transform()->setLocalPosition({1, 2, 0});
  go->transform()->setLocalScale({2, 2, 1});
  auto* sr = go->AddComponent<SpriteRenderer>();
  // The sprite is 1 x 0.5 units with its pivot at the bottom-left. Doubled by the scale and placed
  // at (1, 2), it covers x 1 to 3 and y 2 to 3.
  sr->sprite = Sprite::Create(Texture::FromImage(Image{100, 50, std::vector<uint8_t>(100 * 50 * 4, 255)}), {0, 0}, 100);
  Bounds b = sr->bounds();
  EXPECT_NEAR(b.min().x, 1, 1e-5f);
  EXPECT_NEAR(b.max().x, 3, 1e-5f);
  EXPECT_NEAR(b.max().y, 3, 1e-5f);
  sr->flipX = true;  // mirrored about the pivot
  b = sr->bounds();
  EXPECT_NEAR(b.min().x, -1, 1e-5f);
  EXPECT_NEAR(b.max().x, 1, 1e-5f);
  sr->flipX = false;
  sr->drawMode = SpriteDrawMode::Sliced;
  // In sliced mode this size replaces the sprite's own, and the scale still applies: 0.5 * 2 = 1.
  sr->size = {0.5f, 0.5f};
  b = sr->bounds();
  EXPECT_NEAR(b.size().x, 1, 1e-5f);
}

TEST(SpriteMasks, CustomRangeIsAboveBackUpToFront) {
  SortingLayers::Set({"Default", "UI"});
  SpriteMask m;
  // Without a custom range the mask applies whatever the order.
  EXPECT_TRUE(m.Affects(0, -1000));
  m.isCustomRangeActive = true;
  m.backSortingOrder = 0;
  m.frontSortingLayerName = "UI";
  m.frontSortingOrder = 5;
  // The range compares layer first, then order. The back end (layer 0, order 0) is excluded and
  // the front end (layer 1, order 5) included, so two adjacent masks can share a boundary without
  // both claiming it.
  EXPECT_FALSE(m.Affects(0, 0));
  EXPECT_TRUE(m.Affects(0, 1));
  EXPECT_TRUE(m.Affects(1, 5));
  EXPECT_FALSE(m.Affects(1, 6));
  SortingLayers::Set({"Default"});
}

TEST(RenderTypes, RegisteredWithSceneFields) {
  RegisterRenderTypes();
  RegisterRenderTypes();
  const ComponentType* t = Types::Find("SpriteRenderer");
  ASSERT_NE(t, nullptr);
  // Creates the component from its registered name alone and gets it as the base type, hence the
  // casts below when a field is read.
  auto c = t->create();
  FieldContext ctx;
  ASSERT_TRUE(t->FindField("maskInteraction")->parse(*c, "VisibleInsideMask", ctx)) << ctx.error;
  EXPECT_EQ(static_cast<SpriteRenderer&>(*c).maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  ASSERT_TRUE(t->FindField("drawMode")->parse(*c, "Sliced", ctx));
  for (const char* n : {"Camera", "SpriteMask", "TextLabel"}) EXPECT_NE(Types::Find(n), nullptr) << n;
  const ComponentType* label = Types::Find("TextLabel");
  // A field's parser writes into a component of its own type, so the label fields need a label and
  // not the sprite renderer above.
  auto l = label->create();
  ASSERT_TRUE(label->FindField("anchor")->parse(*l, "UpperRight", ctx));
  EXPECT_EQ(static_cast<TextLabel&>(*l).anchor, TextAnchor::UpperRight);
}

}  // namespace
