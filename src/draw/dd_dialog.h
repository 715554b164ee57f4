#pragma once
// Dialogs and message boxes over the drawing library's display. In a window
// they show as they are; in full screen the display leaves full screen for
// as long as one is up, and comes back with the game's palette.

#include <cstdint>

#include "platform/win_types.h"

// True while the library is up in full screen: a dialog or box then shows
// over the game's picture, which stands for the whole screen.
bool DDIsFullScreen();
// bOn 1 before a dialog or box, 0 after it: 1 done (always in a window),
// 0 when the display could not be switched.
int32_t DDDialogMode(int32_t bOn);
// Shows a message box in dialog mode: 1 shown (the button pressed is not
// returned), 0 when dialog mode failed and nothing was shown. The library
// makes it the box routine of every box while it is up in full screen.
int32_t DDMesBox(const char* szText, const char* szCaption, UINT uType);
