#pragma once
// The report log ("Report_Game.txt"), the error-check log and the string
// formatters almost every message goes through. Each log line is the
// caller's text and CR LF; the file is opened and closed for every line.

#include <string>

#include "platform/win_types.h"

#define KORVANE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Formatted text is cut to 5119 bytes, never inside a double-byte character.
constexpr size_t kFormatBufferSize = 5120;
// Texts formatted for boxes and for the lines that also reach a box.
constexpr size_t kBoxTextBufferSize = 1024;

void FormatString(std::string& out, const char* format, ...) KORVANE_PRINTF(2, 3);
void AppendFormatString(std::string& out, const char* format, ...) KORVANE_PRINTF(2, 3);

// Creates or empties the report log and remembers its path; false when it
// cannot be created, or a link, a pipe or a device stands in its place (a
// log is never written through one). From then on each stored path that is
// refused (platform/host_path.h) gets a line in it.
bool ReportInit(const char* path);
int ReportPrintf(const char* format, ...) KORVANE_PRINTF(1, 2);
int ReportPrintfEC(const char* format, ...) KORVANE_PRINTF(1, 2);

void ECLogInit(int enable, const char* path);
bool ECLogEnabled();
int ECLogWrite(const char* text);
int ECLogPrintf(const char* format, ...) KORVANE_PRINTF(1, 2);
// Logs the line while the EC log is enabled; always posts WM_CLOSE to `window`.
void ECLogPrintfClose(HWND window, const char* format, ...) KORVANE_PRINTF(2, 3);
