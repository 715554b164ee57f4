#include "support/message_box.h"

#include <string>
#include <vector>

#include "test_util.h"

namespace {

struct FullScreenCall {
  std::string text;
  std::string caption;
  UINT type;
};
std::vector<FullScreenCall> fullScreenCalls;

int FullScreenBox(const char* text, const char* caption, UINT type) {
  fullScreenCalls.push_back({text, caption, type});
  return 1;
}

class MesBoxTest : public testutil::LoggedTest {
 protected:
  ~MesBoxTest() override { SetFullScreenMesBox(nullptr); }
};

TEST_F(MesBoxTest, FullScreenRoutineTakesTheBoxesWhileInstalled) {
  fullScreenCalls.clear();
  SetMessageBoxAnswer([](const RecordedMessageBox&) { return IDYES; });
  SetFullScreenMesBox(FullScreenBox);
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
  ErrorBoxPrintf("%s%s", std::string(1022, 'a').c_str(), "あ");
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string(1022, 'a'));
}

TEST_F(MesBoxTest, OutOfMemoryClosesOnlyAfterTheBoxIsDismissed) {
  int closesWhileShown = -1;
  SetMessageBoxAnswer([&](const RecordedMessageBox&) {
    closesWhileShown = CloseRequestCount();
    return IDOK;
  });
  OutOfMemoryClose();
  EXPECT_EQ(closesWhileShown, 0);
  EXPECT_EQ(CloseRequestCount(), 1);
}

}  // namespace
