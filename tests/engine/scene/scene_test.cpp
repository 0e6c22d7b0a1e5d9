/*
 * Builds worlds from JSON text and files in a temporary asset root, then compares the objects,
 * references, hooks and error lines that come out with what the JSON asked for. Small components
 * registered by name serve as the loader's material: their fields receive values and references,
 * and their Awake records what it could see. The first tests load a scene in one go, from text or
 * from disk. Prefabs, reading ahead, runtime copies and content checks build on the same fixture.
 * The last part builds a scene in steps beside a running one and requires the same hooks, in the
 * same order, as a single load. Type registrations, the prefab cache, the content checks, the log
 * sink and the hook list outlive a test, so each is set up again, cleared or removed around its
 * use.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/platform/resources.h"

using namespace eng;
using nlohmann::json;

namespace {

// The component most scenes here carry, with a field for each kind of value under test: numbers,
// text, a vector, component and object references, a list of references and a layer mask. The two
// members that Awake writes are not registered as fields, so no JSON can set them and a test can
// trust what they say about waking.
class Probe : public Component {
  ENG_COMPONENT(Probe)
 public:
  float speed = 0;
  int count = 0;
  std::string label;
  Vec3 offset;
  // References start null and are set from a path in the JSON. A `#Type` suffix picks the
  // component; without it the field's own type decides.
  Probe* target = nullptr;
  GameObject* other = nullptr;
  std::vector<Probe*> list;
  LayerMask mask;
  // What Awake saw: references must already be set when it runs.
  bool targetSetAtAwake = false;
  // Stays 0 on an object that is inactive when loaded, and must be exactly 1 on an active one: a
  // second Awake would show here.
  int awakes = 0;
  void Awake() override {
    ++awakes;
    targetSetAtAwake = target != nullptr;
  }
};

// A derived type that inherits Probe's registered fields. It shows that `#Probe` and a Probe field
// both accept a subclass, and that errors in an inherited field are reported under the subclass's
// name.
class SpecialProbe : public Probe {
  ENG_COMPONENT(SpecialProbe)
 public:
  bool loud = false;
};

// Has no fields. It is the wrong type for a Probe reference, and a component that a prefab lacks
// and an instance adds.
class Marker : public Component {
  ENG_COMPONENT(Marker)
};

// Ties the type and field names used in the JSON to the members. SetUp calls it for each test, so
// in one process the same names are registered again and again.
void RegisterTestTypes() {
  Types::Add<Probe>("Probe")
      .field("speed", &Probe::speed)
      .field("count", &Probe::count)
      .field("label", &Probe::label)
      .field("offset", &Probe::offset)
      .field("target", &Probe::target)
      .field("other", &Probe::other)
      .field("list", &Probe::list)
      .field("mask", &Probe::mask);
  Types::Add<SpecialProbe>("SpecialProbe").inherits<Probe>().field("loud", &SpecialProbe::loud);
  Types::Add<Marker>("Marker");
}

// A temporary asset root with files written by the test.
struct SceneTest : ::testing::Test {
  // Named after the process and the test, so test processes running side by side do not write into
  // each other's files.
  std::filesystem::path root;
  void SetUp() override {
    RegisterTestTypes();
    root = std::filesystem::temp_directory_path() /
           ("scene_test_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so leftovers of a run that ended early are cleared before
    // anything is written.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Resources::SetRoot(root.string());
    // Tests write different text under the same prefab path (`prefabs/balloon.json` has two forms
    // here). A cached copy from an earlier test would be used in place of the file just written.
    ClearPrefabCache();
  }
  void TearDown() override {
    // The engine is pointed away from the directory before it is deleted.
    Resources::SetRoot("");
    ClearPrefabCache();
    std::filesystem::remove_all(root);
  }
  // Writes a file below the root, making its directories and replacing an earlier file of that
  // name. The stream is a temporary that closes at the end of its statement, so the text is on
  // disk when the next line loads it.
  void Write(const std::string& rel, const std::string& text) {
    auto p = root / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Gives null both for a missing object and for an object without a Probe, so callers assert on
  // it before reading fields. A SpecialProbe is found too.
  static Probe* ProbeAt(World& w, std::string_view path) {
    GameObject* go = w.Find(path);
    return go ? go->GetComponent<Probe>() : nullptr;
  }
};

// ---------------------------------------------------------------- errors

TEST_F(SceneTest, LoadErrorsNameTheFileObjectAndField) {
  // Each row is one broken scene with a part of the message it must give. The messages lead an
  // author to the mistake: file, object path, then component and field.
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // a substring of the first error line
  };
  // An opening left unfinished: a row adds the fields object and then `}]}]}`, which closes the
  // component, its list, the object, the objects list and the document.
  const std::string probe = R"({"objects":[{"name":"Root","components":[{"type":"Probe","fields":)";
  // Objects without a usable name are shown by index, as in `/Root/[0]` for the first child of
  // Root. A line break inside a name becomes a space, so `A\nB` is reported as `/A B`.
  std::vector<Case> cases = {
      {"unknown type", R"({"objects":[{"name":"Root","components":[{"type":"Nope"}]}]})",
       "s.json: /Root: components[0].type: unknown component type Nope"},
      {"unknown field", probe + R"({"speeed":1}}]}]})", "s.json: /Root: Probe.speeed: unknown field"},
      {"wrong kind", probe + R"({"speed":"fast"}}]}]})", "s.json: /Root: Probe.speed: expected a number, got a string"},
      {"integer out of range", probe + R"({"count":99999999999}}]}]})", "/Root: Probe.count: integer out of range"},
      {"bad vector", probe + R"({"offset":[1]}}]}]})", "/Root: Probe.offset: expected 2-3 numbers"},
      {"dangling reference", probe + R"({"target":"/Nowhere#Probe"}}]}]})",
       "/Root: Probe.target: dangling reference \"/Nowhere#Probe\": no object at /Nowhere"},
      {"reference to a missing component", R"({"objects":[{"name":"Root","components":[{"type":"Probe","fields":{"target":"/B"}}]},{"name":"B"}]})",
       "/Root: Probe.target: reference \"/B\": object has no component"},
      {"reference of the wrong type", R"({"objects":[{"name":"Root","components":[{"type":"Probe","fields":{"target":"/B#Marker"}}]},{"name":"B","components":[{"type":"Marker"}]}]})",
       "not of the field's type"},
      {"reference to an unknown type", probe + R"({"target":"/Root#Bogus"}}]}]})", "unknown component type Bogus"},
      {"relative reference above the root", probe + R"({"target":"../../X"}}]}]})", "above the root"},
      {"nested list reference", probe + R"({"list":["/Root", "/Gone"]}}]}]})", "/Root: Probe.list: dangling reference \"/Gone\""},
      {"malformed JSON", R"({"objects":[{"name":)", "s.json: malformed JSON"},
      {"newline in a name", R"({"objects":[{"name":"A\nB","components":[{"type":"Nope"}]}]})", "s.json: /A B: components[0].type"},
      {"not an object", R"([1,2])", "s.json: a scene file is an object"},
      {"missing objects", R"({"layers":{}})", "s.json: objects: missing"},
      {"unknown object member", R"({"objects":[{"name":"Root","colour":1}]})", "/Root: colour: unknown object member"},
      {"bad transform", R"({"objects":[{"name":"Root","transform":{"position":"up"}}]})", "/Root: transform.position:"},
      {"unknown transform member", R"({"objects":[{"name":"Root","transform":{"skew":1}}]})", "/Root: transform.skew:"},
      {"unknown layer", R"({"objects":[{"name":"Root","layer":"NoSuchLayer"}]})", "/Root: layer: unknown layer name"},
      {"fixed layer renumbered", R"({"layers":{"Target1":3},"objects":[]})", "layers.Target1: layer 3 is '' and 'Target1' is layer 8"},
      {"fixed number renamed", R"({"layers":{"Touch":8},"objects":[]})", "layers.Touch: layer 8 is 'Target1'"},
      {"unknown layer in a mask", probe + R"({"mask":["Target1","Nope"]}}]}]})", "Probe.mask: unknown layer name 'Nope'"},
      {"mask of numbers", probe + R"({"mask":[8]}}]}]})", "Probe.mask: a layer mask lists layer names"},
      {"bad child", R"({"objects":[{"name":"Root","children":[7]}]})", "/Root/[0]: expected an object"},
      {"abstract-free transform", R"({"objects":[{"name":"Root","components":[{"type":"Transform"}]}]})", "components[0].type"},
      {"missing prefab", R"({"objects":[{"prefab":"prefabs/none.json"}]})", "s.json: /[0]: prefab: cannot load prefab prefabs/none.json"},
      {"unsafe prefab path", R"({"objects":[{"prefab":"../etc/passwd"}]})", "prefab: cannot load prefab"},
      {"fields not an object", R"({"objects":[{"name":"Root","components":[{"type":"Probe","fields":[1]}]}]})",
       "/Root: components[0].fields: expected an object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each row, so no object of an earlier row can satisfy a reference that
    // should dangle.
    World w;
    // The second argument is just the name that messages begin with; no file called s.json is
    // written here.
    SceneLoadResult r = SceneLoader(w).LoadText(c.text, "s.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.Summary().find(c.expected), std::string::npos) << r.Summary();
    // The summary goes out as one line, whatever the names or the JSON hold; the row with a line
    // break in a name is there for this.
    EXPECT_EQ(r.Summary().find('\n'), std::string::npos);
    // Nothing of a broken load wakes up.
    for (GameObject* root : r.roots) EXPECT_FALSE(root->activeInHierarchy());
  }
}

// Ten objects with one mistake each give ten errors from a single load, so an author sees them
// together. The summary shows the first and counts the other nine.
TEST_F(SceneTest, EveryErrorIsReportedUpToTheBound) {
  std::string text = R"({"objects":[)";
  // The comma goes before every object but the first, which keeps the list valid JSON: the unknown
  // types must be the sole mistakes.
  for (int i = 0; i < 10; ++i) text += std::string(i ? "," : "") + R"({"name":"O)" + std::to_string(i) + R"(","components":[{"type":"Nope"}]})";
  text += "]}";
  World w;
  SceneLoadResult all = SceneLoader(w).LoadText(text, "s.json");
  EXPECT_EQ(all.errors.size(), 10u);
  EXPECT_NE(all.Summary().find("(and 9 more errors)"), std::string::npos);
  LoadOptions few;
  // With room for three, the other 10 - 3 = 7 errors are counted and their text is not kept.
  few.maxErrors = 3;
  World w2;
  SceneLoadResult some = SceneLoader(w2, few).LoadText(text, "s.json");
  EXPECT_EQ(some.errors.size(), 3u);
  EXPECT_EQ(some.droppedErrors, 7u);
}

// Input too deep, too large or too numerous must come back as an ordinary error, not exhaust the
// stack or memory.
TEST_F(SceneTest, DeepNestingAndHugeFilesAreRefusedNotCrashed) {
  // Nesting within JSON's own limit but beyond the object bound.
  std::string deep;
  // Each round adds one object and one array, so 100 objects lie around the innermost `{}`, and
  // about 200 levels of JSON. The closing loop must run the same number of times.
  for (int i = 0; i < 100; ++i) deep += R"({"name":"n","children":[)";
  deep += "{}";
  for (int i = 0; i < 100; ++i) deep += "]}";
  World w;
  SceneLoadResult r = SceneLoader(w).LoadText(R"({"objects":[)" + deep + "]}", "deep.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.Summary().find("nested deeper than"), std::string::npos);
  // Nesting beyond what the JSON reader accepts.
  std::string deeper(5000, '[');
  // Here it is enough that the load returns with an error; reading 5000 open brackets by plain
  // recursion could overflow the stack.
  SceneLoadResult r2 = SceneLoader(w).LoadText(deeper, "deeper.json");
  EXPECT_FALSE(r2.ok());
  // A file above the size bound is refused before parsing.
  LoadOptions small;
  small.maxFileBytes = 64;
  // Valid JSON padded with spaces to 12 + 200 + 2 = 214 bytes, well over the bound of 64, so its
  // size is the one reason to refuse it.
  Write("scenes/big.json", R"({"objects":[)" + std::string(200, ' ') + "]}");
  // Loaded from disk, since the bound is on the size of a file.
  SceneLoadResult r3 = LoadScene(w, "scenes/big.json", small);
  ASSERT_FALSE(r3.ok());
  EXPECT_NE(r3.Summary().find("scenes/big.json: file too large"), std::string::npos) << r3.Summary();
  LoadOptions fewObjects;
  fewObjects.maxObjects = 3;
  // Five objects against a bound of three. Empty objects are enough, as a name is not required.
  SceneLoadResult r4 = SceneLoader(w, fewObjects).LoadText(R"({"objects":[{},{},{},{},{}]})", "many.json");
  EXPECT_NE(r4.Summary().find("more than 3 objects"), std::string::npos);
}

// ---------------------------------------------------------------- objects and references

TEST_F(SceneTest, BuildsObjectsWithPropertiesAndLayers) {
  World w;
  // `Touch` is given its number by this scene's own table, then used by name both as a layer and
  // in a mask. Members starting with an underscore pass as notes, where another unknown member
  // would be an error.
  SceneLoadResult r = SceneLoader(w).LoadText(R"({
    "layers": {"Touch": 20},
    "objects": [{"name": "Game", "tag": "Player", "layer": "Touch", "_note": "comments are ignored",
                 "components": [{"type": "Probe", "fields": {"mask": ["Target1", "Target3", "Touch"]}}],
                 "transform": {"position": [1, 2, 3], "rotation": 90, "scale": [2, 3]},
                 "children": [{"name": "Off", "active": false, "components": [{"type": "Probe", "enabled": false}]}]}]})",
                                               "s.json");
  ASSERT_TRUE(r.ok()) << r.AllErrors();
  ASSERT_EQ(r.roots.size(), 1u);
  GameObject* game = r.roots[0];
  EXPECT_EQ(game->tag(), "Player");
  EXPECT_EQ(game->layer(), 20);
  // Target1 is bit 8, Target3 bit 10 and Touch bit 20, which makes 256 + 1024 + 1048576 = 1049856.
  EXPECT_EQ(game->GetComponent<Probe>()->mask, (1u << 8) | (1u << 10) | (1u << 20));  // by name, fixed and scene-named
  EXPECT_EQ(game->transform()->localPosition(), (Vec3{1, 2, 3}));
  // A single number turns the object about z, in degrees. The angle comes back out of a rotation
  // in floating point, hence the tolerance.
  EXPECT_NEAR(game->transform()->localRotation().EulerZ(), 90.0f, 1e-3f);
  // Two numbers set x and y, and z stays at 1 so that a flat scale does not squash the object.
  EXPECT_EQ(game->transform()->localScale(), (Vec3{2, 3, 1}));
  GameObject* off = w.Find("/Game/Off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->activeSelf());
  Probe* p = off->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  // The component's own switch, apart from the object's: here both are off, and each must be read
  // from its own member.
  EXPECT_FALSE(p->enabled());
  EXPECT_EQ(p->awakes, 0);  // inactive objects do not wake
  // Children count as well as roots: Game and Off.
  EXPECT_EQ(r.objectCount, 2u);
}

// Covers each way to write a reference: from the root (`/Later/Deep`), from the object itself
// (`./Kid`, `.`), from its parent (`..`), and a component on the same object (`#Probe`).
TEST_F(SceneTest, ReferencesResolveForwardsRelativelyAndBeforeAwake) {
  World w;
  SceneLoadResult r = SceneLoader(w).LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "fields": {
        "target": "/Later/Deep#Probe", "other": "./Kid", "list": ["#Probe", "/Later/Deep", "./Kid"]}}],
     "children": [{"name": "Kid", "components": [{"type": "Probe", "fields": {"target": "..", "other": "."}}]}]},
    {"name": "Dup"},
    {"name": "Dup", "children": [{"name": "Only"}]},
    {"name": "Later", "children": [{"name": "Deep", "components": [{"type": "SpecialProbe", "fields": {"target": "/Dup/Only/..#Marker"}}]}]}
  ]})", "s.json");
  // The last reference names a component the object lacks: one error, the rest resolve.
  ASSERT_EQ(r.errors.size(), 1u) << r.AllErrors();
  // `target` was registered on Probe, yet the error says SpecialProbe: the name is that of the
  // component in the scene.
  EXPECT_NE(r.errors[0].ToString().find("s.json: /Later/Deep: SpecialProbe.target:"), std::string::npos) << r.AllErrors();

  // The same scene in a new world, now with a Probe on `/Dup/Only` so that the last reference has
  // something to find.
  World w2;
  SceneLoadResult ok = SceneLoader(w2).LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "fields": {
        "target": "/Later/Deep#Probe", "other": "./Kid", "list": ["#Probe", "/Later/Deep", "./Kid"]}}],
     "children": [{"name": "Kid", "components": [{"type": "Probe", "fields": {"target": "..", "other": "."}}]}]},
    {"name": "Dup"},
    {"name": "Dup", "children": [{"name": "Only", "components": [{"type": "Probe", "fields": {"target": "/Dup/Only"}}]}]},
    {"name": "Later", "children": [{"name": "Deep", "components": [{"type": "SpecialProbe", "fields": {"target": "/Dup/Only#Probe"}}]}]}
  ]})", "s.json");
  ASSERT_TRUE(ok.ok()) << ok.AllErrors();
  Probe* a = ProbeAt(w2, "/A");
  Probe* kid = ProbeAt(w2, "/A/Kid");
  auto* deep = dynamic_cast<SpecialProbe*>(ProbeAt(w2, "/Later/Deep"));
  // Stops here if an object is missing, as the lines below read through all three pointers.
  ASSERT_TRUE(a && kid && deep);
  EXPECT_EQ(a->target, deep);  // forward reference, found by the base type name
  EXPECT_EQ(a->other, w2.Find("/A/Kid"));
  ASSERT_EQ(a->list.size(), 3u);
  EXPECT_EQ(a->list[0], a);
  EXPECT_EQ(a->list[1], deep);
  // List entries keep the order of the JSON, and each may be written in a different form.
  EXPECT_EQ(a->list[2], kid);
  EXPECT_EQ(kid->target, a);
  EXPECT_EQ(kid->other, kid->gameObject());
  // The second "Dup" holds "Only": the path is matched exactly, not by the first name.
  Probe* only = deep->target;
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->gameObject()->Path(), "/Dup/Only");
  // The path has no `#Probe`, so the component is found from the field's type; an object may refer
  // to itself.
  EXPECT_EQ(only->target, only);
  // Awake ran once, after the references were set.
  EXPECT_EQ(a->awakes, 1);
  // A comes before Deep in the file, so Awake cannot run as each object is made. Every object has
  // to exist and every reference be set first.
  EXPECT_TRUE(a->targetSetAtAwake);
  EXPECT_TRUE(deep->targetSetAtAwake);
}

// Paths are looked up among the objects of the load itself before the rest of the world. Otherwise
// a leftover `/Camera` from the scene before would be taken for the new one.
TEST_F(SceneTest, ASceneLoadedAfterAnotherFindsItsOwnObjectsFirst) {
  World w;
  // The first scene stays in the world, inactive, with a root of the same name.
  SceneLoadResult first = SceneLoader(w).LoadText(R"({"objects": [{"name": "Camera"}, {"name": "Keep"}]})", "start.json");
  ASSERT_TRUE(first.ok()) << first.AllErrors();
  for (GameObject* r : first.roots) r->SetActive(false);
  // The loop above put both roots to sleep; this one is woken again to stand for an object that
  // lives on.
  w.Find("/Keep")->SetActive(true);  // an object kept across loads stays reachable
  SceneLoadResult second = SceneLoader(w).LoadText(R"({"objects": [
    {"name": "User", "components": [{"type": "Probe", "fields": {"other": "/Camera", "list": ["/Keep#Probe"]}}]},
    {"name": "Camera", "components": [{"type": "Probe"}]}]})", "game.json");
  // The failed load leaves its own inactive `/Camera` behind, so the third load meets two older
  // objects of that name.
  EXPECT_FALSE(second.ok());  // "/Keep" has no Probe: the kept object was found, not skipped
  SceneLoadResult third = SceneLoader(w).LoadText(R"({"objects": [
    {"name": "User", "components": [{"type": "Probe", "fields": {"other": "/Camera"}}]},
    {"name": "Camera"}]})", "game.json");
  ASSERT_TRUE(third.ok()) << third.AllErrors();
  Probe* user = third.roots[0]->GetComponent<Probe>();
  ASSERT_NE(user, nullptr);
  // The camera made by this same load, though it comes after User in the file and after two others
  // in the world.
  EXPECT_EQ(user->other, third.roots[1]);
}

// ---------------------------------------------------------------- prefabs

constexpr const char* kBalloonPrefab = R"({
  "name": "Balloon", "tag": "Fx",
  "components": [{"type": "Probe", "fields": {"speed": 1, "label": "base", "target": "./String#Probe", "other": "/Sky"}}],
  "children": [{"name": "String", "transform": {"position": [0, -1, 0]},
                "components": [{"type": "Probe", "fields": {"count": 3, "target": "..#Probe"}}]}]
})";

// Two instances of one prefab, the first nearly plain and the second changed in every way a scene
// can. Comparing them shows that a change touches its own instance and that paths inside the
// prefab stay within each copy.
TEST_F(SceneTest, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
  Write("prefabs/balloon.json", kBalloonPrefab);
  World w;
  // A failed load is not remembered: the same path loads once the file exists.
  SceneLoadResult r = LoadScene(w, "scenes/s.json");  // missing file first
  EXPECT_FALSE(r.ok());
  // Blue uses three ways to change a prefab. A component of a type already there edits it and one
  // of a new type is added; children are added beside the prefab's own; overrides reach an inner
  // object by its path in the prefab, even while renaming it.
  Write("scenes/s.json", R"({"objects": [
    {"name": "Sky"},
    {"prefab": "prefabs/balloon.json", "name": "Red", "transform": {"position": [5, 0, 0]}},
    {"prefab": "prefabs/balloon.json", "name": "Blue", "active": false,
     "components": [{"type": "Probe", "fields": {"label": "blue", "target": null}}, {"type": "Marker"}],
     "children": [{"name": "Extra"}],
     "overrides": {"String": {"name": "Ribbon", "transform": {"scale": 2},
                              "components": [{"type": "Probe", "fields": {"count": 7}}]}}}
  ]})");
  r = LoadScene(w, "scenes/s.json");
  ASSERT_TRUE(r.ok()) << r.AllErrors();
  ASSERT_EQ(r.roots.size(), 3u);

  Probe* red = ProbeAt(w, "/Red");
  Probe* redString = ProbeAt(w, "/Red/String");
  ASSERT_TRUE(red && redString);
  EXPECT_EQ(red->gameObject()->tag(), "Fx");
  EXPECT_EQ(red->transform()->localPosition(), (Vec3{5, 0, 0}));
  EXPECT_EQ(red->label, "base");
  // `./String#Probe` is read from the instance, so Red gets its own String and not Blue's.
  EXPECT_EQ(red->target, redString);  // inside its own copy
  EXPECT_EQ(redString->target, red);
  EXPECT_EQ(red->other, w.Find("/Sky"));  // outside the prefab: the scene's object
  EXPECT_EQ(redString->transform()->localPosition(), (Vec3{0, -1, 0}));

  GameObject* blue = w.Find("/Blue");
  ASSERT_NE(blue, nullptr);
  EXPECT_FALSE(blue->activeSelf());
  Probe* blueProbe = blue->GetComponent<Probe>();
  EXPECT_EQ(blueProbe->label, "blue");
  EXPECT_EQ(blueProbe->speed, 1);          // untouched fields keep the prefab's values
  // Null is a value of its own here: leaving `target` out would have kept the reference to String.
  EXPECT_EQ(blueProbe->target, nullptr);   // an override clears the prefab's reference
  EXPECT_NE(blue->GetComponent<Marker>(), nullptr);
  EXPECT_NE(w.Find("/Blue/Extra"), nullptr);
  Probe* ribbon = ProbeAt(w, "/Blue/Ribbon");
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(ribbon->count, 7);
  // Renaming String does not disturb its `..#Probe`, which leads to the parent whatever the names
  // are.
  EXPECT_EQ(ribbon->target, blueProbe);
  // One number scales all three axes alike.
  EXPECT_EQ(ribbon->transform()->localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(ribbon->transform()->localPosition(), (Vec3{0, -1, 0}));  // scale only was replaced
  EXPECT_EQ(redString->count, 3);  // the other instance is unchanged
}

// Four bad instances in one scene: a mistake in one does not keep the others from being reported.
TEST_F(SceneTest, PrefabErrorsNameThePrefabFileAndCyclesStop) {
  Write("prefabs/bad.json", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"speed": true}}]})");
  // A prefab that holds itself would be expanded without end if the loader did not notice it.
  Write("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})");
  Write("prefabs/ok.json", R"({"name": "Ok"})");
  World w;
  SceneLoadResult r = SceneLoader(w).LoadText(R"({"objects": [
    {"prefab": "prefabs/bad.json"},
    {"prefab": "prefabs/loop.json"},
    {"prefab": "prefabs/ok.json", "overrides": {"Nope": {"name": "x"}}},
    {"prefab": "prefabs/ok.json", "overrides": {"": {"colour": 1}}}
  ]})", "s.json");
  // The summary shows just the first error, so the full list is searched.
  std::string all = r.AllErrors();
  EXPECT_NE(all.find("prefabs/bad.json: /Bad: Probe.speed: expected a number"), std::string::npos) << all;
  EXPECT_NE(all.find("prefab prefabs/loop.json contains itself"), std::string::npos) << all;
  // This mistake is in the scene's overrides, so the scene file and the instance are named. A
  // wrong field inside a prefab, as above, is put down to the prefab file and the path within it.
  EXPECT_NE(all.find("s.json: /Ok: overrides.Nope: the prefab has no object at Nope"), std::string::npos) << all;
  EXPECT_NE(all.find("overrides.colour: unknown override member"), std::string::npos) << all;
}

// A scene read ahead: its file and its prefabs (nested ones and a prefab loop included) are
// read and parsed on the worker, so its load builds them even once they are gone from the
// disk; each file is taken once; a broken file read ahead is read again and reported as usual.
TEST_F(SceneTest, AScenesFilesReadAheadAreTakenByItsLoadOnce) {
  Write("scenes/next.json", R"({"objects": [{"prefab": "prefabs/outer.json"}, {"prefab": "prefabs/loop.json"},
    {"name": "Plain", "components": [{"type": "Probe", "fields": {"speed": 3}}]}]})");
  Write("prefabs/outer.json", R"({"name": "Outer", "children": [{"prefab": "prefabs/inner.json", "name": "In"}]})");
  Write("prefabs/inner.json", R"({"name": "Inner", "components": [{"type": "Probe", "fields": {"speed": 7}}]})");
  Write("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})");
  Write("scenes/broken.json", R"({"objects": [)");
  const char* files[] = {"scenes/next.json", "prefabs/outer.json", "prefabs/inner.json", "prefabs/loop.json"};
  ReadSceneAhead("scenes/next.json");
  // Without this wait the files could be deleted before the worker has opened them.
  WaitForSceneReadAhead();
  // With the files gone, whatever the load below builds must come from what was read ahead.
  for (const char* f : files) std::filesystem::remove(root / f);
  {
    World w;
    SceneLoadResult r = SceneLoader(w).LoadFile("scenes/next.json");
    EXPECT_NE(r.AllErrors().find("prefab prefabs/loop.json contains itself"), std::string::npos) << r.AllErrors();
    // The loop is the one error. Had any prefab been looked for on disk, there would be another
    // for its missing file.
    EXPECT_EQ(r.errors.size(), 1u) << r.AllErrors();
    // Two prefabs deep: inner.json sits in outer.json under the name In. Objects of a load with
    // errors still exist and can be looked up, though they do not wake.
    ASSERT_NE(ProbeAt(w, "/Outer/In"), nullptr);
    EXPECT_EQ(ProbeAt(w, "/Outer/In")->speed, 7);
    EXPECT_EQ(ProbeAt(w, "/Plain")->speed, 3);
  }
  // Drops the prefabs kept from the first load, so the second starts with nothing but the disk.
  ClearPrefabCache();
  World again;  // taken by the first load: a second one finds nothing on the disk
  EXPECT_NE(SceneLoader(again).LoadFile("scenes/next.json").AllErrors().find("no such file"), std::string::npos);

  // Loaded while the worker may still be reading: it waits for what the worker has found.
  Write("scenes/next.json", R"({"objects": [{"prefab": "prefabs/outer.json"}]})");
  Write("prefabs/outer.json", R"({"name": "Outer", "children": [{"prefab": "prefabs/inner.json", "name": "In"}]})");
  Write("prefabs/inner.json", R"({"name": "Inner", "components": [{"type": "Probe", "fields": {"speed": 7}}]})");
  // There is no wait here on purpose: the load may come before, during or after the worker's
  // reading and must succeed in each case.
  ReadSceneAhead("scenes/next.json");
  World w2;
  EXPECT_TRUE(SceneLoader(w2).LoadFile("scenes/next.json").ok());
  // Lets the worker finish with this scene before the next one is asked for.
  WaitForSceneReadAhead();

  ReadSceneAhead("scenes/broken.json");
  WaitForSceneReadAhead();
  World b;
  SceneLoadResult broken = SceneLoader(b).LoadFile("scenes/broken.json");
  // A parse error on the worker has no caller to go to, so it must come out of the load, naming
  // the file.
  EXPECT_NE(broken.AllErrors().find("scenes/broken.json"), std::string::npos) << broken.AllErrors();
  EXPECT_NE(broken.AllErrors().find("JSON"), std::string::npos) << broken.AllErrors();
}

TEST_F(SceneTest, RuntimeInstancesAndCopiesRemapInternalReferences) {
  Write("prefabs/balloon.json", kBalloonPrefab);
  World w;
  ASSERT_TRUE(SceneLoader(w).LoadText(R"({"objects": [{"name": "Sky"}, {"name": "Pool"}]})", "s.json").ok());
  GameObject* pool = w.Find("/Pool");
  // Made outside any scene load, the prefab still finds `/Sky`, in the world itself.
  GameObject* a = InstantiatePrefab(w, "prefabs/balloon.json", pool->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Path(), "/Pool/Balloon");
  // Awake has run by the time the call returns, so a caller can use the object at once.
  EXPECT_EQ(a->GetComponent<Probe>()->awakes, 1);
  EXPECT_EQ(InstantiatePrefab(w, "prefabs/missing.json"), nullptr);

  // A copy of a loaded object points into itself for its own parts, outside for the rest.
  GameObject* copy = w.Instantiate(a, pool->transform());
  Probe* cp = copy->GetComponent<Probe>();
  // Looked up from the copy, as two balloons now hang under /Pool and a path from the root could
  // lead to the first.
  Probe* cs = copy->transform()->Find("String")->gameObject()->GetComponent<Probe>();
  EXPECT_EQ(cp->target, cs);
  EXPECT_EQ(cs->target, cp);
  EXPECT_EQ(cp->other, w.Find("/Sky"));
  EXPECT_EQ(cp->label, "base");
  // The copy has a Probe of its own; if it shared the original's, the checks above would prove
  // nothing about remapping.
  EXPECT_NE(cp, a->GetComponent<Probe>());
}

// Four files, of which one is good, one loads but breaks a content rule, and two have load errors.
// Each bad file must give one line and the good one none.
TEST_F(SceneTest, ContentChecksRunOnEverySceneAndPrefab) {
  Write("scenes/good.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 2}}]}]})");
  Write("scenes/odd.json", R"({"objects": [{"name": "B", "components": [{"type": "Probe", "fields": {"count": 3}}]}]})");
  Write("scenes/broken.json", R"({"objects": [{"name": "C", "components": [{"type": "Nope"}]}]})");
  Write("prefabs/sub/p.json", R"({"name": "P", "components": [{"type": "Probe", "fields": {"speed": "x"}}]})");
  // A check gets the loaded world and adds its problems as plain text. The file and the check's
  // name are put in front by the caller, giving `scenes/odd.json: even counts: /B has an odd
  // count`.
  SceneChecks::Add("even counts", [](const SceneCheckContext& ctx, std::vector<std::string>& problems) {
    std::vector<Probe*> probes;
    ctx.world.FindComponents(probes);
    for (Probe* p : probes)
      if (p->count % 2) problems.push_back(p->gameObject()->Path() + " has an odd count");
  });
  int prepared = 0;
  // The callback runs once for each file, three scenes and one prefab in a subdirectory, and so
  // also for those that fail.
  auto lines = ValidateContent("scenes", "prefabs", [&](World&) { ++prepared; });
  // Checks are registered for the whole process. Left in place, this one would object to the odd
  // count of 1 on /Tray in the sound test and add a line there.
  SceneChecks::Remove("even counts");
  EXPECT_EQ(prepared, 4);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_EQ(lines.size(), 3u) << all;
  EXPECT_NE(all.find("scenes/odd.json: even counts: /B has an odd count"), std::string::npos) << all;
  EXPECT_NE(all.find("scenes/broken.json: /C: components[0].type: unknown component type Nope"), std::string::npos) << all;
  EXPECT_NE(all.find("prefabs/sub/p.json: /P: Probe.speed"), std::string::npos) << all;
}

// A sound field naming a missing or broken file never stops a scene: the field stays silent
// and each bad file is said once; under content checks the same file is an error that names
// the scene, the object and the field.
TEST_F(SceneTest, ABrokenSoundLoadsAsSilenceAndContentChecksReportIt) {
  // Without these types AudioSource would be an unknown component, and the scene would fail for
  // that reason.
  RegisterAudioTypes();
  Write("sounds/garbage.json", "\x01\x02 not a definition");
  Write("sounds/s_ok.json", R"({"notes": [{"wave": "sine", "note": "A4", "start": 0, "duration": 0.1}]})");
  // Three sources name a bad sound, two of them the same file, and one names a good sound. The
  // Probe beside the first bad one shows that the rest of its object still loads.
  const char* scene = R"({"objects": [
      {"name": "Tray", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/missing.json"}},
                                      {"type": "Probe", "fields": {"count": 1}}]},
      {"name": "Side", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/garbage.json"}}]},
      {"name": "Again", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/garbage.json"}}]},
      {"name": "Good", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/s_ok.json"}}]}]})";
  Write("scenes/s.json", scene);
  std::vector<std::string> logged;
  log::SetSink([&](LogLevel, std::string_view line) { logged.emplace_back(line); });
  World w;
  SceneLoadResult r = LoadScene(w, "scenes/s.json");
  // The sink writes into a local vector, so it is taken away before the first ASSERT, which can
  // leave the function and end the vector's life.
  log::SetSink(nullptr);
  ASSERT_TRUE(r.ok()) << r.Summary();
  EXPECT_EQ(w.Find("/Tray")->GetComponent<AudioSource>()->clip(), nullptr);
  EXPECT_EQ(w.Find("/Side")->GetComponent<AudioSource>()->clip(), nullptr);
  ASSERT_NE(w.Find("/Good")->GetComponent<AudioSource>()->clip(), nullptr);
  EXPECT_EQ(ProbeAt(w, "/Tray")->count, 1);  // the rest of the object loaded
  std::string all;
  for (auto& l : logged) all += l + "\n";
  // Missing.json is named once and garbage.json twice: three fields, two lines.
  ASSERT_EQ(logged.size(), 2u) << all;  // one line per bad file, not per field
  EXPECT_NE(all.find("sound 'sounds/missing.json' not loaded (it stays silent)"), std::string::npos) << all;
  EXPECT_NE(all.find("sound 'sounds/garbage.json' not loaded (it stays silent)"), std::string::npos) << all;

  auto lines = ValidateContent("scenes", "");
  all.clear();
  for (auto& l : lines) all += l + "\n";
  // Here each field counts: Tray, Side and Again give a line each, although the two files were
  // already logged by the load above.
  EXPECT_EQ(lines.size(), 3u) << all;
  EXPECT_NE(all.find("scenes/s.json: /Tray: AudioSource.clip: cannot load sound 'sounds/missing.json'"), std::string::npos)
      << all;
  EXPECT_NE(all.find("scenes/s.json: /Again: AudioSource.clip: cannot load sound 'sounds/garbage.json'"), std::string::npos)
      << all;
}

// ---------------------------------------------------------------- staged loads

// Every lifecycle hook, in the order they ran, by object path.
std::vector<std::string>& Hooks() {
  // One list for the whole process, made at first use. Tests clear it between phases, so that what
  // they compare is from the phase in question.
  static std::vector<std::string> h;
  return h;
}

// Writes a line for each hook as it runs, so two loads can be compared as two lists of text. Paths
// stand in for pointers, which differ from one world to the other.
class Hooked : public Component {
  ENG_COMPONENT(Hooked)
 public:
  Hooked* target = nullptr;
  GameObject* other = nullptr;
  std::vector<GameObject*> list;
  // The references are written down at this very moment, as checking them after the load would not
  // show one set too late. `/Game/A`, with its parent as target, gives `awake /Game/A ->/Game -`.
  void Awake() override { Hooks().push_back("awake " + gameObject()->Path() + Seen()); }
  void OnEnable() override { Hooks().push_back("enable " + gameObject()->Path()); }
  void Start() override { Hooks().push_back("start " + gameObject()->Path()); }

 private:
  // What the references held when Awake ran.
  std::string Seen() const {
    std::string s = " ->";
    s += target ? target->gameObject()->Path() : "-";
    s += " ";
    s += other ? other->Path() : "-";
    // An unset reference is written as `-`, so it shows up as a difference between two lists and
    // does not crash the test.
    for (GameObject* g : list) s += " " + (g ? g->Path() : std::string("-"));
    return s;
  }
};

void RegisterHooked() {
  Types::Add<Hooked>("Hooked")
      .field("target", &Hooked::target)
      .field("other", &Hooked::other)
      .field("list", &Hooked::list);
}

// The scene running meanwhile: its first "Shared" goes when the next scene is entered, the
// second one stays (as the splash does), so a reference to "/Shared" must be resolved then.
constexpr const char* kRunning = R"({"objects": [
  {"name": "Shared", "components": [{"type": "Hooked"}]},
  {"name": "Shared", "components": [{"type": "Hooked"}]}]})";

// Knot lies two levels down, so a reference through a renamed String (`/Blue/Ribbon/Knot`) can be
// tried, while `/Shared` leads out of the prefab into the running scene.
constexpr const char* kBalloon = R"({
  "name": "Balloon",
  "components": [{"type": "Hooked", "fields": {"target": "./String#Hooked", "other": "/Shared"}}],
  "children": [{"name": "String", "components": [{"type": "Hooked", "fields": {"target": "..#Hooked"}}],
                "children": [{"name": "Knot", "components": [{"type": "Hooked"}]}]}]
})";

// Prefabs with their own changes and overrides, forward and relative references, a root
// that starts inactive, and more objects than one step builds.
constexpr const char* kGame = R"({"objects": [
  {"name": "Game", "components": [{"type": "Hooked", "fields": {
      "target": "/Later/Deep#Hooked", "other": "/Shared", "list": ["./A", "/Red/String", "/Blue/Ribbon/Knot"]}}],
   "children": [{"name": "A", "components": [{"type": "Hooked", "fields": {"target": "..#Hooked"}}]},
                {"name": "B", "children": [{"name": "C", "components": [{"type": "Hooked"}]}]}]},
  {"prefab": "prefabs/balloon.json", "name": "Red"},
  {"prefab": "prefabs/balloon.json", "name": "Blue",
   "components": [{"type": "Hooked", "fields": {"other": "/Game/B/C", "target": "./Ribbon#Hooked"}}],
   "children": [{"name": "Extra", "components": [{"type": "Hooked", "fields": {"target": "../Ribbon#Hooked"}}]}],
   "overrides": {"String": {"name": "Ribbon"}}},
  {"name": "Asleep", "active": false, "components": [{"type": "Hooked"}]},
  {"name": "Later", "children": [{"name": "Deep", "components": [{"type": "Hooked", "fields": {"target": "/Game#Hooked"}}]}]}
]})";

// A scene built over several steps (StagedSceneLoad) while another scene runs.
struct StagedLoadTest : SceneTest {
  // The base comes first: it makes the asset root that Write needs. The hook list may still hold
  // lines of an earlier test.
  void SetUp() override {
    SceneTest::SetUp();
    RegisterHooked();
    Hooks().clear();
    Write("prefabs/balloon.json", kBalloon);
    Write("scenes/game.json", kGame);
  }
  // The running scene, as the app has it when the next one is entered.
  static std::vector<GameObject*> Running(World& w) {
    // Gives both `Shared` objects in file order: the front one is to leave, the back one stays.
    SceneLoadResult r = SceneLoader(w).LoadText(kRunning, "start.json");
    EXPECT_TRUE(r.ok()) << r.AllErrors();
    return r.roots;
  }
  // With the first `Shared` inactive, `/Shared` must lead to the second. The moment of this call
  // therefore decides what the new scene's references find.
  static void Leave(const std::vector<GameObject*>& running) { running.front()->SetActive(false); }
};

TEST_F(StagedLoadTest, ObjectsAppearOverStepsAndTheSceneWakesWholeAsALoadInOneGo) {
  // The same scene loaded in one go, for comparison.
  World once;
  std::vector<GameObject*> runningOnce = Running(once);
  // Lets the running objects start now, so that their lines are cleared and do not mix with those
  // of the scene under test.
  once.Step();
  Hooks().clear();
  Leave(runningOnce);
  SceneLoadResult whole = LoadScene(once, "scenes/game.json");
  ASSERT_TRUE(whole.ok()) << whole.AllErrors();
  once.Step();
  const std::vector<std::string> expected = Hooks();
  // Two empty lists would be equal and the comparison at the end would pass without showing
  // anything.
  ASSERT_FALSE(expected.empty());

  World w;
  std::vector<GameObject*> running = Running(w);
  // The running objects have woken but not started, so their start lines fall into the loop below;
  // the check after it allows for them.
  Hooks().clear();
  const size_t before = w.objectCount();
  StagedSceneLoad staged(w, "scenes/game.json");
  size_t steps = 0, last = before;
  while (!staged.prepared()) {
    // Builds at most three objects a call. The scene has 14, counting those inside both balloons,
    // so it takes several calls.
    staged.Step(3);
    w.Step();  // the running scene goes on between the steps
    ++steps;
    // The counts are unsigned: if objects went away, the difference would wrap to a huge number
    // and fail here too.
    ASSERT_LE(w.objectCount() - last, 3u) << "step " << steps;
    last = w.objectCount();
    // Objects exist in the world as soon as they are counted, though asleep, and the running scene
    // adds none of its own.
    ASSERT_EQ(w.objectCount() - before, staged.objectsBuilt());
    if (!staged.built()) EXPECT_LT(staged.objectsBuilt(), whole.objectCount);
    // A load that gets nowhere fails the test and does not hang it.
    ASSERT_LT(steps, 100u);
  }
  EXPECT_EQ(staged.objectsBuilt(), whole.objectCount);
  // 14 / 3 gives 4 in whole numbers, a floor that a load made in one step could not reach.
  EXPECT_GE(steps, whole.objectCount / 3);
  // Built, but asleep: nothing of it woke, is active or can be found active; the running
  // scene is untouched (its objects started as usual).
  for (const std::string& h : Hooks()) EXPECT_EQ(h.rfind("start /Shared", 0), 0u) << h;
  for (GameObject* top : w.roots())
    if (top->name() != "Shared") EXPECT_FALSE(top->activeInHierarchy()) << top->Path();
  EXPECT_TRUE(running.front()->activeInHierarchy());

  Hooks().clear();
  // Must come before Finish. References to the running scene are settled there, and `/Shared`
  // would otherwise find the object that is leaving.
  Leave(running);
  SceneLoadResult result = staged.Finish();
  ASSERT_TRUE(result.ok()) << result.AllErrors();
  EXPECT_EQ(result.roots.size(), whole.roots.size());
  w.Step();
  // Every Awake (with its references set), then every OnEnable, then Start: as in one go,
  // "/Shared" being the one that stayed.
  EXPECT_EQ(Hooks(), expected);
  // Finish wakes the scene but respects an object's own `active: false`; its hooks are missing
  // from both lists.
  GameObject* asleep = w.Find("/Asleep");
  ASSERT_NE(asleep, nullptr);
  EXPECT_FALSE(asleep->activeSelf());
  EXPECT_TRUE(w.Find("/Blue/Ribbon/Knot")->activeInHierarchy());
  auto* blue = w.Find("/Blue")->GetComponent<Hooked>();
  EXPECT_EQ(blue->other, w.Find("/Game/B/C"));
  EXPECT_EQ(blue->target, w.Find("/Blue/Ribbon")->GetComponent<Hooked>());
  EXPECT_EQ(w.Find("/Game")->GetComponent<Hooked>()->other, running.back());
  // Finish is answered once; later calls give the same result and build nothing more.
  size_t count = w.objectCount();
  EXPECT_TRUE(staged.Finish().ok());
  EXPECT_EQ(w.objectCount(), count);
}

// Each row breaks a scene in another stage: finding the file, parsing it, building objects,
// resolving references, or loading a prefab. The error must survive the steps until Finish, and
// the running scene must go on unharmed.
TEST_F(StagedLoadTest, ABrokenSceneKeepsItsClearErrorAndNothingOfItWakes) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no such file
    const char* wanted;
  };
  const Case cases[] = {
      {"missing", nullptr, "scenes/broken.json: no such file"},
      {"truncated", R"({"objects": [{"name": "Root", "children": [)", "scenes/broken.json: malformed JSON"},
      {"unknown type", R"({"objects": [{"name": "Root", "components": [{"type": "Hooked"}, {"type": "NoSuch"}]}]})",
       "scenes/broken.json: /Root: components[1].type: unknown component type NoSuch"},
      {"dangling", R"({"objects": [{"name": "R", "components": [{"type": "Hooked", "fields": {"other": "/Nope"}}]}]})",
       "scenes/broken.json: /R: Hooked.other: dangling reference \"/Nope\""},
      {"missing prefab", R"({"objects": [{"name": "A", "components": [{"type": "Hooked"}]}, {"prefab": "prefabs/gone.json"}]})",
       "cannot load prefab prefabs/gone.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the row before, so a row without text really has no file.
    std::filesystem::remove(root / "scenes/broken.json");
    if (c.text) Write("scenes/broken.json", c.text);
    World w;
    std::vector<GameObject*> running = Running(w);
    // The running objects start here, before the list is cleared; after that any line at all is a
    // hook that should not have run.
    w.Step();
    Hooks().clear();
    StagedSceneLoad staged(w, "scenes/broken.json");
    // One object a step, with a bound so that a broken scene which is never prepared ends the loop
    // and fails below.
    for (int i = 0; i < 50 && !staged.prepared(); ++i) staged.Step(1);
    // A failed load also counts as built, so an app waiting for it moves on and learns of the
    // error from Finish.
    EXPECT_TRUE(staged.built());
    // Until the app enters it, the scene running (the splash) stays on.
    EXPECT_TRUE(running.back()->activeInHierarchy());
    SceneLoadResult r = staged.Finish();
    ASSERT_FALSE(r.ok());
    // The same one line as a load in one go gives.
    World other;
    // Loaded into a world without a running scene: the message depends on the scene file alone.
    EXPECT_EQ(r.Summary(), LoadScene(other, "scenes/broken.json").Summary());
    EXPECT_NE(r.Summary().find(c.wanted), std::string::npos) << r.Summary();
    w.Step();
    // `front` on an empty list would be undefined, but the streamed part is evaluated just when
    // the check fails, and then the list has a line.
    EXPECT_TRUE(Hooks().empty()) << Hooks().front();
    for (GameObject* top : r.roots) EXPECT_FALSE(top->activeInHierarchy()) << top->Path();
    EXPECT_TRUE(running.back()->activeInHierarchy());
  }
}

}  // namespace
