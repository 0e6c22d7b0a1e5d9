/*
 * Turns one shared 128-bit state into random integers and floats. Seeding fills the state and each
 * draw advances it one step, so the order of calls decides the values callers receive. Until it is
 * seeded, a fixed starting state is used.
 */
#include "engine/core/random.h"

namespace eng {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and identical everywhere.
uint32_t g_s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  g_s[0] = static_cast<uint32_t>(a);
  g_s[1] = static_cast<uint32_t>(a >> 32);
  g_s[2] = static_cast<uint32_t>(b);
  g_s[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever, because the step only shifts, rotates and xors it.
  if ((g_s[0] | g_s[1] | g_s[2] | g_s[3]) == 0) g_s[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(g_s[1] * 5, 7) * 9;
  uint32_t t = g_s[1] << 9;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 11);
  return result;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  uint32_t bits = NextU32() >> 8;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

int Random::Range(int lo, int hi) {
  // An empty range uses up no draw.
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int. Range(3, 7) has span 4, so a draw of 10 gives
  // 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(NextU32() % span));
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace eng
