/*
 * Loads and saves item definitions, passing both through Validate, whose limits come from
 * LoadContext, so that must be filled first.
 */
#include "data/item_def.h"

#include "data/def_common.h"
#include "data/load_context.h"

void cItemDef::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(inheritSource);
  r.Field(inheritIndex);
  r.Field(condMode);
  r.Field(condOnce);
  r.Field(spare94);
  r.Field(spare96);
  r.Field(graphicNo);
  r.Field(graphicType);
  r.Field(pattern);
  r.Field(spare104);
  r.Field(hidden);
  r.Field(showMark);
  r.Field(mark);
  r.Field(showMessage);
  r.Field(takeMode);
  r.Field(giantFactor);
  r.Field(sound);
  r.String(name);
}

void cItemDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadDefHead(in, *this);
  ReadRecordList(in, commands);
  UpgradeShotGraphic(*this, in.version());
  // Inherit sees the parent reference as stored, since only Validate drops one out of range;
  // running Validate afterwards also covers what Inherit changed.
  Inherit();
  Validate();
}

void cItemDef::Save(DataWriter& out) {
  Validate();
  cRecord::Save(out);
  WriteDefHead(out, *this);
  WriteRecordList(out, commands);
}

void cItemDef::Reset() {
  ResetKeeping<&cItemDef::posX, &cItemDef::posY, &cItemDef::conditions, &cItemDef::commands>(*this);
}

void cItemDef::Validate() {
  // With 5 items in the palette, index 4 stays, while 5 or -1 clears source and index.
  DropRefBeyond(inheritSource, inheritIndex, &PaletteSizes::items);
  if (giantFactor <= 0) giantFactor = 1;
  ResetBeyond(sound, LoadContext.soundCount);
  for (cFlowCmd& command : commands) command.Validate();
}

void cItemDef::ValidateRefs() {
  for (cFlowCmd& command : commands) command.ValidateRefs();
}
