// ah_render_creatives: draws the studio's cross-promotion creatives (SVG sources in
// tools/devserver/creatives/) at their own size with the engine's rasteriser and writes
// them as PNG, the only kind of picture the SDK takes from a server. The PNGs are
// checked in beside their sources and built into the development server.
//   ah_render_creatives IN.svg OUT.png [IN.svg OUT.png ...]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/headless/soft_device.h"
#include "engine/render/texture.h"

namespace {

bool Render(const std::string& in, const std::string& out) {
  std::ifstream f(in, std::ios::binary);
  const std::vector<uint8_t> svg{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  int w = 0, h = 0;
  if (svg.empty() || !eng::Texture::ParseSvgSize(svg, w, h) || w <= 0 || h <= 0 || w > 2048 || h > 2048) {
    std::fprintf(stderr, "%s: not an SVG of a size within 2048x2048\n", in.c_str());
    return false;
  }
  eng::backend::SoftRenderDevice device(w, h);
  int tw = 0, th = 0;
  const eng::TextureId id = device.ok() ? device.RasteriseSvg(svg, w, h, &tw, &th) : 0;
  if (!id || tw != w || th != h) {
    std::fprintf(stderr, "%s: rasterising failed\n", in.c_str());
    return false;
  }
  // The picture drawn once over a transparent frame of its own size.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const eng::DrawVertex quad[4] = {{{0, 0}, {0, 1}}, {{fw, 0}, {1, 1}}, {{fw, fh}, {1, 0}}, {{0, fh}, {0, 0}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  device.BeginFrame(eng::Color{0, 0, 0, 0});
  device.DrawTriangles(id, quad, 4, indices, 6, eng::BlendMode::Alpha);
  eng::Image image;
  if (!device.ReadPixels(image) || !device.SavePng(image, out)) {
    std::fprintf(stderr, "%s: cannot write the picture\n", out.c_str());
    return false;
  }
  std::printf("%s -> %s (%dx%d)\n", in.c_str(), out.c_str(), w, h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: ah_render_creatives IN.svg OUT.png [IN.svg OUT.png ...]\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i + 1 < argc; i += 2) ok = Render(argv[i], argv[i + 1]) && ok;
  return ok ? 0 : 1;
}
