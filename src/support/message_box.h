#pragma once
// Error and question boxes of the game, all through one routine.

#include "platform/make_failure.h"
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
// Says that the program cannot go on for want of memory or of a thread:
// `text` in an error box and as one report-log line; once the box has been
// dismissed the main window is asked to close, and the program's exit code
// says it failed. Safe on any thread, and never waits: the window thread
// shows the box, and the calling thread goes on (a thread that cannot go on
// ends its work). Only the first such failure is shown; later ones are
// logged.
void ShortOfResourcesClose(const char* text);
// As ShortOfResourcesClose with "メモリが不足しています！", and `what`
// (Shift-JIS: what could not be made, or the work that needed it) in
// brackets after it when given.
void OutOfMemoryClose(const char* what = nullptr);
// As OutOfMemoryClose with "スレッドの作成に失敗しました！", for a thread
// that cannot be started, named by `what`.
void ThreadStartFailureClose(const char* what);
// Both, as the platform's routine for saying what could not be made.
void MakeFailureClose(MakeFailure failure, const char* what);
// True once one of them has run: the program ends with exit code 1.
bool ClosingForMakeFailure();
// Writes the line of a failure said before the report log existed (a
// thread that the start could not start first); called once the log starts.
void LogFailureSaidBeforeTheLog();
// Forgets the failures said, for a run that starts afresh in the same
// process (the tests).
void ForgetMakeFailures();
