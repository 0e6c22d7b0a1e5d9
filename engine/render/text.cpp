/*
 * Turns a label's string into styled lines, measures them, and draws them as one textured quad.
 * ParseRich splits the text into styled pieces, Layout turns these into lines measured in font
 * pixels, and Draw rasterises the lines into an image at a size that suits the screen. Layout and
 * texture sit in a per-label cache, where a version counter tells Draw that the lines have changed
 * since the texture was made. Glyph measuring and drawing go through the one registered
 * TextRasteriser. The advance-based widths take a separate route: they strip the tags and sum
 * advances without using the layout.
 */
#include "engine/render/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
// Not owned: nothing here deletes it, so whoever calls Set must keep the object alive until
// another pointer, or null, replaces it.
TextRasteriser* gText = nullptr;

constexpr float kUnitsPerPixel = 0.1f;  // world units per font pixel at characterSize 1

// Zero and negative sizes fall back to 32, and larger ones are capped at 1024, the same limit the
// size tag accepts.
int SizeOr(int s) { return s > 0 ? std::min(s, 1024) : 32; }

// Rich text -> styled pieces (text may hold line breaks).
struct Piece {
  std::string text;
  Color color;
  int size;
  FontStyle style;
};

// Takes nesting counts rather than flags, so in <b><b>x</b>y</b> the y is still bold after the
// first closing tag.
FontStyle Combine(int bold, int italic) {
  if (bold > 0 && italic > 0) return FontStyle::BoldAndItalic;
  if (bold > 0) return FontStyle::Bold;
  if (italic > 0) return FontStyle::Italic;
  return FontStyle::Normal;
}

// The match is exact and case-sensitive; c is left untouched when the name is not in the table.
bool NamedColor(const std::string& n, Color& c) {
  static const std::pair<const char*, Color> names[] = {
      {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},     {"green", {0, 0.5f, 0, 1}},
      {"blue", {0, 0, 1, 1}},  {"yellow", {1, 1, 0, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}};
  for (auto& [name, col] : names)
    if (n == name) { c = col; return true; }
  return false;
}

// Scans once, keeping counters for bold and italic and stacks for colour and size. Pieces come out
// in text order; an empty rich string gives no piece, while an empty plain string gives one empty
// piece.
void ParseRich(std::string_view s, bool rich, Color base, int size, FontStyle style, std::vector<Piece>& out) {
  out.clear();
  if (!rich) {
    out.push_back({std::string(s), base, size, style});
    return;
  }
  // The label's own style counts as one open tag, so a stray </b> in a bold label turns bold off
  // for the text that follows.
  int bold = (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ? 1 : 0;
  int italic = (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ? 1 : 0;
  // The bottom entries are the base colour and size. Closing tags never pop them, so back() is
  // valid even with unbalanced tags.
  std::vector<Color> colors{base};
  std::vector<int> sizes{size};
  std::string cur;
  // Has to run before a tag changes the state, because the text collected so far belongs to the
  // old style.
  auto flush = [&] {
    if (!cur.empty()) out.push_back({cur, colors.back(), sizes.back(), Combine(bold, italic)});
    cur.clear();
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        std::string tag(s.substr(i + 1, end - i - 1));
        bool known = true;
        if (tag == "b") { flush(); ++bold; }
        else if (tag == "/b") { flush(); bold = std::max(0, bold - 1); }
        else if (tag == "i") { flush(); ++italic; }
        else if (tag == "/i") { flush(); italic = std::max(0, italic - 1); }
        else if (tag.rfind("color=", 0) == 0) {
          std::string v = tag.substr(6);
          // Strips the first and last characters of a quoted value, so "red" in quotes becomes
          // red; a lone quote becomes an empty string.
          if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
          Color c;
          if (Color::FromHex(v.c_str(), c) || NamedColor(v, c)) { flush(); colors.push_back(c); }
          else known = false;
        } else if (tag == "/color") { flush(); if (colors.size() > 1) colors.pop_back(); }
        else if (tag.rfind("size=", 0) == 0) {
          // atoi stops at the first non-digit, so size=12px gives 12. Text without a leading
          // number gives 0, which leaves the tag visible.
          int n = std::atoi(tag.c_str() + 5);
          if (n > 0 && n <= 1024) { flush(); sizes.push_back(n); }
          else known = false;
        } else if (tag == "/size") { flush(); if (sizes.size() > 1) sizes.pop_back(); }
        else known = false;
        if (known) { i = end + 1; continue; }
      }
    }
    // Reached for plain characters, for a '<' with no '>' after it and for unknown tags. Only the
    // '<' is consumed, so a valid tag further in is still found: <x<b> shows "<x" and then starts
    // bold.
    cur += s[i++];
  }
  flush();
}

// Uses the same parser as Layout, so a tag that is shown as text is also measured as text.
std::string StripTags(std::string_view s, bool rich) {
  if (!rich) return std::string(s);
  std::vector<Piece> pieces;
  ParseRich(s, true, Color::White(), 32, FontStyle::Normal, pieces);
  std::string out;
  for (auto& p : pieces) out += p.text;
  return out;
}

}  // namespace

