#include "scenes/menu.h"

#include <algorithm>
#include <string>

#include "data/system_data.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "input/input_state.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kCellSize = 16;
constexpr int32_t kMenuFont = 1;

int32_t Wrap(int32_t value, int32_t count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

// The most characters among the enabled labels.
int32_t WidestLabel(const cCheckedVector<cCmd>& list) {
  int32_t widest = 0;
  for (const cCmd& item : list)
    if (item.enabled != 0) widest = std::max(widest, CountChars(item.label.c_str()));
  return widest;
}

int32_t WidestText(int32_t first, int32_t count) {
  int32_t widest = 0;
  for (int32_t i = first; i < first + count; ++i)
    widest = std::max(widest, CountChars(SystemData.SystemTexts[i].c_str()));
  return widest;
}

}  // namespace

void cMenuCursor::Reset() {
  m_Stack.assign(1, cCursorEntry{});
}

void cMenuCursor::MoveGrid(const cInputState& input, int32_t x0, int32_t y0, int32_t colPitch, int32_t rowPitch,
                           int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) return;
  cCursorEntry& entry = Current();
  if ((input.m_wDir & kDirLeft) != 0)
    --entry.column;
  else if ((input.m_wDir & kDirRight) != 0)
    ++entry.column;
  if ((input.m_wDir & kDirUp) != 0)
    --entry.row;
  else if ((input.m_wDir & kDirDown) != 0)
    ++entry.row;
  entry.row = Wrap(entry.row, rows);
  entry.column = Wrap(entry.column, columns);
  entry.x = x0 + colPitch * entry.column;
  entry.y = y0 + rowPitch * entry.row;
}

int32_t GetChoiceWindowX(int32_t x, const cCheckedVector<cCmd>& list) {
  const int32_t widest = WidestLabel(list);
  return widest == 0 ? x : x - (widest + 1) * kCellSize / 2;
}

void DrawChoiceWindow(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cCmd>& list) {
  const int32_t widest = WidestLabel(list);
  if (widest == 0) return;
  const int32_t rows = CountEnabledCmds(list);
  cFont& font = GameFont[kMenuFont];
  font.DrawWindow(surface, x, y, (widest + 1) * kCellSize, rows * kCellSize);
  for (int32_t row = 0; row < rows; ++row)
    font.Draw(surface, x + kCellSize, y + kCellSize * row, list[static_cast<int>(GetCmdNum(row, list))].label.c_str());
}

int32_t GetTextWindowX(int32_t x, int32_t first, int32_t count, int32_t cursorColumn) {
  return x - (WidestText(first, count) + (cursorColumn != 0 ? 1 : 0)) * kCellSize / 2;
}

void DrawTextWindow(int32_t x, int32_t y, int32_t first, int32_t count, int32_t cursorColumn) {
  if (count == 0) return;
  const int32_t width = WidestText(first, count) + (cursorColumn != 0 ? 1 : 0);
  std::string text;
  for (int32_t i = first; i < first + count; ++i)
    AppendFormatString(text, cursorColumn != 0 ? " %s\n" : "%s\n", SystemData.SystemTexts[i].c_str());
  GameFont[kMenuFont].DrawInBoxF(&BackBuffer, x, y, width * kCellSize, count * kCellSize, "%s", text.c_str());
}
