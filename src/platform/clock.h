#pragma once
// Time in the manner of the Windows multimedia timer: a millisecond clock
// and a millisecond sleep, both on the monotonic clock, so that frame pacing
// never jumps when the wall clock is set.

#include "platform/win_types.h"

// Milliseconds since an arbitrary start; wraps around after about 49.7 days,
// so callers compare times by unsigned difference.
DWORD timeGetTime();

// Blocks the calling thread for `milliseconds`; 0 gives the processor to
// another ready thread and returns.
void Sleep(DWORD milliseconds);
