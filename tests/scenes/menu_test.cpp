// The menu cursor's wrapping grid and the placement of the windows the
// play scene centres.

#include "scenes/menu.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "data/data_state_keeper.h"
#include "data/system_data.h"
#include "input/input_state.h"

namespace {

// Checks the menu cursor's arithmetic with hand-worked numbers: a direction word goes in, and the
// top entry of the cursor's stack must come out with the expected row, column and pixel position.
// Grid moves wrap at the edges, while list moves stop at the ends and scroll a separate top index.
// Sub-menus push and pop entries on the same stack. The remaining tests count enabled ranking
// kinds and work out the left edge of centred windows from their text widths.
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
  // The column count goes in before the row count, the reverse of their order in GridMove.
  cursor.MoveGrid(input, 100, 200, 20, 16, m.columns, m.rows);
  EXPECT_EQ(cursor.Current().row, m.row);
  EXPECT_EQ(cursor.Current().column, m.column);
  EXPECT_EQ(cursor.Current().x, 100 + 20 * m.column);
  EXPECT_EQ(cursor.Current().y, 200 + 16 * m.row);
}

// In the 2 x 2 case right and down act together: column 1 wraps to 0 while row 0 becomes 1. With
// up and down both held, up wins: row 1 goes to 0, not 2.
INSTANTIATE_TEST_SUITE_P(Grid, MenuCursorGridTest,
                         ::testing::Values(GridMove{kDirUp, 0, 0, 3, 1, 2, 0}, GridMove{kDirDown, 2, 0, 3, 1, 0, 0},
                                           GridMove{kDirDown, 0, 0, 3, 1, 1, 0}, GridMove{kDirLeft, 1, 0, 3, 1, 1, 0},
                                           GridMove{kDirRight, 1, 0, 3, 1, 1, 0},
                                           GridMove{kDirRight | kDirDown, 0, 1, 2, 2, 1, 0},
                                           GridMove{kDirUp | kDirDown, 1, 0, 3, 1, 0, 0}));

