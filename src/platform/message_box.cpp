#include "platform/message_box.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/dialogs/dialog_drawing.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/game_window.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "platform/threads.h"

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
std::atomic<DWORD> boxThread{0};
constexpr UINT kShowBoxMessage = WM_USER;
constexpr UINT kShowPostedBoxMessage = WM_USER + 1;

// The one box posted and not yet shown, in memory of its own: it is said
// when memory has run out.
struct cPostedBox {
  char text[kPostedBoxTextBytes];
  char caption[64];
  void (*afterward)();
};
cPostedBox postedBox;
std::atomic<bool> boxPosted{false};

bool IsQuestion(UINT type) { return (type & 0xF) == MB_YESNO; }

bool AnswerYes() {
  const char* answer = std::getenv(kMessageBoxAnswerVariable);
  return answer != nullptr && std::string_view(answer) == "yes";
}

// What closing a box without choosing gives: OK, or No to a question.
int EscapeAnswer(UINT type) { return IsQuestion(type) ? IDNO : IDOK; }

// The recorder's answer when no test set one.
int UnscriptedAnswer(const RecordedMessageBox& box) {
  return IsQuestion(box.type) && AnswerYes() ? IDYES : EscapeAnswer(box.type);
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

// A box on the display is a dialog of its own, drawn in the dialogs' font
// as the program's other dialogs are: its text at the top left, its buttons
// centred below it (OK, or はい and いいえ), centred on the game's picture
// (in full screen too) or, before there is a game window, on the desktop.
constexpr int kBoxMargin = 12;
constexpr int kBoxTextMaxWidth = 560;
constexpr int kBoxMinTextWidth = 160;
constexpr int kBoxButtonWidth = 80;
constexpr int kBoxButtonHeight = 24;
constexpr int kBoxButtonGap = 8;
constexpr int kBoxTextId = 0xFFFF;

RECT BoxPlace(int width, int height) {
  const POINT centre = GameScreenToDisplay(kScreenCentreX, kScreenCentreY);
  const int left = centre.x - width / 2;
  const int top = centre.y - height / 2;
  return RECT{std::max(0, left), std::max(0, top), std::max(0, left) + width, std::max(0, top) + height};
}

}  // namespace

DialogTemplate MessageBoxTemplate(const char* text, const char* caption, UINT type) {
  // Never destroyed: the box thread may measure as the process ends.
  static const auto& glyphs = *new std::shared_ptr<cGlyphSource>(OpenDialogGlyphSource());
  const DialogTextSize textSize = MeasureDialogText(*glyphs, text, kBoxTextMaxWidth);
  const bool question = IsQuestion(type);
  const int buttons = question ? 2 : 1;
  const int buttonsWidth = buttons * kBoxButtonWidth + (buttons - 1) * kBoxButtonGap;
  const int width = std::max({textSize.width, buttonsWidth, kBoxMinTextWidth}) + 2 * kBoxMargin;
  const int buttonTop = kBoxMargin + textSize.height + kBoxMargin;
  DialogTemplate box;
  box.title = caption;
  box.clientWidth = width;
  box.clientHeight = buttonTop + kBoxButtonHeight + kBoxMargin;
  box.items.push_back({kBoxTextId, DialogItemKind::kStatic,
                       RECT{kBoxMargin, kBoxMargin, width - kBoxMargin, kBoxMargin + textSize.height}, text});
  const int firstLeft = (width - buttonsWidth) / 2;
  const int ids[] = {question ? IDYES : IDOK, IDNO};
  const char* captions[] = {question ? "はい" : "OK", "いいえ"};
  for (int i = 0; i < buttons; ++i) {
    const int left = firstLeft + i * (kBoxButtonWidth + kBoxButtonGap);
    box.items.push_back({ids[i], i == 0 ? DialogItemKind::kDefaultButton : DialogItemKind::kButton,
                         RECT{left, buttonTop, left + kBoxButtonWidth, buttonTop + kBoxButtonHeight}, captions[i]});
  }
  return box;
}

