#pragma once
// Effects that redraw a picture with its geometry changed: a sine wave, stripes
// and quarters pushed apart, a card turning about an axis, the part inside a
// circle, a spherical lens and a flat rotation. The first five are made of
// ordinary blits gathered in one sprite batch and work alike on both back
// ends; the lens works on locked pixels; the rotation draws one turned quad
// where Direct3D can and works on locked pixels otherwise.
//
// (x, y, w, h) is the destination rectangle and (sx, sy) the top-left of
// the same-sized source rectangle unless said otherwise; bTrans 1 leaves out
// the source's transparent pixels.

#include <cstdint>

#include "draw/dd_surface_data.h"

// Each line (bVertical 0: row; 1: column) moved by trunc(dAmplitude x
// sin((nPhase + S) x nFreq degrees)), S growing by 360 / lines per band of
// nBand lines from 360 / lines on. nBand of 0 or less draws nothing.
void DDWave(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nFreq, double dAmplitude,
            int32_t nPhase, int32_t nBand, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans,
            int32_t bVertical);

// Stripes nStripe wide (bVertical 1: columns, moved up and down; 0: rows,
// moved left and right), odd ones nShift one way, even ones the other;
// what is left beyond the last whole stripe is not drawn. nStripe 0 is one
// plain blit. The blit's or the batch's result.
int32_t DDSplit(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nStripe, int32_t nShift,
                DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t bVertical);

// The four quarters (w >> 1 x h >> 1) each pushed nShift away from the
// middle; an odd last column or row is not drawn.
void DDBurst(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
             int32_t sy, int32_t nShift, int32_t bTrans);

// A card turning about its vertical (nAxis 0) or horizontal (1) middle:
// step nCount of a period of 4 x (size >> 1) counts shows the front or the
// back picture (both sw x sh) stretched to a narrower width or height. The
// stretch blit's result; 0 (nothing drawn) for another axis or a folded size
// below 2.
int32_t DDRotateDepth(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpFrontSD,
                      int32_t fx, int32_t fy, DDSURFACEDATA* lpBackSD, int32_t bx, int32_t by, int32_t sw, int32_t sh,
                      int32_t bTrans, int32_t nCount, int32_t nAxis);

// The part of the source inside a circle of nRadius about (scx, scy),
// limited to nHalfW and nHalfH either side, drawn about (cx, cy) in spans
// nBand rows high. The batch's result; 0 (nothing drawn) for a radius or
// band of 0 or less.
int32_t DDCircleBlt(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t nHalfW, int32_t nHalfH, int32_t nRadius,
                    int32_t nBand, DDSURFACEDATA* lpSrcSD, int32_t scx, int32_t scy, int32_t bTrans);

// A sphere of radius trunc(sqrt(nRadius^2 + nDepth^2)) seen from above,
// magnifying the source about (scx, scy) onto the destination about (cx,
// cy): the smaller nDepth, the stronger the centre. False when refused (a
// negative radius or depth, or a lens no taller than its depth) or when a
// surface cannot be locked. bClear (Direct3D 32 bits) clears the points of
// the lens square that get no pixel.
bool DDLens(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t nRadius, int32_t nDepth, DDSURFACEDATA* lpSrcSD,
            int32_t scx, int32_t scy, int32_t bTrans, int32_t bClear);

// The w x h picture at (sx, sy) turned by nAngle degrees about its point
// (cx, cy), drawn at (x, y): one turned quad onto a Direct3D render target,
// otherwise pixel by pixel in 1/1024 fixed point with the pivot at (x, y).
// True when drawn or when a Direct3D record is missing; false when a
// surface cannot be locked.
bool DDRotate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cx, int32_t cy,
              int32_t nAngle, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans);
