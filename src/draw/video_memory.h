#pragma once
// Free and total video memory, for choosing where large surfaces go.

#include <cstdint>

inline constexpr uint32_t kBytesPerMB = 1048576;

// In whole megabytes, the free amount first; 0 and 0 unless the DirectDraw
// back end is up. Either pointer may be null.
void GetVideoMemoryMB(uint32_t* freeMB, uint32_t* totalMB);

// Under DirectDraw, with less than a fifth of the video memory free, large
// surfaces (pictures, message texts) are made in system memory instead.
bool VideoMemoryLow();
