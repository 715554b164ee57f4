/*
 * Fills a Windows-style local time from the system's real-time clock, unless a fixed time is set,
 * which is then copied out unchanged.
 */
#include "platform/local_time.h"

#include <time.h>

#include <optional>

namespace {

std::optional<SYSTEMTIME> fixedTime;

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (fixedTime) {
    *time = *fixedTime;
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  time->wYear = static_cast<uint16_t>(local.tm_year + 1900);
  time->wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  time->wDay = static_cast<uint16_t>(local.tm_mday);
  time->wHour = static_cast<uint16_t>(local.tm_hour);
  time->wMinute = static_cast<uint16_t>(local.tm_min);
  // A leap second reads as the last second of its minute, as on Windows.
  time->wSecond = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Truncated, not rounded: 999999999 ns gives 999, never 1000.
  time->wMilliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
}

void FixLocalTime(const SYSTEMTIME* time) {
  if (time != nullptr)
    fixedTime = *time;
  else
    fixedTime.reset();
}
