#pragma once
// How the process ends. The program ends in order on its main thread: its
// threads have ended and its devices are closed when main returns, and the
// exit handlers then destroy the program's global objects. An end before
// that (the display lost, any library's exit() on any thread) must not
// destroy objects that the program's threads and the libraries' threads
// still use: the process then ends at once, once the temporary files of
// the saves not finished are removed and standard output is flushed.
//
// exit() runs the handlers registered last first: the destructor of a
// function's static object made after main began would run before the
// guard below. So an object that a thread may use is a global, or one that
// is never destroyed (`static T* x = new T`).

// Ends the process now with `status`, running no exit handler.
[[noreturn]] void EndProcessAtOnce(int status);
// From now on every exit(), but the one after NoteEndInOrder, ends the
// process at once (EndProcessAtOnce) with the status given to it. main
// calls it first.
void EndAtOnceOnEarlyExit();
// The program has ended in order: the exit handlers run at its exit.
void NoteEndInOrder();
