/*
 * Keeps typed settings in one in-memory map and moves them to and from a JSON file. OpenFile
 * empties the map and runs Load, which reads the file and hands its text to Deserialize. The
 * setters end in Put, which marks the store dirty, and Save turns the map into text with Serialize
 * and renames a finished temporary file into place. An empty file_ means memory only, and Save
 * then succeeds without touching the disk. Nothing here saves by itself, so changes last only if
 * the caller runs Save.
 */
#include "engine/platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
// Not owned: whoever calls SetInstance must keep the object alive until another pointer, or null,
// is set.
Prefs* g_instance = nullptr;

Prefs& BuiltIn() {
  static Prefs p;
  return p;
}

constexpr const char* kFormat = "prefs";
constexpr int kVersion = 1;

// write() may take fewer bytes than asked, so the loop moves on by what was taken and repeats an
// interrupted call. On false, errno still holds the cause, which Save logs.
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A rename changes the folder, so the folder needs its own sync for the new name to survive a
// power loss. Failure is not reported, because the new file is already in place by then.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Save and RemoveStaleTemps share this prefix, so the clean-up matches what mkstemp creates:
// prefs.json gives "prefs.json.tmp." plus six characters.
std::string TempPrefix(const std::string& file) { return fs::path(file).filename().string() + ".tmp."; }

// Left-overs of saves that were cut short (the process died before the rename).
void RemoveStaleTemps(const std::string& file) {
  std::error_code ec;
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  std::string prefix = TempPrefix(file);
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    // An error that remove leaves in ec is overwritten by increment before the loop tests it, so
    // one file that cannot be deleted does not end the sweep.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) fs::remove(it->path(), ec);
  }
}
}  // namespace

Prefs::Prefs(std::string file) { OpenFile(std::move(file)); }

Prefs& Prefs::Instance() { return g_instance ? *g_instance : BuiltIn(); }
void Prefs::SetInstance(Prefs* prefs) { g_instance = prefs; }

std::string Prefs::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts; a relative or empty value is passed over as if it were not set.
  if (xdg && *xdg == '/') return std::string(xdg) + "/animal_hospital";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/animal_hospital";
  return "data";
}

Prefs::LoadState Prefs::Open(const std::string& dataDir) {
  std::string folder = dataDir.empty() ? std::string(".") : dataDir;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) log::Warn("preferences: cannot make the data folder " + folder + ": " + ec.message());
  return OpenFile((fs::path(folder) / kFileName).string());
}

// Values from before are dropped, unsaved changes included, so save first if they matter. The save
// counter carries on across files.
Prefs::LoadState Prefs::OpenFile(std::string file) {
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  state_ = Load();
  return state_;
}

// dirty_ keeps its value, but a later Save finds no file and only clears the flag. To keep changes
// on disk, call Save before Close.
void Prefs::Close() {
  file_.clear();
  state_ = LoadState::MemoryOnly;
}

