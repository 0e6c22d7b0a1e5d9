// Pictures whose size only rasterising can tell: bounded before they are drawn at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/render/texture.h"

namespace {

using namespace eng;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SvgOwnSize, OversizedOrSizelessPicturesBecomePlaceholdersAndSmallOnesKeepTheirSize) {
  auto video = backend::CreateHeadlessVideo(64, 64);
  ASSERT_NE(video, nullptr);
  const std::string shape = "<path d=\"M0 0L10 0L10 10z\" fill=\"#f00\"/></svg>";
  struct Case {
    const char* name;
    std::string svg;
    bool missing;
    int w, h;
  } cases[] = {
      // Ordinary sizes stay as declared.
      {"points", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48pt\" height=\"24pt\">" + shape, false, 48, 24},
      {"view box beside percentages",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\" viewBox=\"0 0 40 20\">" + shape, false,
       40, 20},
      // Claims far beyond any screen: never drawn at that size.
      {"billion pixels", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e9\" height=\"1e9\">" + shape, true, 0, 0},
      {"huge view box", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1e9 1e9\">" + shape, true, 0, 0},
      {"billion beside a small view box",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e9\" height=\"1e9\" viewBox=\"0 0 10 10\">" + shape, true, 0,
       0},
      // No size at all: the shapes' extent would decide, so it is refused.
      {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"1e9\" height=\"1e9\"/></svg>",
       true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Texture::FromBytes(Bytes(c.svg), c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->missing(), c.missing);
    if (!c.missing) {
      EXPECT_EQ(t->width(), c.w);
      EXPECT_EQ(t->height(), c.h);
    }
  }
}

}  // namespace
