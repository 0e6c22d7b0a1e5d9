/*
 * Supplies the process-wide device service and its desktop implementation, along with conversion
 * between locale strings, language values and language names. Callers reach a device through
 * Device::Instance(), which returns the installed one or else a built-in DesktopDevice created on
 * first use. That object takes its language from the environment and its names from the host once,
 * at construction, while screen size and time are worked out at each read. Overrides stored in its
 * fields take precedence over detected values. One language table serves both name and code
 * lookups, and a compile-time check ties its order to the enumeration.
 */
#include "engine/platform/device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

namespace {
// Not owned: SetInstance neither copies nor deletes the device, so the installer must keep it
// alive until it is replaced or reset with nullptr.
Device* g_device = nullptr;

// The function-local static is built on the first call and then kept, so values set on it survive
// while another device is installed and reappear after SetInstance(nullptr).
Device& BuiltIn() {
  static DesktopDevice d;
  return d;
}

struct LangEntry {
  SystemLanguage lang;
  const char* name;
  const char* code;  // ISO 639-1 (or -2/-3 where there is no two-letter code)
};
// SystemLanguageName indexes this table by enum value, so each row must sit at its language's
// number; the static_assert at the end of the file stops the build otherwise.
constexpr LangEntry kLanguages[] = {
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "no"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", ""},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", ""},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Unknown, "Unknown", ""},
};

// Other codes that name a listed language.
struct Alias {
  const char* code;
  SystemLanguage lang;
};
// Consulted only after the main table finds no match. Several codes may share one language:
// "nb_NO" and "nn_NO" both give Norwegian.
constexpr Alias kAliases[] = {
    {"iw", SystemLanguage::Hebrew},   {"in", SystemLanguage::Indonesian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian}, {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"afr", SystemLanguage::Afrikaans},
};

// A file that cannot be opened yields an empty string, which the constructor takes as the cue for
// its fallback. Trailing blanks and NUL bytes are trimmed; leading ones stay.
std::string ReadFirstLine(const char* path) {
  std::ifstream f(path);
  std::string line;
  if (f) std::getline(f, line);
  while (!line.empty() && (std::isspace(static_cast<unsigned char>(line.back())) || line.back() == '\0'))
    line.pop_back();
  return line;
}

// The first variable that is set and not empty decides, even when it maps to Unknown: with
// LC_ALL=C and LANG=de_DE the result is Unknown, not German.
SystemLanguage LanguageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::Unknown;
}
}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  int i = static_cast<int>(language);
  if (i < 0 || i >= kSystemLanguageCount) return "Unknown";
  return kLanguages[i].name;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::string lang, territory, modifier;
  size_t i = 0;
  // The casts to unsigned char matter because the ctype functions are undefined for negative char
  // values. The scan stops at the first non-letter, so "C.UTF-8" leaves "c".
  while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
  // A hyphen is accepted as well as an underscore, so "pt-BR" parses like "pt_BR". Only the first
  // subtag after the language is kept: "zh-Hant-HK" gives "HANT".
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
    ++i;
    while (i < locale.size() && std::isalnum(static_cast<unsigned char>(locale[i])))
      territory += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
  }
  if (size_t at = locale.find('@'); at != std::string_view::npos) modifier = std::string(locale.substr(at + 1));
  if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
  // Chinese is settled before the table search because the code alone cannot tell the two scripts
  // apart. "zh_TW" gives ChineseTraditional, "zh-Hans" ChineseSimplified, and plain "zh" Chinese.
  if (lang == "zh") {
    if (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT") return SystemLanguage::ChineseTraditional;
    if (territory == "CN" || territory == "SG" || territory == "HANS") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  for (const auto& e : kLanguages)
    if (*e.code && lang == e.code) return e.lang;
  for (const auto& a : kAliases)
    if (lang == a.code) return a.lang;
  return SystemLanguage::Unknown;
}

Device& Device::Instance() { return g_device ? *g_device : BuiltIn(); }
void Device::SetInstance(Device* device) { g_device = device; }

DesktopDevice::DesktopDevice() {
  language_ = LanguageFromEnvironment();
  struct utsname u;
  std::string host;
  if (::uname(&u) == 0) host = std::string(u.sysname) + " " + u.machine;
  // Where the system does not expose these files, the name and model fall back to the kernel name
  // and machine, such as "Linux x86_64", and to "Desktop" if uname failed too.
  name_ = ReadFirstLine("/sys/class/dmi/id/sys_vendor");
  if (name_.empty()) name_ = host.empty() ? "Desktop" : host;
  model_ = ReadFirstLine("/sys/class/dmi/id/product_name");
  if (model_.empty()) model_ = host.empty() ? "Desktop" : host;
}

int DesktopDevice::screenWidth() const {
  // The locals start from the stored size, so a source that leaves an argument untouched still
  // yields the SetScreenSize value, and the stored fields are never changed by a read.
  int w = width_, h = height_;
  if (sizeSource_) sizeSource_(w, h);
  return w;
}

int DesktopDevice::screenHeight() const {
  int w = width_, h = height_;
  if (sizeSource_) sizeSource_(w, h);
  return h;
}

// An explicit orientation wins; otherwise the current size decides. A square screen counts as
// landscape, and a size that is not yet known (zero or less) gives Unknown.
ScreenOrientation DesktopDevice::orientation() const {
  if (orientation_ != ScreenOrientation::Unknown) return orientation_;
  int w = screenWidth(), h = screenHeight();
  if (w <= 0 || h <= 0) return ScreenOrientation::Unknown;
  return h > w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void DesktopDevice::OpenURL(std::string_view address) {
  opened_.emplace_back(address);
  // Keeps the latest 256 addresses: adding the 257th drops the oldest. The list holds the address
  // as passed in, while the log line gets the RedactAddress form.
  if (opened_.size() > 256) opened_.erase(opened_.begin());
  log::Info("open address: " + RedactAddress(address));
}

// A fixed time beats the frame clock, which beats the system clock. Zero is a valid setting for
// both, since only negative values switch them off. The follow start corresponds to a realtime of
// zero: a start of 1000000 read at 2.5 seconds gives 1002500.
int64_t DesktopDevice::unixTimeMilliseconds() const {
  if (fixedTimeMs_ >= 0) return fixedTimeMs_;
  if (followFromMs_ >= 0) return followFromMs_ + std::llround(Time::realtimeSinceStartup() * 1000.0);
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime DesktopDevice::localTime() const {
  // Built on unixTimeMilliseconds(), so frozen and followed clocks apply here too. The division
  // drops the fraction: 1999 ms becomes second 1.
  std::time_t t = static_cast<std::time_t>(unixTimeMilliseconds() / 1000);
  std::tm tm{};
  LocalTime out;
  // If the conversion fails, the caller gets LocalTime's defaults, 1970-01-01 00:00:00.
  if (!::localtime_r(&t, &tm)) return out;
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Its
  // weekday already starts at 0 for Sunday.
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  out.weekday = tm.tm_wday;
  return out;
}

}  // namespace eng

namespace eng {
namespace {
// Walks the rows with a running index and compares each language's number to it, which catches
// swapped, duplicated or skipped rows. The final comparison catches rows missing from or added at
// the end.
constexpr bool TableInOrder() {
  int i = 0;
  for (const auto& e : kLanguages)
    if (static_cast<int>(e.lang) != i++) return false;
  return i == kSystemLanguageCount;
}
static_assert(TableInOrder(), "language names must follow the enumeration");
}  // namespace
}  // namespace eng
