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
