#pragma once
// What the menus share: the one cursor every menu moves (a stack, so that a
// sub-menu keeps the outer menu's position), the placement and drawing of
// the in-play choice window over a list of menu items, and the window of
// System.dat texts.

#include <cstdint>

#include "data/cmd.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"

class cInputState;

// A cursor position: the item chosen by column and row, and where the menu
// draws its cursor icon.
struct cCursorEntry {
  int32_t column = 0;
  int32_t row = 0;
  int32_t x = 0;
  int32_t y = 0;
};

class cMenuCursor {
 public:
  cMenuCursor() { Reset(); }

  // Exactly one entry, zeroed.
  void Reset();
  // A wrapping grid: the direction word moves the column (left, right) and
  // the row (up, down) of the current entry, each wrapping within its
  // count; then x = x0 + colPitch x column, y = y0 + rowPitch x row. A
  // negative count changes nothing at all.
  void MoveGrid(const cInputState& input, int32_t x0, int32_t y0, int32_t colPitch, int32_t rowPitch, int32_t columns,
                int32_t rows);

  cCursorEntry& Current() { return m_Stack.back(); }

  cCheckedVector<cCursorEntry> m_Stack;
};

extern cMenuCursor MenuCursor;

// The x at which a choice window over `list` is centred on x (x itself
// when no enabled item has a label).
int32_t GetChoiceWindowX(int32_t x, const cCheckedVector<cCmd>& list);
// The enabled items' labels in a window box of the 16-pixel font on `surface`
// at (x, y), one 16-pixel row each, after a 16-pixel column for the cursor
// icon; nothing when no enabled item has a label.
void DrawChoiceWindow(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cCmd>& list);
// The x at which a window of the System.dat texts first..first+count-1 (with
// a cursor column when asked) is centred on x.
int32_t GetTextWindowX(int32_t x, int32_t first, int32_t count, int32_t cursorColumn);
// Those texts in a window box on BackBuffer at (x, y), one 16-pixel row
// each; nothing for count 0.
void DrawTextWindow(int32_t x, int32_t y, int32_t first, int32_t count, int32_t cursorColumn);
