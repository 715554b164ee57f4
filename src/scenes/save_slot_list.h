#pragma once
// The numbered list of the story's save slots with their save dates, as the
// title's continue list and the save-slot scene show it.

#include <cstdint>

#include "data/save_slot.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"

// The lists show at most this many slots at a time.
inline constexpr int32_t kSaveListRows = 10;

// A 320-pixel window at (x, y) of `rows` 16-pixel lines, a separator line
// under each but the last, and in line i the number and the save date of
// slot top + i, as long as the list has one.
void DrawSaveSlotNumbers(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& list,
                         int32_t top, int32_t rows);
// The slot's save date at (x, y) as "yyyy/mm/dd hh:mm"; nothing for an
// empty slot.
void FormatSaveDate(const cSaveSlot& slot, DDSURFACEDATA* surface, int32_t x, int32_t y);
