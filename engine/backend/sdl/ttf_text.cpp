/*
 * Finds font files, cuts a line of UTF-8 text into runs of one font and one direction, and
 * measures, describes or draws those runs. LineWidth, ShapeLine and DrawLine take the same path:
 * Split fills runs_ in visual order, Font opens or reuses the font of each run, and Prepare sets
 * its direction and script just before SDL_ttf measures or renders it. Font files are looked up by
 * name in the result of a single scan, and chains and opened fonts are cached for the life of the
 * object. runs_, chars_ and scratch_ are shared working buffers with no lock, so calls on one
 * object must not overlap.
 */
#include "engine/backend/sdl/ttf_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace eng::backend {
namespace {

// Decodes one UTF-8 character at i (advancing i); invalid bytes give U+FFFD.
uint32_t Next(std::string_view s, size_t& i) {
  // Reads s[i] unchecked, so i must be below s.size(). The lead byte gives the length and the top
  // bits: E2 82 AC has length 3 and starts from 2, then 2 << 6 | 2 = 0x82 and 0x82 << 6 | 0x2C =
  // 0x20AC.
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A bad or cut-off sequence skips one byte only, so loops over the text still end and decoding
  // resumes at the next valid lead byte.
  if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d >> 6) != 2) { ++i; return 0xFFFD; }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += len;
  return cp;
}

bool IsRtl(uint32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
// Characters that take the direction and font of their neighbours.
bool IsNeutral(uint32_t c) {
  return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
         (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E) || (c >= 0x2000 && c <= 0x206F);
}
// Combining marks, joiners and variation selectors: they belong to the character
// before them.
bool IsMark(uint32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0x200B && c <= 0x200F) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFE20;
}
// Digits (European and Arabic-Indic), laid out left to right in any line.
bool IsDigit(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}
// The Hebrew ranges must be tested before IsRtl, which covers them too and would give "Arab". What
// no range claims, European digits included, counts as "Latn".
const char* ScriptOf(uint32_t c) {
  if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
  if (c >= 0xFB1D && c <= 0xFB4F) return "Hebr";
  if (IsRtl(c)) return "Arab";
  if (c >= 0x0E00 && c <= 0x0E7F) return "Thai";
  if (c >= 0x0900 && c <= 0x097F) return "Deva";
  if ((c >= 0x3040 && c <= 0x30FF)) return "Hira";
  if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return "Hani";
  if (c >= 0xAC00 && c <= 0xD7AF) return "Hang";
  if (c >= 0x0400 && c <= 0x04FF) return "Cyrl";
  if (c >= 0x0370 && c <= 0x03FF) return "Grek";
  return "Latn";
}

int StyleBits(FontStyle s) {
  switch (s) {
    case FontStyle::Bold: return TTF_STYLE_BOLD;
    case FontStyle::Italic: return TTF_STYLE_ITALIC;
    case FontStyle::BoldAndItalic: return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    default: return TTF_STYLE_NORMAL;
  }
}

}  // namespace

TtfText::TtfText() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::Error(std::string("font library failed to start: ") + TTF_GetError());
    return;
  }
  ok_ = true;
  const char* chain[] = {"NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoSansHebrew-Regular.ttf",
                         "NotoSansThai-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "NotoSansCJK-Regular.ttc",
                         "DejaVuSans.ttf"};
  // The order is the order of preference. Missing files are left out, so a position in fallback_
  // need not match the position in this list.
  for (const char* f : chain) {
    std::string p = FindFile(f);
    if (!p.empty()) fallback_.push_back({p, 0});
  }
  if (fallback_.empty()) log::Error("no fonts found under /usr/share/fonts: text will not show");
}

TtfText::~TtfText() {
  // Another rasteriser may be registered by now, so only this one is taken out.
  if (TextRasteriser::Get() == this) TextRasteriser::Set(nullptr);
  // Fonts have to be closed while the library is still running, so this comes before TTF_Quit.
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (ok_) TTF_Quit();
}

