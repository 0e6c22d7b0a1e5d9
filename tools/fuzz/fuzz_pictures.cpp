// Pictures from outside: the format and size check for network pictures (PNG, JPEG), the
// PNG size read of the textures and the SVG size parser. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/picture_check.h"
#include "engine/render/texture.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      eng::picture::Info info;
      std::string why;
      if (eng::picture::Check(bytes, info, why)) {
        if (info.width < 1 || info.width > 2048 || info.height < 1 || info.height > 2048) std::abort();
      }
      break;
    }
    case 1: {
      int w = -1, h = -1;
      if (eng::Texture::ParseSvgSize(bytes, w, h) && (w < 1 || h < 1 || w > 16384 || h > 16384)) std::abort();
      break;
    }
    default: {
      // No render device: PNG sizes are read, everything else becomes a placeholder.
      auto t = eng::Texture::FromBytes(bytes, "fuzz");
      if (!t || t->width() < 0 || t->height() < 0) std::abort();
      break;
    }
  }
  return 0;
}
