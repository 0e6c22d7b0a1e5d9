#pragma once
// Text labels and the font service behind them.
//
// Sizes: a label's font is rasterised at `fontSize` pixels; one font pixel is
// characterSize x 0.1 world units (before the transform's scale). So the width of a
// line in world units is   sum of advances (pixels) x characterSize x 0.1 x |scale x|.
//
// Fonts: a label names a font family ("NotoSans", or a font file name); characters
// the font lacks come from the fallback chain Noto Sans -> Noto Sans Arabic ->
// Noto Sans Hebrew -> Noto Sans Thai -> Noto Sans Devanagari -> Noto Sans CJK (found by file name under
// /usr/share/fonts, or the directory in env AH_FONTS). Runs are shaped per script
// and direction; right-to-left runs (Arabic, Hebrew) are shaped right to left and a
// line whose first strong character is right-to-left lays out its runs right to left.
//
// Rich text (richText true): <b>..</b>, <i>..</i>, <color=#rrggbb[aa]>..</color>,
// <size=N>..</size> (N in font pixels). Unknown tags are shown as text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/device.h"
#include "engine/render/draw_list.h"

namespace eng {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextStyle {
  std::string font;   // family or file name; empty: the default chain
  int pixelSize = 32;
  FontStyle style = FontStyle::Normal;
};

// One shaped run of a line, in visual order.
struct TextRun {
  std::string text;       // the run's characters (logical order)
  std::string fontFile;   // the font that drew it
  bool rightToLeft = false;
  int glyphCount = 0;     // glyphs the shaper produced
  float width = 0;        // pixels
};

// Implemented by the backend (SDL_ttf with HarfBuzz). Null when no backend is set:
// labels then measure 0 and draw nothing.
class TextRasteriser {
 public:
  static TextRasteriser* Get();
  static void Set(TextRasteriser* r);
  virtual ~TextRasteriser() = default;

  // Sum of the characters' advances in pixels (no kerning or shaping); characters no
  // font of the chain has count 0.
  virtual float SumAdvances(std::string_view utf8, const TextStyle& style) = 0;
  // Shaped width of one line in pixels.
  virtual float LineWidth(std::string_view utf8, const TextStyle& style) = 0;
  // Distance between baselines, ascent and descent (positive), in pixels.
  virtual float LineHeight(const TextStyle& style) = 0;
  virtual float Ascent(const TextStyle& style) = 0;
  // Splits a line into font/direction runs in visual order and shapes each.
  virtual bool ShapeLine(std::string_view utf8, const TextStyle& style, std::vector<TextRun>& out) = 0;
  // Draws one line into `target` (white glyphs tinted by `color`, alpha blended) with
  // its left edge at x and its top at y (image pixels, top-left origin).
  virtual bool DrawLine(std::string_view utf8, const TextStyle& style, Color color, Image& target, int x, int y) = 0;
  // The font file a family name resolves to ("" when none is found).
  virtual std::string ResolveFont(std::string_view family) = 0;
};

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextLabel : public Component, public Drawable {
  ENG_COMPONENT(TextLabel)
 public:
  TextLabel() = default;
  TextLabel(const TextLabel& o);

  std::string text;
  std::string font;             // empty: the default chain
  int fontSize = 32;            // font pixels
  FontStyle fontStyle = FontStyle::Normal;
  float characterSize = 1;      // world units per font pixel x 10
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::White();
  bool richText = true;
  float wrapWidth = 0;          // local world units; 0: no wrapping
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // ---- measuring (world units unless stated)
  // The text's advance sum (as one line, or the widest of its lines when byLines)
  // x characterSize x 0.1 x |world scale x|. Rich-text tags do not count.
  float TextWidth(bool byLines = false) const;
  // The same for the widest word (the text split at spaces).
  float WidestWordWidth() const;
  // Height of the laid-out block (wrapping and rich text applied), before the scale.
  float PreferredHeight() const;
  float PreferredWidth() const;  // widest laid-out line, before the scale
  // One line's height before the scale.
  float LineHeight() const;
  int lineCount() const;
  // Advance sum of a text in pixels for a font, size and style (0 without a backend).
  static float MeasureAdvances(std::string_view text, const std::string& font, int fontSize, FontStyle style);

  // Drawable
  Component* drawableComponent() override { return this; }
  const std::string& drawableSortingLayer() const override { return sortingLayerName; }
  int drawableSortingOrder() const override { return sortingOrder; }
  bool drawableVisible() const override { return !text.empty() && color.a > 0; }
  void Draw(DrawContext& ctx) override;

  // Laid-out lines (after wrapping), each a list of styled segments.
  struct Segment { std::string text; Color color; int pixelSize; FontStyle style; float width; };
  struct Line { std::vector<Segment> segments; float width = 0; float height = 0; };
  const std::vector<Line>& Layout() const;

 private:
  struct Cache;
  // Copies of a label start without its cache.
  struct CacheHolder {
    std::shared_ptr<Cache> p;
    CacheHolder() = default;
    CacheHolder(const CacheHolder&) {}
    CacheHolder& operator=(const CacheHolder&) { p.reset(); return *this; }
  };
  Cache& cache() const;
  mutable CacheHolder cache_;
};

template <> struct EnumNames<TextAnchor> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, TextAnchor>> names();
};
template <> struct EnumNames<TextAlignment> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, TextAlignment>> names();
};
template <> struct EnumNames<FontStyle> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, FontStyle>> names();
};

}  // namespace eng
