/*
 * Reads the text table and the flag list and answers text and flag lookups for the active
 * language. The constructor takes an id from the stored preference or the device, keeps the
 * languages that have both a text column and a flag picture, and loads the chosen column into
 * md_locale. Rows and cells are views into the table's text, which must outlive them; the finished
 * map owns its strings. Resource paths are copied at construction, so SetResourcePaths has to come
 * before Create.
 */
#include "sdk/ui/locales.h"

#include <charconv>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "sdk/ui/view_hooks.h"

namespace sdk::ui {
namespace {

std::string gTextPath, gFlagsPath;

// Logs the problems of one read: the first few in full, then how many more.
void LogProblems(std::string_view what, const std::vector<std::string>& problems) {
  // With 11 problems, eight are logged in full and one more line reports the other 3.
  constexpr size_t kShown = 8;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i)
    eng::log::Warn(std::string("Locales: ") + std::string(what) + ": " + problems[i]);
  if (problems.size() > kShown)
    eng::log::Warn("Locales: " + std::string(what) + ": " + std::to_string(problems.size() - kShown) +
                   " more problems");
}

bool ParseId(std::string_view s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must fill the whole cell and name a known language, so "12x" and " 5" both fail;
  // out is left untouched on failure.
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v >= kLanguageCount) return false;
  out = v;
  return true;
}

}  // namespace

ViewHooks& ViewHooks::Get() {
  static ViewHooks h;
  return h;
}
void ViewHooks::Reset() { Get() = ViewHooks{}; }

int LanguageIdOf(eng::SystemLanguage language) {
  // The engine's enumeration names the languages; the ids of the table are fixed.
  switch (language) {
    case eng::SystemLanguage::Hindi: return kLanguageHindi;
    case eng::SystemLanguage::Unknown: return kLanguageUnknown;
    default: break;
  }
  // Apart from the two cases above, the engine's number is used as the id if it lies from 0 to
  // just below kLanguageHindi; anything else becomes Unknown.
  int v = static_cast<int>(language);
  return v >= 0 && v < kLanguageHindi ? v : kLanguageUnknown;
}

// ---------------------------------------------------------------- the table

std::vector<std::string_view> LocaleTable::Rows(std::string_view text) {
  // A UTF-8 byte order mark is cut off, as it would otherwise become part of the first header
  // cell.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  std::vector<std::string_view> rows;
  size_t pos = 0;
  // The <= keeps the empty row after a final line break: "a\r\nb\r\n" gives "a", "b" and "". An
  // empty text gives one empty row, and a lone "\n" does not split.
  while (pos <= text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) {
      rows.push_back(text.substr(pos));
      break;
    }
    rows.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return rows;
}

std::vector<std::string_view> LocaleTable::Cells(std::string_view row) {
  std::vector<std::string_view> cells;
  size_t pos = 0;
  // A row with n tabs gives n + 1 cells, so even an empty row has a cell 0. "\tplay\tHello" gives
  // "", "play" and "Hello".
  for (;;) {
    size_t tab = row.find('\t', pos);
    if (tab == std::string_view::npos) {
      cells.push_back(row.substr(pos));
      return cells;
    }
    cells.push_back(row.substr(pos, tab - pos));
    pos = tab + 1;
  }
}

std::vector<int> LocaleTable::ReadHeader(std::string_view text, std::vector<std::string>* problems) {
  std::vector<int> ids;
  auto rows = Rows(text);
  if (rows.empty() || rows[0].empty()) {
    if (problems) problems->push_back("no header row");
    return ids;
  }
  auto cells = Cells(rows[0]);
  // Language columns start at cell 2, so entry j of the result belongs to column j + 2.
  for (size_t c = 2; c < cells.size(); ++c) {
    int id = -1;
    if (!ParseId(cells[c], id)) {
      if (problems)
        problems->push_back("header column " + std::to_string(c) + " is not a language id: '" +
                            std::string(cells[c].substr(0, 16)) + "'");
      id = -1;
    }
    // A bad cell keeps its place as -1, so the ids after it still match their columns: in a header
    // of good, bad, good, the last one stays column 4.
    ids.push_back(id);
  }
  return ids;
}

