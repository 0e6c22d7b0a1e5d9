#pragma once
// The one seeded random source of the process. Same seed, same sequence, on every platform.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [0, 1], both ends included.
  static float value();
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  static uint32_t NextU32();
};

}  // namespace eng
