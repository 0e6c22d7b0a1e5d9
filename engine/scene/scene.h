#pragma once
// Scene and prefab files: JSON under the asset root, loaded into a World.
//
// A scene file:
//   {
//     "layers": {"Touch": 8, "UI": 5},          // optional: names for layers 0..31
//     "objects": [ <object>, ... ]               // the root objects
//   }
// An object:
//   {
//     "name": "Phone", "tag": "Untagged", "layer": 0 | "UI", "active": true,
//     "transform": {"position": [x, y, z], "rotation": zDegrees | [x, y, z] | [x, y, z, w],
//                   "scale": [x, y] | [x, y, z] | s},
//     "components": [{"type": "ButtonBase", "enabled": true, "fields": {"m_target": "/Game/Door#Door"}}],
//     "children": [ <object>, ... ]
//   }
// Keys starting with '_' are comments and ignored; any other unknown key is an error.
//
// A prefab file holds one object. A scene (or another prefab) places it with
//   {"prefab": "prefabs/balloon.json", "name": "Balloon2", "active": false,
//    "transform": {...},                            // replaces the prefab root's transform parts given
//    "components": [...], "children": [...],        // added to the prefab root
//    "overrides": {"Arm/Hand": {"name": ..., "tag": ..., "layer": ..., "active": ...,
//                               "transform": {...},
//                               "components": [{"type": "Sprite", "fields": {...}}]}}}
// An override's path is relative to the prefab root ("" or "." is the root itself). An
// override component whose type the object already has changes that component's fields;
// another type is added.
//
// References (fields of object or component pointer type) are texts:
//   "/Game/Reception/Phone"             an object by absolute path
//   "/Game/Reception/Phone#ButtonBase"  a component of it, by registered type name
//   "./Hand#Sprite", "../Door", "."     relative to the object that holds the field
//   "#Collider2D"                       a component of the holding object itself
// References are resolved after every object of the load exists, so they may point
// forwards. null or "" leaves the field empty.
//
// Everything is checked: an unknown component type or field, a value of the wrong
// kind, a dangling reference, a missing prefab, malformed JSON, too deep nesting and
// too large files are errors that name the file, the object path and the field. The
// loader collects every error (up to LoadOptions::maxErrors) instead of stopping at the
// first. Objects are created inside World::BeginBatch/EndBatch, so each component's
// Awake and OnEnable run after all its fields and references are set (a System's
// OnComponentAdded sees a component before its fields are set). When a load has
// errors its root objects are left inactive, so no half-configured component wakes.
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace eng {

struct SceneError {
  std::string file;        // asset path of the file the error is in
  std::string objectPath;  // "/Game/Reception/Phone" (may be empty for file-level errors)
  std::string field;       // "ButtonBase.m_target", "transform.position", "components[2].type"
  std::string message;
  // "scenes/game.json: /Game/Reception/Phone: ButtonBase.m_target: no object at /Game/Door"
  std::string ToString() const;
};

struct SceneLoadResult {
  std::vector<SceneError> errors;
  size_t droppedErrors = 0;           // errors beyond maxErrors (counted, not kept)
  std::vector<GameObject*> roots;     // the top-level objects this load created
  size_t objectCount = 0;
  bool ok() const { return errors.empty(); }
  explicit operator bool() const { return ok(); }
  // One line: the first error, plus "(and N more errors)" when there are more.
  std::string Summary() const;
  // Every kept error, one per line.
  std::string AllErrors() const;
};

struct LoadOptions {
  Transform* parent = nullptr;  // root objects become children of this
  size_t maxErrors = 50;
  size_t maxDepth = 64;          // object nesting, prefabs included
  size_t maxObjects = 200000;
  size_t maxPrefabNesting = 16;  // prefab in prefab in ...
  size_t maxFileBytes = 16 * 1024 * 1024;
  // A sound field naming a missing or broken file is an error (content checks) instead of
  // loading as silence with one log line (a running game).
  bool strictAssets = false;
};

class SceneLoader {
 public:
  explicit SceneLoader(World& world, LoadOptions options = {});
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Loads a scene file by asset path ("scenes/game.json").
  SceneLoadResult LoadFile(std::string_view assetPath);
  // Loads scene JSON already in memory; `fileName` names it in errors.
  SceneLoadResult LoadJson(const nlohmann::json& scene, std::string_view fileName);
  // Parses text and loads it (errors for malformed JSON name the position).
  SceneLoadResult LoadText(std::string_view text, std::string_view fileName);
  // Creates one instance of a prefab file; `instance` may carry name/transform/overrides
  // as in a scene ("prefab" is implied). Returns the result; roots[0] is the instance.
  SceneLoadResult InstantiatePrefab(std::string_view prefabPath, const nlohmann::json& instance = nlohmann::json::object());

 private:
  friend class StagedSceneLoad;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A scene built a few objects at a time, so that no frame carries the whole load: the
// app builds the next scene this way while the one before it runs. Its objects are built
// asleep under inactive top objects (their components exist, but none has run Awake or
// OnEnable, and nothing of it is drawn or hit). Finish() then resolves the references and
// wakes the whole scene at once, in the same order and with the same result as a load in
// one go (a broken scene keeps its errors, and its objects stay asleep).
class StagedSceneLoad {
 public:
  StagedSceneLoad(World& world, std::string assetPath, LoadOptions options = {});
  ~StagedSceneLoad();
  StagedSceneLoad(const StagedSceneLoad&) = delete;
  StagedSceneLoad& operator=(const StagedSceneLoad&) = delete;

  // Does the next part of the work: builds at most `maxObjects` more objects (at least
  // one; the first call reads the file), and once every object is built, resolves the
  // references that reach objects of the scene itself (kReferencesPerObject for each
  // object allowed). Returns whether nothing is left to do before Finish.
  bool Step(size_t maxObjects);
  static constexpr size_t kReferencesPerObject = 8;
  // Every object is built: the scene may be entered (Finish).
  bool built() const;
  // Built, and every reference that can be resolved ahead is.
  bool prepared() const;
  size_t objectsBuilt() const;
  const std::string& path() const;
  // Builds whatever is left, resolves the references and wakes the scene. Later calls
  // return the same result.
  SceneLoadResult Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

SceneLoadResult LoadScene(World& world, std::string_view assetPath, LoadOptions options = {});
SceneLoadResult LoadSceneFromJson(World& world, const nlohmann::json& scene, std::string_view fileNameForErrors,
                                  LoadOptions options = {});
// A prefab instance at run time (pools). Null on error (errors are logged).
GameObject* InstantiatePrefab(World& world, std::string_view prefabPath, Transform* parent = nullptr);
// Prefab files are parsed once per process; this forgets them (tests, content tools).
void ClearPrefabCache();
// Reads and parses a scene file and every prefab it names (at any depth) on a worker
// thread, so that loading the scene later only builds its objects: the app reads the next
// scene ahead while the first one runs. A load takes a file read ahead once (waiting for it
// if it is still being read); a file that could not be read ahead is read as usual, with the
// usual errors.
void ReadSceneAhead(std::string_view sceneAssetPath, size_t maxFileBytes = LoadOptions{}.maxFileBytes);
// Tests: blocks until the worker has read everything it found.
void WaitForSceneReadAhead();

// ---- content checks (animal_hospital --validate) ----
// A check looks at a loaded scene and reports problems (one line each). The engine
// adds none of its own rules; the game registers its rules at start-up.
struct SceneCheckContext {
  World& world;
  std::string file;  // asset path of the scene
};
using SceneCheck = std::function<void(const SceneCheckContext&, std::vector<std::string>& problems)>;

class SceneChecks {
 public:
  // Adds (or replaces, by name) a check.
  static void Add(std::string name, SceneCheck check);
  static void Remove(std::string_view name);
  static std::vector<std::string> Names();
  // Runs every check; each problem is prefixed with "<check name>: ".
  static std::vector<std::string> Run(const SceneCheckContext& context);
};

// Loads every scene under `sceneFolder` (".json" files) into a fresh world each, and
// every prefab under `prefabFolder`, runs the checks on each scene, and returns every
// load error and problem as one line each (empty: all good). `prepareWorld` is called on
// each fresh world before loading (the app adds its systems there).
std::vector<std::string> ValidateContent(std::string_view sceneFolder = "scenes", std::string_view prefabFolder = "prefabs",
                                         const std::function<void(World&)>& prepareWorld = {});

}  // namespace eng
