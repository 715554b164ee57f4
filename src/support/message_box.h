#pragma once
// Error and question boxes of the game, all through one routine.

#include "platform/win_types.h"
#include "support/report_log.h"

int MesBox(const char* text, const char* caption, UINT type);
// A box captioned "エラー" with an OK button.
int ErrorBox(const char* text);
int ErrorBoxPrintf(const char* format, ...) KORVANE_PRINTF(1, 2);
// Shown only while the error-check log is enabled, which this program never does.
int ErrorBoxPrintfEC(const char* format, ...) KORVANE_PRINTF(1, 2);
// Reports that memory ran out, then asks the main window to close.
void OutOfMemoryClose();
