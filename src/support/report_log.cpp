#include "support/report_log.h"

#include <cstdarg>
#include <filesystem>
#include <mutex>

#include "platform/audio/audio_output.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

// Every thread writes to the logs; one lock keeps their lines whole. Each
// log's host path is found once, when it is set up, so that writing a line
// never resolves a stored path (which may itself report a line).
struct LogState {
  std::mutex mutex;
  std::filesystem::path reportLogPath;
  std::filesystem::path ecLogPath;
  int ecLogEnabled = 0;
  bool ecLogFirstLineDone = false;
};

// Never destroyed: the destructors of the global thread objects log when
// they have to abandon a thread, and may run after this file's globals.
LogState& Logs() {
  static LogState* state = new LogState;
  return *state;
}

bool AppendLine(const std::filesystem::path& path, const std::string& text) {
  const std::string line = text + "\r\n";
  return AppendToFile(path, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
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
  return !logs.reportLogPath.empty() && AppendLine(logs.reportLogPath, text) ? 1 : 0;
}

int WriteECLine(const std::string& text) {
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  if (!logs.ecLogEnabled || logs.ecLogPath.empty()) return 0;
  const bool first = !logs.ecLogFirstLineDone;
  logs.ecLogFirstLineDone = true;
  if (first && !CreateEmptyFile(logs.ecLogPath)) return 0;
  return AppendLine(logs.ecLogPath, text) ? 1 : 0;
}

// The report line comes first; the EC log sees it only when that worked.
int WriteReportAndECLine(const std::string& text) {
  if (!WriteReportLine(text)) return 0;
  WriteECLine(text);
  return 1;
}

// What the audio stand-ins report: no audio device, the soundfont in use,
// an Ogg file that cannot be played.
void ReportAudioLine(const char* line) { ReportPrintf("%s", line); }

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
    logs.reportLogPath = std::move(host);
  }
  SetPathRefusalReporter(ReportPathRefusal);
  SetAudioReport(ReportAudioLine);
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
  std::filesystem::path host = enable ? LogHostPath(path) : std::filesystem::path();
  LogState& logs = Logs();
  std::lock_guard lock(logs.mutex);
  logs.ecLogEnabled = enable;
  logs.ecLogPath = std::move(host);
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