Prefs::LoadState Prefs::Load() {
  if (file_.empty()) return LoadState::MemoryOnly;
  RemoveStaleTemps(file_);
  std::error_code ec;
  auto st = fs::status(file_, ec);
  if (ec || !fs::exists(st)) return LoadState::Fresh;

  std::string reason;
  std::string content;
  if (!fs::is_regular_file(st)) {
    reason = "not a regular file";
  } else {
    auto size = fs::file_size(file_, ec);
    if (ec) {
      reason = ec.message();
    } else if (size > kMaxFileBytes) {
      reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else if (FILE* f = std::fopen(file_.c_str(), "rb")) {
      content.resize(static_cast<size_t>(size));
      // An empty file passes this step with empty content, then fails to parse in Deserialize, so
      // it ends as Corrupt and not as Fresh.
      size_t got = size ? std::fread(content.data(), 1, content.size(), f) : 0;
      std::fclose(f);
      if (got != content.size()) reason = "short read";
    } else {
      reason = std::strerror(errno);
    }
  }
  if (reason.empty() && Deserialize(content, &reason)) {
    dirty_ = false;
    return LoadState::Loaded;
  }
  std::string aside = file_ + ".corrupt";
  // Moving the file away frees the path, so the next Save does not overwrite the unreadable
  // content. An earlier .corrupt file is replaced.
  fs::rename(file_, aside, ec);
  log::Error("preferences file " + file_ + " is unreadable (" + reason + "); kept as " + aside +
             ", starting from defaults");
  values_.clear();
  dirty_ = false;
  return LoadState::Corrupt;
}

bool Prefs::CheckKey(std::string_view key, const char* op) const {
  if (key.empty() || key.size() > kMaxKeyLength) {
    log::WarnOnce(std::string("prefs.key.") + op,
                  std::string("preferences: ") + op + " refused: key length " + std::to_string(key.size()) +
                      " outside 1.." + std::to_string(kMaxKeyLength));
    return false;
  }
  return true;
}

// The setters all store through here. The limit on entries applies to new keys only, so a full
// store still accepts a new value, even of another type, for a key it holds. Writing an equal
// value also sets dirty_.
bool Prefs::Put(std::string_view key, Value v) {
  if (!CheckKey(key, "write")) return false;
  auto it = values_.find(key);
  if (it == values_.end()) {
    if (values_.size() >= kMaxEntries) {
      log::WarnOnce("prefs.full", "preferences: store full (" + std::to_string(kMaxEntries) +
                                      " keys); new key refused: " + std::string(key));
      return false;
    }
    values_.emplace(std::string(key), std::move(v));
  } else {
    it->second = std::move(v);
  }
  dirty_ = true;
  return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the key holds another type, so a stored float 2.0 reads as the default
  // here and is not converted to 2. The other getters work the same way.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) { return Put(key, value); }

bool Prefs::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity: the dump would write null, and Deserialize would then skip the
  // entry, losing the value at the next load.
  if (!std::isfinite(value)) {
    log::WarnOnce("prefs.float", "preferences: a value that is not a finite number was refused for " + std::string(key));
    return false;
  }
  return Put(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  if (value.size() > kMaxStringLength) {
    log::WarnOnce("prefs.string", "preferences: a text of " + std::to_string(value.size()) +
                                      " bytes was refused for " + std::string(key) + " (limit " +
                                      std::to_string(kMaxStringLength) + ")");
    return false;
  }
  return Put(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

// The section an entry stands in carries its type, so a 2 under "floats" comes back as a float.
// Widening a float to double is exact, so the cast back on loading restores the same value.
std::string Prefs::Serialize() const {
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                 strings = nlohmann::json::object();
  for (const auto& [k, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) ints[k] = *i;
    else if (const float* f = std::get_if<float>(&v)) floats[k] = static_cast<double>(*f);
    else strings[k] = std::get<std::string>(v);
  }
  nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"ints", ints}, {"floats", floats},
                        {"strings", strings}};
  // Keys and texts are stored as given; bytes that are not UTF-8 are replaced.
  return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Everything is collected in a separate map and moved into values_ only at the end, so each
// failing return leaves the store as it was. dirty_ is not touched here; Load clears it.
bool Prefs::Deserialize(std::string_view content, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // The final false turns exceptions off, so bad text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(content.begin(), content.end(), nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON (torn or corrupt)");
  if (!doc.is_object()) return fail("not a JSON object");
  auto fmt = doc.find("format");
  if (fmt == doc.end() || !fmt->is_string() || fmt->get<std::string>() != kFormat) return fail("not a preferences file");
  auto ver = doc.find("version");
  if (ver == doc.end() || !ver->is_number_integer() || ver->get<int64_t>() != kVersion)
    return fail("unknown preferences version");

  std::map<std::string, Value, std::less<>> loaded;
  size_t skipped = 0;
  // A missing section counts as empty and a section of the wrong type fails the whole load, while
  // a single bad entry is only counted and left out.
  auto section = [&](const char* name, auto accept) -> bool {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    if (!it->is_object()) return false;
    for (auto e = it->begin(); e != it->end(); ++e) {
      const std::string& k = e.key();
      if (k.empty() || k.size() > kMaxKeyLength || loaded.size() >= kMaxEntries || !accept(k, e.value()))
        ++skipped;
    }
    return true;
  };
  // The sections fill one map in this order, so a key found under both "ints" and "strings" ends
  // as the text while there is room.
  bool okSections =
      section("ints",
              [&](const std::string& k, const nlohmann::json& v) {
                if (!v.is_number_integer()) return false;
                int64_t x = v.get<int64_t>();
                // Read as 64 bits first, so 3000000000 is skipped here instead of being cut down
                // to a wrong int.
                if (x < INT32_MIN || x > INT32_MAX) return false;
                loaded[k] = static_cast<int>(x);
                return true;
              }) &&
      section("floats",
              [&](const std::string& k, const nlohmann::json& v) {
                if (!v.is_number()) return false;
                double d = v.get<double>();
                if (!std::isfinite(d)) return false;
                loaded[k] = static_cast<float>(d);
                return true;
              }) &&
      section("strings", [&](const std::string& k, const nlohmann::json& v) {
        if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxStringLength) return false;
        loaded[k] = v.get<std::string>();
        return true;
      });
  if (!okSections) return fail("a value section is not an object");
  if (skipped) log::Warn("preferences: " + std::to_string(skipped) + " stored values out of bounds were skipped");
  values_ = std::move(loaded);
  return true;
}

bool Prefs::Save() {
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  const std::string content = Serialize();
  fs::path target(file_);
  std::string folder = target.parent_path().string();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);

  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // mkstemp needs the six X at the end and overwrites them, hence the writable, null-terminated
  // copy below.
  std::string tmpl = (folder.empty() ? std::string() : folder + "/") + TempPrefix(file_) + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    log::Error("preferences: cannot save " + file_ + ": " + std::strerror(errno));
    return false;
  }
  ::fchmod(fd, 0600);
  // The data must be on disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete content.
  bool ok = WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
  // Kept now because close and unlink may change errno. The steps below replace it only if all
  // went well so far, so the log names the first failure.
  int err = errno;
  if (::close(fd) != 0 && ok) { ok = false; err = errno; }
  if (ok && ::rename(name.data(), file_.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    ::unlink(name.data());
    log::Error("preferences: cannot save " + file_ + ": " + std::strerror(err));
    return false;
  }
  SyncFolder(folder);
  // Reached only after the rename, so a failed save leaves dirty_ as it was and the caller can try
  // again.
  dirty_ = false;
  ++saves_;
  return true;
}

}  // namespace eng
