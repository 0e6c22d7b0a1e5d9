// A picture's own size comes from outside (the network, a broken install): every side is
// checked before it is converted, so no size overflows or turns negative.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

bool Size(const std::string& root, int& w, int& h) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + "><rect width=\"1\" height=\"1\"/></svg>";
  return eng::Texture::ParseSvgSize({reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, w, h);
}

TEST(SvgSizeBounds, SidesAreBoundedBeforeAnyConversion) {
  struct Case {
    const char* root;
    bool ok;
    int w, h;
  };
  const std::vector<Case> cases = {
      {"width=\"64\" height=\"32\"", true, 64, 32},
      {"viewBox=\"0 0 63.5 20.2\"", true, 64, 21},
      {"width=\"16384\" height=\"16384\"", true, 16384, 16384},
      {"viewBox=\"0 0 1e10 64\"", false, 0, 0},
      {"viewBox=\"0 0 64 1e38\"", false, 0, 0},
      {"width=\"1e10\" height=\"64\"", false, 0, 0},
      {"width=\"3e9\" height=\"3e9\"", false, 0, 0},
      {"width=\"16385\" height=\"8\"", false, 0, 0},
      {"width=\"-5\" height=\"8\"", false, 0, 0},
      {"viewBox=\"0 0 -64 64\"", false, 0, 0},
      {"viewBox=\"0 0 nan 64\"", false, 0, 0},
      {"viewBox=\"0 0 inf inf\"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    int w = -1, h = -1;
    EXPECT_EQ(Size(c.root, w, h), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
