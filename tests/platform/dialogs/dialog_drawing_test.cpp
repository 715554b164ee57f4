// Dialogs drawn in software with box glyphs (every character a solid box
// of its cell, 6 pixels wide, 12 for a double-byte one, 12 high): items keep
// to their rectangles, a static text wraps within its item, and what a
// player reads from a control (checked, chosen, focused, selected) shows in
// its pixels.

#include "platform/dialogs/dialog_drawing.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr RECT kItemRect{20, 30, 120, 50};

class DialogDrawingTest : public ::testing::Test {
 protected:
  // The dialog with the one item `item` drawn.
  std::vector<uint32_t> Draw(const DialogItemLook& item) {
    DialogLook look;
    look.width = kWidth;
    look.height = kHeight;
    look.items = {item};
    std::vector<uint32_t> pixels(kWidth * kHeight, 0x123456);
    DrawDialog(look, *glyphs_, DialogCanvas{pixels.data(), kWidth, kHeight, kWidth});
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y * kWidth + x)];
  }
  static bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

  static DialogItemLook Item(DialogItemKind kind, std::string text) {
    DialogItemLook item;
    item.kind = kind;
    item.rect = kItemRect;
    item.text = std::move(text);
    return item;
  }

  std::shared_ptr<cGlyphSource> glyphs_ = MakeBoxGlyphSource(cFontRequest{"box", 12, 0});
};

TEST_F(DialogDrawingTest, EveryKindDrawsOnlyInsideItsRectangleOverTheFace) {
  const std::string longText(40, 'W');
  for (const DialogItemKind kind : {DialogItemKind::kStatic, DialogItemKind::kGroupBox, DialogItemKind::kButton, DialogItemKind::kDefaultButton,
                                    DialogItemKind::kCheckBox, DialogItemKind::kRadioButton, DialogItemKind::kEdit,
                                    DialogItemKind::kListBox, DialogItemKind::kScrollBar}) {
    SCOPED_TRACE(static_cast<int>(kind));
    DialogItemLook item = Item(kind, longText);
    item.checked = item.focused = true;
    item.lines = {longText, longText, longText};
    item.currentLine = 1;
    const std::vector<uint32_t> pixels = Draw(item);
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t pixel = At(pixels, x, y);
        if (Inside(kItemRect, x, y))
          drawn += pixel != kDialogFaceColor;
        else
          ASSERT_EQ(pixel, kDialogFaceColor) << x << "," << y;
      }
    }
    EXPECT_GT(drawn, 0);
  }
}

