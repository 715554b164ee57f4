/*
 * Asks DirectDraw how much video memory is left and judges whether that is too little for large
 * surfaces.
 */
#include "draw/video_memory.h"

#include "draw/dd_state.h"

namespace {

constexpr uint32_t kLowVideoMemoryPercent = 20;

}  // namespace

void GetVideoMemoryMB(uint32_t* freeMB, uint32_t* totalMB) {
  DWORD total = 0, free = 0;
  if (lpDD != nullptr) {
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    if (FAILED(lpDD->GetAvailableVidMem(&caps, &total, &free))) total = free = 0;
  }
  if (freeMB != nullptr) *freeMB = free / kBytesPerMB;
  if (totalMB != nullptr) *totalMB = total / kBytesPerMB;
}

bool VideoMemoryLow() {
  if (lpDDCon == nullptr) return false;
  uint32_t freeMB = 0, totalMB = 0;
  GetVideoMemoryMB(&freeMB, &totalMB);
  // An unknown total counts as not low. With 100 MB in all, 19 free is low and 20 is not.
  return totalMB != 0 && uint64_t{freeMB} * 100 / totalMB < kLowVideoMemoryPercent;
}
