#pragma once
// The title scene and the starts of play it offers.

#include <cstdint>

// Prepares the progress for stage-file play and loads the stage file
// (`findNewest`: the newest numbered version of `path`). 1 when loaded.
int32_t StartPlayFromFile(const char* path, int32_t findNewest);
