#pragma once
// The machine and display description in the report log, for support:
// written once at process start and once when the drawing library is up.

// The start-up block: the operating system. False when the report log
// cannot be written.
bool WriteSystemReport();
// The display block: window or full screen and the colour depth.
bool WriteDisplayReport(int detailed);
// Whether the operating system counts as Windows version major.minor or
// later for the rules that depend on it: this system always does.
bool IsOsAtLeast(int major, int minor);
