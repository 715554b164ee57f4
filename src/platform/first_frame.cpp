/*
 * Lets threads sleep on a condition variable until the first frame is shown, with two
 * mutex-guarded flags deciding whether a wait sleeps at all.
 */
#include "platform/first_frame.h"

#include <condition_variable>
#include <mutex>

namespace {

struct cFirstFrame {
  std::mutex mutex;
  std::condition_variable ended;
  bool expected = false;
  bool shown = false;
};

// Never destroyed: a loader thread may still ask while the process exits.
cFirstFrame& FirstFrame() {
  static auto* const state = new cFirstFrame;
  return *state;
}

}  // namespace

void ExpectFirstFrame() {
  cFirstFrame& state = FirstFrame();
  const std::lock_guard lock(state.mutex);
  state.expected = true;
  state.shown = false;
}

void EndFirstFrameWait() {
  cFirstFrame& state = FirstFrame();
  {
    const std::lock_guard lock(state.mutex);
    if (state.shown) return;
    state.shown = true;
  }
  state.ended.notify_all();
}

void WaitForFirstFrame(uint32_t limitMs) {
  cFirstFrame& state = FirstFrame();
  std::unique_lock lock(state.mutex);
  // The predicate is tested before sleeping, so an end that came earlier is not missed; after a
  // timeout, shown stays set until ExpectFirstFrame clears it.
  if (!state.ended.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return !state.expected || state.shown; }))
    state.shown = true;
}
