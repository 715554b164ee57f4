#include "support/message_box.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <cstdarg>
#include <string>

#include "platform/message_box.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {
std::atomic<FullScreenMesBoxRoutine> fullScreenMesBox{nullptr};
}

int MesBox(const char* text, const char* caption, UINT type) {
  const FullScreenMesBoxRoutine fullScreen = fullScreenMesBox.load();
  if (fullScreen != nullptr) return fullScreen(text, caption, type);
  return MessageBox(nullptr, text, caption, type);
}

void SetFullScreenMesBox(FullScreenMesBoxRoutine routine) { fullScreenMesBox.store(routine); }

int ErrorBox(const char* text) { return MesBox(text, "エラー", MB_OK); }

int ErrorBoxPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kBoxTextBufferSize, format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

int ErrorBoxPrintfEC(const char* format, ...) {
  if (!ECLogEnabled()) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kBoxTextBufferSize, format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

// The log file is closed before the box goes up, so lines that other
// threads write while the box waits are kept.
int ReportPrintfBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatLimited(kBoxTextBufferSize, format, args);
  va_end(args);
  if (!ReportPrintfEC("%s", text.c_str())) return 0;
  ErrorBox(text.c_str());
  return 1;
}

namespace {

std::atomic<bool> makeFailed{false};

// The close that follows the failure's box; posted as it stands, since a
// close request held on the window thread (a file the player picked) must
// not hold this one.
void CloseAfterFailure() { PostMessage(hWndMain, WM_CLOSE, 0, 0); }

// The failure logged last, and whether its line could be written (the
// log may not exist yet).
std::mutex failureLogMutex;
char lastFailure[kPostedBoxTextBytes] = "";
bool lastFailureLogged = true;

void WriteFailureLine(const char* text) {
  bool written = false;
  try {
    written = ReportPrintf("%s", text) != 0;
  } catch (const std::bad_alloc&) {
    // The box still says it.
  }
  const std::lock_guard lock(failureLogMutex);
  lastFailureLogged = written;
}

// One report-log line for `text`, unless it is the line written last: a
// failure met again each frame until the close comes is logged once.
void LogFailure(const char* text) {
  {
    const std::lock_guard lock(failureLogMutex);
    if (std::strncmp(text, lastFailure, sizeof lastFailure - 1) == 0) return;
    std::snprintf(lastFailure, sizeof lastFailure, "%s", text);
  }
  WriteFailureLine(text);
}

}  // namespace

void ShortOfResourcesClose(const char* text) {
  LogFailure(text);
  if (!makeFailed.exchange(true)) PostMessageBox(text, "エラー", CloseAfterFailure);
}

void OutOfMemoryClose(const char* what) {
  char text[kPostedBoxTextBytes];
  if (what != nullptr)
    std::snprintf(text, sizeof text, "メモリが不足しています！(%s)", what);
  else
    std::snprintf(text, sizeof text, "メモリが不足しています！");
  ShortOfResourcesClose(text);
}

void ThreadStartFailureClose(const char* what) {
  char text[kPostedBoxTextBytes];
  std::snprintf(text, sizeof text, "スレッドの作成に失敗しました！(%s)", what);
  ShortOfResourcesClose(text);
}

void MakeFailureClose(MakeFailure failure, const char* what) {
  if (failure == MakeFailure::kMemory)
    OutOfMemoryClose(what);
  else
    ThreadStartFailureClose(what);
}

bool ClosingForMakeFailure() { return makeFailed.load(); }

void ForgetMakeFailures() {
  makeFailed.store(false);
  const std::lock_guard lock(failureLogMutex);
  lastFailure[0] = '\0';
  lastFailureLogged = true;
}

void LogFailureSaidBeforeTheLog() {
  char text[kPostedBoxTextBytes];
  {
    const std::lock_guard lock(failureLogMutex);
    if (lastFailureLogged) return;
    std::memcpy(text, lastFailure, sizeof text);
  }
  WriteFailureLine(text);
}