TextRasteriser* TextRasteriser::Get() { return gText; }
void TextRasteriser::Set(TextRasteriser* r) { gText = r; }

// Holds the inputs of the last layout with its lines, and the last raster with the layout version
// it was drawn from. A raster is current only while the two versions are equal.
struct TextLabel::Cache {
  // layout key
  bool valid = false;
  std::string text, font;
  int fontSize = 0;
  FontStyle style = FontStyle::Normal;
  bool rich = false;
  float wrapPx = 0, lineSpacing = 1;
  TextRasteriser* rasteriser = nullptr;
  std::vector<Line> lines;
  // raster
  std::shared_ptr<Texture> texture;
  int rasterSize = 0;
  uint64_t layoutVersion = 0, rasterLayoutVersion = 0;
  Color rasterColorKey;
  float quadW = 0, quadH = 0;
};

// The memberwise copy goes through CacheHolder's copy constructor, which leaves the pointer null,
// so two labels never share lines or a texture.
TextLabel::TextLabel(const TextLabel& o) = default;

TextLabel::Cache& TextLabel::cache() const {
  if (!cache_.p) cache_.p = std::make_shared<Cache>();
  return *cache_.p;
}

float TextLabel::MeasureAdvances(std::string_view text, const std::string& font, int fontSize, FontStyle style) {
  TextRasteriser* r = TextRasteriser::Get();
  if (!r) return 0;
  return r->SumAdvances(text, TextStyle{font, SizeOr(fontSize), style});
}

