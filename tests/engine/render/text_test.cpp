// Text measuring, layout and shaping with the real fonts (headless backend).
#include <gtest/gtest.h>

#include "engine/backend/backend.h"
#include "engine/render/text.h"

namespace {

using namespace eng;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video = backend::CreateHeadlessVideo(64, 64);
    ASSERT_NE(video, nullptr);
    r = TextRasteriser::Get();
    if (!r || r->ResolveFont("").empty()) GTEST_SKIP() << "no fonts installed";
  }
  TextLabel* Label(const std::string& text) {
    auto* go = world.CreateObject("label");
    auto* t = go->AddComponent<TextLabel>();
    t->text = text;
    t->fontSize = 40;
    t->characterSize = 0.1f;
    return t;
  }
  World world;
  std::unique_ptr<backend::VideoBackend> video;
  TextRasteriser* r = nullptr;
};

TEST_F(TextTest, WidthIsAdvanceSumTimesCharacterSizeAndScale) {
  auto* t = Label("Hello");
  float adv = TextLabel::MeasureAdvances("Hello", "", 40, FontStyle::Normal);
  ASSERT_GT(adv, 40);
  EXPECT_FLOAT_EQ(t->TextWidth(), adv * 0.1f * 0.1f);
  t->transform()->setLocalScale({-2, 1, 1});  // |scale x|
  EXPECT_FLOAT_EQ(t->TextWidth(), adv * 0.1f * 0.1f * 2);
  // Rich-text tags do not count; a character no font has counts 0.
  t->text = "<b>Hello</b>\xF3\xB0\x80\x80";
  t->transform()->setLocalScale({1, 1, 1});
  EXPECT_NEAR(t->TextWidth(), adv * 0.01f, 1e-4f);  // measured in the label's own style
}

TEST_F(TextTest, LinesAndWords) {
  auto* t = Label("ab\nabcdef");
  float wide = TextLabel::MeasureAdvances("abcdef", "", 40, FontStyle::Normal);
  EXPECT_NEAR(t->TextWidth(true), wide * 0.01f, 1e-5f);  // the wider line
  t->text = "aa abcdef b";
  EXPECT_NEAR(t->WidestWordWidth(), wide * 0.01f, 1e-5f);
}

TEST_F(TextTest, WrappingGrowsTheBlockHeight) {
  auto* t = Label("one two three four five six seven eight");
  EXPECT_EQ(t->lineCount(), 1);
  float one = t->PreferredHeight();
  EXPECT_NEAR(one, t->LineHeight(), 1e-5f);
  EXPECT_GT(one, 0);
  t->wrapWidth = t->PreferredWidth() / 3;
  int n = t->lineCount();
  EXPECT_GE(n, 3);
  EXPECT_NEAR(t->PreferredHeight(), one * n, 1e-4f);
  for (const auto& line : t->Layout()) EXPECT_LE(line.width * 0.01f, t->wrapWidth + 1e-4f);
  t->lineSpacing = 2;
  EXPECT_NEAR(t->PreferredHeight(), one * n * 2, 1e-4f);
  // Explicit breaks and rich-text sizes.
  t->wrapWidth = 0;
  t->lineSpacing = 1;
  t->text = "a\n<size=80>b</size>";
  ASSERT_EQ(t->lineCount(), 2);
  EXPECT_GT(t->Layout()[1].height, t->Layout()[0].height * 1.5f);
}

TEST_F(TextTest, ScriptsGetTheirFontsAndDirection) {
  struct Case { const char* text; const char* font; bool rtl; } cases[] = {
      {"مرحبا", "Arabic", true},
      {"שלום", "Hebrew", true},
      {"สวัสดี", "Thai", false},
      {"こんにちは", "CJK", false},
      {"Hello", "NotoSans-", false},
  };
  for (const auto& c : cases) {
    std::vector<TextRun> runs;
    ASSERT_TRUE(r->ShapeLine(c.text, TextStyle{"", 32, FontStyle::Normal}, runs));
    ASSERT_EQ(runs.size(), 1u) << c.text;
    EXPECT_NE(runs[0].fontFile.find(c.font), std::string::npos) << c.text << " " << runs[0].fontFile;
    EXPECT_EQ(runs[0].rightToLeft, c.rtl) << c.text;
    EXPECT_GT(runs[0].glyphCount, 0) << c.text;
    EXPECT_GT(runs[0].width, 10) << c.text;
  }
  // Arabic letters join when shaped: the run is narrower than its isolated letters.
  TextStyle st{"", 32, FontStyle::Normal};
  EXPECT_LT(r->LineWidth("بببب", st), r->SumAdvances("بببب", st));
}

