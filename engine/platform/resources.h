#pragma once
// The app's read-only resources: files under the asset root, named by relative paths
// with '/' separators ("scenes/game.json", "art/emoji/hospital.svg").
//
// The root is, in order: the folder set with SetRoot(), the environment variable
// AH_ASSETS, <folder of the program>/../assets, ./assets. A path is accepted only when
// it is relative, has no empty, "." or ".." part, no backslash and no NUL; anything
// else is refused (and logged) without touching the disk. Reads are bounded in size.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources {
 public:
  static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

  // Sets the root explicitly (empty: back to automatic resolution).
  static void SetRoot(std::string root);
  // The root in use (resolved on first use when not set).
  static const std::string& Root();
  // The automatic resolution for a given program path (argv[0] or /proc/self/exe).
  static std::string ResolveRoot(std::string_view programPath);
  // Tells the resolver where the program lives (the app passes argv[0]).
  static void SetProgramPath(std::string path);

  static bool IsSafePath(std::string_view relative);
  // Full file-system path of a resource (for libraries that open files themselves);
  // nullopt for an unsafe path. The file need not exist.
  static std::optional<std::string> FullPath(std::string_view relative);

  static bool Exists(std::string_view relative);
  // `error`, when given, receives a one-line reason on failure. Failures are also logged
  // once per path.
  static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relative, std::string* error = nullptr);
  static std::optional<std::string> ReadText(std::string_view relative, std::string* error = nullptr);
  // Parses the file as JSON (never throws); a parse error names the file and position.
  static std::optional<nlohmann::json> ReadJson(std::string_view relative, std::string* error = nullptr);

  // Names of the regular files directly in a folder ("" = the root), sorted; with an
  // extension (".svg") only those files. Empty for a missing or unsafe folder.
  static std::vector<std::string> List(std::string_view folder, std::string_view extension = {});
  // Names of the sub-folders directly in a folder, sorted.
  static std::vector<std::string> ListFolders(std::string_view folder);
};

}  // namespace eng