std::map<std::string, std::string> LocaleTable::ReadColumn(std::string_view text, int column, int fallbackColumn,
                                                           std::vector<std::string>* problems) {
  std::map<std::string, std::string> out;
  auto rows = Rows(text);
  std::string category;
  auto note = [&](size_t row, std::string what) {
    if (problems) problems->push_back("row " + std::to_string(row) + ": " + std::move(what));
  };
  for (size_t r = 1; r < rows.size(); ++r) {
    std::string_view row = rows[r];
    if (row.empty()) {
      if (r + 1 != rows.size()) note(r, "empty row");  // a final line break is harmless
      continue;
    }
    auto cells = Cells(row);
    if (!cells[0].empty()) {
      // A filled first cell starts a category that prefixes the keys below it: after "menu_", the
      // row "\tplay" gives the key "menu_play". The other cells of a category row are ignored.
      category = std::string(cells[0]);
      continue;
    }
    if (cells.size() < 2 || cells[1].empty()) {
      note(r, "entry without a key");
      continue;
    }
    std::string key = category + std::string(cells[1]);
    auto cell = [&](int c) -> std::string_view {
      // A row may be shorter than the header, and a column may be -1 when there is no English one;
      // both read as an empty cell.
      return c >= 0 && static_cast<size_t>(c) < cells.size() ? cells[static_cast<size_t>(c)] : std::string_view{};
    };
    std::string_view value = cell(column);
    // When English itself is being read, both columns are the same and a second look could find
    // nothing new.
    if (value.empty() && fallbackColumn != column) {
      value = cell(fallbackColumn);
      if (!value.empty()) note(r, "'" + key + "' has no text in column " + std::to_string(column) + ", English used");
    }
    if (value.empty()) {
      note(r, "'" + key + "' has no text");
      // No entry is stored, so GetLocale will answer with the key itself.
      continue;
    }
    if (!out.emplace(key, std::string(value)).second) note(r, "'" + key + "' given twice, the first kept");
  }
  return out;
}

// ---------------------------------------------------------------- Locales

void Locales::SetResourcePaths(std::string textPath, std::string flagsPath) {
  gTextPath = std::move(textPath);
  gFlagsPath = std::move(flagsPath);
}

void Locales::ResetForTests() {
  delete mi_this;
  mi_this = nullptr;
}

void Locales::Create() {
  if (mi_this) return;
  mi_this = new Locales();
}

void Locales::SaveLanguageActive(int _languageIDActive) {
  auto& prefs = eng::Prefs::Instance();
  // Skips the write when this id is already stored, as on a later start with an unchanged choice.
  if (prefs.HasKey(mk_language) && prefs.GetInt(mk_language, -1) == _languageIDActive) return;
  prefs.SetInt(mk_language, _languageIDActive);
  prefs.Save();  // a chosen language survives a crash
}

Locales::Locales()
    : textPath_(gTextPath.empty() ? kTextPath : gTextPath), flagsPath_(gFlagsPath.empty() ? kFlagsPath : gFlagsPath) {
  // 1. The stored choice, else the device's language (Unknown counts as English).
  auto& prefs = eng::Prefs::Instance();
  int id = kLanguageEnglish;
  if (prefs.HasKey(mk_language)) {
    id = prefs.GetInt(mk_language, kLanguageEnglish);
  } else {
    id = LanguageIdOf(eng::Device::Instance().systemLanguage());
    if (id == kLanguageUnknown) id = kLanguageEnglish;
  }
  // 2. The languages with a column; 3. those with a flag as well.
  std::vector<std::string> problems;
  // A failed read gives an empty text and so an empty header; LoadFlags then finds no column for
  // any flag, and no language is on offer.
  std::string text = ReadText();
  std::vector<int> header = LocaleTable::ReadHeader(text, &problems);
  LogProblems(textPath_, problems);
  // Must come before the Find below, which searches the list filled here.
  LoadFlags(header);
  // 4. A choice that is not on offer falls back to English.
  if (!Find(id)) id = kLanguageEnglish;
  // 5. Store it and read its texts.
  SaveLanguageActive(id);
  if (SetLanguageActive(id) != id) eng::log::Warn("Locales: English is not on offer; texts show their keys");
}