std::string TtfText::FindFile(std::string_view fileName) {
  // The directories are walked once, on the first lookup; font files added later are not found.
  // AH_FONTS goes in first so that its files win over system files of the same name.
  if (!scanned_) {
    scanned_ = true;
    std::vector<std::string> roots;
    if (const char* env = std::getenv("AH_FONTS"); env && *env) roots.emplace_back(env);
    roots.emplace_back("/usr/share/fonts");
    std::error_code ec;
    for (const auto& root : roots) {
      // An error ends the walk of this root only: ec is cleared below, so the next root is still
      // scanned.
      for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
           it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        files_.emplace(name, it->path().string());  // the first root wins
      }
      ec.clear();
    }
  }
  auto it = files_.find(fileName);
  return it == files_.end() ? std::string() : it->second;
}

std::string TtfText::ResolveFont(std::string_view family) {
  // Without a family the first fallback font answers. Otherwise the name is tried as a file name,
  // then with each extension, then with "-Regular" added; an empty result means that nothing
  // matched.
  if (family.empty()) return fallback_.empty() ? std::string() : fallback_.front().file;
  std::string f(family);
  for (const std::string& cand : {f, f + ".ttf", f + ".otf", f + ".ttc", f + "-Regular.ttf", f + "-Regular.otf", f + "-Regular.ttc"}) {
    std::string p = FindFile(cand);
    if (!p.empty()) return p;
  }
  return {};
}

const std::vector<TtfText::Face>& TtfText::Chain(const TextStyle& style) {
  // The font name alone is the key, since size and style do not change which files are used.
  // References into a std::map survive later insertions, so callers may hold the chain while they
  // call Font.
  auto it = chains_.find(style.font);
  if (it != chains_.end()) return it->second;
  std::vector<Face> chain;
  if (!style.font.empty()) {
    std::string p = ResolveFont(style.font);
    if (p.empty()) log::WarnOnce("font not found: " + style.font + " (using the default fonts)");
    else chain.push_back({p, 0});
  }
  // A label font that is itself a fallback is not listed twice.
  for (const auto& f : fallback_)
    if (chain.empty() || f.file != chain.front().file) chain.push_back(f);
  return chains_.emplace(style.font, std::move(chain)).first->second;
}