TEST_F(DialogDrawingTest, AStaticTextWrapsAfterABlankOrAtADoubleByteCharacter) {
  // The item is 100 pixels wide: 16 single-byte or 8 double-byte characters.
  const int firstLine = kItemRect.top + 5;
  const int secondLine = kItemRect.top + 15;
  struct Case {
    const char* what;
    std::string text;
    int emptyX;  // on the first line, a point the text must leave empty (-1: none)
  };
  const Case cases[] = {
      // "AAAAAAAA " fits, the second word would not: it goes down whole.
      {"words", "AAAAAAAA BBBBBBBBBB", kItemRect.left + 60},
      {"a word longer than the line", std::string(40, 'W'), -1},
      {"double-byte text without blanks", "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> pixels = Draw(Item(DialogItemKind::kStatic, c.text));
    EXPECT_EQ(At(pixels, kItemRect.left + 2, secondLine), kDialogTextColor);
    if (c.emptyX >= 0)
      EXPECT_EQ(At(pixels, c.emptyX, firstLine), kDialogFaceColor);
    else
      EXPECT_EQ(At(pixels, kItemRect.left + 94, firstLine), kDialogTextColor);  // the line runs to the edge
  }
}

TEST_F(DialogDrawingTest, AGroupBoxFramesItsAreaWithItsTitleOnTheTopEdge) {
  const std::vector<uint32_t> pixels = Draw(Item(DialogItemKind::kGroupBox, "AB"));
  const int middle = (kItemRect.top + kItemRect.bottom) / 2;
  EXPECT_NE(At(pixels, kItemRect.left, middle), kDialogFaceColor);
  EXPECT_NE(At(pixels, kItemRect.right - 1, middle), kDialogFaceColor);
  EXPECT_NE(At(pixels, kItemRect.left + 30, kItemRect.bottom - 1), kDialogFaceColor);
  EXPECT_EQ(At(pixels, kItemRect.left + 10, kItemRect.top + 6), kDialogTextColor);  // the title, over the frame
  EXPECT_EQ(At(pixels, kItemRect.left + 30, middle), kDialogFaceColor);             // the inside stays clear
}

// What differs between two looks of an item shows: the looks are drawn
// and `shows` must hold for the first and not for the second.
TEST_F(DialogDrawingTest, TheStateOfAControlShowsInItsPixels) {
  const auto centreOfMark = [](const std::vector<uint32_t>& p) { return At(p, kItemRect.left + 6, 40) == kDialogTextColor; };
  const auto highlighted = [](const std::vector<uint32_t>& p) {
    return std::count(p.begin(), p.end(), kDialogHighlightColor) > 0;
  };
  struct Case {
    const char* what;
    std::function<void(DialogItemLook&)> make;
    std::function<void(DialogItemLook&)> differ;
    std::function<bool(const std::vector<uint32_t>&)> shows;
  };
  const Case cases[] = {
      {"a checked check box", [](DialogItemLook& i) { i = Item(DialogItemKind::kCheckBox, "A"), i.checked = true; },
       [](DialogItemLook& i) { i.checked = false; },
       [](const std::vector<uint32_t>& p) {
         int ink = 0;
         for (int y = 33; y < 47; ++y)
           for (int x = kItemRect.left + 1; x < kItemRect.left + 12; ++x) ink += At(p, x, y) == kDialogTextColor;
         return ink > 5;
       }},
      {"a chosen radio button", [](DialogItemLook& i) { i = Item(DialogItemKind::kRadioButton, "A"), i.checked = true; },
       [](DialogItemLook& i) { i.checked = false; }, centreOfMark},
      {"the chosen line of a focused list",
       [](DialogItemLook& i) {
         i = Item(DialogItemKind::kListBox, ""), i.lines = {"a", "b"}, i.currentLine = 1, i.focused = true;
       },
       [](DialogItemLook& i) { i.currentLine = -1; }, highlighted},
      {"selected text of a focused edit box is light on the highlight",
       [](DialogItemLook& i) { i = Item(DialogItemKind::kEdit, "abc"), i.selStart = 1, i.selEnd = 3, i.focused = true; },
       [](DialogItemLook& i) { i.focused = false; },
       [](const std::vector<uint32_t>& p) {
         const int selected = kItemRect.left + 4 + 6;  // the second character's cell
         return At(p, selected + 2, 40) == 0xFFFFFF && At(p, kItemRect.left + 6, 40) == kDialogTextColor;
       }},
      {"the caret of a focused edit box after its text",
       [](DialogItemLook& i) { i = Item(DialogItemKind::kEdit, ""), i.focused = true; },
       [](DialogItemLook& i) { i.focused = false; },
       [](const std::vector<uint32_t>& p) { return At(p, kItemRect.left + 4, 40) == kDialogTextColor; }},
      {"a disabled button's text is grey, not black",
       [](DialogItemLook& i) { i = Item(DialogItemKind::kButton, "OK"); },
       [](DialogItemLook& i) { i.enabled = false; },
       [](const std::vector<uint32_t>& p) { return At(p, 70, 40) == kDialogTextColor; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogItemLook item;
    c.make(item);
    EXPECT_TRUE(c.shows(Draw(item)));
    c.differ(item);
    EXPECT_FALSE(c.shows(Draw(item)));
  }
}

}  // namespace
