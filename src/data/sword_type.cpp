/*
 * Maps sword types and their frames to the file, where the frame list follows the type's own
 * fields.
 */
#include "data/sword_type.h"

const std::array<const char*, 5> SwordAnchorLabels = {"前", "後", "上", "下", ""};

void cSwordFrame::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(offsetX);
  r.Field(offsetY);
  // Older files lack both switches, so a default frame keeps mirrorX 1 and mirrorY 0.
  if (version >= 138) {
    r.Field(mirrorX);
    r.Field(mirrorY);
  }
  r.Field(anchor);
  r.Field(sourceX);
  r.Field(sourceY);
  r.Field(width);
  r.Field(height);
  r.Field(time);
}

cSwordTypeDef::cSwordTypeDef() : frames(1) { frames.front().time = 1; }

void cSwordTypeDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  if (version >= 151) r.Field(value);
  r.String(fileLeft);
  r.String(fileRight);
}

void cSwordTypeDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, frames);
  // Versions 151 and 152 store a value, which must be read to stay aligned but is then discarded.
  if (in.version() < 153) value = 0;
}

void cSwordTypeDef::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, frames);
}