// Returns the cached lines while each input that shapes them is unchanged, and otherwise rebuilds
// them. The label's colour is not among those inputs, since Draw applies it as a tint. The
// reference points into the cache, so a later rebuild changes what it refers to. Without a
// rasteriser the result is empty.
const std::vector<TextLabel::Line>& TextLabel::Layout() const {
  Cache& c = cache();
  TextRasteriser* r = TextRasteriser::Get();
  // The floor keeps the division below finite when characterSize is 0. With characterSize 1 and
  // wrapWidth 5, the unit is 0.1 and lines wrap at 50 font pixels.
  float unit = std::max(1e-6f, std::fabs(characterSize) * kUnitsPerPixel);
  float wrapPx = wrapWidth > 0 ? wrapWidth / unit : 0;
  if (c.valid && c.rasteriser == r && c.text == text && c.font == font && c.fontSize == fontSize && c.style == fontStyle &&
      c.rich == richText && c.wrapPx == wrapPx && c.lineSpacing == lineSpacing)
    return c.lines;
  c.valid = true;
  c.rasteriser = r;
  c.text = text;
  c.font = font;
  c.fontSize = fontSize;
  c.style = fontStyle;
  c.rich = richText;
  c.wrapPx = wrapPx;
  c.lineSpacing = lineSpacing;
  // Tells Draw that its texture shows old lines. This also covers a change of rasteriser, which is
  // part of the key.
  c.layoutVersion++;
  c.lines.clear();
  if (!r) return c.lines;

  std::vector<Piece> pieces;
  // Colours of pieces are relative: white unless a tag sets one; the label's colour tints.
  ParseRich(text, richText, Color::White(), SizeOr(fontSize), fontStyle, pieces);
  TextStyle base{font, SizeOr(fontSize), fontStyle};
  float baseHeight = r->LineHeight(base);

  auto styleOf = [&](const Piece& p) { return TextStyle{font, p.size, p.style}; };
  Line line;
  // Closes the current line: its height is that of its tallest segment, its width the sum of its
  // segments. A line without segments takes the base font's height, so blank lines keep their
  // space.
  auto finishLine = [&] {
    float h = 0, w = 0;
    for (auto& s : line.segments) {
      h = std::max(h, r->LineHeight(TextStyle{font, s.pixelSize, s.style}));
      w += s.width;
    }
    if (line.segments.empty()) h = baseHeight;
    line.height = h * lineSpacing;
    line.width = w;
    c.lines.push_back(std::move(line));
    line = Line{};
  };
  auto append = [&](const Piece& p, const std::string& t) {
    if (t.empty()) return;
    if (!line.segments.empty()) {
      Segment& last = line.segments.back();
      if (last.color == p.color && last.pixelSize == p.size && last.style == p.style) {
        last.text += t;
        // Measures the joined text afresh instead of adding widths, because shaping and kerning
        // across the join can change the total.
        last.width = r->LineWidth(last.text, styleOf(p));
        return;
      }
    }
    line.segments.push_back({t, p.color, p.size, p.style, r->LineWidth(t, styleOf(p))});
  };
  // Carried across pieces, since a tag in the middle of a line must not restart the wrap count.
  float lineW = 0;
  for (const Piece& p : pieces) {
    size_t i = 0;
    while (i <= p.text.size()) {
      size_t nl = p.text.find('\n', i);
      std::string part = p.text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
      // Drops the carriage return of a CRLF line break, which would otherwise be measured and
      // drawn.
      if (!part.empty() && part.back() == '\r') part.pop_back();
      if (wrapPx <= 0) {
        append(p, part);
      } else {
        // Greedy word wrap: a word goes to the next line when it would pass the width.
        size_t k = 0;
        while (k < part.size()) {
          size_t sp = part.find(' ', k);
          size_t wend = sp == std::string::npos ? part.size() : sp;
          size_t tend = wend;
          while (tend < part.size() && part[tend] == ' ') ++tend;
          std::string word = part.substr(k, wend - k);
          // The token includes the spaces after the word, but only the bare word is tested against
          // the width, so trailing spaces alone never force a break.
          std::string token = part.substr(k, tend - k);
          float ww = r->LineWidth(word, styleOf(p));
          // With a limit of 100, words of 40 and spaces of 5, two words bring lineW to 90; the
          // third would reach 130 and wraps. The lineW > 0 test lets a word wider than the limit
          // stay on a line of its own instead of leaving an empty line before it.
          if (lineW > 0 && lineW + ww > wrapPx) {
            // Drop the trailing spaces of the full line.
            if (!line.segments.empty()) {
              Segment& last = line.segments.back();
              while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
              last.width = r->LineWidth(last.text, TextStyle{font, last.pixelSize, last.style});
            }
            finishLine();
            lineW = 0;
          }
          append(p, token);
          lineW += r->LineWidth(token, styleOf(p));
          k = tend;
        }
      }
      if (nl == std::string::npos) break;
      finishLine();
      lineW = 0;
      i = nl + 1;
    }
  }
  // Closes the last line, which no line break ends. Text ending in a line break therefore gets a
  // final empty line, and empty text still counts as one line.
  finishLine();
  return c.lines;
}