TTF_Font* TtfText::Font(int chainIndex, const TextStyle& style) {
  const auto& chain = Chain(style);
  if (chainIndex < 0 || chainIndex >= static_cast<int>(chain.size())) return nullptr;
  const Face& face = chain[chainIndex];
  int size = std::clamp(style.pixelSize, 1, 1024);
  int bits = StyleBits(style.style);
  // The style is part of the key because it is set on the TTF_Font object: bold and normal text
  // from one file need two objects.
  auto key = std::make_tuple(face.file, face.index, size, bits);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
  if (!f) {
    log::WarnOnce("font cannot be opened: " + face.file + ": " + TTF_GetError());
  } else {
    TTF_SetFontStyle(f, bits);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null too, so the file is not tried again for every character.
  fonts_[key] = f;
  return f;
}

// Runs hold byte offsets into s and come out in the order they are placed from left to right; the
// text inside a run keeps its reading order.
void TtfText::Split(std::string_view s, const TextStyle& style, std::vector<Run>& runs, bool& rtlParagraph) {
  // Each character gets a direction and a font, then runs are cut where either
  // changes. Directions follow the usual bidirectional rules, simplified to one line:
  // the paragraph takes the direction of its first letter; digits are laid out left to
  // right; a stretch of spaces and punctuation takes the direction of the letters on
  // both sides when they agree and the paragraph's otherwise. Fonts: a letter or digit
  // takes the first font of the chain that has it; punctuation stays in the font of the
  // character before it when that font has it (so a run is shaped as a whole), else
  // the following letter's font, else the first font that has it. Marks and joiners
  // stay with the character before them.
  runs.clear();
  rtlParagraph = false;
  auto& cs = chars_;
  cs.clear();
  const int chainSize = static_cast<int>(Chain(style).size());
  auto firstWith = [&](uint32_t cp) {
    for (int k = 0; k < chainSize; ++k) {
      TTF_Font* f = Font(k, style);
      if (f && TTF_GlyphIsProvided32(f, cp)) return k;
    }
    return -1;
  };
  auto provides = [&](int k, uint32_t cp) {
    TTF_Font* f = k >= 0 ? Font(k, style) : nullptr;
    return f && TTF_GlyphIsProvided32(f, cp);
  };
  bool sawStrong = false;
  for (size_t i = 0; i < s.size();) {
    Char c;
    c.begin = i;
    c.cp = Next(s, i);
    c.end = i;
    // The order of the tests matters: U+200B to U+200F are both marks and neutrals, and the
    // Arabic-Indic digits lie inside the range of IsRtl.
    c.cls = IsMark(c.cp) ? Char::Mark : IsDigit(c.cp) ? Char::Digit : IsNeutral(c.cp) ? Char::Neutral
          : IsRtl(c.cp) ? Char::Right : Char::Left;
    if (!sawStrong && (c.cls == Char::Left || c.cls == Char::Right)) {
      sawStrong = true;
      rtlParagraph = c.cls == Char::Right;
    }
    // A character that no font has goes to the first font of the chain.
    if (c.cls == Char::Left || c.cls == Char::Right || c.cls == Char::Digit) c.font = std::max(firstWith(c.cp), 0);
    cs.push_back(c);
  }
  if (cs.empty()) return;
  const int n = static_cast<int>(cs.size());
  const bool para = rtlParagraph;
  // Direction each character presents to its neighbouring punctuation: letters their
  // own; digits left to right after a left-to-right letter (or at the start of a
  // left-to-right paragraph), right to left otherwise.
  bool lastStrongRtl = para;
  for (auto& c : cs) {
    if (c.cls == Char::Left || c.cls == Char::Right) lastStrongRtl = c.cls == Char::Right;
    if (c.cls == Char::Left) c.rtl = false, c.context = false;
    else if (c.cls == Char::Right) c.rtl = true, c.context = true;
    else if (c.cls == Char::Digit) c.rtl = false, c.context = lastStrongRtl;
  }
  for (int i = 0; i < n;) {
    if (cs[i].cls != Char::Neutral && cs[i].cls != Char::Mark) { ++i; continue; }
    int j = i;
    while (j < n && (cs[j].cls == Char::Neutral || cs[j].cls == Char::Mark)) ++j;
    // At either end of the line the paragraph's direction stands in for the missing letter. Take
    // Hebrew in brackets after a Latin word in a left-to-right line: the opening stretch sees
    // false and true, the closing one true and the line end's false, so both go left to right.
    bool before = i > 0 ? cs[i - 1].context : para;
    bool after = j < n ? cs[j].context : para;
    bool dir = before == after ? before : para;
    for (int k = i; k < j; ++k) {
      Char& c = cs[k];
      // The stretch is resolved from front to back, so the character before is already final, even
      // when it is punctuation. A mark that opens the line has none and is handled like
      // punctuation.
      if (c.cls == Char::Mark && k > 0) {
        c.rtl = cs[k - 1].rtl;
        c.font = cs[k - 1].font;
        continue;
      }
      c.rtl = dir;
      // The previous font is preferred only if the direction matches, since a change of direction
      // cuts the run anyway.
      int prev = k > 0 && cs[k - 1].rtl == dir ? cs[k - 1].font : -1;
      int next = j < n ? cs[j].font : -1;
      if (provides(prev, c.cp)) c.font = prev;
      else if (provides(next, c.cp)) c.font = next;
      else if (int f = firstWith(c.cp); f >= 0) c.font = f;
      else c.font = prev >= 0 ? prev : next >= 0 ? next : 0;
    }
    i = j;
  }
  // Embedding levels: 0 left to right and 1 right to left in a left-to-right line; 1
  // and 2 in a right-to-left one; digits amid right-to-left text one level above it.
  auto level = [&](const Char& c) {
    if (c.rtl) return 1;
    if (para) return 2;
    return c.cls == Char::Digit && c.context ? 2 : 0;
  };
  for (const auto& c : cs) {
    int lv = level(c);
    // Comparing levels also compares directions, as level 1 is right to left and levels 0 and 2
    // are left to right.
    if (!runs.empty() && runs.back().font == c.font && runs.back().level == lv) {
      runs.back().end = c.end;
      continue;
    }
    runs.push_back({c.font, c.begin, c.end, c.rtl, lv});
  }
  // Visual order: from the highest level down to the lowest odd one, every stretch of
  // runs at that level or above is reversed.
  int maxLevel = 0, minOdd = 3;
  for (const auto& r : runs) {
    maxLevel = std::max(maxLevel, r.level);
    if (r.level % 2 == 1) minOdd = std::min(minOdd, r.level);
  }
  if (minOdd == 3) minOdd = maxLevel > 0 ? 1 : 3;
  // Levels 0, 1, 2a, 2b become 0, 1, 2b, 2a in the pass for level 2 and 0, 2a, 2b, 1 in the pass
  // for level 1: the digits end up left of the Hebrew or Arabic they follow, still in their own
  // order.
  for (int lv = maxLevel; lv >= minOdd && lv >= 1; --lv) {
    for (size_t a = 0; a < runs.size();) {
      if (runs[a].level < lv) { ++a; continue; }
      size_t b = a;
      while (b < runs.size() && runs[b].level >= lv) ++b;
      std::reverse(runs.begin() + static_cast<long>(a), runs.begin() + static_cast<long>(b));
      a = b;
    }
  }
}

void TtfText::Prepare(TTF_Font* f, std::string_view text, bool rtl) {
  // Opened fonts are shared between runs and keep the settings of the last one, so this must be
  // called before each measuring or rendering. The first character that is not neutral sets the
  // script for the whole run.
  TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  const char* script = "Latn";
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = Next(text, i);
    if (!IsNeutral(cp)) { script = ScriptOf(cp); break; }
  }
  TTF_SetFontScriptName(f, script);
}