TEST(MenuCursorTest, ANegativeCountChangesNothing) {
  cMenuCursor cursor;
  // Entries list column, row, x, y. No cell of this grid lies at 7, 9, so the position would show
  // it if the cursor were placed again.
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

// One move of a scrolling list, from the state the case before left.
struct ListMove {
  const char* what;
  int16_t dir;
  int32_t index;  // after the move
  int32_t top;
};

// A list of `count` items showing `visible`, moved through `moves` in turn.
void ExpectListMoves(int32_t count, int32_t visible, int32_t index, int32_t top, std::initializer_list<ListMove> moves) {
  // The cursor and top carry over from move to move, so the order of the moves matters.
  cMenuCursor cursor;
  cursor.Current().row = index;
  cInputState input;
  for (const ListMove& move : moves) {
    input.m_wDir = move.dir;
    cursor.MoveList(input, true, top, 160, 16, 152, visible, count, true);
    EXPECT_EQ(cursor.Current().row, move.index) << move.what;
    EXPECT_EQ(top, move.top) << move.what;
    EXPECT_EQ(cursor.Current().x, 152) << move.what;
    EXPECT_EQ(cursor.Current().y, 160 + 16 * (move.index - move.top)) << move.what;
  }
}

TEST(MenuCursorTest, ListsScrollAndPageWithoutWrapping) {
  // A page moves index and top by nine, one less than the visible rows: 10 and 1 become 19 and 10.
  // Going up from 10 to 9 leaves top at 1, because row 9 is still in view.
  ExpectListMoves(20, 10, 9, 0,
                  {{"down past the last visible row scrolls", kDirDown, 10, 1},
                   {"page down", kDirRight, 19, 10},
                   {"page down on the last page", kDirRight, 19, 10},
                   {"page up", kDirLeft, 10, 1},
                   {"up scrolls back", kDirUp, 9, 1},
                   {"page up to the first page", kDirLeft, 0, 0},
                   {"page up on the first page", kDirLeft, 0, 0},
                   {"up at the top stays", kDirUp, 0, 0}});
  // Three items fit in ten rows, so top stays 0 and a page stops at the first or last item.
  ExpectListMoves(3, 10, 1, 0,
                  {{"down", kDirDown, 2, 0},
                   {"down at the end stays", kDirDown, 2, 0},
                   {"page down", kDirRight, 2, 0},
                   {"page up", kDirLeft, 0, 0}});
}

TEST(MenuCursorTest, AHorizontalListMovesTheColumn) {
  cMenuCursor cursor;
  cInputState input;
  input.m_wDir = kDirDown;
  int32_t top = 0;
  // The list now runs along x, from 100 in steps of 20, with y fixed at 50; the down key still
  // steps it.
  cursor.MoveList(input, false, top, 100, 20, 50, 5, 8, false);
  EXPECT_EQ(cursor.Current().column, 1);
  EXPECT_EQ(cursor.Current().row, 0);
  EXPECT_EQ(cursor.Current().x, 120);
  EXPECT_EQ(cursor.Current().y, 50);
  input.m_wDir = kDirRight;  // no page keys
  cursor.MoveList(input, false, top, 100, 20, 50, 5, 8, false);
  EXPECT_EQ(cursor.Current().column, 1);
}

TEST(MenuCursorTest, SubMenusPushAndPopTheirEntries) {
  const cCursorEntry outer{0, 3, 10, 20};
  struct Case {
    PopMode mode;
    cCursorEntry after;
  };
  // On return the outer entry is zeroed, kept as it was, or overwritten with the inner one.
  for (const Case& c : {Case{PopMode::kZero, {}}, Case{PopMode::kKeep, outer}, Case{PopMode::kCarry, {0, 5, 7, 8}}}) {
    cMenuCursor cursor;
    cursor.Current() = outer;
    EXPECT_EQ(cursor.Previous(), nullptr);
    cursor.Push(false);
    ASSERT_EQ(cursor.m_Stack.size(), 2u);
    EXPECT_EQ(cursor.Current().row, 0);
    ASSERT_NE(cursor.Previous(), nullptr);
    EXPECT_EQ(cursor.Previous()->row, 3) << "the outer menu's place is kept";
    cursor.Current() = {0, 5, 7, 8};
    cursor.Pop(c.mode);
    ASSERT_EQ(cursor.m_Stack.size(), 1u);
    EXPECT_EQ(cursor.Current().row, c.after.row) << static_cast<int>(c.mode);
    EXPECT_EQ(cursor.Current().y, c.after.y) << static_cast<int>(c.mode);
    // Even kZero leaves the last entry's row alone, so Current() still has an entry to give.
    cursor.Pop(PopMode::kZero);
    EXPECT_EQ(cursor.m_Stack.size(), 1u) << "the last entry stays";
    EXPECT_EQ(cursor.Current().row, c.after.row);
  }
  cMenuCursor cursor;
  cursor.Current() = outer;
  cursor.Push(true);
  EXPECT_EQ(cursor.Current().row, 3) << "a copy of the entry below";
  EXPECT_EQ(cursor.Current().x, 10);
}

TEST(MenuTest, CountEnabledKindsCountsTheModesSwitchedOnKinds) {
  cSystemData system;
  cRankingSet& story = system.RankingSets[0];
  story.bRankingOn = 1;
  story.RankingKinds = {1, 0, 1, 1, 0};
  EXPECT_EQ(CountEnabledKinds(system, 0), 3);
  story.RankingKinds = {1, 1, 1, 1, 1, 1, 1};  // only five kinds count
  EXPECT_EQ(CountEnabledKinds(system, 0), 5);
  // The kind flags stay set here, so the zero comes from the mode's own switch.
  story.bRankingOn = 0;
  EXPECT_EQ(CountEnabledKinds(system, 0), 0);
  EXPECT_EQ(CountEnabledKinds(system, 7), 0) << "no such mode";
}

TEST(MenuWindowTest, WindowsAreCentredByTheirWidestLine) {
  cCheckedVector<cCmd> list(3);
  list[0].label = "ab";
  list[1].label = "abcdef";  // disabled: not shown, not measured
  list[1].enabled = 0;
  list[2].label = "ゲーム";  // three characters of two bytes
  // The width is three characters plus one, 4 x 16 = 64 pixels, and half of it is taken from the
  // centre: 288.
  EXPECT_EQ(GetChoiceWindowX(320, list), 320 - 4 * 16 / 2);
  list[0].label = list[2].label = "";
  // Only the disabled line still has text; with nothing to measure, not even the extra character
  // is added.
  EXPECT_EQ(GetChoiceWindowX(320, list), 320);

  const testutil::DataStateKeeper dataState;
  SystemData.SystemTexts[23] = "リトライ";
  SystemData.SystemTexts[24] = "マップへ";
  // Both texts have four characters; the last argument adds one more, giving 280 instead of 288.
  EXPECT_EQ(GetTextWindowX(320, 23, 2, 1), 320 - 5 * 16 / 2);
  EXPECT_EQ(GetTextWindowX(320, 23, 2, 0), 320 - 4 * 16 / 2);
}

}  // namespace
