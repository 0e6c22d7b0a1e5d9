#pragma once
// Stored key-value preferences: int, float and string values under text keys.
//
// Values live in memory; Save() writes them all to one file, atomically (a temporary
// file in the same folder, flushed and synced, then renamed over the old one), so the
// file on disk always holds either the previous or the new complete content. A file
// that cannot be read back (torn, corrupt, too large) is reported with one log line,
// kept beside the store as "<file>.corrupt", and the store starts from defaults.
//
// A key holds one value of one type; reading it as another type gives the default.
// Keys and values are bounded; a write that exceeds a bound is refused with a log line
// and changes nothing.
//
// One store serves the process: Prefs::Instance(). The app opens it on the data folder
// (--data-dir) with Prefs::Instance().Open(...) and saves at quit; until then (and in
// tests that never open one) it is a memory-only store whose Save() keeps nothing.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Prefs {
 public:
  static constexpr size_t kMaxKeyLength = 256;
  static constexpr size_t kMaxStringLength = 256 * 1024;
  static constexpr size_t kMaxEntries = 4096;
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
  static constexpr const char* kFileName = "prefs.json";

  enum class LoadState {
    MemoryOnly,  // no file attached
    Fresh,       // file attached, none on disk yet
    Loaded,      // read back from the file
    Corrupt,     // the file was unreadable: moved aside, defaults in use
  };

  Prefs() = default;                 // memory only
  explicit Prefs(std::string file);  // attaches the file and loads it
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The process-wide store. SetInstance(nullptr) restores the built-in memory store.
  static Prefs& Instance();
  static void SetInstance(Prefs* prefs);

  // The per-user data folder: $XDG_DATA_HOME/animal_hospital, else
  // $HOME/.local/share/animal_hospital, else ./data.
  static std::string DefaultDataDir();

  // Attaches <dataDir>/prefs.json (the folder is made when missing) and loads it,
  // replacing whatever is in memory. Returns the load state.
  LoadState Open(const std::string& dataDir);
  // Attaches a file path directly (tests) and loads it.
  LoadState OpenFile(std::string file);
  // Detaches the file; values stay in memory.
  void Close();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // False (and no change) when the key or value is out of bounds, or the float is
  // not finite, or the store is full and the key is new.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes every value to the attached file. True on success, and always true for a
  // memory-only store. A failure is logged and leaves the old file intact.
  bool Save();

  size_t size() const { return values_.size(); }
  const std::string& file() const { return file_; }
  LoadState loadState() const { return state_; }
  // Changes since the last load or save.
  bool dirty() const { return dirty_; }
  // Files written so far (successful saves to an attached file).
  size_t saveCount() const { return saves_; }

  // The file content for the current values (also what Save writes).
  std::string Serialize() const;
  // Replaces the values from a file content; false (values unchanged) when it is not
  // a valid store. `error` receives the reason.
  bool Deserialize(std::string_view content, std::string* error = nullptr);

 private:
  using Value = std::variant<int, float, std::string>;
  bool CheckKey(std::string_view key, const char* op) const;
  bool Put(std::string_view key, Value v);
  LoadState Load();

  std::map<std::string, Value, std::less<>> values_;
  std::string file_;
  LoadState state_ = LoadState::MemoryOnly;
  bool dirty_ = false;
  size_t saves_ = 0;
};

}  // namespace eng
