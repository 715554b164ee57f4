// Dialogs drawn in software with box glyphs (every character a solid box
// of its cell): boxed items keep to their rectangles, a text too long for
// its item runs on to the dialog's edge and no further, and what a player reads
// from a control (checked, chosen, focused, selected) shows in its pixels.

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

TEST_F(DialogDrawingTest, BoxedKindsDrawOnlyInsideTheirRectangleOverTheFace) {
  const std::string longText(40, 'W');
  for (const DialogItemKind kind : {DialogItemKind::kButton, DialogItemKind::kDefaultButton, DialogItemKind::kEdit,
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

TEST_F(DialogDrawingTest, ALongTextRunsOnPastItsItemButNotPastTheDialog) {
  struct Case {
    DialogItemKind kind;
    int x, y;  // a point past the item that the text reaches
  };
  // A static text wraps at its item's right edge and goes on below it; a
  // mark's text goes on to the right, up to the dialog's edge.
  for (const Case& c : {Case{DialogItemKind::kStatic, kItemRect.left + 2, kItemRect.bottom + 5},
                        Case{DialogItemKind::kCheckBox, kWidth - 1, kItemRect.top + 10},
                        Case{DialogItemKind::kRadioButton, kWidth - 1, kItemRect.top + 10}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const std::vector<uint32_t> pixels = Draw(Item(c.kind, std::string(60, 'W')));
    EXPECT_EQ(At(pixels, c.x, c.y), kDialogTextColor);
    for (int y = 0; y < kItemRect.top; ++y) ASSERT_EQ(At(pixels, kItemRect.left + 2, y), kDialogFaceColor);
  }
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
