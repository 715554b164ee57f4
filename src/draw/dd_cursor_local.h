#pragma once
// The mouse cursor of the drawing library's window (inside the library only).

// Moves the cursor's display count down until the cursor is hidden.
void DDHideCursor();
// Moves the count up until the cursor shows.
void DDShowCursor();