TEST_F(TextTest, RightToLeftLineOrdersRunsFromTheRight) {
  std::vector<TextRun> runs;
  ASSERT_TRUE(r->ShapeLine("שלום abc", TextStyle{"", 32, FontStyle::Normal}, runs));
  ASSERT_EQ(runs.size(), 2u);
  // Visual order: the Latin run is leftmost in a right-to-left line.
  EXPECT_EQ(runs[0].text, "abc");
  EXPECT_TRUE(runs[1].rightToLeft);
  ASSERT_TRUE(r->ShapeLine("abc שלום", TextStyle{"", 32, FontStyle::Normal}, runs));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "abc ");
}

// Characters the run's font lacks come from the next font of the chain that has them,
// so no character is drawn as the missing-glyph box.
TEST_F(TextTest, CharactersTheRunsFontLacksComeFromTheChain) {
  TextStyle st{"", 32, FontStyle::Normal};
  auto codePoints = [](const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  struct Case { const char* text; std::vector<std::string> visual; } cases[] = {
      {"สวัสดี?", {"สวัสดี", "?"}},
      // Digits read left to right; the final "!" belongs to the right-to-left line and
      // so ends up leftmost.
      {"مرحبا 123!", {"!", "123", "مرحبا "}},
      {"שלום? עולם 42.", {}},
      {"你好? (1)", {}},
      {"Hi สวัสดี? ok", {}},
      {"Hi שלום? עולם ok", {}},
  };
  for (const auto& c : cases) {
    std::vector<TextRun> runs;
    ASSERT_TRUE(r->ShapeLine(c.text, st, runs)) << c.text;
    std::string all;
    std::vector<std::string> visual;
    for (const auto& run : runs) {
      EXPECT_EQ(run.glyphCount, codePoints(run.text)) << c.text << ": \"" << run.text << "\" in " << run.fontFile;
      all += run.text;
      visual.push_back(run.text);
    }
    EXPECT_EQ(codePoints(all), codePoints(c.text)) << c.text;
    if (!c.visual.empty()) EXPECT_EQ(visual, c.visual) << c.text;
  }
  // A right-to-left stretch inside a left-to-right line reads right to left as a whole,
  // even when it is cut into several runs.
  std::vector<TextRun> runs;
  ASSERT_TRUE(r->ShapeLine("Hi שלום? עולם ok", st, runs));
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs.front().text, "Hi ");
  EXPECT_EQ(runs.back().text, " ok");
  EXPECT_EQ(runs[1].text.rfind("עולם", 0), 0u) << runs[1].text;
  // Drawn, the fallback glyph adds ink of its own to the line.
  Image a, b;
  for (Image* img : {&a, &b}) {
    img->width = 300;
    img->height = 60;
    img->rgba.assign(300 * 60 * 4, 0);
  }
  ASSERT_TRUE(r->DrawLine("สวัสดี", st, Color(1, 1, 1, 1), a, 2, 2));
  ASSERT_TRUE(r->DrawLine("สวัสดี?", st, Color(1, 1, 1, 1), b, 2, 2));
  Image q;
  q.width = 60;
  q.height = 60;
  q.rgba.assign(60 * 60 * 4, 0);
  ASSERT_TRUE(r->DrawLine("?", st, Color(1, 1, 1, 1), q, 0, 2));
  auto ink = [](const Image& img) {
    int n = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i];
    return n;
  };
  EXPECT_NEAR(ink(b) - ink(a), ink(q), ink(q) / 10 + 255);
}

TEST_F(TextTest, DrawLineInksPixels) {
  Image img;
  img.width = 200;
  img.height = 60;
  img.rgba.assign(200 * 60 * 4, 0);
  ASSERT_TRUE(r->DrawLine("שלום", TextStyle{"", 32, FontStyle::Normal}, Color(1, 0, 0, 1), img, 2, 2));
  int inked = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) inked += img.rgba[i] > 128;
  EXPECT_GT(inked, 50);
  // Bad input is harmless.
  EXPECT_FALSE(r->DrawLine("", TextStyle{}, Color(), img, 0, 0));
  EXPECT_EQ(r->LineWidth("\xFF\xFE", TextStyle{}), r->LineWidth("\xFF\xFE", TextStyle{}));
  EXPECT_EQ(TextLabel::MeasureAdvances("abc", "NoSuchFontFamily", 32, FontStyle::Normal),
            TextLabel::MeasureAdvances("abc", "", 32, FontStyle::Normal));
}

TEST(TextWithoutBackend, MeasuresZero) {
  backend::CreateHeadlessVideo(8, 8).reset();  // leaves no rasteriser behind
  ASSERT_EQ(TextRasteriser::Get(), nullptr);
  World w;
  auto* t = w.CreateObject("l")->AddComponent<TextLabel>();
  t->text = "abc";
  EXPECT_EQ(t->TextWidth(), 0);
  EXPECT_EQ(t->PreferredHeight(), 0);
}

}  // namespace
