/*
 * Composes frames and numbers from DDFillRect and DDBlt calls; DDBltFrame puts the picture down
 * first and then draws its border through DDFrame.
 */
#include "draw/dd_helpers.h"

#include "draw/dd_batch.h"
#include "draw/dd_blit.h"

int32_t DDFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nThick, DWORD dwPalNum) {
  DDBeginFill();
  DDFillRect(lpDstSD, x, y, w, nThick, dwPalNum);
  DDFillRect(lpDstSD, x, y + h - nThick, w, nThick, dwPalNum);
  DDFillRect(lpDstSD, x, y, nThick, h, dwPalNum);
  DDFillRect(lpDstSD, x + w - nThick, y, nThick, h, dwPalNum);
  return DDEndFill();
}

void DDBltFrame(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD,
                int32_t nThick, DWORD dwPalNum) {
  DDBlt(lpDstSD, x, y, w, h, lpSrcSD, 0, 0, 0);
  // Grown by nThick on each side: a 100 x 50 picture at (10, 10) with nThick 2 gets a frame of 104
  // x 54 at (8, 8).
  DDFrame(lpDstSD, x - nThick, y - nThick, w + 2 * nThick, h + 2 * nThick, nThick, dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nCellW, int32_t nCellH, DDSURFACEDATA* lpSrcSD,
                  int32_t sx, int32_t sy, int32_t bTrans, int32_t nValue, int32_t nMinDigits, int32_t bCentre) {
  // The magnitude, so that the smallest value has its ten digits too.
  uint32_t magnitude = nValue < 0 ? 0u - static_cast<uint32_t>(nValue) : static_cast<uint32_t>(nValue);
  int32_t digits[10];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<int32_t>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int32_t cursor = x;
  // Two digits with nMinDigits 5 and nCellW 8 start 24 pixels to the right, or 12 with bCentre; a
  // number with enough digits starts at x.
  if (count < nMinDigits) cursor += bCentre ? (nMinDigits - count) * nCellW / 2 : (nMinDigits - count) * nCellW;
  // The digits were stored units first, so they are drawn from the last one back.
  for (int32_t i = count - 1; i >= 0; --i, cursor += nCellW)
    DDBlt(lpDstSD, cursor, y, nCellW, nCellH, lpSrcSD, sx + digits[i] * nCellW, sy, bTrans);
}
