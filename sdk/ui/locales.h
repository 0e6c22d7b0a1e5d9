#pragma once
// Texts of the SDK's views in every language, the languages on offer with their flags,
// and the choice and storage of the current language.
//
// The text table (one text resource, tab-separated columns, rows separated by "\r\n"):
//   row 0:            two label cells, then one language id per column ("10", "15", ...)
//   category row:     column 0 not empty: sets the current category, adds nothing
//   entry row:        column 0 empty: key = current category + column 1, text = the
//                     cell of the current language's column
// A cell may hold a bare "\n" (a line break inside the text).
//
// Reading is forgiving: a header cell that is not a number drops its column, a row
// without a key or a duplicate key is skipped, and a missing or empty cell takes the
// English text; each problem is logged once per read and nothing stops.
//
// Flags: a list file {"flags": [{"name": "10_en", "picture": "art/flags/gb.svg"}, ...]};
// a flag's language id is the number before the first "_" of its name. A language is on
// offer when it has both a column and a flag, in the order of the flag list.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/device.h"
#include "engine/render/sprite.h"

namespace sdk::ui {

// Language ids as the table and the stored key use them (the platform's numbering).
constexpr int kLanguageEnglish = 10;
constexpr int kLanguageHindi = 42;
constexpr int kLanguageUnknown = 43;
constexpr int kLanguageCount = 44;
// The id of a system language (Unknown -> 43).
int LanguageIdOf(eng::SystemLanguage language);

struct LocaleExtra {
  int m_languageIndex = -1;  // the language's column in the text table
  eng::SpriteRef m_flag;
  int _languageIndex() const { return m_languageIndex; }
  const eng::SpriteRef& _flag() const { return m_flag; }
};

// Languages on offer, in the order of the flag list.
using LanguagesAvailable = std::vector<std::pair<int, LocaleExtra>>;

// The table parser, free of any store or resource (also used by tests and tools).
struct LocaleTable {
  // The language ids of the header, column 2 on; a cell that is not a decimal
  // language id gives -1 (its column is ignored) and a problem line.
  static std::vector<int> ReadHeader(std::string_view text, std::vector<std::string>* problems = nullptr);
  // Texts of one column. Cells missing or empty in `column` come from
  // `fallbackColumn` (-1: none, the key is then left out).
  static std::map<std::string, std::string> ReadColumn(std::string_view text, int column, int fallbackColumn,
                                                       std::vector<std::string>* problems = nullptr);
  // Rows of the table ("\r\n"), a UTF-8 byte order mark dropped.
  static std::vector<std::string_view> Rows(std::string_view text);
  static std::vector<std::string_view> Cells(std::string_view row);
};

class ILocales {
 public:
  virtual ~ILocales() = default;
  // Switches to a language on offer and returns it; otherwise changes nothing and
  // returns the stored id.
  virtual int SetLanguageActive(int _languageIDSelected) = 0;
  // The stored id (read each time).
  virtual int GetLanguage() = 0;
  // The text of a key, or the key itself when it has none.
  virtual std::string GetLocale(const std::string& _key) = 0;
  virtual const LanguagesAvailable& _languagesAvailable() = 0;
  // The flag of a language on offer, or null.
  virtual eng::SpriteRef GetLanguageFlag(int _languageID) = 0;
};

class Locales final : public ILocales {
 public:
  static constexpr const char* mk_language = "mk_languageZelkCenter";
  static constexpr const char* kTextPath = "sdk/views/languages/locale_language.txt";
  static constexpr const char* kFlagsPath = "sdk/views/languages/flags.json";

  // Creates the singleton once: picks the language (stored, else the device's, else
  // English), finds the languages on offer, stores the choice and reads its texts.
  static void Create();
  static ILocales* _this() { return mi_this; }
  // Stores the id only.
  static void SaveLanguageActive(int _languageIDActive);
  // Other resources (tests); empty restores the defaults. Takes effect at Create.
  static void SetResourcePaths(std::string textPath, std::string flagsPath);
  // Forgets the singleton (tests; the stored id stays).
  static void ResetForTests();

  int SetLanguageActive(int _languageIDSelected) override;
  int GetLanguage() override;
  std::string GetLocale(const std::string& _key) override;
  const LanguagesAvailable& _languagesAvailable() override { return md_languagesAvailable; }
  eng::SpriteRef GetLanguageFlag(int _languageID) override;

  // Texts held (the current language only).
  size_t textCount() const { return md_locale.size(); }

 private:
  Locales();
  const LocaleExtra* Find(int id) const;
  std::string ReadText() const;
  void LoadFlags(const std::vector<int>& header);

  static inline Locales* mi_this = nullptr;
  LanguagesAvailable md_languagesAvailable;
  std::map<std::string, std::string> md_locale;
  std::string textPath_, flagsPath_;
};

}  // namespace sdk::ui
