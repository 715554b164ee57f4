#pragma once
// How far the logs (support/report_log.h) may grow. A fault met every frame
// must not fill the disk: a line equal to the one before is counted instead
// of written, its count following as "(repeated N times)" before the next
// different line or at exit, and a log stops at kMaxLogBytes with a last
// line saying so.

#include <cstdint>

// The most a log file holds (within one line): hundreds of thousands of
// lines, far more than any run writes unless a fault repeats without end.
constexpr uint64_t kMaxLogBytes = uint64_t{16} << 20;
