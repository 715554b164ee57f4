#pragma once
// The display library may show a message box from a child process that it
// forks (SDL does on X11). Such a helper must never outlive the program nor
// keep it waiting: a helper forked while a cBoxHelperScope lives is killed
// by the system when the program ends, however it ends, and a close signal
// ends it at once, so that the box returns and the program closes in order.

#include <sys/types.h>

// Forks made while one lives are box helpers. One at a time, on the thread
// that shows the boxes.
class cBoxHelperScope {
 public:
  cBoxHelperScope();
  ~cBoxHelperScope();
  cBoxHelperScope(const cBoxHelperScope&) = delete;
  cBoxHelperScope& operator=(const cBoxHelperScope&) = delete;
};

// The helper of the box shown now; 0 when none is known.
pid_t BoxHelperProcessId();
// Kills the helper of the box shown now, if any. Safe in a signal handler.
void EndBoxHelper();
