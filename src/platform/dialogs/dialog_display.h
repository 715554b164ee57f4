#pragma once
// Dialogs on the screen: each shown dialog is an SDL window of its own,
// drawn in software (platform/dialogs/dialog_drawing.h) and redrawn after
// its events and a few times a second. Its events come from the game
// window's message pump (platform/game_window.h), which hands every event
// here first:
//  - a key pressed or released goes to DialogKeyDown / DialogKeyUp, typed
//    text to DialogTypeText, the input method's composition to
//    SetDialogComposition;
//  - a left click goes to DialogClick, a double click to DialogDoubleClick;
//  - the window's close button posts WM_CLOSE to the dialog, and its
//    window uncovered posts WM_PAINT;
//  - a key that was down when the dialog opened (the key that opened it, or
//    the one that closed the window before it) does nothing in the dialog
//    until it is released: its auto-repeated presses neither type nor press
//    a button; nor does the key that closed the last dialog act in the game
//    window until it is released.
// Window thread only.

#include "platform/dialogs/dialog_window.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

union SDL_Event;

// The screen of the display, for the dialogs to show on (SetDialogScreen):
// ShowDialogWindow, HideDialogWindow and MoveDialogWindow.
const DialogScreen& DisplayDialogScreen();
// Shows `dialog` at its place; false when no window could be made.
bool ShowDialogWindow(HWND dialog);
// Removes the window of `dialog`, if it has one.
void HideDialogWindow(HWND dialog);
// Moves the window of `dialog`, if it has one.
void MoveDialogWindow(HWND dialog, const RECT& rect);
// The frame the window manager draws around the window of `dialog`
// (thickness at the left, top, right and bottom); false, with `frame`
// left alone, when the dialog has no window on the screen.
bool GetDialogWindowFrame(HWND dialog, RECT* frame);
// True when `event` belongs to a dialog's window (and was handled).
bool HandleDialogWindowEvent(const SDL_Event& event);
// Redraws the shown dialogs that changed or whose time has come.
void RefreshDialogWindows();
// Milliseconds until RefreshDialogWindows has a dialog to redraw (0: now);
// -1 while no dialog is shown.
int DialogRedrawDueMs();
