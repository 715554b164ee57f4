/*
 * Drives the error boxes through the recording message box, where a scripted answer replaces the
 * user, and checks text, caption and order against the close request. An installed full-screen
 * routine takes the boxes over, and the last test pumps the messages itself to see box and close
 * in turn.
 */
#include "support/message_box.h"

#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "platform/messages.h"
#include "test_util.h"

namespace {

struct FullScreenCall {
  std::string text;
  std::string caption;
  UINT type;
};
// At namespace scope because FullScreenBox, a plain function, has no object to leave its calls in.
std::vector<FullScreenCall> fullScreenCalls;

int FullScreenBox(const char* text, const char* caption, UINT type) {
  fullScreenCalls.push_back({text, caption, type});
  return 1;
}

class MesBoxTest : public testutil::LoggedTest {
 protected:
  // Takes the routine out even when a failed ASSERT leaves the test early; otherwise later boxes
  // would still go to FullScreenBox.
  ~MesBoxTest() override { SetFullScreenMesBox(nullptr); }
};

TEST_F(MesBoxTest, FullScreenRoutineTakesTheBoxesWhileInstalled) {
  fullScreenCalls.clear();
  SetMessageBoxAnswer([](const RecordedMessageBox&) { return IDYES; });
  SetFullScreenMesBox(FullScreenBox);
  // The 1 is FullScreenBox's own return value, passed through.
  EXPECT_EQ(ErrorBox("full"), 1);
  SetFullScreenMesBox(nullptr);
  EXPECT_EQ(MesBox("window", "caption", MB_YESNO), IDYES);

  ASSERT_EQ(fullScreenCalls.size(), 1u);
  EXPECT_EQ(fullScreenCalls[0].text, "full");
  EXPECT_EQ(fullScreenCalls[0].caption, "エラー");
  EXPECT_EQ(fullScreenCalls[0].type, MB_OK);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "window");
}

TEST_F(MesBoxTest, FormattedErrorIsCutOnACharacterBoundary) {
  // 1022 letters and a two-byte character make 1024 bytes, one over the 1023 that fit, so the
  // character is dropped whole.
  ErrorBoxPrintf("%s%s", std::string(1022, 'a').c_str(), "あ");
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string(1022, 'a'));
}

TEST_F(MesBoxTest, OutOfMemoryClosesOnlyAfterTheBoxIsDismissed) {
  // Starts at -1, so an answer that never ran cannot pass for zero closes.
  int closesWhileShown = -1;
  SetMessageBoxAnswer([&](const RecordedMessageBox&) {
    closesWhileShown = CloseRequestCount();
    return IDOK;
  });
  OutOfMemoryClose();
  EXPECT_EQ(closesWhileShown, 0);
  EXPECT_EQ(CloseRequestCount(), 1);
}

// A failure on a thread that the window thread may be waiting for is shown
// by the thread of the boxes, never on the failing thread, which goes on at
// once; the close follows the box. Met again each frame, it is shown and
// logged once.
TEST_F(MesBoxTest, AFailureOnAnotherThreadIsShownByTheBoxThreadOnceThenCloses) {
  StartMessageBoxThread(MessageBoxBackEnd::kRecorded);
  std::thread worker([] {
    for (int frame = 0; frame < 3; ++frame) OutOfMemoryClose("bmp\\Back.bmp");
  });
  worker.join();
  EXPECT_TRUE(RecordedMessageBoxes().empty()) << "the worker does not wait for the box";
  EXPECT_TRUE(ClosingForMakeFailure());

  int closes = 0;
  MSG msg;
  // The loop goes on after a WM_CLOSE, so a second one from the worker's three failures would be
  // counted.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_CLOSE) {
      EXPECT_EQ(RecordedMessageBoxes().size(), 1u) << "the close comes after the box";
      ++closes;
    } else {
      DispatchMessage(&msg);
    }
  }
  StopMessageBoxThread();
  EXPECT_EQ(closes, 1);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！(bmp\\Back.bmp)");
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_EQ(ReportText(), "メモリが不足しています！(bmp\\Back.bmp)\r\n");
}

}  // namespace
