/*
 * Reads and writes three definition lists behind an otherwise empty record, and normalises them on
 * both paths. PaletteInUse names this palette as the common one while entries are read or
 * validated; LoadCommonPalette makes the sizes last once a load has succeeded.
 */
#include "data/common_palette.h"

#include <algorithm>

#include "data/data_file.h"
#include "data/load_context.h"

cCommonPalette::cCommonPalette() {
  BlockDefs.resize(1);
  CharaDefs.resize(1);
  ItemDefs.resize(1);
}

void cCommonPalette::RegisterFields(FieldRegistrar& /*r*/, uint32_t /*version*/) {}

void cCommonPalette::Load(DataReader& in) {
  const PaletteInUse self(*this, kRefCommon);
  cRecord::Load(in);
  ReadDefList(in, BlockDefs, LoadContext.commonPalette.blocks);
  ReadDefList(in, CharaDefs, LoadContext.commonPalette.charas);
  ReadDefList(in, ItemDefs, LoadContext.commonPalette.items);
  // After a read error the lists may be incomplete, so none of the steps below run on them.
  if (!in.ok()) return;
  ResetFirstEntries();
  ClearInheritFlags();
  Normalize();
}

void cCommonPalette::Save(DataWriter& out) {
  // Saving can change the palette in memory, since padding and validation act on the live lists.
  Normalize();
  cRecord::Save(out);
  WriteRecordList(out, BlockDefs);
  WriteRecordList(out, CharaDefs);
  WriteRecordList(out, ItemDefs);
}

void cCommonPalette::Normalize() {
  PadLists();
  const PaletteInUse self(*this, kRefCommon);
  ValidateEntries();
}

// What the entries inherited while they were read stays; the palette keeps
// no parent links.
void cCommonPalette::ClearInheritFlags() {
  auto clear = [](auto& list) {
    for (auto& def : list) std::fill(def.inheritFlags.begin(), def.inheritFlags.end(), int8_t{0});
  };
  clear(BlockDefs);
  clear(CharaDefs);
  clear(ItemDefs);
}

bool LoadCommonPalette(const char* path) {
  // LoadFile fills a copy, so the guard inside Load named that copy. The sizes are taken only
  // after CommonPalette has received it.
  if (!LoadFile(CommonPalette, path)) return false;
  LoadContext.commonPalette = CommonPalette.Sizes();
  return true;
}
