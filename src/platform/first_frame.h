#pragma once
// The moment the game window first shows a frame. Work that the first
// frame does not need and that would compete with it for the processor and
// for fresh memory (loading a soundfont: hundreds of milliseconds and
// thousands of page faults) waits for that moment, so that the game appears
// as soon as it can; the wait is bounded, and nothing waits where no window
// is expected to show a frame.

#include <cstdint>

// A window that will show frames was made: waits wait for its first.
void ExpectFirstFrame();
// The window showed its first frame, or went without showing one: waits
// end, and later ones do not wait.
void EndFirstFrameWait();
// Returns once the first frame was shown, no frame is expected, or
// `limitMs` milliseconds have passed (after which no later wait waits
// either).
void WaitForFirstFrame(uint32_t limitMs);