float TextLabel::LineHeight() const {
  TextRasteriser* r = TextRasteriser::Get();
  if (!r) return 0;
  return r->LineHeight(TextStyle{font, SizeOr(fontSize), fontStyle}) * lineSpacing * std::fabs(characterSize) * kUnitsPerPixel;
}

int TextLabel::lineCount() const { return static_cast<int>(Layout().size()); }

float TextLabel::PreferredHeight() const {
  float h = 0;
  for (auto& l : Layout()) h += l.height;
  return h * std::fabs(characterSize) * kUnitsPerPixel;
}

float TextLabel::PreferredWidth() const {
  float w = 0;
  for (auto& l : Layout()) w = std::max(w, l.width);
  return w * std::fabs(characterSize) * kUnitsPerPixel;
}

// Works on unwrapped text in the label's base size and style, so size and bold tags do not alter
// the result. Unlike PreferredWidth it includes the transform's x scale, or 1 when there is no
// transform.
float TextLabel::TextWidth(bool byLines) const {
  std::string plain = StripTags(text, richText);
  float widest = 0;
  if (byLines) {
    size_t i = 0;
    while (i <= plain.size()) {
      size_t nl = plain.find('\n', i);
      std::string_view ln(plain.data() + i, (nl == std::string::npos ? plain.size() : nl) - i);
      widest = std::max(widest, MeasureAdvances(ln, font, fontSize, fontStyle));
      if (nl == std::string::npos) break;
      i = nl + 1;
    }
  } else {
    widest = MeasureAdvances(plain, font, fontSize, fontStyle);
  }
  float sx = transform() ? std::fabs(transform()->lossyScale().x) : 1.0f;
  return characterSize * widest * sx * kUnitsPerPixel;
}

float TextLabel::WidestWordWidth() const {
  std::string plain = StripTags(text, richText);
  float widest = 0;
  size_t i = 0;
  while (i < plain.size()) {
    size_t end = plain.find_first_of(" \n", i);
    if (end == std::string::npos) end = plain.size();
    // Neighbouring separators give end == i, an empty word that is skipped.
    if (end > i) widest = std::max(widest, MeasureAdvances(std::string_view(plain).substr(i, end - i), font, fontSize, fontStyle));
    i = end + 1;
  }
  float sx = transform() ? std::fabs(transform()->lossyScale().x) : 1.0f;
  return characterSize * widest * sx * kUnitsPerPixel;
}

