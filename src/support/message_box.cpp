#include "support/message_box.h"

#include <atomic>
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

void OutOfMemoryClose() {
  ErrorBox("メモリが不足しています！");
  PostCloseMessage(hWndMain);
}
