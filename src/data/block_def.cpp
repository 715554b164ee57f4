/*
 * Loads, checks and saves block definitions: the registered fields come first, then the shared
 * head, and Load ends with Inherit and Validate on the upgraded values.
 */
#include "data/block_def.h"

#include "data/def_common.h"
#include "data/load_context.h"

void cBlockDef::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(inheritSource);
  r.Field(inheritIndex);
  r.Field(condMode);
  r.Field(condOnce);
  r.Field(graphicNo);
  r.Field(graphicType);
  r.Field(pattern);
  r.Field(frontLayer);
  r.Field(hidden);
  r.Field(showMark);
  r.Field(mark);
  r.Field(hitType);
  r.Field(passGroup);
  r.Field(footEffect);
  r.Field(footValue);
  r.Field(itemSource);
  r.Field(itemIndex);
  r.Field(summonProof);
  r.String(name);
}

void cBlockDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadDefHead(in, *this);
  // Ahead of Inherit, so the file's version is applied to the block's own stored graphic and not
  // to values taken from the parent.
  UpgradeShotGraphic(*this, in.version());
  Inherit();
  Validate();
}

void cBlockDef::Save(DataWriter& out) {
  Validate();
  cRecord::Save(out);
  WriteDefHead(out, *this);
}

void cBlockDef::Reset() { ResetKeeping<&cBlockDef::posX, &cBlockDef::posY, &cBlockDef::conditions>(*this); }

void cBlockDef::Validate() {
  DropRefBeyond(inheritSource, inheritIndex, &PaletteSizes::blocks);
  if (graphicNo == 0) {
    hitType = 0;
    summonProof = 0;
  }
}

// Load, Save and Validate leave the item reference unchecked, so a caller has to run this.
void cBlockDef::ValidateItemRef() { DropRefBeyond(itemSource, itemIndex, &PaletteSizes::items); }
