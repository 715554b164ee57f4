#include "draw/dd_restore.h"

#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw/dd_palette.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "platform/video/video_output.h"
#include "support/report_log.h"

namespace {

// Makes the device objects of one listed record again: file pictures come
// back as they were; empty surfaces come back empty and flagged for their
// owners to draw again.
void RecreateRecord(DDSURFACEDATA* sd) {
  const DTSURFACE& dt = *sd->lpDT;
  const int32_t linked = sd->lpMirrorSrc != nullptr;
  if (!DDIsEmptySurfaceFile(*sd)) {
    if (DDCreateSurfaceFromFile(sd, sd->szFile, dt.bColorKey, DDColorBits, sd->nMemory, dt.nMemType, linked,
                                dt.lpPalIndex != nullptr, sd->nMirrorW, sd->nMirrorH, 1) != 0)
      ECLogPrintf("%s", "Err");
    return;
  }
  if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt.bColorKey, sd->nMemory, dt.nMemType, linked, 1))
    ECLogPrintf("%s", "Err");
  sd->bLost = 1;
}

// The fonts' D3DX objects let go of what the reset destroys.
void LoseFontObjects() {
  for (cFont* font : FontList) {
    if (font->m_lpD3DXFont != nullptr)
      if (const HRESULT hr = font->m_lpD3DXFont->OnLostDevice(); FAILED(hr))
        ECLogPrintf("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
    if (font->m_lpSprite != nullptr)
      if (const HRESULT hr = font->m_lpSprite->OnLostDevice(); FAILED(hr))
        ECLogPrintf("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
  }
}

void RestoreFonts() {
  for (cFont* font : FontList) font->Restore();
}

}  // namespace

int32_t DDRestoreSurface() {
  ECLogPrintf("%s", "Restore In");
  if (lpDTCon == nullptr) {
    ECLogPrintf("%s", "DDではDDRestoreSurfaceは未対応");
    return 1;
  }
  // The device objects are let go only when the device really waits for a
  // reset: a device that was never lost (the first activation of a full
  // screen) keeps its textures, and one still lost keeps them until it can
  // be reset.
  const HRESULT state = lpDevice->TestCooperativeLevel();
  if (state == D3D_OK) {
    ECLogPrintf("%s", "Restore Out");
    return 1;
  }
  if (state != D3DERR_DEVICENOTRESET) {
    ECLogPrintf("%s", "復旧失敗…リセット可能な状態ではありません…");
    return 0;
  }
  // Reloading a mirrored picture makes and drops a temporary record, which
  // changes TextureList: the walk goes over a copy.
  const std::vector<DDSURFACEDATA*> records(TextureList.begin(), TextureList.end());
  for (DDSURFACEDATA* sd : records) {
    if (sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM) continue;
    SafeRelease(sd->lpDT->lpTexture);
    SafeRelease(sd->lpDT->lpSurface);
  }
  LoseFontObjects();
  SafeRelease(BackBuffer.lpDT->lpSurface);
  if (FAILED(lpDevice->Reset(&lpDTCon->PresentParams))) return 0;
  DDSetDefaultRenderState();
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface);
  for (DDSURFACEDATA* sd : records) RecreateRecord(sd);
  RestoreFonts();
  if (DDWindowMode == 0) VideoOutput().SetMinimized(false);
  ECLogPrintf("%s", "Restore Out");
  return 1;
}

bool DDRestore() {
  if (lpDTCon != nullptr) {
    ECLogPrintf("%s", "D3DではDDRestoreは未対応");
    return true;
  }
  IDirectDrawSurface7* primary = PrimarySD.lpDDS != nullptr ? PrimarySD.lpDDS->lpSurface : nullptr;
  if (primary == nullptr || primary->IsLost() != DDERR_SURFACELOST) return true;
  primary->Restore();
  if (BackBuffer.lpDDS != nullptr && BackBuffer.lpDDS->lpSurface != nullptr &&
      BackBuffer.lpDDS->lpSurface->IsLost() == DDERR_SURFACELOST)
    BackBuffer.lpDDS->lpSurface->Restore();
  for (int32_t i = 0; i < DDPictureCount; ++i) {
    DDSURFACEDATA& sd = DDSurfaceArray[i];
    if (sd.lpDDS == nullptr || sd.lpDDS->lpSurface == nullptr || sd.lpDDS->lpSurface->IsLost() != DDERR_SURFACELOST)
      continue;
    sd.lpDDS->lpSurface->Restore();
    if (sd.nMemory != 0) continue;  // system memory keeps its content
    if (!DDIsEmptySurfaceFile(sd))
      DDReloadBitmap(&sd, DDColorBits);
    else
      sd.bLost = 1;
  }
  if (DDColorBits == 8) lpDDPal->SetEntries(0, 0, 256, DDFadePalette);
  RestoreFonts();
  return true;
}
