// The menu cursor's wrapping grid and the placement of the windows the
// play scene centres.

#include "scenes/menu.h"

#include <gtest/gtest.h>

#include "data/system_data.h"
#include "input/input_state.h"

namespace {

struct GridMove {
  int16_t dir;
  int32_t startRow;
  int32_t startColumn;
  int32_t rows;
  int32_t columns;
  int32_t row;
  int32_t column;
};

class MenuCursorGridTest : public ::testing::TestWithParam<GridMove> {};

TEST_P(MenuCursorGridTest, MovesWrapWithinTheGrid) {
  const GridMove& m = GetParam();
  cMenuCursor cursor;
  cursor.Current().row = m.startRow;
  cursor.Current().column = m.startColumn;
  cInputState input;
  input.m_wDir = m.dir;
  cursor.MoveGrid(input, 100, 200, 20, 16, m.columns, m.rows);
  EXPECT_EQ(cursor.Current().row, m.row);
  EXPECT_EQ(cursor.Current().column, m.column);
  EXPECT_EQ(cursor.Current().x, 100 + 20 * m.column);
  EXPECT_EQ(cursor.Current().y, 200 + 16 * m.row);
}

INSTANTIATE_TEST_SUITE_P(Grid, MenuCursorGridTest,
                         ::testing::Values(GridMove{kDirUp, 0, 0, 3, 1, 2, 0}, GridMove{kDirDown, 2, 0, 3, 1, 0, 0},
                                           GridMove{kDirDown, 0, 0, 3, 1, 1, 0}, GridMove{kDirLeft, 1, 0, 3, 1, 1, 0},
                                           GridMove{kDirRight, 1, 0, 3, 1, 1, 0},
                                           GridMove{kDirRight | kDirDown, 0, 1, 2, 2, 1, 0},
                                           GridMove{kDirUp | kDirDown, 1, 0, 3, 1, 0, 0}));

TEST(MenuCursorTest, ANegativeCountChangesNothing) {
  cMenuCursor cursor;
  cursor.Current() = {1, 1, 7, 9};
  cInputState input;
  input.m_wDir = kDirDown;
  cursor.MoveGrid(input, 100, 200, 20, 16, 3, -1);
  EXPECT_EQ(cursor.Current().row, 1);
  EXPECT_EQ(cursor.Current().x, 7);
  EXPECT_EQ(cursor.Current().y, 9);
}

TEST(MenuCursorTest, ResetLeavesOneZeroEntry) {
  cMenuCursor cursor;
  cursor.m_Stack.resize(3, cCursorEntry{1, 2, 3, 4});
  cursor.Reset();
  ASSERT_EQ(cursor.m_Stack.size(), 1u);
  EXPECT_EQ(cursor.Current().row, 0);
  EXPECT_EQ(cursor.Current().x, 0);
}

TEST(MenuWindowTest, WindowsAreCentredByTheirWidestLine) {
  cCheckedVector<cCmd> list(3);
  list[0].label = "ab";
  list[1].label = "abcdef";  // disabled: not shown, not measured
  list[1].enabled = 0;
  list[2].label = "ゲーム";  // three characters of two bytes
  EXPECT_EQ(GetChoiceWindowX(320, list), 320 - 4 * 16 / 2);
  list[0].label = list[2].label = "";
  EXPECT_EQ(GetChoiceWindowX(320, list), 320);

  const cSystemData saved = SystemData;
  SystemData.SystemTexts[23] = "リトライ";
  SystemData.SystemTexts[24] = "マップへ";
  EXPECT_EQ(GetTextWindowX(320, 23, 2, 1), 320 - 5 * 16 / 2);
  EXPECT_EQ(GetTextWindowX(320, 23, 2, 0), 320 - 4 * 16 / 2);
  SystemData = saved;
}

}  // namespace
