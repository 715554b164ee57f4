#pragma once
// The two Direct3D batches of the drawing library. While the fill batch is
// open, fills of render targets are collected; while the sprite batch is
// open, blits onto render targets are. Closing a batch draws what it holds
// in runs of consecutive entries that share their destination (sprites also
// their source and drawing states), each run's states set once and its
// quads read from memory. A sprite batch of a non-zero mode draws the quads of the
// sources registered with DDSpriteOrder after those of unregistered
// sources, source by source in the order of registration, each source's
// quads in queue order; mode 0 keeps the queue order. On DirectDraw the
// batches do nothing and every fill and blit draws at once.

#include <cstdint>

#include "draw/dd_surface_data.h"

void DDBeginFill();
// 1 when every run was drawn (also for an empty batch and on DirectDraw).
int32_t DDEndFill();
// Opening a batch drops what an earlier open batch still held.
void DDBeginSprite(int32_t nMode);
void DDSpriteOrder(DDSURFACEDATA* lpSrc);
// 1 when every run was drawn (also for an empty batch and on DirectDraw).
int32_t DDEndSprite();

// For the fills and blits: whether a batch collects, and queuing into it
// (rectangles already clipped, records already resolved). A queued sprite
// takes the context's current diffuse colour and stage operations.
bool DDFillBatchOpen();
void DDQueueFill(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwColor);
bool DDSpriteBatchOpen();
void DDQueueSprite(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans);

// A record whose device objects are being released: entries that draw
// from it or onto it are dropped, so a flush never touches a dead texture.
void DDForgetBatchedSurface(const DDSURFACEDATA* lpSD);
