#pragma once
// The player's colour scheme in the 8-bit DirectDraw mode: a blend table
// and a palette whose colour groups 16..207 are turned or replaced.

#include <cstdint>

// Loads bmp\hbt\hbtNN.dat (NN the scheme, two digits) and the palette of
// picture-table entry 0, applies the scheme and hands the palette to the
// display. 1 when done or not needed (any other mode); 0 after an error box
// for a missing blend table, or when the palette cannot be read. Schemes
// outside 0..23 are taken as the nearest of them.
int32_t LoadColorSchemePalette(int32_t scheme);
