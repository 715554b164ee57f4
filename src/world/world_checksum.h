#pragma once
// One value that sums up the state of the game world after a play frame:
// every hero's and character's position, HP and SP, the number of
// characters, every item's position and the number of items, the score,
// the field's frame count and the random state.
// Two plays that differ anywhere in the world soon differ here, so replays
// are compared frame by frame by it (across runs and across builds).

#include <cstdint>

class cPlayField;

uint64_t WorldChecksum(const cPlayField& field);
