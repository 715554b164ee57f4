#pragma once
// The game started in the current folder as the program starts it, on the
// calling thread and without a window, a sound device or a clock: the
// start-up sequence, then frames made one after the other as fast as they
// are made, the main window's messages served between them. For the tools
// and benchmarks that run the real game without anyone watching.

namespace headless {

// Runs the start-up sequence with `commandLine` (a stage to test-play, or
// "" for the title). False when it failed (its message boxes are recorded,
// see SayMessageBoxes).
bool Start(const char* commandLine);
// One frame of the scene manager, then the main window's messages. False
// once the game has ended (a failed frame, or the main window closed).
bool Step();
// The release sequence; the game may be started again after it.
void Stop();

// Writes every message box recorded so far on standard error, each line
// starting with `who`, and forgets them.
void SayMessageBoxes(const char* who);

}  // namespace headless
