#include "platform/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/box_helper.h"
#include "platform/cp932.h"
#include "platform/messages.h"

namespace {

// The boxes recorded and the answer a test scripted, under one lock.
struct cRecorder {
  std::mutex mutex;
  std::vector<RecordedMessageBox> boxes;
  std::function<int(const RecordedMessageBox&)> answer;
};
cRecorder recorder;

std::atomic<MessageBoxBackEnd> backEnd{MessageBoxBackEnd::kRecorded};
// The window of the thread that shows the boxes; null when each thread
// records its own.
std::atomic<HWND> boxWindow{nullptr};
constexpr UINT kShowBoxMessage = WM_USER;

bool IsQuestion(UINT type) { return (type & 0xF) == MB_YESNO; }

bool AnswerYes() {
  const char* answer = std::getenv(kMessageBoxAnswerVariable);
  return answer != nullptr && std::string_view(answer) == "yes";
}

// What closing a box without choosing gives: OK, or No to a question.
int EscapeAnswer(const RecordedMessageBox& box) { return IsQuestion(box.type) ? IDNO : IDOK; }

// The recorder's answer when no test set one.
int UnscriptedAnswer(const RecordedMessageBox& box) {
  return IsQuestion(box.type) && AnswerYes() ? IDYES : EscapeAnswer(box);
}

int Record(const RecordedMessageBox& box) {
  std::function<int(const RecordedMessageBox&)> answer;
  {
    std::lock_guard lock(recorder.mutex);
    recorder.boxes.push_back(box);
    answer = recorder.answer;
  }
  return answer ? answer(box) : UnscriptedAnswer(box);
}

const char* Utf8Label(const char8_t* label) { return reinterpret_cast<const char*>(label); }

int ShowOnDisplay(const RecordedMessageBox& box) {
  constexpr Uint32 kEnterAndEscape =
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  static const SDL_MessageBoxButtonData okButton[] = {{kEnterAndEscape, IDOK, "OK"}};
  static const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, Utf8Label(u8"はい")},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, Utf8Label(u8"いいえ")}};
  const std::string text = Cp932ToUtf8Replacing(box.text);
  const std::string caption = Cp932ToUtf8Replacing(box.caption);
  const bool question = IsQuestion(box.type);
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = question ? 2 : 1;
  data.buttons = question ? yesNoButtons : okButton;
  int button = 0;
  int shown;
  {
    const cBoxHelperScope helper;
    shown = SDL_ShowMessageBox(&data, &button);
  }
  // No box, or its helper was ended by a close signal: not answered.
  if (shown != 0) return 0;
  // Closing the box without a button counts as the escape button.
  return button < 0 ? EscapeAnswer(box) : button;
}

// Every box is also written to standard error as one line in UTF-8, so a
// user who started the program from a terminal reads why it stopped even
// where no box could be shown; a box no one could answer gets the answer it
// was given on the same line.
void PrintBox(const RecordedMessageBox& box, const char* answered) {
  std::string text = Cp932ToUtf8Replacing(box.text);
  std::ranges::replace(text, '\n', ' ');
  // Appended piece by piece: prepending to a temporary string trips a false
  // overlap warning in the release build.
  std::string line = "[";
  line += Cp932ToUtf8Replacing(box.caption);
  line += "] ";
  line += text;
  if (answered != nullptr) {
    line += " -> ";
    line += answered;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

const char* AnswerName(int answer) { return answer == IDYES ? "Yes" : answer == IDNO ? "No" : "OK"; }

// A recorded box no one sees.
int RecordAndPrint(const RecordedMessageBox& box) {
  const int answer = Record(box);
  PrintBox(box, AnswerName(answer));
  return answer;
}

int Show(const RecordedMessageBox& box) {
  if (backEnd.load() == MessageBoxBackEnd::kRecorded) return RecordAndPrint(box);
  PrintBox(box, nullptr);
  return ShowOnDisplay(box);
}

LRESULT BoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kShowBoxMessage) return DefWindowProc(window, message, wParam, lParam);
  return Show(*reinterpret_cast<const RecordedMessageBox*>(lParam));
}

}  // namespace

int MessageBox(HWND /*owner*/, const char* text, const char* caption, UINT type) {
  const RecordedMessageBox box{text != nullptr ? text : "", caption != nullptr ? caption : "", type};
  const HWND window = boxWindow.load();
  if (window == nullptr) return RecordAndPrint(box);
  return static_cast<int>(SendMessage(window, kShowBoxMessage, 0, reinterpret_cast<LPARAM>(&box)));
}

void StartMessageBoxThread(MessageBoxBackEnd chosen) {
  StopMessageBoxThread();
  backEnd.store(chosen);
  boxWindow.store(CreateWindowHandle(BoxWindowProc));
}

void StopMessageBoxThread() {
  DestroyWindow(boxWindow.exchange(nullptr));
  backEnd.store(MessageBoxBackEnd::kRecorded);
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
  std::lock_guard lock(recorder.mutex);
  return recorder.boxes;
}

void ResetRecordedMessageBoxes() {
  std::lock_guard lock(recorder.mutex);
  recorder.boxes.clear();
  recorder.answer = nullptr;
}

void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> answer) {
  std::lock_guard lock(recorder.mutex);
  recorder.answer = std::move(answer);
}
