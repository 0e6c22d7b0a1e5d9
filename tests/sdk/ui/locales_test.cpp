/*
 * Checks how the text table and the flag list together decide which languages are on offer, which
 * one is chosen and what text a key yields. The first tests feed strings straight to LocaleTable,
 * which reads a header of language ids and one column of texts with a fallback column. The fixture
 * tests write a small asset folder, then run Locales::Create against their own prefs, device and
 * log, with ResetForTests clearing the way for another Create. The last test runs on the real
 * assets: it puts every offered language in force and looks up every English key in it.
 */
#include "sdk/ui/locales.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/texture.h"

namespace {

using sdk::ui::Locales;
using sdk::ui::LocaleTable;
namespace fs = std::filesystem;

// Joins rows with CR LF and adds no final break, so a last empty row is what makes a table end in
// one; a bare line feed within a row stays part of its cell.
std::string Table(const std::vector<std::string>& rows) {
  std::string s;
  for (size_t i = 0; i < rows.size(); ++i) s += (i ? "\r\n" : "") + rows[i];
  return s;
}

TEST(LocaleTableTest, ReadsColumnsWithFallbacks) {
  // Columns count from 0: category, key, then the languages, so column 3 here is id 15 and
  // fallback 2 is English; -1 means no fallback. In the first case quit_ stands in column 0 and is
  // put before the keys below it until menu_ takes over, so title gives quit_title and then
  // menu_title.
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int column, fallback;
    std::map<std::string, std::string> expected;
    bool problems;
  };
  const std::string header = "c\tk\t10\t15";
  const Case cases[] = {
      {"categories prefix their keys",
       {header, "quit_\t\t\t", "\ttitle\tQuit?\tBeenden?", "menu_", "\ttitle\tMenu\tMenü"},
       3, 2, {{"quit_title", "Beenden?"}, {"menu_title", "Menü"}}, false},
      {"entries before any category have a bare key", {header, "\tok\tOK\tGut"}, 2, 2, {{"ok", "OK"}}, false},
      {"a short row takes the English text", {header, "\tyes\tYes"}, 3, 2, {{"yes", "Yes"}}, true},
      {"an empty cell takes the English text", {header, "\tyes\tYes\t"}, 3, 2, {{"yes", "Yes"}}, true},
      {"without English a missing text is left out", {header, "\tyes\t\t"}, 3, -1, {}, true},
      {"a key given twice keeps the first", {header, "\ta\tOne\tEins", "\ta\tTwo\tZwei"}, 3, 2, {{"a", "Eins"}}, true},
      {"an entry without a key is skipped", {header, "\t\tLost\tWeg", "\tb\tB\tB2"}, 3, 2, {{"b", "B2"}}, true},
      {"an empty row inside the table is skipped", {header, "", "\tb\tB\tB2"}, 3, 2, {{"b", "B2"}}, true},
      {"a final row break is harmless", {header, "\tb\tB\tB2", ""}, 3, 2, {{"b", "B2"}}, false},
      {"a bare line break stays inside its cell", {header, "\tm\tTwo\nlines\tZwei\nZeilen"}, 3, 2,
       {{"m", "Zwei\nZeilen"}}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto got = LocaleTable::ReadColumn(Table(c.rows), c.column, c.fallback, &problems);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(!problems.empty(), c.problems) << c.what;
  }
}

TEST(LocaleTableTest, HeaderKeepsColumnPositionsPastBadCells) {
  std::vector<std::string> problems;
  // The literal is split after the byte order mark because the letter a would otherwise be read as
  // part of the hex escape. The two leading cells are dropped and each later cell keeps its place:
  // x, -1, 99 and the 7 with a trailing space become -1 and are reported, so 15 stays at index 4,
  // which is table column 6.
  auto ids = LocaleTable::ReadHeader("\xEF\xBB\xBF" "a\tb\t10\tx\t-1\t99\t15\t7 \r\n\tk\t1\t2", &problems);
  EXPECT_EQ(ids, (std::vector<int>{10, -1, -1, -1, 15, -1}));
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_TRUE(LocaleTable::ReadHeader("").empty());
}

// A small asset folder of its own: a text table, a flag list and flag pictures.
class LocalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("locales_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "flags");
    for (const char* cc : {"gb", "de", "fr", "ru", "it", "in"})
      Write("flags/" + std::string(cc) + ".svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" height=\"30\"/></svg>");
    // English, German, French, Russian and Hindi have columns; Italian only a flag,
    // Russian no flag.
    Write("table.txt", Table({"c\tk\t10\t15\t14\t30\t42", "v_", "\thello\tHello\tHallo\tBonjour\tПривет\tनमस्ते",
                              "\tbye\tBye\tTschüss\t\tПока\tअलविदा"}));
    // The order here becomes the order on offer, with 15 ahead of 10. The number before the
    // underscore is the language id; one entry has none, one repeats 15 and the last has no name.
    Write("flags.json", R"({"flags": [
      {"name": "15_de", "picture": "flags/de.svg"},
      {"name": "10_gb", "picture": "flags/gb.svg"},
      {"name": "de_without_id", "picture": "flags/de.svg"},
      {"name": "15_second", "picture": "flags/fr.svg"},
      {"name": "14_fr", "picture": "flags/fr.svg"},
      {"name": "21_it", "picture": "flags/it.svg"},
      {"name": "42_in", "picture": "flags/in.svg"},
      {"picture": "flags/in.svg"}]})");
    eng::Resources::SetRoot(root_.string());
    eng::Texture::ClearCache();
    Locales::ResetForTests();
    Locales::SetResourcePaths("table.txt", "flags.json");
    eng::Prefs::SetInstance(&prefs_);
    eng::Device::SetInstance(&device_);
    // The sink captures this fixture, and prefs_ and device_ are handed over by address, so
    // TearDown must detach all three before the members go away.
    eng::log::SetSink([this](eng::LogLevel, std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    eng::log::SetSink(nullptr);
    Locales::ResetForTests();
    Locales::SetResourcePaths("", "");
    eng::Prefs::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    eng::Resources::SetRoot("");
    eng::Texture::ClearCache();
    fs::remove_all(root_);
  }
  // Replaces the whole file. Binary mode keeps CR LF and bare line feeds as given, even on
  // platforms that translate line ends.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  fs::path root_;
  eng::Prefs prefs_;
  eng::DesktopDevice device_;
  std::vector<std::string> log_;
};

