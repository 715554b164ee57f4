#pragma once
// How the program was started and what state it runs in, set by process
// entry and start-up on the window thread and read by every layer.

#include <cstdint>

#include "platform/messages.h"

// 1 when the editor started the program for test play.
extern int32_t bFromEditor;
// Set while the game window is the active application; the game thread steps
// frames only then, and waits for it (or its quit) meanwhile. Set by the
// window thread, read by the game thread.
extern MessageWaitFlag bAppActive;
// 1 from just before the game thread starts.
extern uint8_t bGameStarted;
// 1 when the game runs in a window rather than full screen.
extern int32_t bWindowed;
// 1 when DirectDraw frames are paced by the clock instead of the vertical blank.
extern int32_t bTimerPacing;
// 1 while a stage named at start-up is being test-played.
extern int32_t bTestPlay;
