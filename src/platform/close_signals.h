#pragma once
// The terminate and interrupt signals (SIGTERM, SIGINT: a user's Ctrl+C, or
// a second copy of the game ending this one) close the program in order,
// as the window's close command does. The handler only notes the signal;
// the window thread's message pump takes the note and posts WM_CLOSE to
// the game window (platform/game_window.h). A message box shown meanwhile
// through a helper process is ended first (platform/box_helper.h).

// Installs the handlers; until then the signals end the process at once.
void CatchCloseSignals();
// Puts the default handling back and forgets a note not yet taken.
void ReleaseCloseSignals();
// True once for every note: a signal arrived since the last call.
bool TakeCloseSignal();