std::string Locales::ReadText() const {
  std::string error;
  auto text = eng::Resources::ReadText(textPath_, &error);
  if (!text) {
    eng::log::Error("Locales: cannot read the text table " + textPath_ + ": " + error);
    return {};
  }
  return *text;
}

void Locales::LoadFlags(const std::vector<int>& header) {
  std::string error;
  auto json = eng::Resources::ReadJson(flagsPath_, &error);
  if (!json) {
    eng::log::Error("Locales: cannot read the flag list " + flagsPath_ + ": " + error);
    return;
  }
  const nlohmann::json* list = json->is_object() && json->contains("flags") ? &(*json)["flags"] : nullptr;
  if (!list || !list->is_array()) {
    eng::log::Error("Locales: " + flagsPath_ + " has no \"flags\" list");
    return;
  }
  std::vector<std::string> problems;
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& f = (*list)[i];
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("picture") ||
        !f["picture"].is_string()) {
      problems.push_back("entry " + std::to_string(i) + " needs a name and a picture");
      continue;
    }
    std::string name = f["name"].get<std::string>();
    // The part before the first '_' is the language id, so "7_name" gives 7.
    size_t us = name.find('_');
    int id = -1;
    if (us == std::string::npos || !ParseId(std::string_view(name).substr(0, us), id)) {
      problems.push_back("flag '" + name.substr(0, 32) + "' does not start with a language id and '_'");
      continue;
    }
    // Only stored languages are found, so if the first flag's picture failed to load, a later
    // entry for the same language still gets its chance.
    if (Find(id)) continue;  // the first flag of a language wins
    int column = -1;
    for (size_t j = 0; j < header.size(); ++j)
      if (header[j] == id) {
        // The header list leaves out the first two cells, so index 0 is column 2.
        column = static_cast<int>(j) + 2;
        break;
      }
    if (column < 0) continue;  // a flag without texts: not on offer
    eng::SpriteRef sprite = eng::Sprite::Load(f["picture"].get<std::string>());
    if (!sprite) {
      problems.push_back("flag '" + name + "' has no picture");
      continue;
    }
    md_languagesAvailable.push_back({id, LocaleExtra{column, std::move(sprite)}});
  }
  LogProblems(flagsPath_, problems);
}

const LocaleExtra* Locales::Find(int id) const {
  for (auto& [k, v] : md_languagesAvailable)
    if (k == id) return &v;
  return nullptr;
}

int Locales::SetLanguageActive(int _languageIDSelected) {
  const LocaleExtra* extra = Find(_languageIDSelected);
  // A language that is not on offer changes nothing: the loaded texts stay and the stored id is
  // returned.
  if (!extra) return GetLanguage();
  md_locale.clear();
  // The table is read again at each switch, because only the active language's texts are kept in
  // memory.
  std::string text = ReadText();
  std::vector<int> header = LocaleTable::ReadHeader(text);
  // Stays -1 without an English column, which ReadColumn treats as having no text to fall back on.
  int fallback = -1;
  for (size_t j = 0; j < header.size(); ++j)
    if (header[j] == kLanguageEnglish) fallback = static_cast<int>(j) + 2;
  std::vector<std::string> problems;
  md_locale = LocaleTable::ReadColumn(text, extra->m_languageIndex, fallback, &problems);
  LogProblems(textPath_, problems);
  SaveLanguageActive(_languageIDSelected);
  return _languageIDSelected;
}

// This is the stored preference, with English as the answer when nothing has been stored.
int Locales::GetLanguage() { return eng::Prefs::Instance().GetInt(mk_language, kLanguageEnglish); }

std::string Locales::GetLocale(const std::string& _key) {
  auto it = md_locale.find(_key);
  // An unknown key comes back unchanged, so a missing text is visible as its key.
  return it == md_locale.end() ? _key : it->second;
}

eng::SpriteRef Locales::GetLanguageFlag(int _languageID) {
  const LocaleExtra* e = Find(_languageID);
  return e ? e->m_flag : nullptr;
}

}  // namespace sdk::ui