TEST_F(LocalesTest, LanguagesOnOfferNeedAColumnAndAFlagInFlagOrder) {
  Locales::Create();
  std::vector<int> ids;
  for (auto& [id, extra] : Locales::_this()->_languagesAvailable()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{15, 10, 14, 42}));
  auto& avail = Locales::_this()->_languagesAvailable();
  // The index counts the category and key columns too: 2 + 1 for German, 2 + 2 for French.
  EXPECT_EQ(avail[0].second._languageIndex(), 3);  // German is the table's fourth column
  EXPECT_EQ(avail[2].second._languageIndex(), 4);
  // The first flag of a language wins.
  ASSERT_TRUE(Locales::_this()->GetLanguageFlag(15));
  EXPECT_EQ(Locales::_this()->GetLanguageFlag(15)->texture->path(), "flags/de.svg");
  EXPECT_EQ(Locales::_this()->GetLanguageFlag(30), nullptr);  // no flag
  EXPECT_EQ(Locales::_this()->GetLanguageFlag(21), nullptr);  // no column
  bool reported = false;
  for (auto& l : log_) reported |= l.find("de_without_id") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(LocalesTest, ChoosesStoredThenDeviceLanguageElseEnglish) {
  struct Case {
    const char* what;
    int stored;  // -1: none
    eng::SystemLanguage device;
    int expected;
  };
  const Case cases[] = {
      {"device language on offer", -1, eng::SystemLanguage::German, 15},
      {"unknown device language", -1, eng::SystemLanguage::Unknown, 10},
      {"device language with a column and no flag", -1, eng::SystemLanguage::Russian, 10},
      {"device language with a flag and no column", -1, eng::SystemLanguage::Italian, 10},
      {"Hindi by its name, whatever its number", -1, eng::SystemLanguage::Hindi, 42},
      {"a stored choice beats the device", 14, eng::SystemLanguage::German, 14},
      {"a stored choice no longer on offer", 30, eng::SystemLanguage::German, 10},
  };
  for (const Case& c : cases) {
    // Create writes its choice back to the prefs, so they are wiped for each case; otherwise a
    // case without a stored language would pick up the one before it.
    prefs_.DeleteAll();
    if (c.stored >= 0) prefs_.SetInt(Locales::mk_language, c.stored);
    device_.SetSystemLanguage(c.device);
    Locales::ResetForTests();
    Locales::Create();
    // A stored 30 gives 10 and not German's 15: once a stored choice fails, the device language
    // isn't tried.
    EXPECT_EQ(Locales::_this()->GetLanguage(), c.expected) << c.what;
    EXPECT_EQ(prefs_.GetInt(Locales::mk_language, -1), c.expected) << c.what;
  }
}

TEST_F(LocalesTest, StoredChoiceOutlivesADeviceLanguageChange) {
  device_.SetSystemLanguage(eng::SystemLanguage::French);
  Locales::Create();
  EXPECT_EQ(Locales::_this()->GetLanguage(), 14);
  Locales::ResetForTests();
  device_.SetSystemLanguage(eng::SystemLanguage::German);
  Locales::Create();
  EXPECT_EQ(Locales::_this()->GetLanguage(), 14);
  EXPECT_EQ(Locales::_this()->GetLocale("v_hello"), "Bonjour");
}

