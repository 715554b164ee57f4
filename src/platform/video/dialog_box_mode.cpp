/*
 * Answers both calls from the state of the device or surface, without changing the display.
 */
#include "platform/video/dialog_box_mode.h"

HRESULT SetDialogBoxMode(const IDirect3DDevice9& device, BOOL /*enable*/) {
  return (device.PresentParameters().Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT FlipToGDISurface(const IDirectDrawSurface7& primary) { return primary.IsLost(); }
