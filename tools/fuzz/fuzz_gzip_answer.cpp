// The curator's compressed answers: bytes -> gzip stream -> init and scenario decoders.
// Half the inputs (an odd first byte) are wrapped into a valid gzip stream first, so the
// decoders behind the checksum are reached; the other half go to the inflater as they are.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/gzip.h"
#include "fuzz_setup.h"
#include "sdk/net/answers.h"

namespace {
std::vector<uint8_t> Wrap(const uint8_t* data, size_t size) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + 32);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(rc == Z_STREAM_END ? z.total_out : 0);
  deflateEnd(&z);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  if (size == 0) return 0;
  std::vector<uint8_t> wrapped;
  std::span<const uint8_t> stream(data + 1, size - 1);
  if (data[0] & 1) {
    wrapped = Wrap(data + 1, size - 1);
    stream = wrapped;
  }
  auto inflated = eng::Gzip::Inflate(stream, 1 << 20);
  if (!inflated) {
    if (data[0] & 1) __builtin_trap();  // a stream we made ourselves always inflates
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(inflated->data()), inflated->size());
  sdk::TQurator_Init::Parse(text);
  sdk::TQurator_Scenario::ParseScenario(sdk::EAdUnitType::E::_BANNER, text, false);
  sdk::TQurator_Reward::Parse(text);
  return 0;
}
