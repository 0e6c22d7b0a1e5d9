// Every answer decoder of the request catalogue, chosen by the first byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_setup.h"
#include "sdk/net/answers.h"

// Drops the first byte and hands the rest as text to one of six parser calls, picked by that byte
// modulo 6. Results are ignored, so only a crash or sanitizer report fails a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0: sdk::TQurator_Init::Parse(text); break;
    case 1: sdk::TQurator_Reward::Parse(text); break;
    case 2: sdk::TRate::Parse(text, {}); break;
    case 3: sdk::TEvents::Parse(text); break;
    case 4: sdk::TQurator_Scenario::ParseScenario(sdk::EAdUnitType::E::_SELECT, text, false); break;
    // Bytes that land here are all odd, so the value is -2, 0, 2 or 4: byte 17 gives 17 % 8 - 3 =
    // -2.
    case 5: sdk::TQurator_Scenario::ParseScenario(sdk::EAdUnitType::GetName(data[0] % 8 - 3), text, true); break;
  }
  return 0;
}
