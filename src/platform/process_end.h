#pragma once
// How the process ends. The program ends in order on its main thread: its
// threads have ended and its devices are closed when main returns, and the
// exit handlers then destroy the program's global objects. An exit taken
// before that (Xlib's when the display is lost, any library's exit() on
// any thread) must not destroy objects that the program's threads and the
// libraries' threads still use: the process then ends at once with the
// status given to exit(), once the temporary files of the saves not
// finished are removed and standard output is flushed.

// From now on every exit(), but the one after NoteEndInOrder, ends the
// process at once. main calls it first.
void EndAtOnceOnEarlyExit();
// The program has ended in order: the exit handlers run at its exit.
void NoteEndInOrder();
