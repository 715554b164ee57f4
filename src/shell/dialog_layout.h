#pragma once
// The game's dialogs are laid out in dialog units of their 9-point font:
// one unit is a quarter of the font's average character width across and an
// eighth of its height down, which for this font makes 1.5 pixels both ways.

#include "platform/win_types.h"

constexpr int DialogUnitsX(int units) { return units * 3 / 2; }
constexpr int DialogUnitsY(int units) { return units * 3 / 2; }
// An item's rectangle in pixels from its place and size in dialog units.
constexpr RECT DialogRect(int x, int y, int width, int height) {
  return RECT{DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(x + width), DialogUnitsY(y + height)};
}
