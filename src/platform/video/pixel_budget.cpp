/*
 * Keeps one atomic total that threads charge and return without a mutex.
 */
#include "platform/video/pixel_budget.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/system_info.h"

namespace {
std::atomic<uint64_t> held{0};
}  // namespace

uint64_t PixelMemoryLimit() {
  static const uint64_t limit = std::min(kPixelMemoryCeiling, MemoryAvailableToProcess());
  return limit;
}

uint64_t PixelMemoryHeld() { return held.load(); }

void ChargePixelMemory(uint64_t bytes) {
  const uint64_t limit = PixelMemoryLimit();
  uint64_t now = held.load();
  do {
    // Subtracting from the limit cannot overflow as now + bytes could; a failed exchange reloads
    // now, so the test repeats.
    if (bytes > limit - std::min(now, limit)) throw std::bad_alloc();
  } while (!held.compare_exchange_weak(now, now + bytes));
}

// Return only what was charged: the unsigned total would wrap below 0.
void ReturnPixelMemory(uint64_t bytes) noexcept { held.fetch_sub(bytes); }
