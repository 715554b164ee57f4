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
//    an X server the keys coming to a window of ours and leaving them do,
//    also where the focus follows the pointer, of which SDL tells nothing
//    (platform/x11/focus_rules.h); on a display without a screen (SDL's
//    dummy driver) the window counts as active from the moment it is
//    shown;
//  - moving posts WM_MOVE (client position), sizing, minimising, maximising
//    and restoring post WM_SIZE (SIZE_* and the client size);
//  - a key pressed posts WM_KEYDOWN with its virtual-key code;
//  - a click on the game window without the keyboard focus gives it the
//    focus, and so does, on an X server without a window manager, the
//    focus left to no window while the pointer is over no other program's
//    window (platform/x11/focus_rules.h); while a dialog is shown, the focus
//    goes to the dialog.
// Every event is first offered to the video output (its wake-ups, lost
// render targets, uncovered window), then to the dialogs on the screen
// (platform/dialogs/dialog_display.h), then to the key and joystick state
// (platform/input/sdl_input.h). While a modal dialog runs, the game window
// takes no key presses or clicks.
//
// The window manager draws the frame around the client area: a window's
// outer rectangle is its client area with the frame the display reports
// around it (none without a window manager or a screen), and the frame
// metrics are those of the game window's frame. The outer top-left the
// game window is placed at is where it opens, once the window manager has
// framed it (platform/x11/window_frame.h).

#include <string>

#include "platform/messages.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

// System metrics. The caption and frame sizes are those of the frame the
// window manager draws around the game window (0 without one); the scroll
// bars are the dialogs' own (platform/dialogs/dialog_window.h).
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;  // no window here has a menu bar: 0
constexpr int SM_CXFULLSCREEN = 16;  // the client area a maximized window can have
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;

// The sizes a window asks for at WM_GETMINMAXINFO (outer sizes: the frame
// included). The game window is asked whenever it is placed, sized or shown
// (SetWindowPos, ShowWindow): the track sizes come filled with the system's
// defaults (no smallest client size; the desktop as the largest), which the
// procedure may change, and the display keeps the window's client area
// within them from then on, also while the player sizes it.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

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
// Where point (x, y) of the game's screen (kScreenWidth x kScreenHeight) is
// on the display: that point of the picture as the game window shows it
// now, in its client area at the picture's offset and scale (PictureArea:
// stretched over the client in a window, fitted in full screen). Before
// there is a game window, the point of a picture fitted to the desktop.
// Every dialog and box placed over the game finds its place through this.
POINT GameScreenToDisplay(int x, int y);
// Gives the keyboard focus back to the game window, as the owner of a
// dialog on the screen gets it when the dialog closes.
void FocusGameWindow();

// The functions below act on the game window; any other handle gives
// false, an empty rectangle or 0, except that the geometry, point and
// style calls act on dialog windows and their items too
// (platform/dialogs/dialog_window.h).
bool ShowWindow(HWND window, int showCommand);
// `title` is Shift-JIS.
bool SetWindowText(HWND window, const char* title);
// The outer rectangle on the screen (an item's: its client area's place).
bool GetWindowRect(HWND window, RECT* rect);
// The outer rectangle; an item's x and y are in its dialog's client area.
bool SetWindowPos(HWND window, int x, int y, int width, int height);
// The client sizes the display keeps the game window within, asked of its
// procedure (WM_GETMINMAXINFO) as the display asks: at least 1 x 1; a
// largest of 0 x 0 when there is none. False for any other window.
bool GetClientTrackSizes(HWND window, POINT* smallest, POINT* largest);
// (0, 0, client width, client height).
bool GetClientRect(HWND window, RECT* rect);
// Screen coordinates to the window's client area.
bool ScreenToClient(HWND window, POINT* point);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// GWL_STYLE only (0 for anything else). WS_THICKFRAME makes the game window
// resizable; WS_DISABLED on an item disables it. SetWindowLongA returns
// the style the window had.
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);

// Moves the mouse pointer to (x, y) on the screen.
bool SetCursorPos(int x, int y);
// Where SetCursorPos last sent the pointer, also on a display without a
// screen, where no pointer moves (tests read it).
POINT LastCursorWarp();

// The desktop's rectangle; empty before the display is open.
RECT GetDesktopRect();
int GetSystemMetrics(int index);

// For tests: a desktop of width x height at (0, 0), all of it usable, stands
// in for the display's in GetDesktopRect, GetSystemMetrics and the default
// track sizes (SDL's dummy display has a fixed small one); 0 x 0 puts the
// display's back. Call it on the window thread, or before it starts.
void SetStandInDesktop(int width, int height);
