#pragma once
// Which picture and which cell an object, an item or a block cell is drawn
// from, for its graphics kind and graphic number:
//   0 the block sheet, 1 the character sheets (15 graphic numbers each),
//   2 the item sheet, 3 the third sheet, 4 the dedicated character bitmaps.
// Pictures come in two variants: the surface drawn as it is and a second
// one that stretched drawing and the display effects read. The first is
// drawn when the DirectDraw back end runs with video stretching, the second
// otherwise.

#include <cstdint>

#include "draw/dd_surface_data.h"

class cObject;

// Drawing types of the picture choice.
constexpr int32_t kDrawBlock = 0;
constexpr int32_t kDrawChara = 1;
constexpr int32_t kDrawItem = 2;

// System.ini "DD_VideoStretch": stretched drawing under DirectDraw reads
// the first variants. Start-up sets it.
extern int32_t VideoStretch;

// The variant drawn: 0 the first of a pair, 1 the second.
int32_t PictureVariant();
// The surface record of picture-table entry n, or null outside the table
// or before the drawing library has its pictures.
DDSURFACEDATA* PictureSurface(int32_t n);

// The surfaces of the dedicated character bitmaps, four per entry n of the
// bitmap database from 1: 4n - 4 the bitmap, 4n - 3 its mirrored twin,
// 4n - 2 and 4n - 1 the same in system memory.
extern cSurfaceVector CharaSpSD;

struct cPictureSource {
  // For the object's facing and for the other one, each in both variants.
  DDSURFACEDATA* lpMain[2] = {};
  DDSURFACEDATA* lpMirror[2] = {};
  int32_t nSrcX = 0;  // the cell's top-left in the picture
  int32_t nSrcY = 0;
  int32_t bLargeCells = 0;  // kind 4 with large cells
  int32_t nCellSize = 1;    // cell edge in 32-pixel units

  // Chooses the pictures and cell for drawing type `drawType`: the pattern
  // (and, for characters, the facing of `object` and the `second` value)
  // picks the cell. False when there is nothing to draw: an unknown kind, a
  // character graphic number outside the eight sheets, or a dedicated
  // bitmap that does not exist.
  bool Select(int32_t drawType, int32_t graphicKind, int32_t n, int32_t pattern, const cObject* object, int32_t second);
  // The main picture in the variant drawn.
  DDSURFACEDATA* Main() const { return lpMain[PictureVariant()]; }
};

// The sheets shared by the drawing of every object, chosen when play starts.
struct cObjectSheets {
  DDSURFACEDATA* lpMark = nullptr;        // the mark sheet
  DDSURFACEDATA* lpWork = nullptr;        // work surface of the scaled effects
  DDSURFACEDATA* lpSecondWork = nullptr;  // second work surface
};
extern cObjectSheets ObjectSheets;

void SelectObjectSheets();
// The mark sheet drawn over blocks, items and characters: its first picture
// in both variants, block-sized marks in columns of 15.
inline constexpr int32_t kMarksPerColumn = 15;
DDSURFACEDATA* BlockMarkSheet();
// The shot picture of entry n: under DirectDraw its second variant n + 18
// replaces it when `second` is 0 and n is not loaded, or when `second` is 1
// and n + 18 is.
int32_t SelectPictureVariant(int32_t n, int32_t second);
// Icons (of graphics, in message texts) are 16 x 16.
inline constexpr int32_t kIconSize = 16;
// An icon of a graphic at x, y of `target`, with transparency, from the
// second variants.
void DrawObjectIcon(DDSURFACEDATA* target, int32_t x, int32_t y, int32_t graphicKind, int32_t n, int32_t pattern);
