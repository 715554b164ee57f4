#pragma once
// Small drawing helpers shared by the scenes, the fonts and the effects: a
// rectangular frame, a picture in a frame (windows and menu panels), and a
// decimal number drawn from a strip of digit pictures.

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "platform/win_types.h"

// The outline of (x, y, w, h) in bands nThick pixels thick, in a palette
// colour: top, bottom, left and right, in one fill batch. Returns the
// batch's result.
int32_t DDFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nThick, DWORD dwPalNum);
// The w x h picture at (0, 0) of lpSrcSD copied to (x, y) without
// transparency, with a frame of nThick around it, outside the picture.
void DDBltFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                int32_t nThick, DWORD dwPalNum);
// nValue in decimal from a digit strip: digit d is the nCellW x nCellH cell
// at (sx + d x nCellW, sy). With fewer digits than nMinDigits the number is
// moved right by the missing cells (by half of them with bCentre); no
// leading zeros are drawn. A negative value is drawn without its sign.
void DDDrawNumber(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCellW, int32_t nCellH, DDSURFACEDATA* lpSrcSD,
                  int32_t sx, int32_t sy, int32_t bTrans, int32_t nValue, int32_t nMinDigits, int32_t bCentre);
