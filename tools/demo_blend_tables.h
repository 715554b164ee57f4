#pragma once
// The blend tables of the demo project: for each of the 24 colour schemes a
// player may choose, bmp\hbt\hbtNN.dat gives the 8-bit mode the palette
// index that stands for an even mix of two palette colours.

#include <array>
#include <cstdint>
#include <vector>

#include "image.h"

namespace demo {

constexpr int kColourSchemes = 24;

// The demo palette as colour scheme `scheme` leaves it: schemes 0..11 turn
// entries 16..207 by 16 x scheme toward lower entries; later schemes repeat
// the group of 16 from (scheme - 11) x 16 over all twelve groups.
Palette SchemePalette(int scheme);

// Entry a x 256 + b: the index of the palette colour nearest to the mix of
// colours a and b (the lowest such index).
std::vector<uint8_t> BlendTableOf(const Palette& palette);

// Writes hbt00.dat .. hbt23.dat under the current folder (the project
// folder), whose bmp\hbt folder must exist. False when one cannot be
// written.
bool WriteDemoBlendTables();

}  // namespace demo
