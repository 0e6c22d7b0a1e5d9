#pragma once
// Text with SDL_ttf (HarfBuzz shaping) and the Noto fallback chain.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/text.h"

namespace eng::backend {

class TtfText final : public TextRasteriser {
 public:
  TtfText();
  ~TtfText() override;
  bool ok() const { return ok_; }

  float SumAdvances(std::string_view utf8, const TextStyle& style) override;
  float LineWidth(std::string_view utf8, const TextStyle& style) override;
  float LineHeight(const TextStyle& style) override;
  float Ascent(const TextStyle& style) override;
  bool ShapeLine(std::string_view utf8, const TextStyle& style, std::vector<TextRun>& out) override;
  bool DrawLine(std::string_view utf8, const TextStyle& style, Color color, Image& target, int x, int y) override;
  std::string ResolveFont(std::string_view family) override;

 private:
  struct Face { std::string file; long index = 0; };
  struct Run { int font; size_t begin, end; bool rtl; int level; };
  struct Char {
    enum Class : uint8_t { Left, Right, Digit, Neutral, Mark } cls = Left;
    uint32_t cp = 0;
    size_t begin = 0, end = 0;
    int font = 0;
    bool rtl = false;      // laid out right to left
    bool context = false;  // the direction it gives neighbouring punctuation
  };
  TTF_Font* Font(int chainIndex, const TextStyle& style);
  // The chain for a style: the label's font first, then the fallbacks.
  const std::vector<Face>& Chain(const TextStyle& style);
  void Split(std::string_view utf8, const TextStyle& style, std::vector<Run>& runs, bool& rtlParagraph);
  void Prepare(TTF_Font* f, std::string_view text, bool rtl);
  std::string FindFile(std::string_view fileName);

  bool ok_ = false;
  std::map<std::string, std::string, std::less<>> files_;  // file name -> path
  bool scanned_ = false;
  std::vector<Face> fallback_;
  std::map<std::string, std::vector<Face>, std::less<>> chains_;
  std::vector<Face> faces_;  // every face used, indexed by Font()'s key
  std::map<std::tuple<std::string, long, int, int>, TTF_Font*> fonts_;
  std::vector<Run> runs_;
  std::vector<Char> chars_;
  std::string scratch_;
};

}  // namespace eng::backend
