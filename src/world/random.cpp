/*
 * Steps a per-thread linear congruential state and derives range draws from it.
 */
#include "world/random.h"

#include <utility>

namespace {

thread_local uint32_t RandomState = 1;

}  // namespace

void GameSrand(uint32_t seed) { RandomState = seed; }

uint32_t GameRandState() { return RandomState; }

int32_t GameRand() {
  // Unsigned, so the product wraps modulo 2^32 instead of overflowing.
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int32_t>((RandomState >> 16) & 0x7FFF);
}

int32_t RandRange(int32_t a, int32_t b) {
  if (b < a) std::swap(a, b);
  // The width reaches 2^32 for the whole int32 range: 64 bits.
  const int64_t width = int64_t{b} - a + 1;
  // From state 1 the draw is 41: bounds 5 and 3 give 3 + 41 % 3 = 5.
  return static_cast<int32_t>(a + GameRand() % width);
}
