#pragma once
// Modal message boxes in the manner of MessageBox. Texts are Shift-JIS.
// Until a display back end is installed, boxes are recorded and answered
// by a script (tests, runs without a display).

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct RecordedMessageBox {
  std::string text;     // Shift-JIS
  std::string caption;  // Shift-JIS
  UINT type;
};

// Shows a box and returns the button pressed.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Headless back end: every box shown is recorded; the answer comes from
// `answer` (IDOK for OK boxes, IDNO for questions when no answer is set).
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ResetRecordedMessageBoxes();
void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> answer);
