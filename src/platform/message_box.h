#pragma once
// Modal message boxes in the manner of MessageBox. Texts are Shift-JIS.
//
// Boxes go to one of two back ends: the display (a dialog window drawn in
// the dialogs' font, platform/dialogs/dialog_window.h), or a recorder that keeps every box and answers it
// from a script (tests, runs without a display). Until a thread takes the
// boxes over with StartMessageBoxThread, every box is recorded and answered
// on the thread that asks for it.
//
// Every box is also written to standard error, in UTF-8, as one line (the
// text's line breaks become spaces), so that a user at a terminal reads it
// whether or not it could be shown; a recorded box, which no one can
// answer, gets its answer on that line. Recorded boxes answer questions from
// the environment variable KORVANE4_MESSAGE_BOX_ANSWER: "yes" answers Yes,
// anything else No.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct DialogTemplate;  // platform/dialogs/dialog_window.h

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct RecordedMessageBox {
  std::string text;     // Shift-JIS
  std::string caption;  // Shift-JIS
  UINT type;
};

// Shows a box and returns the button pressed, blocking the calling thread
// until it is dismissed; 0 when no box could be shown. The owner is not used:
// boxes are modal for the whole program.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The dialog a box is shown as on the display: its text, then its OK
// button, or its はい and いいえ buttons for a question (the first one the
// default), under the caption as title.
DialogTemplate MessageBoxTemplate(const char* text, const char* caption, UINT type);

// Shows an OK box without waiting for it, and calls `afterward` (when not
// null) once it has been dismissed: on the thread that shows the boxes, or
// at once on the calling thread when that is the one or none shows boxes.
// The texts are copied into memory kept for the one box posted (cut to
// kPostedBoxTextBytes), so a thread that has run out of memory can say so,
// and one that may be waited for never waits itself. False, showing
// nothing, while a box posted earlier has not been dismissed.
constexpr size_t kPostedBoxTextBytes = 1024;
bool PostMessageBox(const char* text, const char* caption, void (*afterward)());
// True from PostMessageBox until its box has been dismissed.
bool MessageBoxPosted();

enum class MessageBoxBackEnd { kRecorded, kDisplay };

// Makes the calling thread (the window thread, which serves its messages)
// show every box through `backEnd`: a box asked for on another thread is sent
// to it, and is given up (0) when the asking thread is told to quit first.
void StartMessageBoxThread(MessageBoxBackEnd backEnd);
// On the same thread: boxes are recorded on the asking thread again.
void StopMessageBoxThread();

constexpr const char* kMessageBoxAnswerVariable = "KORVANE4_MESSAGE_BOX_ANSWER";

// The recorder: every box shown is recorded; the answer comes from
// `answer` (IDOK for OK boxes; for questions when no answer is set, IDYES
// when KORVANE4_MESSAGE_BOX_ANSWER is "yes", else IDNO).
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ResetRecordedMessageBoxes();
void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> answer);
