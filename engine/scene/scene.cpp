/*
 * Turns scene and prefab JSON into game objects in a World, in one go or a few objects per step
 * across frames. File text becomes a parsed document (perhaps read ahead on a worker thread), the
 * document becomes a stack of tasks, and running the tasks makes objects, components and field
 * values. References between objects are collected meanwhile and assigned once all objects exist,
 * and then the objects wake. A load therefore goes Begin, push tasks, Run, Finish, and the JSON
 * must outlive the tasks that point into it. Problems are gathered as errors in the result while
 * the rest is still built. The prefab cache, the read-ahead worker and the list of content checks
 * are shared by the whole process.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/platform/json_util.h"
#include "engine/platform/resources.h"

namespace eng {

using Json = nlohmann::json;

// Joins the parts that are not empty with ": ", so file a.json, object /Room/Door and field "tag"
// give "a.json: /Room/Door: tag: message". A missing file name shows as <scene>.
std::string SceneError::ToString() const {
  std::string s = file.empty() ? "<scene>" : file;
  if (!objectPath.empty()) s += ": " + objectPath;
  if (!field.empty()) s += ": " + field;
  s += ": " + message;
  // One printable line: control characters (a newline in a name, raw bytes quoted
  // from a broken file) become spaces.
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  return s;
}

// The first error plus a count of the others, including those past the limit that were only
// counted: 3 kept and 2 dropped give "(and 4 more errors)". The closing bracket is part of the
// singular or plural ending.
std::string SceneLoadResult::Summary() const {
  if (errors.empty()) return "ok";
  std::string s = errors.front().ToString();
  size_t more = errors.size() - 1 + droppedErrors;
  if (more > 0) s += " (and " + std::to_string(more) + " more error" + (more == 1 ? ")" : "s)");
  return s;
}

std::string SceneLoadResult::AllErrors() const {
  std::string s;
  for (auto& e : errors) s += e.ToString() + "\n";
  if (droppedErrors > 0) s += "(" + std::to_string(droppedErrors) + " more errors not shown)\n";
  return s;
}

namespace {

// The JSON reader's message without the raw bytes it quotes from the file.
std::string CleanParseError(std::string e) {
  // The reader's message ends with the text it last read, after this marker. A message without the
  // marker is kept whole.
  size_t cut = e.find("; last read:");
  if (cut != std::string::npos) e.resize(cut);
  return e;
}

// The empty test comes first because front() on an empty string is undefined; an empty key is not
// a comment.
bool IsComment(const std::string& key) { return !key.empty() && key.front() == '_'; }

// Prefab files, parsed once per process (nothing is unloaded during a run).
std::unordered_map<std::string, std::shared_ptr<const Json>>& PrefabCache() {
  // Entries are shared pointers, so an instance still being built keeps its file when
  // ClearPrefabCache empties the map. There is no lock: the read-ahead worker stays away from this
  // map, and loads must not run on two threads at once.
  static std::unordered_map<std::string, std::shared_ptr<const Json>> cache;
  return cache;
}

// Reads and parses a JSON asset with a size bound; nullopt with a one-line reason.
std::optional<Json> ReadJsonFile(std::string_view path, size_t maxBytes, std::string& error);

// The files of a scene to come, read and parsed on one worker thread (ReadSceneAhead).
class ReadAhead {
 public:
  static ReadAhead& Get() {
    static ReadAhead r;
    return r;
  }
  // Does nothing while an earlier scene is still being read. Otherwise the old thread is joined,
  // the path is noted as wanted and a new thread starts. Paths stay in seen_ from run to run, so a
  // prefab found by an earlier run is not read ahead again, while the scene itself is.
  void Start(std::string scene, size_t maxBytes) {
    std::lock_guard<std::mutex> lock(m_);
    if (running_) return;  // one scene at a time
    // Assigning to a std::thread that is still joinable ends the program, so the finished one is
    // joined first. Joining with the lock held cannot deadlock: running_ is seen false only after
    // the worker has let go of the lock for the last time.
    if (worker_.joinable()) worker_.join();
    // Set before the thread starts, so that a Take right after Start sees a run under way and
    // waits for the scene instead of reading it a second time.
    running_ = true;
    seen_.insert(scene);
    worker_ = std::thread([this, scene = std::move(scene), maxBytes] { Run(scene, maxBytes); });
  }
  // The parsed file when it was read ahead (taken: a second call reads it again).
  std::optional<Json> Take(std::string_view path, size_t maxBytes) {
    // With the worker idle this is a plain lookup. With it busy, a path on its list is waited for,
    // and one it has not come across gives nullopt at once, so the caller reads that file itself
    // rather than waiting for unrelated ones.
    std::unique_lock<std::mutex> lock(m_);
    // The end of the run counts as ready too; otherwise a path noted in an earlier run and already
    // taken would be waited for without end.
    auto ready = [&] { return !running_ || done_.count(std::string(path)) != 0; };
    if (!ready()) {
      if (!wanted(path)) return std::nullopt;
      cv_.wait(lock, ready);
    }
    auto it = done_.find(std::string(path));
    if (it == done_.end()) return std::nullopt;
    Entry e = std::move(it->second);
    done_.erase(it);
    // The entry has already been removed here. The caller then reads the file again directly, and
    // that read produces the error message for a broken or too large file.
    if (!e.json || e.bytes > maxBytes) return std::nullopt;
    // e.json is a member of a local, which a plain return would copy, so the move of the whole
    // document is written out.
    return std::move(e.json);
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return !running_; });
  }
  // Destroying a joinable std::thread ends the program, so the process waits at exit for a run
  // still under way.
  ~ReadAhead() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  struct Entry {
    std::optional<Json> json;  // empty: could not be read ahead
    size_t bytes = 0;
  };
  // Whether the worker has the path on its list (it finds prefabs as it parses).
  bool wanted(std::string_view path) const { return seen_.count(std::string(path)) != 0; }
  // Works through the scene and then the prefabs it finds, breadth first. Reading and parsing
  // happen without the lock, so a Take for a file already done is not held up by the next one.
  void Run(const std::string& scene, size_t maxBytes) {
    std::deque<std::string> todo{scene};
    while (!todo.empty()) {
      const std::string path = std::move(todo.front());
      todo.pop_front();
      Entry e;
      std::string error;
      e.json = ReadJsonFile(path, maxBytes, error);
      std::vector<std::string> found;
      if (e.json) {
        e.bytes = e.json->size();  // only compared against a smaller bound below
        if (auto full = Resources::FullPath(path)) {
          std::error_code ec;
          auto size = std::filesystem::file_size(*full, ec);
          if (!ec) e.bytes = static_cast<size_t>(size);
        }
        FindPrefabs(*e.json, found, 0);
      }
      // The prefabs found are noted in the same locked section that files their parent. A loader
      // that has just taken the parent therefore finds them in seen_ and waits for them. The
      // insert also keeps a prefab used many times, or one that contains itself, from being queued
      // twice.
      std::lock_guard<std::mutex> lock(m_);
      for (std::string& f : found)
        if (seen_.insert(f).second) todo.push_back(std::move(f));
      done_[path] = std::move(e);
      cv_.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_);
    // Set under the lock, then announced, so that both Wait and a Take whose path was never filed
    // wake up.
    running_ = false;
    cv_.notify_all();
  }
  // Collects the string under each "prefab" key at whatever place in the document, without knowing
  // whether it is a real instance. A needless hit costs one extra read. Anything nested past 64
  // levels is left out and read when the load asks for it.
  static void FindPrefabs(const Json& j, std::vector<std::string>& out, int depth) {
    if (depth > 64) return;
    if (j.is_object()) {
      if (auto p = j.find("prefab"); p != j.end() && p->is_string() && Resources::IsSafePath(p->get<std::string>()))
        out.push_back(p->get<std::string>());
      for (const auto& v : j) FindPrefabs(v, out, depth + 1);
    } else if (j.is_array()) {
      for (const auto& v : j) FindPrefabs(v, out, depth + 1);
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::thread worker_;
  bool running_ = false;
  std::set<std::string> seen_;
  std::map<std::string, Entry> done_;
};

// A file that was not read ahead, or whose entry was refused, falls through to a direct read. Only
// that read fills in `error`.
std::optional<Json> ReadJsonAsset(std::string_view path, size_t maxBytes, std::string& error) {
  if (auto j = ReadAhead::Get().Take(path, maxBytes)) return j;
  return ReadJsonFile(path, maxBytes, error);
}

// Each way to nullopt sets `error`. It runs on the read-ahead worker as well as on the loading
// thread, so it must not touch the prefab cache or a load's state.
std::optional<Json> ReadJsonFile(std::string_view path, size_t maxBytes, std::string& error) {
  if (!Resources::IsSafePath(path)) {
    error = "not a safe asset path";
    return std::nullopt;
  }
  if (!Resources::Exists(path)) {
    error = "no such file under the asset folder " + Resources::Root();
    return std::nullopt;
  }
  // The size on disk is checked first, so that an oversized file is refused without being brought
  // into memory.
  if (auto full = Resources::FullPath(path)) {
    std::error_code ec;
    auto size = std::filesystem::file_size(*full, ec);
    if (!ec && size > maxBytes) {
      error = "file too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
      return std::nullopt;
    }
  }
  std::string readError;
  auto text = Resources::ReadText(path, &readError);
  if (!text) {
    error = readError.empty() ? "cannot read the file" : readError;
    return std::nullopt;
  }
  // Checked again on the text itself, since the path or the size on disk may not have been
  // available above, or the file may have grown in between.
  if (text->size() > maxBytes) {
    error = "file too large";
    return std::nullopt;
  }
  std::string parseError;
  auto j = json::Parse(*text, &parseError);
  if (!j) {
    error = "malformed JSON: " + CleanParseError(parseError);
    return std::nullopt;
  }
  return j;
}

}  // namespace

// The state of one load, shared by SceneLoader and StagedSceneLoad. It is also the resolver handed
// to the field parsers, which call Defer for each reference they meet. Begin resets it, so one
// loader can do several loads, one after another.
struct SceneLoader::Impl : ReferenceResolver {
  World& world;
  LoadOptions opt;
  SceneLoadResult* res = nullptr;

  // A reference as written in a field, held back because it may name an object that comes later in
  // the files. `holder` is the object a relative path starts from, and `assign` stores the target
  // once it is found.
  struct Deferred {
    std::string file;
    GameObject* holder = nullptr;
    const Component* component = nullptr;
    std::string field;  // "Type.field"
    std::string reference;
    Assign assign;
    bool cancelled = false;
    bool resolved = false;  // resolved ahead, while a staged load waits to be entered
  };
  // Entries are flagged but not erased during a load, because deferredOf and resolvedAhead refer
  // to them by index.
  std::vector<Deferred> deferred;
  // Each component's entries in `deferred`, so that a field set again finds its earlier
  // references without a walk over every reference of the load.
  std::unordered_map<const Component*, std::vector<size_t>> deferredOf;
  // The field being parsed (for references deferred while it parses).
  struct Site {
    std::string file;
    GameObject* holder = nullptr;
    const Component* component = nullptr;
    std::string field;
  } site;
  bool objectLimitReported = false;

  Impl(World& w, LoadOptions o) : world(w), opt(o) {}

  // Past maxErrors an error is only counted, so a badly broken file does not fill memory: with a
  // limit of 20, 25 errors leave 20 in the list and droppedErrors at 5. `res` must be set, so
  // Begin has to come first.
  void Error(const std::string& file, const std::string& path, const std::string& field, const std::string& msg) {
    if (res->errors.size() >= opt.maxErrors) {
      ++res->droppedErrors;
      return;
    }
    res->errors.push_back({file, path, field, msg});
  }

  // Called from inside a field's parse and takes its origin from `site`. A single field may defer
  // several references, and all of them are listed under its component.
  void Defer(std::string reference, Assign assign) override {
    // The size before the push is the index the new entry is about to get, so these two lines must
    // stay in this order.
    deferredOf[site.component].push_back(deferred.size());
    deferred.push_back({site.file, site.holder, site.component, site.field, std::move(reference), std::move(assign), false, false});
  }

  // ---- starting and finishing a load

  // A staged load opens no batch: its objects are built under inactive top objects, so
  // that nothing wakes while the frames between its steps run.
  void Begin(SceneLoadResult& r, bool stagedLoad = false) {
    // Only the address is kept, so the caller's result must stay where it is until Finish is done.
    res = &r;
    resolvedAhead = 0;
    deferred.clear();
    deferredOf.clear();
    tasks.clear();
    instances.clear();
    asleep.clear();
    objectLimitReported = false;
    staged = stagedLoad;
    // Finish closes this batch. LoadJson therefore goes on to Finish even when the scene body was
    // rejected and nothing was queued.
    if (!staged) world.BeginBatch();
  }

  // Builds whatever is left, then assigns references, and only then lets objects wake, so that an
  // Awake finds the references to other objects already set.
  void Finish() {
    // No bound, so the stack is empty afterwards; that is why `tasks` is not among the members
    // cleared below.
    Run(std::numeric_limits<size_t>::max());
    ResolveReferences();
    if (!staged) {
      if (!res->ok()) {
        // A broken load stays asleep: no half-set component runs Awake or OnEnable.
        for (GameObject* r : res->roots)
          if (r->activeSelf()) r->SetActive(false);
      }
      world.EndBatch();
    } else if (res->ok()) {
      // Everything wakes at once, as a load in one go does: every Awake, then OnEnable.
      // A broken load stays asleep.
      world.BeginBatch();
      // `wanted` is the active flag the files asked for, true when they gave none. All flags are
      // set inside the batch before it ends, so no object wakes ahead of its neighbours.
      std::vector<GameObject*> tops;
      for (auto& [top, wanted] : asleep) {
        top->SetActive(wanted);
        tops.push_back(top);
      }
      world.WakeWithBatch(tops);
      world.EndBatch();
    }
    deferred.clear();
    deferredOf.clear();
    instances.clear();
    asleep.clear();
  }

  // ---- references

  // "/A/B/C": every object whose path is that (names may repeat; the first in order wins).
  static GameObject* FindUnder(GameObject* go, std::string_view rest) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // Nothing is left to match, so this object is the hit; a trailing slash, as in "/A/",
    // therefore still finds A.
    if (rest.empty()) return go;
    // For "B/C" the part is "B" and the tail "/C", whose slash the next call strips.
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    // The search goes on past a child with the right name but no match below it: if the first of
    // two children named B has no C, the second is tried.
    for (Transform* c : go->transform()->children())
      if (c->gameObject()->name() == part)
        if (GameObject* hit = FindUnder(c->gameObject(), tail)) return hit;
    return nullptr;
  }
  GameObject* FindAbsolute(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    // The roots of this load come first, then active roots, then the rest: a scene
    // loaded after another (which stays in the world, inactive) finds its own objects.
    if (res)
      for (GameObject* r : res->roots)
        if (r->name() == first)
          if (GameObject* hit = FindUnder(r, tail)) return hit;
    // The first pass takes active roots and the second inactive ones. Roots of this load were
    // tried above whatever their state, which matters for a staged load, whose roots are inactive.
    for (int pass = 0; pass < 2; ++pass)
      for (GameObject* r : world.roots())
        if (r->name() == first && r->activeSelf() == (pass == 0))
          if (GameObject* hit = FindUnder(r, tail)) return hit;
    return nullptr;
  }

  // Walks from the holder one part at a time: from /Room/Key, "../Door" goes up to Room and then
  // down to Door. An empty path is the holder itself. Unlike FindUnder it does not go back to try
  // another child of the same name. `why` is set whenever the result is null.
  GameObject* ResolvePath(GameObject* holder, std::string_view path, std::string& why) {
    if (path.empty()) return holder;
    if (path.front() == '/') {
      GameObject* go = FindAbsolute(path);
      if (!go) why = "no object at " + std::string(path);
      return go;
    }
    GameObject* cur = holder;
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      // Empty and "." parts are passed over, so "A//B" and "./A/B" both mean "A/B".
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        Transform* p = cur->transform()->parent();
        if (!p) {
          why = "the path goes above the root object";
          return nullptr;
        }
        cur = p->gameObject();
        continue;
      }
      Transform* next = cur->transform()->Find(part);
      if (!next) {
        why = "no child '" + std::string(part) + "' under " + cur->Path();
        return nullptr;
      }
      cur = next->gameObject();
    }
    return cur;
  }

  // A staged load that is built resolves, a few at a time, the references whose target
  // cannot change before it is entered: relative ones, and absolute ones that reach an
  // object of its own roots (which come first when it is entered too). The rest (other
  // scenes' objects, and anything that fails, so that errors keep their order) wait for
  // Finish. Returns whether every reference has been looked at.
  size_t resolvedAhead = 0;
  // Spends one of `count` on each entry, whether or not it could be resolved. Entries passed over
  // keep `resolved` false, and ResolveReferences, which walks the whole list again, takes them up
  // and reports their errors.
  bool ResolveAhead(size_t count) {
    for (; resolvedAhead < deferred.size() && count > 0; ++resolvedAhead, --count) {
      Deferred& d = deferred[resolvedAhead];
      if (d.cancelled || !d.holder) continue;
      std::string_view ref = d.reference;
      size_t hash = ref.find('#');
      std::string_view path = ref.substr(0, hash);
      std::string_view type = hash == std::string_view::npos ? std::string_view{} : ref.substr(hash + 1);
      if (hash != std::string_view::npos && (type.empty() || !Types::Find(type))) continue;
      GameObject* target = nullptr;
      std::string why;
      if (!path.empty() && path.front() == '/') {
        std::string_view p = path;
        while (!p.empty() && p.front() == '/') p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view tail = slash == std::string_view::npos ? std::string_view{} : p.substr(slash);
        // Searches the load's own roots only, where FindAbsolute would go on to the rest of the
        // world. The list is complete by now, because Step comes here only once no task is left.
        for (GameObject* r : res->roots)
          if (r->name() == first)
            if ((target = FindUnder(r, tail))) break;
      } else {
        target = ResolvePath(d.holder, path, why);
      }
      if (!target) continue;
      // A refused assignment is not reported here; ResolveReferences tries it again and records
      // the message.
      if (!d.assign(target, type).empty()) continue;
      d.resolved = true;
    }
    return resolvedAhead >= deferred.size();
  }

  // Splits each reference at '#': "../Door#Light" is the path "../Door" and the type "Light",
  // while "#Light" has an empty path and means a component on the holder itself. A bad reference
  // is recorded and the others are still assigned.
  void ResolveReferences() {
    for (auto& d : deferred) {
      if (d.cancelled || d.resolved) continue;
      std::string_view ref = d.reference;
      size_t hash = ref.find('#');
      std::string_view path = ref.substr(0, hash);
      std::string_view type = hash == std::string_view::npos ? std::string_view{} : ref.substr(hash + 1);
      // The holder's path only for an error (building it for every reference costs).
      auto fail = [&](const std::string& message) { Error(d.file, d.holder ? d.holder->Path() : std::string(), d.field, message); };
      if (hash != std::string_view::npos && type.empty()) {
        fail("reference \"" + d.reference + "\" has an empty type after '#'");
        continue;
      }
      if (!type.empty() && !Types::Find(type)) {
        fail("reference \"" + d.reference + "\" names an unknown component type " + std::string(type));
        continue;
      }
      std::string why;
      GameObject* target = d.holder ? ResolvePath(d.holder, path, why) : nullptr;
      if (!target) {
        fail("dangling reference \"" + d.reference + "\": " + (why.empty() ? "not found" : why));
        continue;
      }
      // assign answers with an error text; an empty one means the target was accepted.
      std::string err = d.assign(target, type);
      if (!err.empty()) fail("reference \"" + d.reference + "\": " + err);
    }
  }

  // ---- values

  bool ParseTransform(const Json& j, Transform* t, const std::string& file, const std::string& path) {
    // Sets only the members given, so an override with just a position leaves the prefab's
    // rotation and scale as they were. A member that fails to parse is reported and leaves its old
    // value too.
    if (!j.is_object()) {
      Error(file, path, "transform", "expected an object, got " + JsonKind(j));
      return false;
    }
    bool ok = true;
    FieldContext ctx;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      // One context serves all members, so an earlier member's message must not be left in it.
      ctx.error.clear();
      if (IsComment(k)) continue;
      if (k == "position") {
        Vec3 p;
        if (FieldTraits<Vec3>::Parse(v, p, ctx)) t->setLocalPosition(p);
        else { Error(file, path, "transform.position", ctx.error); ok = false; }
      } else if (k == "rotation") {
        Quat q;
        if (FieldTraits<Quat>::Parse(v, q, ctx)) t->setLocalRotation(q);
        else { Error(file, path, "transform.rotation", ctx.error); ok = false; }
      } else if (k == "scale") {
        // Scale comes in three forms: 2 becomes (2, 2, 2), [2, 3] becomes (2, 3, 1), and anything
        // else is parsed as a full vector.
        Vec3 s{1, 1, 1};
        bool good = true;
        if (v.is_number()) {
          float f = v.get<float>();
          s = {f, f, f};
        } else if (v.is_array() && v.size() == 2) {
          float f[2];
          good = ParseNumbers(v, f, 2, 2, ctx);
          s = {f[0], f[1], 1};
        } else {
          good = FieldTraits<Vec3>::Parse(v, s, ctx);
        }
        if (good) t->setLocalScale(s);
        else { Error(file, path, "transform.scale", ctx.error); ok = false; }
      } else {
        Error(file, path, "transform." + k, "unknown transform member (expected position, rotation or scale)");
        ok = false;
      }
    }
    return ok;
  }

  // Accepts a whole number or a layer name; `why` is filled in whenever it returns false. A number
  // with a decimal point, such as 3.0, is not an integer to the JSON library and is refused.
  bool ParseLayer(const Json& v, int& layer, std::string& why) {
    if (v.is_number_integer()) {
      int64_t l = v.get<int64_t>();
      // The range is checked on the 64-bit value, before the cast: 4294967296 would turn into
      // layer 0 if it were narrowed first.
      if (l < 0 || l > 31) { why = "layer out of range 0..31"; return false; }
      layer = static_cast<int>(l);
      return true;
    }
    if (v.is_string()) {
      int l = Layers::NameToLayer(v.get<std::string>());
      if (l < 0) { why = "unknown layer name '" + v.get<std::string>() + "'"; return false; }
      layer = l;
      return true;
    }
    why = "expected a layer number or name, got " + JsonKind(v);
    return false;
  }

  // Sets name/tag/layer/active/transform given in `j` (others are the caller's).
  void ApplyProperties(GameObject* go, const Json& j, const std::string& file) {
    // Passes over members it does not know, since each caller reports those against its own list.
    // Keys come in alphabetical order, so "active" and "layer" are applied before "name", and an
    // error in them shows the object's name from before the change.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      if (k == "name") {
        if (v.is_string()) go->setName(v.get<std::string>());
        else Error(file, go->Path(), "name", "expected a string, got " + JsonKind(v));
      } else if (k == "tag") {
        if (v.is_string()) go->setTag(v.get<std::string>());
        else Error(file, go->Path(), "tag", "expected a string, got " + JsonKind(v));
      } else if (k == "layer") {
        int layer = 0;
        std::string why;
        if (ParseLayer(v, layer, why)) go->setLayer(layer);
        else Error(file, go->Path(), "layer", why);
      } else if (k == "active") {
        // Goes through SetActiveFlag rather than SetActive, because a top object of a staged load
        // has to stay inactive until Finish.
        if (v.is_boolean()) SetActiveFlag(go, v.get<bool>());
        else Error(file, go->Path(), "active", "expected true or false, got " + JsonKind(v));
      } else if (k == "transform") {
        ParseTransform(v, go->transform(), file, go->Path());
      }
    }
  }

  // Parses each value into the component through the type's field description. A bad or unknown
  // field is reported and the others are still set. References in a value are not looked up here;
  // the parser hands them to Defer.
  void ApplyFields(Component* c, const ComponentType* type, const Json& fields, const std::string& file, GameObject* go,
                   const std::string& where) {
    if (!fields.is_object()) {
      Error(file, go->Path(), where + ".fields", "expected an object of field values, got " + JsonKind(fields));
      return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // A key starting with '_' is a comment unless the type has a field of that name.
      if (IsComment(it.key()) && !type->FindField(it.key())) continue;
      // Names the field in errors and is also the key that matches an override with the earlier
      // reference it replaces, so both must be built the same way.
      std::string fieldName = type->name + "." + it.key();
      const FieldDesc* f = type->FindField(it.key());
      if (!f) {
        Error(file, go->Path(), fieldName, "unknown field of " + type->name);
        continue;
      }
      // A later value of the same field (a prefab override) replaces an earlier reference.
      if (auto earlier = deferredOf.find(c); earlier != deferredOf.end())
        for (size_t i : earlier->second)
          if (deferred[i].field == fieldName) deferred[i].cancelled = true;
      // Defer copies `site` into each reference the parse below makes, so it has to be set first.
      // The cancelling above must come before the parse as well; done afterwards it would cancel
      // the new reference along with the old one.
      site = {file, go, c, fieldName};
      FieldContext ctx;
      ctx.resolver = this;
      ctx.strictAssets = opt.strictAssets;
      bool ok = false;
      // A parser may throw on a value of the wrong kind. Caught here, it costs one field instead
      // of the whole load, and the batch still gets closed.
      try {
        ok = f->parse(*c, it.value(), ctx);
      } catch (const std::exception& e) {
        ctx.error = std::string("bad value: ") + e.what();
      }
      if (!ok) Error(file, go->Path(), fieldName, ctx.error.empty() ? "bad value" : ctx.error);
    }
    site = {};
  }

  // A component entry {"type", "enabled", "fields"}. With `merge`, a component of the
  // type already on the object gets the fields instead of a new one being added.
  void BuildComponent(GameObject* go, const Json& cj, const std::string& file, size_t index, bool merge) {
    std::string where = "components[" + std::to_string(index) + "]";
    if (!cj.is_object()) {
      Error(file, go->Path(), where, "expected a component object, got " + JsonKind(cj));
      return;
    }
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& k = it.key();
      if (k != "type" && k != "fields" && k != "enabled" && !IsComment(k))
        Error(file, go->Path(), where + "." + k, "unknown component entry member (expected type, enabled, fields)");
    }
    auto t = cj.find("type");
    if (t == cj.end() || !t->is_string()) {
      Error(file, go->Path(), where + ".type", t == cj.end() ? "missing component type" : "expected a type name, got " + JsonKind(*t));
      return;
    }
    std::string typeName = t->get<std::string>();
    const ComponentType* type = Types::Find(typeName);
    if (!type) {
      Error(file, go->Path(), where + ".type", "unknown component type " + typeName);
      return;
    }
    if (typeName == "Transform") {
      Error(file, go->Path(), where + ".type", "the transform is set with \"transform\", not as a component");
      return;
    }
    // Without `merge`, two entries of one type make two components. With it, the component the
    // prefab already has is changed, and a type the object lacks is added as new.
    Component* c = merge ? go->GetComponentByTypeName(typeName) : nullptr;
    if (!c) {
      // Checked only when a component has to be made: in a merge, the name of an abstract base can
      // still reach a derived component that is already there.
      if (!type->create) {
        Error(file, go->Path(), where + ".type", "component type " + typeName + " cannot be created (abstract)");
        return;
      }
      std::unique_ptr<Component> made;
      try {
        made = type->create();
      } catch (const std::exception& e) {
        Error(file, go->Path(), where + ".type", std::string("creating ") + typeName + " failed: " + e.what());
        return;
      }
      if (!made) {
        Error(file, go->Path(), where + ".type", "creating " + typeName + " failed");
        return;
      }
      c = go->AddComponent(std::move(made));
      if (!c) return;
    }
    // When absent, a new component keeps its default and a merged one keeps the prefab's setting.
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (e->is_boolean()) c->setEnabled(e->get<bool>());
      else Error(file, go->Path(), where + ".enabled", "expected true or false, got " + JsonKind(*e));
    }
    // The registered type of the component made (a base name in a merge finds a derived one).
    const ComponentType* actual = Types::Of(*c);
    if (!actual) actual = type;
    if (auto f = cj.find("fields"); f != cj.end()) ApplyFields(c, actual, *f, file, go, where);
  }

  void BuildComponents(GameObject* go, const Json& list, const std::string& file, bool merge) {
    if (!list.is_array()) {
      Error(file, go->Path(), "components", "expected a list, got " + JsonKind(list));
      return;
    }
    // The index names the entry in errors, as in "components[2].type". An entry that fails is left
    // out and the ones after it are still built.
    for (size_t i = 0; i < list.size(); ++i) BuildComponent(go, list[i], file, i, merge);
  }

  // ---- building
  // The objects are built from a stack of tasks rather than by recursion, so that a load
  // can stop after any object and go on later (StagedSceneLoad). Objects, components and
  // children come out in the same order as a depth-first walk of the files.

  // The prefab files an object's description is inside of, innermost first.
  struct PrefabLink {
    std::string path;
    std::shared_ptr<const PrefabLink> up;
    size_t count = 0;
  };
  using Chain = std::shared_ptr<const PrefabLink>;
  // Compares the paths as text. Only the prefabs around an object are in its chain, so the same
  // prefab may be used many times side by side without being taken for a cycle.
  static bool ChainHas(const Chain& chain, const std::string& path) {
    for (const PrefabLink* l = chain.get(); l; l = l->up.get())
      if (l->path == path) return true;
    return false;
  }
  // Each link stores its own depth, so the nesting check need not walk the chain.
  static size_t ChainSize(const Chain& chain) { return chain ? chain->count : 0; }

  // Where a built object goes: nowhere else (a child), the load's root list, or (an index
  // >= 0) the prefab instance whose root it is.
  static constexpr int kNoSink = -1;
  static constexpr int kRootSink = -2;
  // One piece of pending work. `json` points into a document owned elsewhere: the caller's or the
  // staged load's scene, or a prefab file held by its Instance. That owner must stay alive until
  // the task has run.
  struct Task {
    enum Kind { kBuild, kFinishInstance, kOverrides } kind = kBuild;
    const Json* json = nullptr;  // kBuild: the object; otherwise the prefab instance
    Transform* parent = nullptr;
    std::string file;
    size_t depth = 0;
    std::string where;  // names the object's place for errors before it exists
    Chain chain;
    int sink = kNoSink;  // kBuild: where the object goes; otherwise the instance's index
  };
  // A prefab instance whose root is built and whose own changes are still to come.
  struct Instance {
    // Null until the task that builds the prefab delivers it, and still null when that build
    // failed.
    GameObject* root = nullptr;
    std::shared_ptr<const Json> prefab;  // kept while its objects are built
    int sink = kNoSink;
  };
  // Used as a stack: the task at the back runs next, and whatever it pushes runs before anything
  // below it.
  std::vector<Task> tasks;
  // Only appended to during a load. Tasks refer to entries by index, because the vector may move
  // its elements when a nested prefab adds one.
  std::vector<Instance> instances;
  // A staged load: its top objects are built inactive and their "active" flags are kept
  // aside until the whole load wakes at once.
  bool staged = false;
  std::vector<std::pair<GameObject*, bool>> asleep;

  // Keeps the address of `j`, so it must not be given a temporary.
  void PushBuild(const Json& j, Transform* parent, const std::string& file, size_t depth, std::string where, Chain chain,
                 int sink) {
    Task t;
    t.json = &j;
    t.parent = parent;
    t.file = file;
    t.depth = depth;
    t.where = std::move(where);
    t.chain = std::move(chain);
    t.sink = sink;
    tasks.push_back(std::move(t));
  }

  // Children are pushed last first, so that the first child is built next.
  void PushChildren(GameObject* go, const Json& list, const std::string& file, size_t depth, const Chain& chain) {
    if (!list.is_array()) {
      Error(file, go->Path(), "children", "expected a list, got " + JsonKind(list));
      return;
    }
    if (list.empty()) return;
    // A child's place stands in for its name until it exists: an error in the second child of
    // /Room reads "/Room/[1]".
    std::string base = go->Path() + "/[";
    // Tests and then decrements, so that the unsigned index counts 2, 1, 0 for three children and
    // the loop ends without passing below zero.
    for (size_t i = list.size(); i-- > 0;)
      PushBuild(list[i], go->transform(), file, depth + 1, base + std::to_string(i) + "]", chain, kNoSink);
  }

  // A root that failed is left out of the list, while an instance is given the null so that
  // FinishInstance knows to stop. For a child there is nothing to do, as it was attached to its
  // parent when it was created.
  void Deliver(int sink, GameObject* go) {
    if (sink == kRootSink) {
      if (go) res->roots.push_back(go);
    } else if (sink >= 0) {
      instances[static_cast<size_t>(sink)].root = go;
    }
  }

  // Runs tasks until none is left or `maxObjects` more objects were made.
  void Run(size_t maxObjects) {
    // Adds without wrapping round: with 10 objects made and the largest size_t as bound, a plain
    // sum would be 9 and the loop would stop before doing anything.
    size_t stop = maxObjects >= std::numeric_limits<size_t>::max() - res->objectCount ? std::numeric_limits<size_t>::max()
                                                                                      : res->objectCount + maxObjects;
    // Only new objects count against the bound. The finishing tasks of a prefab are free, but
    // those still on the stack when the bound is reached wait for the next call.
    while (!tasks.empty() && res->objectCount < stop) {
      // Moved out and popped before it runs, because the handlers push onto `tasks`, which may
      // reallocate and would leave a reference to the old element dangling.
      Task t = std::move(tasks.back());
      tasks.pop_back();
      switch (t.kind) {
        case Task::kBuild: Build(t); break;
        case Task::kFinishInstance: FinishInstance(t); break;
        case Task::kOverrides: FinishOverrides(t); break;
      }
    }
  }

  // Says whether one more object may be made. Top objects have depth 1. A refused object takes its
  // whole subtree with it, since children are queued only after their parent is built. The object
  // limit is reported once, not again for each object turned away.
  bool Admit(const std::string& file, const std::string& where, size_t depth) {
    if (depth > opt.maxDepth) {
      Error(file, where, "children", "objects nested deeper than " + std::to_string(opt.maxDepth) + " levels");
      return false;
    }
    if (res->objectCount >= opt.maxObjects) {
      if (!objectLimitReported) Error(file, where, "", "more than " + std::to_string(opt.maxObjects) + " objects in one load");
      objectLimitReported = true;
      return false;
    }
    return true;
  }

  GameObject* Create(const std::string& name, Transform* parent) {
    GameObject* go = world.CreateObject(name, parent);
    ++res->objectCount;
    // Top objects are those made directly under the load's parent, which may be null. Prefab roots
    // are caught as well, because an instance passes its own parent on to them.
    if (staged && parent == opt.parent) {
      // Asleep until the whole load is built: nothing under it awakes before then.
      go->SetActive(false);
      asleep.emplace_back(go, true);
    }
    return go;
  }

  // For a top object of a staged load the flag is only noted, to be applied in Finish. The last
  // one set wins: false in the prefab file and true on the instance wakes it.
  void SetActiveFlag(GameObject* go, bool value) {
    if (staged)
      for (auto& [top, wanted] : asleep)
        if (top == go) {
          wanted = value;
          return;
        }
    go->SetActive(value);
  }

  // Makes one object with its properties and components, and queues its children. On failure it
  // still delivers null, because a prefab instance may be waiting for this root.
  void Build(const Task& t) {
    const Json& j = *t.json;
    if (!j.is_object()) {
      Error(t.file, t.where, "", "expected an object, got " + JsonKind(j));
      Deliver(t.sink, nullptr);
      return;
    }
    // The prefab file's top object may itself be an instance of another prefab; it comes through
    // here again and starts an inner instance that reports to the outer one.
    if (j.contains("prefab")) {
      StartInstance(t);
      return;
    }
    if (!Admit(t.file, t.where, t.depth)) {
      Deliver(t.sink, nullptr);
      return;
    }
    // Needed before the object exists, so a name that is not a string leaves this default for now;
    // ApplyProperties then reports it.
    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
    GameObject* go = Create(name, t.parent);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "name" || k == "tag" || k == "layer" || k == "active" || k == "transform" || k == "components" ||
          k == "children" || IsComment(k))
        continue;
      Error(t.file, go->Path(), k,
            k == "overrides" ? "overrides are only allowed on a prefab instance"
                             : "unknown object member (expected name, tag, layer, active, transform, components, children)");
    }
    ApplyProperties(go, j, t.file);
    if (auto c = j.find("components"); c != j.end()) BuildComponents(go, *c, t.file, false);
    // Only queues the children. The object is delivered below before they exist, but an instance
    // waiting for it is still finished after them, because its task lies deeper in the stack.
    if (auto ch = j.find("children"); ch != j.end()) PushChildren(go, *ch, t.file, t.depth, t.chain);
    Deliver(t.sink, go);
  }

  // A file is read and parsed at its first use and shared by later instances. A failure is not
  // cached, so the next instance of the same path tries again and reports its own error.
  std::shared_ptr<const Json> LoadPrefab(const std::string& path, std::string& error) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto j = ReadJsonAsset(path, opt.maxFileBytes, error);
    if (!j) return nullptr;
    if (!j->is_object()) {
      error = "a prefab file holds one object, got " + JsonKind(*j);
      return nullptr;
    }
    auto p = std::make_shared<const Json>(std::move(*j));
    cache[path] = p;
    return p;
  }

  // A prefab instance: the prefab's objects first, then the instance's own changes
  // (FinishInstance), then its overrides (FinishOverrides).
  void StartInstance(const Task& t) {
    const Json& j = *t.json;
    const Json& pj = j["prefab"];
    if (!pj.is_string() || pj.get<std::string>().empty()) {
      Error(t.file, t.where, "prefab", "expected a prefab asset path, got " + JsonKind(pj));
      Deliver(t.sink, nullptr);
      return;
    }
    std::string path = pj.get<std::string>();
    // The chain holds the prefabs this instance is written inside of, so if a.json uses b.json and
    // b.json uses a.json, the second a.json is found in it and refused instead of recursing up to
    // the nesting limit.
    if (ChainSize(t.chain) >= opt.maxPrefabNesting) {
      Error(t.file, t.where, "prefab", "prefabs nested deeper than " + std::to_string(opt.maxPrefabNesting) + " levels");
      Deliver(t.sink, nullptr);
      return;
    }
    if (ChainHas(t.chain, path)) {
      Error(t.file, t.where, "prefab", "prefab " + path + " contains itself");
      Deliver(t.sink, nullptr);
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "prefab" || k == "name" || k == "tag" || k == "layer" || k == "active" || k == "transform" ||
          k == "components" || k == "children" || k == "overrides" || IsComment(k))
        continue;
      Error(t.file, t.where, k, "unknown prefab instance member");
    }
    std::string error;
    auto prefab = LoadPrefab(path, error);
    if (!prefab) {
      Error(t.file, t.where, "prefab", "cannot load prefab " + path + ": " + error);
      Deliver(t.sink, nullptr);
      return;
    }
    int index = static_cast<int>(instances.size());
    instances.push_back({nullptr, prefab, t.sink});
    // Pushed before the build task and so run after it and everything it queues. An instance goes
    // in this order: prefab root, the prefab's children, the instance's own changes, its own
    // children, its overrides.
    Task finish = t;
    finish.kind = Task::kFinishInstance;
    finish.sink = index;
    tasks.push_back(std::move(finish));
    auto inner = std::make_shared<const PrefabLink>(PrefabLink{path, t.chain, ChainSize(t.chain) + 1});
    // Uses the instance's parent and depth, since the prefab's root takes the instance's place in
    // the tree, but the prefab's path as the file, so that errors inside it point to the file they
    // are in.
    PushBuild(*prefab, t.parent, path, t.depth, t.where, std::move(inner), index);
  }

  // Applies what the instance itself says on top of the finished prefab. If the prefab's root
  // could not be built, these changes are dropped and the null is passed on outwards.
  void FinishInstance(const Task& t) {
    GameObject* root = instances[static_cast<size_t>(t.sink)].root;
    if (!root) {
      Deliver(instances[static_cast<size_t>(t.sink)].sink, nullptr);
      return;
    }
    const Json& j = *t.json;
    ApplyProperties(root, j, t.file);
    if (auto c = j.find("components"); c != j.end()) BuildComponents(root, *c, t.file, true);
    // Pushed before the children and so run after them, which lets an override path reach the
    // children this instance adds as well.
    Task overrides = t;
    overrides.kind = Task::kOverrides;
    tasks.push_back(std::move(overrides));
    // These children are written in the outer file, so they get the outer chain without this
    // prefab's link; one of them may use the same prefab again without counting as a cycle.
    if (auto ch = j.find("children"); ch != j.end()) PushChildren(root, *ch, t.file, t.depth, t.chain);
  }

  void FinishOverrides(const Task& t) {
    // The reference stays valid to the end of the function, because applying overrides starts no
    // new instance that could make the vector grow.
    Instance& in = instances[static_cast<size_t>(t.sink)];
    if (auto o = t.json->find("overrides"); o != t.json->end()) ApplyOverrides(in.root, *o, t.file);
    // Every task that pointed into the prefab file has run by now, so the load lets go of its
    // share of it.
    in.prefab.reset();
    // Delivered only now, so an outer instance or the root list receives the object with its
    // overrides applied.
    Deliver(in.sink, in.root);
  }

  void ApplyOverrides(GameObject* root, const Json& overrides, const std::string& file) {
    if (!overrides.is_object()) {
      Error(file, root->Path(), "overrides", "expected an object of path: changes, got " + JsonKind(overrides));
      return;
    }
    // Resolve every target first, so a renaming override does not hide a later path.
    std::vector<std::pair<GameObject*, const Json*>> targets;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      if (IsComment(key)) continue;
      // An empty key or "." stands for the prefab's root; other keys are paths below it.
      GameObject* target = root;
      if (!key.empty() && key != ".") {
        Transform* t = root->transform()->Find(key);
        if (!t) {
          Error(file, root->Path(), "overrides." + key, "the prefab has no object at " + key);
          continue;
        }
        target = t->gameObject();
      }
      if (!it.value().is_object()) {
        Error(file, target->Path(), "overrides." + key, "expected an object of changes, got " + JsonKind(it.value()));
        continue;
      }
      targets.emplace_back(target, &it.value());
    }
    for (auto& [target, changes] : targets) {
      for (auto it = changes->begin(); it != changes->end(); ++it) {
        const std::string& k = it.key();
        if (k == "name" || k == "tag" || k == "layer" || k == "active" || k == "transform" || k == "components" || IsComment(k))
          continue;
        Error(file, target->Path(), "overrides." + k, "unknown override member (expected name, tag, layer, active, transform, components)");
      }
      // Changes merge into what the prefab built: properties are replaced one by one, and
      // components of a type already there get only the given fields.
      ApplyProperties(target, *changes, file);
      if (auto c = changes->find("components"); c != changes->end()) BuildComponents(target, *c, file, true);
    }
  }

  void LoadLayers(const Json& layers, const std::string& file) {
    if (!layers.is_object()) {
      Error(file, "", "layers", "expected an object of name: number, got " + JsonKind(layers));
      return;
    }
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      // As in ParseLayer, the range is tested before the value is narrowed to int.
      if (!it.value().is_number_integer() || it.value().get<int64_t>() < 0 || it.value().get<int64_t>() > 31) {
        Error(file, "", "layers." + it.key(), "expected a layer number 0..31");
        continue;
      }
      int number = static_cast<int>(it.value().get<int64_t>());
      if (!Layers::SetName(number, it.key()))
        Error(file, "", "layers." + it.key(),
              "layer " + std::to_string(number) + " is '" + Layers::LayerToName(number) + "' and '" + it.key() +
                  "' is layer " + std::to_string(Layers::NameToLayer(it.key())) +
                  " in the fixed layer table; name a free layer number");
    }
  }

  // Checks the top level and queues the root objects; nothing is built until Run. `scene` must
  // therefore stay alive until the tasks are done.
  void LoadSceneBody(const Json& scene, const std::string& file) {
    if (!scene.is_object()) {
      Error(file, "", "", "a scene file is an object {\"objects\": [...]}, got " + JsonKind(scene));
      return;
    }
    for (auto it = scene.begin(); it != scene.end(); ++it) {
      const std::string& k = it.key();
      if (k != "objects" && k != "layers" && k != "name" && !IsComment(k))
        Error(file, "", k, "unknown scene member (expected objects, layers, name)");
    }
    // Comes before any object is built, so that a "layer" in this file can use the names it
    // defines.
    if (auto l = scene.find("layers"); l != scene.end()) LoadLayers(*l, file);
    auto objs = scene.find("objects");
    if (objs == scene.end()) {
      Error(file, "", "objects", "missing the list of root objects");
      return;
    }
    if (!objs->is_array()) {
      Error(file, "", "objects", "expected a list, got " + JsonKind(*objs));
      return;
    }
    std::string base = opt.parent ? opt.parent->gameObject()->Path() : std::string();
    // Pushed last first, as with children, so that the roots are built and listed in file order.
    for (size_t i = objs->size(); i-- > 0;)
      PushBuild((*objs)[i], opt.parent, file, 1, base + "/[" + std::to_string(i) + "]", nullptr, kRootSink);
  }
};

SceneLoader::SceneLoader(World& world, LoadOptions options) : impl_(std::make_unique<Impl>(world, options)) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
SceneLoader::~SceneLoader() = default;

// The whole load in one call. `r` and `scene` both outlive Finish, as Begin and the queued tasks
// need.
SceneLoadResult SceneLoader::LoadJson(const Json& scene, std::string_view fileName) {
  SceneLoadResult r;
  impl_->Begin(r);
  impl_->LoadSceneBody(scene, std::string(fileName));
  impl_->Finish();
  return r;
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, std::string_view fileName) {
  // Tested before parsing. Like the parse failure below, it returns without calling Begin, so the
  // world is left untouched.
  if (text.size() > impl_->opt.maxFileBytes) {
    SceneLoadResult r;
    r.errors.push_back({std::string(fileName), "", "", "file too large (" + std::to_string(text.size()) + " bytes)"});
    return r;
  }
  std::string error;
  auto j = json::Parse(text, &error);
  if (!j) {
    SceneLoadResult r;
    r.errors.push_back({std::string(fileName), "", "", "malformed JSON: " + CleanParseError(error)});
    return r;
  }
  return LoadJson(*j, fileName);
}

SceneLoadResult SceneLoader::LoadFile(std::string_view assetPath) {
  std::string error;
  auto j = ReadJsonAsset(assetPath, impl_->opt.maxFileBytes, error);
  if (!j) {
    SceneLoadResult r;
    r.errors.push_back({std::string(assetPath), "", "", error});
    return r;
  }
  return LoadJson(*j, assetPath);
}

SceneLoadResult SceneLoader::InstantiatePrefab(std::string_view prefabPath, const Json& instance) {
  SceneLoadResult r;
  // Presents the call as a prefab instance in a scene, so the same tasks, checks and overrides
  // apply. Anything other than an object counts as no changes, and a "prefab" member in it is
  // replaced. The copy must live until Finish, because the tasks point into it.
  Json inst = instance.is_object() ? instance : Json::object();
  inst["prefab"] = std::string(prefabPath);
  impl_->Begin(r);
  std::string base = impl_->opt.parent ? impl_->opt.parent->gameObject()->Path() : std::string();
  impl_->PushBuild(inst, impl_->opt.parent, std::string(prefabPath), 1, base + "/" + std::string(prefabPath), nullptr,
                   Impl::kRootSink);
  impl_->Finish();
  return r;
}

// ---------------------------------------------------------------- a load over several frames

struct StagedSceneLoad::State {
  // The loader keeps the address of `result`, and its tasks point into `scene`. Both stay in place
  // because the whole State sits behind a unique_ptr.
  SceneLoader loader;
  std::string path;
  SceneLoadResult result;
  std::optional<Json> scene;
  bool started = false;
  bool finished = false;
  State(World& world, std::string p, LoadOptions o) : loader(world, o), path(std::move(p)) {}
};

StagedSceneLoad::StagedSceneLoad(World& world, std::string assetPath, LoadOptions options)
    : s_(std::make_unique<State>(world, std::move(assetPath), options)) {}
StagedSceneLoad::~StagedSceneLoad() = default;

// The first call reads the file, queues its roots and builds the first objects. Later calls build
// more, then resolve references ahead. True means that nothing is left to do in steps, not that
// the objects are awake; that takes Finish.
bool StagedSceneLoad::Step(size_t maxObjects) {
  State& s = *s_;
  if (s.finished) return true;
  SceneLoader::Impl& impl = *s.loader.impl_;
  // With 0 the load would make no progress and a caller looping until true would never end.
  maxObjects = std::max<size_t>(1, maxObjects);
  if (!s.started) {
    s.started = true;
    impl.Begin(s.result, true);
    std::string error;
    s.scene = ReadJsonAsset(s.path, impl.opt.maxFileBytes, error);
    if (!s.scene) {
      // No task is queued after this, so later calls return true as well, and Finish hands back
      // the result with the error in it.
      s.result.errors.push_back({s.path, "", "", error});
      return true;
    }
    impl.LoadSceneBody(*s.scene, s.path);
  }
  if (!impl.tasks.empty()) {
    impl.Run(maxObjects);
    return false;
  }
  // A reference costs far less than an object.
  if (!s.result.ok()) return true;
  return impl.ResolveAhead(maxObjects * kReferencesPerObject);
}

bool StagedSceneLoad::built() const { return s_->finished || (s_->started && s_->loader.impl_->tasks.empty()); }

// Agrees with what Step returns: a broken load counts as prepared, since resolving its references
// in steps gains nothing; Finish still goes through them and adds their errors.
bool StagedSceneLoad::prepared() const {
  return s_->finished || (built() && (!s_->result.ok() || s_->loader.impl_->resolvedAhead >= s_->loader.impl_->deferred.size()));
}

size_t StagedSceneLoad::objectsBuilt() const { return s_->result.objectCount; }

const std::string& StagedSceneLoad::path() const { return s_->path; }

// May be called at any time: whatever the steps have not done yet is done here at once. A second
// call changes nothing and returns the same result.
SceneLoadResult StagedSceneLoad::Finish() {
  State& s = *s_;
  if (s.finished) return s.result;
  // Does the Begin and the reading that Impl::Finish relies on.
  if (!s.started) Step(1);
  s.loader.impl_->Finish();
  s.finished = true;
  // Only after Impl::Finish, whose remaining tasks still point into the document.
  s.scene.reset();
  return s.result;
}

SceneLoadResult LoadScene(World& world, std::string_view assetPath, LoadOptions options) {
  return SceneLoader(world, options).LoadFile(assetPath);
}

SceneLoadResult LoadSceneFromJson(World& world, const Json& scene, std::string_view fileNameForErrors, LoadOptions options) {
  return SceneLoader(world, options).LoadJson(scene, fileNameForErrors);
}

// Any error, even in a single field, gives null. The log gets the first error and the number of
// others.
GameObject* InstantiatePrefab(World& world, std::string_view prefabPath, Transform* parent) {
  LoadOptions o;
  o.parent = parent;
  SceneLoadResult r = SceneLoader(world, o).InstantiatePrefab(prefabPath);
  if (!r.ok()) {
    log::Error(r.Summary());
    return nullptr;
  }
  return r.roots.empty() ? nullptr : r.roots.front();
}

void ClearPrefabCache() { PrefabCache().clear(); }

void ReadSceneAhead(std::string_view sceneAssetPath, size_t maxFileBytes) {
  // An unsuitable path is passed over quietly; the load itself reports it later.
  if (!Resources::IsSafePath(sceneAssetPath)) return;
  ReadAhead::Get().Start(std::string(sceneAssetPath), maxFileBytes);
}

void WaitForSceneReadAhead() { ReadAhead::Get().Wait(); }

// ---------------------------------------------------------------- content checks

namespace {
std::vector<std::pair<std::string, SceneCheck>>& CheckList() {
  static std::vector<std::pair<std::string, SceneCheck>> list;
  return list;
}
}  // namespace

// A check with a name already in use replaces the old one and keeps its place in the running
// order.
void SceneChecks::Add(std::string name, SceneCheck check) {
  for (auto& [n, c] : CheckList())
    if (n == name) { c = std::move(check); return; }
  CheckList().emplace_back(std::move(name), std::move(check));
}

void SceneChecks::Remove(std::string_view name) {
  auto& l = CheckList();
  l.erase(std::remove_if(l.begin(), l.end(), [&](auto& p) { return p.first == name; }), l.end());
}

std::vector<std::string> SceneChecks::Names() {
  std::vector<std::string> v;
  for (auto& [n, c] : CheckList()) v.push_back(n);
  return v;
}

// Runs the checks in the order they were added. One that throws adds a problem of its own, the
// problems it had listed before are kept, and the next check still runs. A check must not add or
// remove checks, as that would change the list being walked.
std::vector<std::string> SceneChecks::Run(const SceneCheckContext& context) {
  std::vector<std::string> out;
  for (auto& [name, check] : CheckList()) {
    std::vector<std::string> problems;
    try {
      if (check) check(context, problems);
    } catch (const std::exception& e) {
      problems.push_back(std::string("the check failed: ") + e.what());
    }
    for (auto& p : problems) out.push_back(name + ": " + p);
  }
  return out;
}

namespace {
// Lists the folder's files, then goes into its subfolders, at most 8 levels below the start. An
// empty folder name gets no slash, so the paths stay relative.
void ListJsonFiles(const std::string& folder, std::vector<std::string>& out, int depth) {
  if (depth > 8) return;
  for (auto& f : Resources::List(folder, ".json")) out.push_back(folder.empty() ? f : folder + "/" + f);
  for (auto& d : Resources::ListFolders(folder)) ListJsonFiles(folder.empty() ? d : folder + "/" + d, out, depth + 1);
}
}  // namespace

std::vector<std::string> ValidateContent(std::string_view sceneFolder, std::string_view prefabFolder,
                                         const std::function<void(World&)>& prepareWorld) {
  std::vector<std::string> out;
  std::vector<std::string> scenes, prefabs;
  if (!sceneFolder.empty()) ListJsonFiles(std::string(sceneFolder), scenes, 0);
  if (!prefabFolder.empty()) ListJsonFiles(std::string(prefabFolder), prefabs, 0);
  for (auto& s : scenes) {
    // A fresh world for each file, so that absolute paths and checks cannot find objects left by
    // the file before.
    World w;
    if (prepareWorld) prepareWorld(w);
    LoadOptions strict;
    strict.strictAssets = true;
    SceneLoadResult r = LoadScene(w, s, strict);
    for (auto& e : r.errors) out.push_back(e.ToString());
    if (r.droppedErrors) out.push_back(s + ": " + std::to_string(r.droppedErrors) + " more errors");
    // The checks run on fully loaded scenes only; on a half-built one they would mostly repeat the
    // load errors in other words.
    if (!r.ok()) continue;
    for (auto& p : SceneChecks::Run({w, s})) out.push_back(s + ": " + p);
  }
  for (auto& p : prefabs) {
    World w;
    if (prepareWorld) prepareWorld(w);
    LoadOptions strict;
    strict.strictAssets = true;
    // Prefabs are loaded alone in an empty world and get the load errors only, as the checks are
    // meant for scenes.
    SceneLoadResult r = SceneLoader(w, strict).InstantiatePrefab(p);
    for (auto& e : r.errors) out.push_back(e.ToString());
  }
  return out;
}

}  // namespace eng
