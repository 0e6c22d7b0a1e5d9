/*
 * Locates the assets folder and reads files and listings below it. Root works the folder out on
 * first use and caches it in the file-wide variables, which SetRoot and SetProgramPath replace or
 * invalidate. FullPath checks a relative name and joins it to that root. ReadJson builds on
 * ReadText and that on ReadBytes, and a failed read passes through Fail, which logs it and fills
 * the caller's error text.
 */
#include "engine/platform/resources.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/json_util.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::string g_root;          // set or resolved
bool g_rootSet = false;      // explicitly set
bool g_resolved = false;
std::string g_programPath;

std::string SelfExe() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length has to come from its result.
  return std::string(buf, static_cast<size_t>(n));
}

void Fail(std::string_view relative, const std::string& why, std::string* error) {
  std::string line = "resource " + std::string(relative) + ": " + why;
  log::WarnOnce("res:" + std::string(relative), line);
  if (error) *error = std::move(line);
}
}  // namespace

// An empty root undoes an earlier setting: both flags drop to false and the next Root call
// resolves the folder again.
void Resources::SetRoot(std::string root) {
  g_root = std::move(root);
  g_rootSet = !g_root.empty();
  g_resolved = g_rootSet;
}

void Resources::SetProgramPath(std::string path) {
  g_programPath = std::move(path);
  // A root set explicitly outranks the program path; otherwise the cached answer is dropped so
  // that the new path takes effect.
  if (!g_rootSet) g_resolved = false;
}

std::string Resources::ResolveRoot(std::string_view programPath) {
  std::error_code ec;
  // The environment wins over the program's location and is taken as given, without a look at
  // whether the folder exists.
  if (const char* env = std::getenv("AH_ASSETS"); env && *env) return env;
  std::string prog(programPath);
  // A bare command name found through PATH tells nothing about its folder, so the running
  // executable's own path is used instead.
  if (prog.empty() || prog.find('/') == std::string::npos) prog = SelfExe();
  if (!prog.empty()) {
    // A program at /opt/x/bin/app leads to /opt/x/assets.
    fs::path beside = fs::path(prog).parent_path() / ".." / "assets";
    if (fs::is_directory(beside, ec)) return fs::weakly_canonical(beside, ec).string();
  }
  return "assets";
}

const std::string& Resources::Root() {
  if (!g_resolved) {
    g_root = ResolveRoot(g_programPath);
    g_resolved = true;
  }
  return g_root;
}

bool Resources::IsSafePath(std::string_view p) {
  if (p.empty() || p.front() == '/') return false;
  if (p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos) return false;
  if (p.size() >= 2 && p[1] == ':') return false;  // drive letters
  size_t start = 0;
  // The <= lets a trailing slash show up as an empty last part: "a/b/" has size 4 and start
  // reaches 4, so it is refused, while "a/b" ends the loop with start at 4 past size 3.
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Resources::FullPath(std::string_view relative) {
  if (!IsSafePath(relative)) return std::nullopt;
  // The check has to come first, because joining an absolute path with / would discard the root
  // altogether.
  return (fs::path(Root()) / std::string(relative)).string();
}

bool Resources::Exists(std::string_view relative) {
  auto full = FullPath(relative);
  std::error_code ec;
  return full && fs::exists(*full, ec);
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view relative, std::string* error) {
  auto full = FullPath(relative);
  if (!full) {
    Fail(relative, "refused: only relative paths inside the assets are allowed", error);
    return std::nullopt;
  }
  std::error_code ec;
  auto st = fs::status(*full, ec);
  if (ec || !fs::exists(st)) {
    Fail(relative, "not found under " + Root(), error);
    return std::nullopt;
  }
  if (!fs::is_regular_file(st)) {
    Fail(relative, "not a file", error);
    return std::nullopt;
  }
  auto size = fs::file_size(*full, ec);
  // The size is bounded before the buffer is allocated.
  if (ec || size > kMaxFileBytes) {
    Fail(relative, ec ? ec.message() : "larger than " + std::to_string(kMaxFileBytes) + " bytes", error);
    return std::nullopt;
  }
  FILE* f = std::fopen(full->c_str(), "rb");
  if (!f) {
    Fail(relative, std::strerror(errno), error);
    return std::nullopt;
  }
  std::vector<uint8_t> out(static_cast<size_t>(size));
  // An empty file is a success and gives an empty vector; nullopt is kept for failures.
  size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  if (got != out.size()) {
    Fail(relative, "short read", error);
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> Resources::ReadText(std::string_view relative, std::string* error) {
  auto bytes = ReadBytes(relative, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view relative, std::string* error) {
  auto text = ReadText(relative, error);
  // ReadBytes has already reported this failure, so only a parse error is reported below.
  if (!text) return std::nullopt;
  std::string why;
  auto j = json::Parse(*text, &why);
  if (!j) Fail(relative, why, error);
  return j;
}

namespace {
std::vector<std::string> ListEntries(std::string_view folder, bool folders, std::string_view ext) {
  std::vector<std::string> out;
  std::string full;
  // Empty stands for the root itself and needs its own branch, since IsSafePath refuses an empty
  // path.
  if (folder.empty()) {
    full = Resources::Root();
  } else {
    auto f = Resources::FullPath(folder);
    if (!f) return out;
    full = *f;
  }
  std::error_code ec;
  for (auto it = fs::directory_iterator(full, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // A separate error code keeps one unreadable entry from ending the loop, which stops on ec.
    std::error_code e2;
    bool isDir = it->is_directory(e2);
    if (folders != isDir) continue;
    if (!folders && !it->is_regular_file(e2)) continue;
    std::string name = it->path().filename().string();
    // The ending is compared exactly, dot and case included: ".png" takes a.png but not a.PNG.
    if (!ext.empty() && (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0))
      continue;
    out.push_back(std::move(name));
  }
  // Directory order is unspecified, so sorting gives callers the same list on every run. A folder
  // that cannot be opened yields an empty list.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) {
  return ListEntries(folder, false, extension);
}

std::vector<std::string> Resources::ListFolders(std::string_view folder) { return ListEntries(folder, true, {}); }

}  // namespace eng