// Adds up one advance per character from the first font that has it, without shaping or
// reordering, so the sum can differ from LineWidth. Characters no font has add nothing.
float TtfText::SumAdvances(std::string_view s, const TextStyle& style) {
  if (!ok_) return 0;
  int chainSize = static_cast<int>(Chain(style).size());
  float sum = 0;
  size_t i = 0;
  while (i < s.size()) {
    uint32_t cp = Next(s, i);
    if (cp == '\n' || cp == '\r') continue;
    for (int k = 0; k < chainSize; ++k) {
      TTF_Font* f = Font(k, style);
      if (f && TTF_GlyphIsProvided32(f, cp)) {
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) sum += static_cast<float>(adv);
        break;
      }
    }
  }
  return sum;
}

// Returns false only when the library did not start; an empty line gives true and no runs.
bool TtfText::ShapeLine(std::string_view s, const TextStyle& style, std::vector<TextRun>& out) {
  out.clear();
  if (!ok_) return false;
  bool rtlPara = false;
  Split(s, style, runs_, rtlPara);
  const auto& chain = Chain(style);
  for (const Run& r : runs_) {
    TTF_Font* f = Font(r.font, style);
    if (!f) continue;
    TextRun tr;
    tr.text = std::string(s.substr(r.begin, r.end - r.begin));
    tr.fontFile = chain[r.font].file;
    tr.rightToLeft = r.rtl;
    Prepare(f, tr.text, r.rtl);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, tr.text.c_str(), &w, &h) == 0) tr.width = static_cast<float>(w);
    size_t i = 0;
    while (i < tr.text.size()) {
      uint32_t cp = Next(tr.text, i);
      // Counts the characters the font has, not the shaped glyphs, so the letters of a ligature
      // count one by one.
      if (TTF_GlyphIsProvided32(f, cp)) tr.glyphCount++;
    }
    out.push_back(std::move(tr));
  }
  return true;
}

