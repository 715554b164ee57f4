#pragma once
// Free and total video memory, for choosing where large surfaces go.

#include <cstdint>

// In whole megabytes, the free amount first; 0 and 0 unless the DirectDraw
// back end is up. Either pointer may be null.
void GetVideoMemoryMB(uint32_t* freeMB, uint32_t* totalMB);
