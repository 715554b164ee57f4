#pragma once
// The game window: one SDL window, the display's side of a window handle of
// the messages layer (platform/messages.h). Only the window thread, which
// creates it, touches it.
//
// The display's events become messages to the window, taken by the message
// pump that OpenDisplay installs on its thread (SetThreadMessagePump). Between
// messages the thread sleeps on the display, and a message posted or sent to
// it from another thread wakes it with an event of its own:
//  - the window's close button posts WM_CLOSE, and so does a terminate or
//    interrupt signal (platform/close_signals.h);
//  - gaining and losing the keyboard focus post WM_ACTIVATEAPP 1 and 0; on
//    a display without a screen (SDL's dummy driver) the window counts as
//    active from the moment it is shown;
//  - moving posts WM_MOVE (client position), sizing, minimising, maximising
//    and restoring post WM_SIZE (SIZE_* and the client size);
//  - a key pressed posts WM_KEYDOWN with its virtual-key code;
//  - a click on the game window without the keyboard focus gives it the
//    focus, and so does, on an X server without a window manager, the
//    focus left to no window (platform/unowned_focus.h); while a dialog is
//    shown, the focus goes to the dialog.
// Every event is first offered to the video output (its wake-ups, lost
// render targets, uncovered window), then to the dialogs on the screen
// (platform/dialogs/dialog_display.h), then to the key and joystick state
// (platform/input/sdl_input.h). While a modal dialog runs, the game window
// takes no key presses or clicks.
//
// The window manager draws the frame around the client area, so here a
// window's outer rectangle is its client area and every frame metric is 0.

#include <string>

#include "platform/messages.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;  // the client area a maximized window can have
constexpr int SM_CYFULLSCREEN = 17;

constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

// Starts the display and installs its message pump on the calling thread
// (the window thread); false, with SDL's reason in `error`, when there is
// none. Dialogs and message boxes can be shown from then on.
bool OpenDisplay(const char** error);
void CloseDisplay();
// True on a display without a screen (SDL's dummy and offscreen drivers).
bool IsHeadlessDisplay();
// The display's driver ("x11", "wayland", "dummy"...); empty before the
// display is open.
std::string DisplayDriverName();

// Creates the game window, hidden, with its outer top-left at (x, y) and a
// client area of clientWidth x clientHeight, bound to a new window handle
// of `procedure` (which receives WM_CREATE at once). Its events reach the
// procedure through the calling thread's message pump, and finished frames
// are shown in it (the video output). Null when there is a game window
// already or the display refuses it.
HWND CreateGameWindow(WNDPROC procedure, int x, int y, int clientWidth, int clientHeight);
// Closes the SDL window and its video output and removes the pump. The
// window handle is destroyed by DestroyWindow, before or after.
void ReleaseGameWindow();
bool HasGameWindow();
// Makes the game window's renderer ahead of its first frame (window
// thread), so that the two are made at the same time; one part a call,
// false while parts remain.
bool PrepareGameWindowOutput();
// The game window's rectangle on the screen; empty when there is none.
RECT GameWindowRect();
// Gives the keyboard focus back to the game window, as the owner of a
// dialog on the screen gets it when the dialog closes.
void FocusGameWindow();

// The functions below act on the game window; any other handle gives
// false, an empty rectangle or 0, except that GetWindowRect and
// SetWindowPos act on dialog windows too (platform/dialogs/dialog_window.h).
bool ShowWindow(HWND window, int showCommand);
// `title` is Shift-JIS.
bool SetWindowText(HWND window, const char* title);
bool GetWindowRect(HWND window, RECT* rect);
bool SetWindowPos(HWND window, int x, int y, int width, int height);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// A resizable window has a sizing frame; client sizes stay within the limits.
bool SetWindowSizing(HWND window, bool resizable, int minWidth, int minHeight, int maxWidth, int maxHeight);

// Moves the mouse pointer to (x, y) on the screen.
bool SetCursorPos(int x, int y);
// Where SetCursorPos last sent the pointer, also on a display without a
// screen, where no pointer moves (tests read it).
POINT LastCursorWarp();

// The desktop's rectangle; empty before the display is open.
RECT GetDesktopRect();
int GetSystemMetrics(int index);
