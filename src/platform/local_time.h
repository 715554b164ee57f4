#pragma once
// The local wall-clock time in the manner of Windows' GetLocalTime. Save
// files record it; tests fix it so that the files they write are known.

#include <cstdint>

// Year, month (1..12), day of the week (0 Sunday), day of the month, hour,
// minute, second and millisecond, in this order as files store them.
struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
  bool operator==(const SYSTEMTIME&) const = default;
};

void GetLocalTime(SYSTEMTIME* time);

// While a time is fixed, GetLocalTime gives it instead of the clock's; null
// goes back to the clock. For tests.
void FixLocalTime(const SYSTEMTIME* time);
