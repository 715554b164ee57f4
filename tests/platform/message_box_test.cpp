#include "platform/message_box.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "editor_listener.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/threads.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRecordedMessageBoxes(); }
  void TearDown() override {
    StopMessageBoxThread();
    ResetRecordedMessageBoxes();
  }
};

TEST_F(MessageBoxTest, RecordedBoxesGetTheDefaultOrScriptedAnswer) {
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "restart?", "二重起動", MB_YESNO), IDNO);
  SetMessageBoxAnswer([](const RecordedMessageBox& box) { return box.type == MB_YESNO ? IDYES : IDOK; });
  EXPECT_EQ(MessageBox(nullptr, "restart?", "二重起動", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);

  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1].text, "restart?");
  EXPECT_EQ(boxes[1].caption, "二重起動");
  EXPECT_EQ(boxes[1].type, MB_YESNO);
  EXPECT_EQ(boxes[3].text, "");
}

// A run on a display without a screen: no one sees the boxes, so they are
// printed, and the environment answers the questions.
TEST_F(MessageBoxTest, BoxesNoOneSeesArePrintedAndTheEnvironmentAnswersQuestions) {
  StartMessageBoxThread(MessageBoxBackEnd::kRecorded);
  struct Case {
    const char* variable;
    UINT type;
    int answer;
    const char8_t* printed;
  };
  const Case cases[] = {
      {nullptr, MB_YESNO, IDNO, u8"[二重起動] 再起動？ -> No\n"},
      {"no", MB_YESNO, IDNO, u8"[二重起動] 再起動？ -> No\n"},
      {"yes", MB_YESNO, IDYES, u8"[二重起動] 再起動？ -> Yes\n"},
      {"yes", MB_OK, IDOK, u8"[二重起動] 再起動？ -> OK\n"},
  };
  for (const Case& c : cases) {
    const testutil::ScopedVariable answer(kMessageBoxAnswerVariable, c.variable);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "再起動？", "二重起動", c.type), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), reinterpret_cast<const char*>(c.printed));
  }
  // Without a box thread (before the display is open) too, as one line.
  StopMessageBoxThread();
  const testutil::ScopedVariable answer(kMessageBoxAnswerVariable, "yes");
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "既に起動しています。\n再起動？", "二重起動", MB_YESNO), IDYES);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            reinterpret_cast<const char*>(u8"[二重起動] 既に起動しています。 再起動？ -> Yes\n"));
}

TEST_F(MessageBoxTest, BoxesOfOtherThreadsAreShownOnTheBoxThread) {
  StartMessageBoxThread(MessageBoxBackEnd::kRecorded);
  const DWORD boxThread = GetCurrentThreadId();
  std::atomic<DWORD> shownOn{0};
  SetMessageBoxAnswer([&](const RecordedMessageBox&) {
    shownOn = GetCurrentThreadId();
    return IDYES;
  });
  std::atomic<bool> done{false};
  int answer = 0;
  std::thread game([&] {
    answer = MessageBox(nullptr, "from the game thread", "", MB_YESNO);
    done = true;
  });
  MSG msg;
  while (!done) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  game.join();
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(shownOn, boxThread);
  EXPECT_EQ(MessageBox(nullptr, "from the box thread", "", MB_OK), IDYES);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
}

TEST_F(MessageBoxTest, BoxOfAThreadToldToQuitIsGivenUp) {
  StartMessageBoxThread(MessageBoxBackEnd::kRecorded);
  int answer = -1;
  std::thread game([&] {
    PostQuitMessage(0);
    answer = MessageBox(nullptr, "never shown", "", MB_OK);
  });
  game.join();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

}  // namespace