TEST_F(LocalesTest, SwitchingLanguagesAndMissingTexts) {
  device_.SetSystemLanguage(eng::SystemLanguage::French);
  Locales::Create();
  auto* l = Locales::_this();
  EXPECT_EQ(l->GetLocale("v_bye"), "Bye");  // French cell empty: English
  EXPECT_EQ(l->GetLocale("v_nothing"), "v_nothing");
  // SetLanguageActive returns the language in force afterwards, so a refusal shows as the old id.
  EXPECT_EQ(l->SetLanguageActive(15), 15);
  EXPECT_EQ(l->GetLocale("v_hello"), "Hallo");
  EXPECT_EQ(prefs_.GetInt(Locales::mk_language, -1), 15);
  // Not on offer: refused, the current language and its texts stay.
  EXPECT_EQ(l->SetLanguageActive(30), 15);
  EXPECT_EQ(l->SetLanguageActive(-5), 15);
  EXPECT_EQ(l->GetLocale("v_hello"), "Hallo");
  EXPECT_EQ(l->SetLanguageActive(42), 42);
  EXPECT_EQ(l->GetLocale("v_hello"), "नमस्ते");
}

TEST_F(LocalesTest, BrokenOrMissingFilesLeaveKeysShowing) {
  struct Case {
    const char* what;
    std::string table, flags;
  };
  // Each case breaks one of the two files. In the last two the table does hold Hi for hello, but
  // with no usable flag no language is on offer, so the key itself is still expected.
  const Case cases[] = {
      {"no table", "", R"({"flags": [{"name": "10_gb", "picture": "flags/gb.svg"}]})"},
      {"header of junk", "a\tb\tx\ty\r\n\thello\tHi\tHo", R"({"flags": [{"name": "10_gb", "picture": "flags/gb.svg"}]})"},
      {"flag list not JSON", Table({"c\tk\t10", "\thello\tHi"}), "{flags"},
      {"flag list of the wrong shape", Table({"c\tk\t10", "\thello\tHi"}), R"({"flags": {"10_gb": 1}})"},
  };
  for (const Case& c : cases) {
    // Without this the first case, which writes no table, would find the one from SetUp.
    fs::remove(root_ / "table.txt");
    if (!c.table.empty()) Write("table.txt", c.table);
    Write("flags.json", c.flags);
    prefs_.DeleteAll();
    log_.clear();
    Locales::ResetForTests();
    Locales::Create();
    auto* l = Locales::_this();
    ASSERT_NE(l, nullptr) << c.what;
    EXPECT_TRUE(l->_languagesAvailable().empty()) << c.what;
    EXPECT_EQ(l->GetLocale("hello"), "hello") << c.what;
    EXPECT_EQ(l->GetLanguage(), 10) << c.what;
    EXPECT_FALSE(log_.empty()) << c.what;
  }
}

// The shipped table: every language on offer, every text in every language.
TEST(ShippedLocalesTest, EveryLanguageHasEveryTextAndAFlag) {
  eng::Prefs prefs;
  eng::Prefs::SetInstance(&prefs);
  Locales::ResetForTests();
  std::vector<std::string> problems;
  eng::log::SetSink([&](eng::LogLevel level, std::string_view line) {
    if (level >= eng::LogLevel::Warning) problems.emplace_back(line);
  });
  Locales::Create();
  auto text = eng::Resources::ReadText(Locales::kTextPath);
  ASSERT_TRUE(text);
  std::vector<std::string> tableProblems;
  auto header = LocaleTable::ReadHeader(*text, &tableProblems);
  // Reads without a fallback, so english holds just the keys that have an English text of their
  // own; the check on header.front() confirms that column 2 is English.
  auto english = LocaleTable::ReadColumn(*text, 2, -1, &tableProblems);
  // The streamed message is evaluated only on failure, so front() isn't called on an empty list.
  EXPECT_TRUE(tableProblems.empty()) << tableProblems.front();
  EXPECT_EQ(header.front(), 10);
  for (const char* key : {"quit_title1", "quit_butQuit", "quit_butLaiter", "gate_title1", "gate_title2",
                          "settings_HSettings", "setMain_music", "setLegal_privacyPolicy", "languages_lanChoose",
                          "legal_linkToSite", "setSupport_supportSendError"})
    EXPECT_TRUE(english.count(key)) << key;

  auto* l = Locales::_this();
  std::set<int> offered;
  for (auto& [id, extra] : l->_languagesAvailable()) offered.insert(id);
  // A language needs both a column and a flag to be offered, so equal counts mean that no column
  // lacks its flag.
  EXPECT_EQ(offered.size(), header.size());
  for (int id : {10, 15, 14, 34, 21, 28, 30, 37, 1, 22, 23, 40, 41, 42}) EXPECT_TRUE(offered.count(id)) << id;
  for (int id : offered) {
    // Fatal, because a refused switch would leave the lookups below testing the previous language.
    ASSERT_EQ(l->SetLanguageActive(id), id);
    for (auto& [key, en] : english) {
      std::string t = l->GetLocale(key);
      EXPECT_NE(t, key) << id << " " << key;
    }
    // Each language must also name itself, for example languages_lan15 while 15 is in force.
    EXPECT_NE(l->GetLocale("languages_lan" + std::to_string(id)), "languages_lan" + std::to_string(id));
    EXPECT_FALSE(l->GetLanguageFlag(id)->texture->missing()) << id;
  }
  EXPECT_TRUE(problems.empty()) << problems.front();
  eng::log::SetSink(nullptr);
  Locales::ResetForTests();
  eng::Prefs::SetInstance(nullptr);
}

}  // namespace
