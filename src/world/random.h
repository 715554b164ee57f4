#pragma once
// The game's random numbers. Replays reproduce every random choice of the
// world from the seed recorded with them, so the generator is the game's
// own and never the C library's: each thread keeps a 32-bit state s,
// advanced as s = s x 214013 + 2531011 (mod 2^32), and a draw yields
// (s >> 16) & 0x7FFF, 0 to 32767. A thread's state starts at 1.

#include <cstdint>

// Sets this thread's state; stage start seeds it with the replay's seed.
void GameSrand(uint32_t seed);
// This thread's state, left as it is.
uint32_t GameRandState();
// The next number of this thread's sequence, 0 to 32767.
int32_t GameRand();
// A number from min(a, b) to max(a, b), both included: the smaller bound
// plus one draw taken modulo the width of the range.
int32_t RandRange(int32_t a, int32_t b);
