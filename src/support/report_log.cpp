#include "support/report_log.h"

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/audio/audio_output.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "platform/x11/x_errors.h"
#include "support/log_limits.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

// One log file: where it is, the last line written and how often it came
// again since, and how many bytes the file holds.
struct LogFile {
  std::filesystem::path path;
  std::string lastLine;
  uint64_t repeats = 0;
  uint64_t bytes = 0;
  bool full = false;

  // Starts over on a file just created or emptied.
  void Restart(std::filesystem::path newPath) {
    path = std::move(newPath);
    lastLine.clear();
    repeats = 0;
    bytes = 0;
    full = false;
  }
};

// Every thread writes to the logs; one lock keeps their lines whole. Each
// log's host path is found once, when it is set up, so that writing a line
// never resolves a stored path (which may itself report a line).
struct LogState {
  std::mutex mutex;
  LogFile reportLog;
  LogFile ecLog;
  int ecLogEnabled = 0;
  bool ecLogFirstLineDone = false;
};

void WriteRepeatCounts();

// Never destroyed: the destructors of the global thread objects log when
// they have to abandon a thread, and may run after this file's globals.
LogState& Logs() {
  static LogState* state = [] {
    std::atexit(WriteRepeatCounts);
    return new LogState;
  }();
  return *state;
}

bool AppendText(LogFile& log, const std::string& text) {
  const std::string line = text + "\r\n";
  if (!AppendToFile(log.path, {reinterpret_cast<const uint8_t*>(line.data()), line.size()})) return false;
  log.bytes += line.size();
  return true;
}

// "(repeated 8,113 times)": how often the last line came again after it
// was written, when it did.
void WriteRepeatCount(LogFile& log) {
  if (log.repeats == 0) return;
  const std::string digits = std::to_string(log.repeats);
  std::string count;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) count += ',';
    count += digits[i];
  }
  log.repeats = 0;
  AppendText(log, "(repeated " + count + " times)");
}

// Writes a line. A line equal to the last one is only counted; the count
// is written before the next different line and at exit. A line that would
// take the file past kMaxLogBytes is replaced by a last line saying so.
// True when the line was written or counted.
bool AppendLine(LogFile& log, const std::string& text) {
  if (log.full || log.path.empty()) return false;
  if (text == log.lastLine) {
    ++log.repeats;
    return true;
  }
  WriteRepeatCount(log);
  if (log.bytes + text.size() + 2 > kMaxLogBytes) {
    log.full = true;
    std::string notice;
    FormatString(notice, "ログが %llu バイトを超えるため、ここで書き込みを止めます",
                 static_cast<unsigned long long>(kMaxLogBytes));
    AppendText(log, notice);
    return false;
  }
  if (!AppendText(log, text)) return false;
  log.lastLine = text;
  return true;
}

// At exit: the counts still pending. Skipped when a thread that was left
// running holds the lock, rather than wait for it.
void WriteRepeatCounts() {
  LogState& logs = Logs();
  std::unique_lock lock(logs.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  WriteRepeatCount(logs.reportLog);
  WriteRepeatCount(logs.ecLog);
}

// The absolute host path where a log named by a stored path may be written;
// empty when it may not.
std::filesystem::path LogHostPath(const char* storedPath) {
  const std::string host = ResolveHostPathForWrite(storedPath);
  if (host.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(host, error);
  return error ? std::filesystem::path() : absolute;
}

int WriteReportLine(const std::string& text) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  return AppendLine(logs.reportLog, text) ? 1 : 0;
}

int WriteECLine(const std::string& text) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  if (!logs.ecLogEnabled || logs.ecLog.path.empty()) return 0;
  const bool first = !logs.ecLogFirstLineDone;
  logs.ecLogFirstLineDone = true;
  if (first) {
    if (!CreateEmptyFile(logs.ecLog.path)) return 0;
    logs.ecLog.Restart(logs.ecLog.path);
  }
  return AppendLine(logs.ecLog, text) ? 1 : 0;
}

// The report line comes first; the EC log sees it only when that worked.
int WriteReportAndECLine(const std::string& text) {
  if (!WriteReportLine(text)) return 0;
  WriteECLine(text);
  return 1;
}

// What the audio stand-ins report (no audio device, the soundfont in use,
// an Ogg file that cannot be played) and what the X display reports (an X
// error, the display lost).
void ReportPlatformLine(const char* line) { ReportPrintf("%s", line); }

void ReportPathRefusal(std::string_view storedPath, PathRefusal reason) {
  const std::string path(storedPath);
  switch (reason) {
    case PathRefusal::kOutside:
      ReportPrintf("プロジェクトフォルダの外を指すパスは使えません: %s", path.c_str());
      break;
    case PathRefusal::kLinkLeadsOutside:
      ReportPrintf("プロジェクトフォルダの外へ通じるリンクを通しては書き込みません: %s", path.c_str());
      break;
  }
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
  std::filesystem::path host = LogHostPath(path);
  if (host.empty() || !CreateEmptyFile(host)) return false;
  LogState& logs = Logs();
  {
    std::lock_guard lock(logs.mutex);
    WriteRepeatCount(logs.reportLog);
    logs.reportLog.Restart(std::move(host));
  }
  SetPathRefusalReporter(ReportPathRefusal);
  SetAudioReport(ReportPlatformLine);
  SetXErrorReport(ReportPlatformLine);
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

// A log set up afresh is emptied by its first line, not before: a run that
// never writes to it leaves the last run's log in place.
void ECLogInit(int enable, const char* path) {
  std::filesystem::path host = enable ? LogHostPath(path) : std::filesystem::path();
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  WriteRepeatCount(logs.ecLog);
  logs.ecLogEnabled = enable;
  logs.ecLog.Restart(std::move(host));
  logs.ecLogFirstLineDone = false;  // a log set up again starts empty again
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
