#include "platform/message_box.h"

#include <mutex>

namespace {

std::mutex boxMutex;
std::vector<RecordedMessageBox> recorded;
std::function<int(const RecordedMessageBox&)> scriptedAnswer;

int DefaultAnswer(const RecordedMessageBox& box) {
  return (box.type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

}  // namespace

int MessageBox(HWND /*owner*/, const char* text, const char* caption, UINT type) {
  RecordedMessageBox box{text != nullptr ? text : "", caption != nullptr ? caption : "", type};
  std::function<int(const RecordedMessageBox&)> answer;
  {
    std::lock_guard lock(boxMutex);
    recorded.push_back(box);
    answer = scriptedAnswer;
  }
  return answer ? answer(box) : DefaultAnswer(box);
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
  std::lock_guard lock(boxMutex);
  return recorded;
}

void ResetRecordedMessageBoxes() {
  std::lock_guard lock(boxMutex);
  recorded.clear();
  scriptedAnswer = nullptr;
}

void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> answer) {
  std::lock_guard lock(boxMutex);
  scriptedAnswer = std::move(answer);
}