namespace {

// A button ends the box with its id; Escape, the close button and a cancel
// of every open dialog (the program closing) end it as closing a box
// without choosing does.
LRESULT BoxDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT type = static_cast<UINT>(reinterpret_cast<uintptr_t>(GetPropA(dialog, "type")));
  switch (message) {
    case WM_INITDIALOG: {
      const auto& box = *reinterpret_cast<const RecordedMessageBox*>(lParam);
      SetPropA(dialog, "type", reinterpret_cast<void*>(static_cast<uintptr_t>(box.type)));
      RECT place{};
      GetDialogWindowRect(dialog, &place);
      const RECT centred = BoxPlace(place.right - place.left, place.bottom - place.top);
      SetDialogWindowPos(dialog, centred.left, centred.top, centred.right - centred.left, centred.bottom - centred.top);
      return 1;
    }
    case WM_COMMAND:
      if (LowWord(wParam) == IDCANCEL) {
        EndDialog(dialog, EscapeAnswer(type));
      } else if (LowWord(wParam) == IDOK || LowWord(wParam) == IDYES || LowWord(wParam) == IDNO) {
        EndDialog(dialog, LowWord(wParam));
      }
      return 1;
    case WM_CLOSE:
      EndDialog(dialog, EscapeAnswer(type));
      return 1;
    default:
      return 0;
  }
}

int ShowOnDisplay(const RecordedMessageBox& box) {
  const DialogTemplate layout = MessageBoxTemplate(box.text.c_str(), box.caption.c_str(), box.type);
  const int answer = DialogBoxParam(layout, nullptr, BoxDialogProc, reinterpret_cast<LPARAM>(&box));
  return answer > 0 ? answer : 0;
}

// Every box is also written to standard error as one line in UTF-8, so a
// user who started the program from a terminal reads why it stopped even
// where no box could be shown; a box no one could answer gets the answer it
// was given on the same line. The paths it names are written as this
// system names them.
void PrintBox(const RecordedMessageBox& box, const char* answered) {
  std::string text = StoredPathsForTerminal(box.text);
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

// Shows the posted box, then calls what follows it. A box that cannot be
// shown for want of memory is said on standard error as it stands.
void ShowPostedBox() {
  const cPostedBox& box = postedBox;
  try {
    MessageBox(nullptr, box.text, box.caption, MB_OK);
  } catch (const std::bad_alloc&) {
    std::fputs(box.text, stderr);
    std::fputc('\n', stderr);
  }
  void (*const afterward)() = box.afterward;
  boxPosted.store(false);
  if (afterward != nullptr) afterward();
}

LRESULT BoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowPostedBoxMessage) {
    ShowPostedBox();
    return 0;
  }
  if (message != kShowBoxMessage) return DefWindowProc(window, message, wParam, lParam);
  return Show(*reinterpret_cast<const RecordedMessageBox*>(lParam));
}

void CopyLimited(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

}  // namespace

int MessageBox(HWND /*owner*/, const char* text, const char* caption, UINT type) {
  const RecordedMessageBox box{text != nullptr ? text : "", caption != nullptr ? caption : "", type};
  const HWND window = boxWindow.load();
  if (window == nullptr) return RecordAndPrint(box);
  return static_cast<int>(SendMessage(window, kShowBoxMessage, 0, reinterpret_cast<LPARAM>(&box)));
}

bool PostMessageBox(const char* text, const char* caption, void (*afterward)()) {
  if (boxPosted.exchange(true)) return false;
  CopyLimited(postedBox.text, sizeof postedBox.text, text);
  CopyLimited(postedBox.caption, sizeof postedBox.caption, caption);
  postedBox.afterward = afterward;
  const HWND window = boxWindow.load();
  if (window == nullptr || boxThread.load() == GetCurrentThreadId() ||
      !PostMessage(window, kShowPostedBoxMessage, 0, 0))
    ShowPostedBox();
  return true;
}

bool MessageBoxPosted() { return boxPosted.load(); }

void StartMessageBoxThread(MessageBoxBackEnd chosen) {
  StopMessageBoxThread();
  backEnd.store(chosen);
  boxThread.store(GetCurrentThreadId());
  boxWindow.store(CreateWindowHandle(BoxWindowProc));
}

void StopMessageBoxThread() {
  DestroyWindow(boxWindow.exchange(nullptr));
  boxThread.store(0);
  backEnd.store(MessageBoxBackEnd::kRecorded);
  // A box posted and not taken before the window went is shown here.
  if (boxPosted.load()) ShowPostedBox();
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
