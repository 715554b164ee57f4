/*
 * Counts each object's references and, across all threads, the objects constructed but not yet
 * destroyed.
 */
#include "platform/video/soft_object.h"

#include <atomic>

namespace {
std::atomic<int> liveObjects{0};
}

cSoftObject::cSoftObject() { liveObjects.fetch_add(1, std::memory_order_relaxed); }

cSoftObject::~cSoftObject() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }

ULONG cSoftObject::Release() {
  const ULONG left = --refs_;
  // The local copy outlives refs_, which the delete destroys.
  if (left == 0) delete this;
  return left;
}

int LiveSoftVideoObjects() { return liveObjects.load(std::memory_order_relaxed); }
