#pragma once
// What lets a dialog or message box show over a full-screen display, in the
// manner of IDirect3DDevice9::SetDialogBoxMode and
// IDirectDraw7::FlipToGDISurface. The stand-ins keep their rules: Direct3D
// needs a lockable back buffer (D3DERR_INVALIDCALL otherwise); DirectDraw
// cannot show the desktop's surface while its display is lost
// (DDERR_SURFACELOST). Leaving full screen for the dialog is the caller's.

#include "platform/video/direct3d9.h"
#include "platform/video/direct_draw.h"

HRESULT SetDialogBoxMode(const IDirect3DDevice9& device, BOOL enable);
HRESULT FlipToGDISurface(const IDirectDrawSurface7& primary);
