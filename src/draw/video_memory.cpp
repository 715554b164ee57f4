#include "draw/video_memory.h"

#include "draw/dd_state.h"

void GetVideoMemoryMB(uint32_t* freeMB, uint32_t* totalMB) {
  constexpr DWORD kBytesPerMB = 1048576;
  DWORD total = 0, free = 0;
  if (lpDD != nullptr) {
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    if (FAILED(lpDD->GetAvailableVidMem(&caps, &total, &free))) total = free = 0;
  }
  if (freeMB != nullptr) *freeMB = free / kBytesPerMB;
  if (totalMB != nullptr) *totalMB = total / kBytesPerMB;
}
