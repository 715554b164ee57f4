#pragma once
// X errors. The server answers a request some time after it was made, and
// a request about a window fails when another client (a window manager
// above all) changed or destroyed the window first: such an error is no
// fault of the game's, and never ends it. One handler for the whole
// process, set before SDL opens its display, writes each error to the
// report routine (the request, the error, the resource) and returns; SDL
// hands the errors it does not expect on to the handler it found when it
// opened the display, which is this one. The program's own traps
// (cXErrorTrap) take the errors of their requests inside it, and never
// replace it.
//
// Only the loss of the display itself (the X server ended, its connection
// broke) ends the game: one line on standard error and in the report log,
// and the process ends at once with status 1 (EndProcessAtOnce,
// platform/process_end.h: no exit handler runs while the threads do).

// Loads Xlib and sets the process's X error and I/O error handlers;
// nothing where Xlib cannot be loaded or no X display is named. Call it
// before SDL opens its display (SDL puts back the handler it found when it
// closes it), on the window thread.
void CatchXErrors();

// The routine that the lines of X errors and of a lost display go to (the
// report log installs its own when it is set up); null: none, and a lost
// display is said on standard error only.
using XErrorReportRoutine = void (*)(const char* line);
void SetXErrorReport(XErrorReportRoutine routine);
