#pragma once
// The environment of a run of the program's test copy (korvane4_failure_seams,
// built from the program's main and failure_seams.cpp) that makes it meet a
// failure: KORVANE4_FAIL_THREAD names (in Shift-JIS) a thread whose start
// fails; KORVANE4_FAIL_MEMORY_IN names a piece of work run as
// RunSayingMakeFailures runs it (a thread's routine, the start-up) that
// finds no memory as it starts; KORVANE4_FAIL_PIXELS_ABOVE gives a number of
// bytes above which pixel memory cannot be had. The program itself reads
// none of them.

constexpr const char* kFailThreadVariable = "KORVANE4_FAIL_THREAD";
constexpr const char* kFailMemoryInVariable = "KORVANE4_FAIL_MEMORY_IN";
constexpr const char* kFailPixelsAboveVariable = "KORVANE4_FAIL_PIXELS_ABOVE";