void TextLabel::Draw(DrawContext& ctx) {
  TextRasteriser* r = TextRasteriser::Get();
  if (!r || !transform()) return;
  // Must come before the fits test below, because Layout may raise the version that the test
  // compares.
  const auto& lines = Layout();
  Cache& c = cache();
  Transform* t = transform();
  Vec3 o = t->TransformPoint({0, 0, 0});
  // Differences of transformed points give the local axes in world space with rotation and scale
  // included, so the quad follows the transform.
  Vec3 ex = t->TransformPoint({1, 0, 0}) - o;
  Vec3 ey = t->TransformPoint({0, 1, 0}) - o;
  float unit = std::fabs(characterSize) * kUnitsPerPixel;
  float scale = std::max(Vec2{ex.x, ex.y}.Length(), Vec2{ey.x, ey.y}.Length());
  int fs = SizeOr(fontSize);
  float k = unit * scale * ctx.pixelsPerUnit();  // screen pixels per font pixel
  // With font size 32, unit 0.1, scale 1 and 25 screen pixels per world unit, k is 2.5 and the
  // raster size 80.
  int want = std::clamp(static_cast<int>(std::lround(fs * k)), 4, 512);
  // The tolerance avoids a new raster at each small zoom step: a texture made at 80 serves wanted
  // sizes from 64 to 100.
  bool fits = c.texture && c.rasterLayoutVersion == c.layoutVersion && want >= c.rasterSize * 0.8f && want <= c.rasterSize * 1.25f;
  if (!fits) {
    float ratio = static_cast<float>(want) / fs;
    float W = 0, H = 0;
    struct Placed { float w, h; };
    std::vector<Placed> dims;
    for (const Line& l : lines) {
      float w = 0, h = 0;
      for (const Segment& s : l.segments) {
        // Tagged sizes scale by the same ratio: size 64 in a label of 32 rasterised at 80 is drawn
        // at 160. Widths are measured again at these rounded sizes, as they need not be exact
        // multiples of the layout widths.
        TextStyle st{font, std::max(1, static_cast<int>(std::lround(s.pixelSize * ratio))), s.style};
        w += r->LineWidth(s.text, st);
        h = std::max(h, r->LineHeight(st));
      }
      if (l.segments.empty()) h = r->LineHeight(TextStyle{font, want, fontStyle});
      h *= lineSpacing;
      dims.push_back({w, h});
      W = std::max(W, w);
      H += h;
    }
    Image img;
    // The two extra pixels leave a one-pixel transparent margin on each side, which is why x and y
    // start at 1 below.
    img.width = std::clamp(static_cast<int>(std::ceil(W)) + 2, 1, 8192);
    img.height = std::clamp(static_cast<int>(std::ceil(H)) + 2, 1, 8192);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    // Transparent pixels take the ink colour so filtering adds no dark fringe.
    for (size_t p = 0; p < img.rgba.size(); p += 4) img.rgba[p] = img.rgba[p + 1] = img.rgba[p + 2] = 255;
    float y = 1;
    float alignK = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? 0.5f : 1.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
      float x = 1 + (W - dims[li].w) * alignK;
      for (const Segment& s : lines[li].segments) {
        TextStyle st{font, std::max(1, static_cast<int>(std::lround(s.pixelSize * ratio))), s.style};
        r->DrawLine(s.text, st, s.color, img, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        x += r->LineWidth(s.text, st);
      }
      y += dims[li].h;
    }
    c.texture = Texture::FromImage(img, "text");
    c.rasterSize = want;
    c.rasterLayoutVersion = c.layoutVersion;
    // Converts image pixels back to local units, margin included: 202 pixels at ratio 2.5 are 80.8
    // font pixels, or 8.08 units at 0.1 each.
    c.quadW = img.width / ratio * unit;
    c.quadH = img.height / ratio * unit;
  }
  TextureId id = c.texture->Acquire(0);
  if (!id) return;
  // Relies on TextAnchor's numbering: the remainder by 3 is the column and the quotient the row.
  // LowerRight is 8, giving ax 1 and ay 0, so the block lies to the left of and above the origin.
  float ax = static_cast<int>(anchor) % 3 == 0 ? 0.0f : static_cast<int>(anchor) % 3 == 1 ? 0.5f : 1.0f;
  float ay = static_cast<int>(anchor) / 3 == 0 ? 1.0f : static_cast<int>(anchor) / 3 == 1 ? 0.5f : 0.0f;
  float x0 = -ax * c.quadW, y0 = -ay * c.quadH, x1 = x0 + c.quadW, y1 = y0 + c.quadH;
  auto at = [&](float x, float yy) { return o + ex * x + ey * yy; };
  Vec3 corners[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
  // The image's first row is its top and has v = 0, so the two bottom corners take v = 1.
  Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  ctx.Quad(id, corners, uv, color);
}

// The pairs are written out by hand, here and in the two lists below, so a new enumerator needs
// its own entry.
std::vector<std::pair<std::string, TextAnchor>> EnumNames<TextAnchor>::names() {
  return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
          {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
          {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
          {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
          {"LowerRight", TextAnchor::LowerRight}};
}
std::vector<std::pair<std::string, TextAlignment>> EnumNames<TextAlignment>::names() {
  return {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}};
}
std::vector<std::pair<std::string, FontStyle>> EnumNames<FontStyle>::names() {
  return {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}};
}

}  // namespace eng