float TtfText::LineWidth(std::string_view s, const TextStyle& style) {
  if (!ok_ || s.empty()) return 0;
  bool rtlPara = false;
  Split(s, style, runs_, rtlPara);
  float total = 0;
  for (const Run& r : runs_) {
    TTF_Font* f = Font(r.font, style);
    if (!f) continue;
    // The run is a slice of s with no terminating zero, which SDL_ttf needs, hence the copy;
    // reusing scratch_ saves allocations.
    scratch_.assign(s.substr(r.begin, r.end - r.begin));
    Prepare(f, scratch_, r.rtl);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) == 0) total += static_cast<float>(w);
  }
  return total;
}

float TtfText::LineHeight(const TextStyle& style) {
  // The first font of the chain sets the height whatever characters the line holds, so lines of
  // one style are spaced evenly.
  TTF_Font* f = ok_ ? Font(0, style) : nullptr;
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

float TtfText::Ascent(const TextStyle& style) {
  TTF_Font* f = ok_ ? Font(0, style) : nullptr;
  return f ? static_cast<float>(TTF_FontAscent(f)) : 0.0f;
}

// (x, y) is the top left corner of the line. Pixels outside the target are skipped, so either may
// be negative; the result is true only if some pixel was blended.
bool TtfText::DrawLine(std::string_view s, const TextStyle& style, Color color, Image& target, int x, int y) {
  if (!ok_ || s.empty() || target.empty()) return false;
  bool rtlPara = false;
  Split(s, style, runs_, rtlPara);
  TTF_Font* primary = Font(0, style);
  // Runs share the baseline of the first font. With y = 10 and an ascent of 20 it lies at 30, and
  // a fallback font with an ascent of 24 starts at row 6.
  int baseline = y + (primary ? TTF_FontAscent(primary) : 0);
  int penX = x;
  bool any = false;
  for (const Run& r : runs_) {
    TTF_Font* f = Font(r.font, style);
    if (!f) continue;
    scratch_.assign(s.substr(r.begin, r.end - r.begin));
    Prepare(f, scratch_, r.rtl);
    // Rendered in white because only the alpha is used, as coverage; the colour comes in when
    // blending.
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) continue;
    // RGBA32 fixes the byte order on any platform, so alpha is at offset 3 below.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    if (!conv) continue;
    int top = baseline - TTF_FontAscent(f);
    for (int yy = 0; yy < conv->h; ++yy) {
      int ty = top + yy;
      if (ty < 0 || ty >= target.height) continue;
      const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(yy) * conv->pitch;
      for (int xx = 0; xx < conv->w; ++xx) {
        int tx = penX + xx;
        if (tx < 0 || tx >= target.width) continue;
        float a = row[xx * 4 + 3] / 255.0f * color.a;
        if (a <= 0) continue;
        uint8_t* d = target.at(tx, ty);
        float da = d[3] / 255.0f;
        // Source-over blending in straight alpha, hence the division by oa in mix. At a = 0.5 over
        // an empty pixel oa is 0.5 and the text colour is kept in full; over an opaque one oa is 1
        // and the two colours are averaged.
        float oa = a + da * (1 - a);
        auto mix = [&](float src, uint8_t dst) {
          float v = (src * a + dst / 255.0f * da * (1 - a)) / (oa > 0 ? oa : 1);
          return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        d[0] = mix(color.r, d[0]);
        d[1] = mix(color.g, d[1]);
        d[2] = mix(color.b, d[2]);
        d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        any = true;
      }
    }
    int w = 0, h = 0;
    // The pen moves by the same measure LineWidth adds up, with the bitmap's width as a substitute
    // if measuring fails.
    penX += TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) == 0 ? w : conv->w;
    SDL_FreeSurface(conv);
  }
  return any;
}

}  // namespace eng::backend
