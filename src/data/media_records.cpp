/*
 * Reads named media entries by file version and works out where a numbered cell lies in a
 * character bitmap.
 */
#include "data/media_records.h"

namespace {

constexpr int32_t kSmallCellEdge = 32;
constexpr int32_t kRowUnits = 16;  // a row is 16 small cells wide

}  // namespace

void cFileDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  if (version >= 151) r.Field(value);
  r.String(file);
}

void cFileDef::Load(DataReader& in) {
  cRecord::Load(in);
  // Version 152 stores a value, so the field is still read to reach the file string, then cleared.
  if (in.version() < 153) value = 0;
}

void cCharaBmpDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  if (version >= 152) r.Field(value);
  r.String(file);
  if (version >= 172) {
    r.Field(largeCells);
    r.Field(cellSize);
  }
}

bool cCharaBmpDef::HasLargeCells() const {
  if (largeCells == 0) return false;
  return cellSize == 1 || cellSize == 2 || cellSize == 4 || cellSize == 8 || cellSize == 16;
}

int32_t cCharaBmpDef::CellEdge() const { return HasLargeCells() ? cellSize * kSmallCellEdge : kSmallCellEdge; }

// With large cells, cellSize 4 gives 4 cells of 128 pixels; cell 6 then lies at column 2, row 1.
int32_t cCharaBmpDef::CellsPerRow() const { return HasLargeCells() ? kRowUnits / cellSize : kRowUnits; }

CellPlace cCharaBmpDef::PlaceOf(int32_t cell) const {
  const int32_t perRow = CellsPerRow();
  return {cell % perRow, cell / perRow};
}
