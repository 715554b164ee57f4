/*
 * Draws one page of the save-slot list: a window, separators, and for each slot its number and,
 * through FormatSaveDate, its date.
 */
#include "scenes/save_slot_list.h"

#include "draw/dd_blit.h"
#include "draw/font.h"
#include "scenes/menu.h"

namespace {

constexpr int32_t kListWidth = 320;

cFont& ListFont() { return GameFont[kTextFont]; }

}  // namespace

void DrawSaveSlotNumbers(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& list,
                         int32_t top, int32_t rows) {
  ListFont().DrawWindow(surface, x, y, kListWidth, rows * kTextCell);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t rowY = y + kTextCell * i;
    // Comes before the end-of-list test, so the first line past the last slot still gets its
    // separator.
    if (i < rows - 1) DDFillRect(surface, x, rowY + kTextCell - 1, kListWidth, 1, kMenuFrameColour);
    const int32_t slot = top + i;
    // The sign is tested first, because a negative slot cast to size_t would become huge.
    if (slot < 0 || static_cast<size_t>(slot) >= list.size()) break;
    ListFont().DrawF(surface, x + kTextCell, rowY, "%d", slot + 1);
    FormatSaveDate(list[slot], surface, x + 4 * kTextCell, rowY);
  }
}

void FormatSaveDate(const cSaveSlot& slot, DDSURFACEDATA* surface, int32_t x, int32_t y) {
  // The caller has already drawn the number, so an empty slot shows that alone.
  if (slot.bSlotExists == 0) return;
  const SYSTEMTIME& time = slot.SlotTime;
  ListFont().DrawF(surface, x, y, "%04d/%02d/%02d %02d:%02d\n", time.wYear, time.wMonth, time.wDay, time.wHour,
                   time.wMinute);
}
