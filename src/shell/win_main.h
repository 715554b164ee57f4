#pragma once
// The process entry and the game thread. The window thread (the process's
// first thread) owns the game window, runs start-up, then the message loop
// that serves the window and the requests of the other threads; the game
// thread steps frames while the game is the active application.

#include "platform/win_types.h"

class cInstanceLock;

// The process entry: `lpCmdLine` is the command line (Shift-JIS), and a
// `nCmdShow` of SW_SHOW says the editor started the program. Returns the
// exit code of the WM_QUIT that ended the message loop, 0 when the player
// kept a copy that was already running, and 1 when the start failed (the
// reason is in a box, and so on standard error).
int WinMain(const char* lpCmdLine, int nCmdShow);

// The game thread's routine: takes its messages (only WM_QUIT counts, which
// ends it) and, while the application is active, steps one frame a turn. A
// frame that fails asks the main window to close and ends the thread.
unsigned GameLoop(void* param);

// One frame of the game (the scene manager's step): 0 when the game cannot
// go on. Set before the game thread starts.
extern int (*FrameStep)();

// The window thread's message loop: runs until WM_QUIT and returns its exit
// code. An index into an empty guarded vector met on this thread is
// reported and closes the window, as on the other threads.
int RunMessageLoop();

// Only one copy runs: when another holds `lock`, asks whether to end it.
// True when this copy goes on (with the lock, or without when the other
// could not be found); false when the player says no or the other copy
// cannot be ended.
bool CheckSingleInstance(cInstanceLock& lock);

// Stop and restart the game, pause, ranking and loader threads at their
// next message check, around the window thread's modal dialogs.
void SuspendAllThreads();
void ResumeAllThreads();
