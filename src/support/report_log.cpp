#include "support/report_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/host_path.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

// Every thread writes to the logs; one lock keeps their lines whole.
struct LogState {
  std::mutex mutex;
  std::string reportLogPath;
  std::string ecLogPath;
  int ecLogEnabled = 0;
  bool ecLogFirstLineDone = false;
};

// Never destroyed: the destructors of the global thread objects log when
// they have to abandon a thread, and may run after this file's globals.
LogState& Logs() {
  static LogState* state = new LogState;
  return *state;
}

void WriteLine(FILE* file, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file);
  std::fwrite("\r\n", 1, 2, file);
}

// Opens the existing report log for appending one line; null when it is gone.
FILE* OpenReportLog(const LogState& logs) {
  if (logs.reportLogPath.empty()) return nullptr;
  FILE* file = OpenStoredFile(logs.reportLogPath, "r+b");
  if (file != nullptr) std::fseek(file, 0, SEEK_END);
  return file;
}

int WriteReportLine(const std::string& text) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  FILE* file = OpenReportLog(logs);
  if (file == nullptr) return 0;
  WriteLine(file, text);
  std::fclose(file);
  return 1;
}

int WriteECLine(const std::string& text) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  if (!logs.ecLogEnabled) return 0;
  const bool first = !logs.ecLogFirstLineDone;
  logs.ecLogFirstLineDone = true;
  FILE* file = OpenStoredFile(logs.ecLogPath, first ? "wb" : "ab");
  if (file == nullptr) return 0;
  WriteLine(file, text);
  std::fclose(file);
  return 1;
}

// The report line comes first; the EC log sees it only when that worked.
int WriteReportAndECLine(const std::string& text) {
  if (!WriteReportLine(text)) return 0;
  WriteECLine(text);
  return 1;
}

}  // namespace

void FormatString(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out = FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
}

void AppendFormatString(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
}

bool ReportInit(const char* path) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  FILE* file = OpenStoredFile(path, "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  logs.reportLogPath = path;
  return true;
}

int ReportPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
  return WriteReportLine(text);
}

int ReportPrintfEC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kBoxTextBufferSize, format, args);
  va_end(args);
  return WriteReportAndECLine(text);
}

void ECLogInit(int enable, const char* path) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  logs.ecLogEnabled = enable;
  logs.ecLogPath = path;
}

bool ECLogEnabled() {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  return logs.ecLogEnabled != 0;
}

int ECLogWrite(const char* text) { return WriteECLine(text); }

int ECLogPrintf(const char* format, ...) {
  if (!ECLogEnabled()) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
  return WriteECLine(text);
}

void ECLogPrintfClose(HWND window, const char* format, ...) {
  if (ECLogEnabled()) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatLimited(kFormatBufferSize, format, args);
    va_end(args);
    WriteECLine(text);
  }
  PostCloseMessage(window);
}
