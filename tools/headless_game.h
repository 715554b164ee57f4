#pragma once
// The game started in the current folder as the program starts it, on the
// calling thread and without a window, a sound device or a clock: the
// start-up sequence, then frames made one after the other as fast as they
// are made, the main window's messages served between them. For the tools
// and benchmarks that run the real game without anyone watching.

#include <cstdint>

namespace headless {

// Runs the start-up sequence with `commandLine` (a stage to test-play, or
// "" for the title). False when it failed (its message boxes are recorded,
// see SayMessageBoxes).
bool Start(const char* commandLine);
// One frame of the scene manager, then the main window's messages. False
// once the game has ended (a failed frame, or the main window closed).
bool Step();
// Plays up to `frames` frame steps as the program plays them: on the game
// thread, while the calling thread serves the main window as the window
// thread does, so that the pause and ranking loops' requests are answered.
// The main window closes after the last of them, or earlier when the game
// closes it. Returns the frame steps made.
int32_t Play(int32_t frames);
// The release sequence; the game may be started again after it.
void Stop();

// Writes every message box recorded so far on standard error, each line
// starting with `who`, and forgets them.
void SayMessageBoxes(const char* who);

}  // namespace headless
