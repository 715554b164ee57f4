#include "platform/message_box.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "editor_listener.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog_drawing.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "platform/messages.h"
#include "platform/threads.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { StopMessageBoxThread(); }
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

namespace {

LRESULT IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The columns between the first and the last pixel darker than mid grey in
// `r` of a drawn dialog (0 when there is none).
int InkWidth(const std::vector<uint32_t>& pixels, int pitch, const RECT& r) {
  int first = r.right, last = r.left - 1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((pixels[static_cast<size_t>(y * pitch + x)] & 0xFF) < 0x60) first = std::min(first, x), last = std::max(last, x);
  return last >= first ? last - first + 1 : 0;
}

// A box on the display is one of the program's own dialogs, drawn with the
// dialogs' font through FreeType: the Japanese text and the captions of both
// buttons of a question come out as that font's glyphs, each as wide as the
// font makes it (an X core font without Japanese glyphs drew other
// characters, and the two buttons could not be told apart).
TEST(MessageBoxDialog, AQuestionShowsItsTextAndBothCaptionsInTheDialogsFont) {
  const std::string lines[] = {"既に起動しています。", "実行中のプログラムを閉じて再起動しますか？"};
  const std::string text = lines[0] + "\n" + lines[1];
  const HWND dialog = CreateDialogWindow(MessageBoxTemplate(text.c_str(), "二重起動", MB_YESNO), nullptr, IgnoreAll, 0);
  ASSERT_NE(dialog, nullptr);
  DialogLook look;
  ASSERT_TRUE(GetDialogLook(dialog, look));
  DestroyDialogWindow(dialog);
  EXPECT_EQ(look.title, "二重起動");
  ASSERT_EQ(look.items.size(), 3u);
  EXPECT_EQ(look.items[0].text, text);
  EXPECT_EQ(look.items[1].text, "はい");
  EXPECT_EQ(look.items[1].kind, DialogItemKind::kDefaultButton);
  EXPECT_EQ(look.items[2].text, "いいえ");

  const std::shared_ptr<cGlyphSource> font = OpenDialogGlyphSource();
  std::vector<uint32_t> pixels(static_cast<size_t>(look.width * look.height));
  DrawDialog(look, *font, DialogCanvas{pixels.data(), look.width, look.height, look.width});
  const int lineHeight = font->Metrics().height;
  const RECT& textRect = look.items[0].rect;
  for (int line = 0; line < 2; ++line) {
    const int width = MeasureDialogText(*font, lines[line], 1000).width;
    ASSERT_GT(width, 0) << "line " << line;
    const RECT row{textRect.left, textRect.top + line * lineHeight, textRect.right, textRect.top + (line + 1) * lineHeight};
    EXPECT_NEAR(InkWidth(pixels, look.width, row), width, font->Metrics().aveCharWidth) << "line " << line;
  }
  for (const DialogItemLook& button : {look.items[1], look.items[2]}) {
    // Inside the focus frame of the default button.
    const RECT inner{button.rect.left + 6, button.rect.top + 6, button.rect.right - 6, button.rect.bottom - 6};
    const int width = MeasureDialogText(*font, button.text, 1000).width;
    EXPECT_NEAR(InkWidth(pixels, look.width, inner), width, font->Metrics().aveCharWidth) << button.text;
  }
}

// The keys that answer a box shown on the display: Return takes the default
// button (OK, はい), Escape and the close button close it unanswered (OK, いいえ),
// a click takes the button clicked.
TEST(MessageBoxDialog, KeysAndClicksAnswerTheBoxAsItsButtonsSay) {
  struct Case {
    UINT type;
    std::function<void(HWND)> act;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO, [](HWND box) { DialogKeyDown(box, VK_RETURN); }, IDYES},
      {MB_YESNO, [](HWND box) { DialogKeyDown(box, VK_ESCAPE); }, IDNO},
      {MB_YESNO, [](HWND box) { DialogClickItem(box, IDNO); }, IDNO},
      {MB_YESNO, [](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); }, IDNO},
      {MB_OK, [](HWND box) { DialogKeyDown(box, VK_RETURN); }, IDOK},
      {MB_OK, [](HWND box) { DialogKeyDown(box, VK_ESCAPE); }, IDOK},
  };
  StartMessageBoxThread(MessageBoxBackEnd::kDisplay);
  for (const Case& c : cases) {
    SetDialogScript(c.act);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "再起動？", "二重起動", c.type), c.answer);
    testing::internal::GetCapturedStderr();
  }
  SetDialogScript(nullptr);
  StopMessageBoxThread();
}

}  // namespace
