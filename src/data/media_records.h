#pragma once
// Records of the databases that name media files: pictures for the picture
// command (Picture.dat), sound effects (Sound.dat), music (Bgm.dat) and the
// dedicated character bitmaps (Bmp_CharaExc.dat). File paths are stored as
// the project wrote them, relative to the project folder.

#include <cstdint>
#include <string>

#include "data/record.h"

// A named media file. The picture, sound and music records share this
// layout: int32 value (from version 151), strings name and file.
class cFileDef : public cRecord {
 public:
  RecordText name;   // for the editor
  int32_t value = 0;  // editor value, not read at run time
  RecordText file;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // The value of files before version 153 is not trusted and reads as 0.
  void Load(DataReader& in) override;
};

class cPictureDef : public cFileDef {};
class cSoundDef : public cFileDef {};
// The file is an Ogg or MIDI file, chosen by its extension when played.
class cBgmDef : public cFileDef {};

// Where a cell lies in the grid of a dedicated bitmap.
struct CellPlace {
  int32_t column;
  int32_t row;
  bool operator==(const CellPlace&) const = default;
};

// A dedicated character bitmap: a grid of square cells, 16 cells of 32
// pixels per row, or with large cells 16 / cellSize cells of cellSize x 32
// pixels per row.
class cCharaBmpDef : public cFileDef {
 public:
  int32_t largeCells = 0;
  int32_t cellSize = 2;  // cell edge in 32-pixel units, with large cells only

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;

  // Large cells of a size that divides the 16-cell row (1, 2, 4, 8 or 16).
  // Any other size falls back to small cells, so a damaged entry cannot
  // make a row of zero cells.
  bool HasLargeCells() const;
  // Cell edge in pixels.
  int32_t CellEdge() const;
  int32_t CellsPerRow() const;
  // Cell n lies at column n mod (cells per row), row n div (cells per row).
  CellPlace PlaceOf(int32_t cell) const;
};
