// The curator's compressed answers: bytes -> gzip stream -> init and scenario decoders.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/platform/gzip.h"
#include "fuzz_setup.h"
#include "sdk/net/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  auto inflated = eng::Gzip::Inflate(std::span<const uint8_t>(data, size), 1 << 20);
  if (!inflated) return 0;
  const std::string text(reinterpret_cast<const char*>(inflated->data()), inflated->size());
  sdk::TQurator_Init::Parse(text);
  sdk::TQurator_Scenario::ParseScenario(sdk::EAdUnitType::E::_BANNER, text, false);
  return 0;
}
