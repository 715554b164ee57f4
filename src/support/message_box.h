#pragma once
// Error and question boxes of the game, all through one routine.

#include "platform/win_types.h"
#include "support/report_log.h"

// Shows a box and returns what the routine that showed it returns: the
// full-screen box routine while one is installed, else the button pressed in
// a plain message box.
int MesBox(const char* text, const char* caption, UINT type);

// A box routine that makes a box visible over a full-screen display (it
// switches the display to dialog mode around the box) and returns 1, or 0
// without showing anything when the display cannot be switched. The drawing
// library installs its routine while it is up in full screen and removes it
// (null) when it leaves full screen or is released.
using FullScreenMesBoxRoutine = int (*)(const char* text, const char* caption, UINT type);
void SetFullScreenMesBox(FullScreenMesBoxRoutine routine);
// A box captioned "エラー" with an OK button.
int ErrorBox(const char* text);
int ErrorBoxPrintf(const char* format, ...) KORVANE_PRINTF(1, 2);
// Shown only while the error-check log is enabled, which this program never does.
int ErrorBoxPrintfEC(const char* format, ...) KORVANE_PRINTF(1, 2);
// As ReportPrintfEC, then shows the text in an error box.
int ReportPrintfBox(const char* format, ...) KORVANE_PRINTF(1, 2);
// Reports that memory ran out, then asks the main window to close.
void OutOfMemoryClose();
