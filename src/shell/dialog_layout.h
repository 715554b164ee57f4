#pragma once
// The game's dialogs are laid out in dialog units of their 9-point font:
// one unit is a quarter of the font's average character width across and an
// eighth of its height down, which for this font makes 1.5 pixels both ways.
// A place in units maps to the nearest pixel, halves up, as Windows maps
// dialog units, so an item an odd number of units wide keeps its last pixel.

#include <algorithm>

#include "platform/dialogs/dialog_window.h"
#include "platform/win_types.h"

constexpr int DialogUnitsX(int units) { return (units * 3 + 1) / 2; }
constexpr int DialogUnitsY(int units) { return (units * 3 + 1) / 2; }
// An item's rectangle in pixels from its place and size in dialog units.
constexpr RECT DialogRect(int x, int y, int width, int height) {
  return RECT{DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(x + width), DialogUnitsY(y + height)};
}

// The middle of item `id` of `resource`, in the dialog's client area (its
// top-left corner when there is no such item). A dialog of ours has no
// caption or frame of its own, so its place on the screen is its client
// area's place.
inline POINT ItemCentre(const DialogTemplate& resource, int id) {
  const auto item =
      std::ranges::find_if(resource.items, [id](const DialogItemTemplate& candidate) { return candidate.id == id; });
  if (item == resource.items.end()) return POINT{0, 0};
  return POINT{(item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2};
}
