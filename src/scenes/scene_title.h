#pragma once
// The title scene and the starts of play it offers.

#include <cstdint>

// Starts stage-file play: a new progress, then the stage file is loaded
// (`findNewest`: the newest numbered version of `path`); the progress then
// plays stage 1, part 1, with the stage-file mode's lives (unlimited in test
// play) under the file's name. 1 when loaded; 0 when the stage cannot be
// played (the load has said why), the progress already new.
int32_t StartPlayFromFile(const char* path, int32_t findNewest);
