#pragma once
// Frame timing: the millisecond clock the frame step paces by, the frame
// limiter of DirectDraw, the pacing check of the Direct3D present, the
// frames-per-second counter, the work-time probe and a shared every-n-th
// counter. All times are clock milliseconds (unsigned 32 bits) compared by
// their difference, so that the clock's wrap after 49.7 days never stalls
// a pacer. The routines keep one static state for the whole run and serve
// one thread at a time (the game thread, or a pause or ranking loop while
// the game thread waits for it).
//
// The clock, Sleep and the present sit behind FrameHost, so that a test
// runs the real step on a clock of its own that its Sleep advances and sees
// each finished frame. (Lost surfaces come from the DirectDraw stand-in,
// keys from the input source and the window thread's requests from the
// message queues, each of which a test can drive already.)

#include <cstdint>
#include <functional>

#include "draw/dd_surface_data.h"
#include "platform/win_types.h"

struct FrameHostServices {
  // The millisecond clock. Unset: timeGetTime.
  std::function<DWORD()> clock;
  // Sleep(ms). Unset: this thread sleeps.
  std::function<void(DWORD)> sleep;
  // Shows the finished frame in place of the drawing library's present.
  // Unset: the present of the back end in use.
  std::function<void()> present;
};
extern FrameHostServices FrameHost;

DWORD FrameClock();
void FrameSleep(DWORD milliseconds);

// Makes the frame step's pacing check and sleep the drawing library's host
// services (DDHost), for the Direct3D present. Start-up calls it once.
void InstallFramePacing();

// The DirectDraw frame limiter: true when the frame may start (and then
// the next one is due 1000 / fps ms later, 16 for 60); fps 0 always.
bool LimitFrame(int32_t fps);
// Milliseconds until LimitFrame(fps) lets the next frame start; 0 when it
// would now.
DWORD LimitFrameDueIn(int32_t fps);
// Sleeps until LimitFrame(fps) lets the frame start: one sleep of the time
// left, not a wake-up every millisecond.
void WaitFrameLimit(int32_t fps);
// With `update`, counts this frame and, when a second has passed since the
// counting second began, closes it (the closing frame counts in neither
// second) and returns its count; otherwise, and without `update`, returns
// the count of the last full second.
int32_t CountFps(int32_t update);
// The Direct3D pacing check: true when frame `index` of the current pacing
// second is due (its start + 1000.0 / fps x index); each true moves to the
// next frame, the fps-th starting a new second. Always true without a
// Direct3D context or with fps 0. With `showStats` and a sheet of 8 x 16
// character cells it samples the averages and prints them on BackBuffer.
bool CheckFramePace(int32_t fps, int32_t showStats, DDSURFACEDATA* lpFontSheet);
// Milliseconds until CheckFramePace(fps) lets the next frame through; 0
// when it would now.
DWORD FramePaceDueIn(int32_t fps);
void StartTimeProbe();
// With `measure`, the ms since StartTimeProbe (kept); without, the last one.
int32_t StopTimeProbe(int32_t measure);
// One shared counter: mode 0 resets it (0); mode 2 tells whether it is at
// 0; any other mode counts and is 1 on every n-th call (n unsigned).
int32_t CountEveryN(int32_t mode, int32_t n);

// Puts a frame's work time into the 16-frame ring of the frame-rate display
// and returns the ring's average: the sum shifted right by 4 when the ring
// fills, else the last such average (0 until it first fills).
int32_t AverageWorkTime(int32_t workTime);

// Frame steps since start.
int32_t& FrameCounter();

// The whole timing state as at program start (tests).
void ResetFrameTiming();
