/*
 * Stores animations and sets of them in two parts, the registered fields in file order and then
 * the list of frames or slots, so Load and Save must keep the same order and the version tests
 * must match what the files hold.
 */
#include "data/anime_records.h"

void cAnimeFrame::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(picture);
  r.Field(time);
  r.Field(holdStart);
}

void cAnimeDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  if (version >= 55) {
    r.Field(valueA);
    r.Field(valueB);
    r.Field(valueC);
  }
}

void cAnimeDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, frames);
}

void cAnimeDef::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, frames);
}

cAnimeSetDef::cAnimeSetDef() : slots{cAnimeDef("立ち"), cAnimeDef("立ち移動"), cAnimeDef("飛行"), cAnimeDef("飛行移動")} {}

void cAnimeSetDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  r.Field(invincibleOffset);
  r.Field(blockCharaOffset);
  if (version >= 119) r.Field(flyingOffset);
}

void cAnimeSetDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, slots);
  // Sets before 128 had exactly the four standard slots; the last two were
  // renamed when flying came in.
  if (in.version() < 128 && in.ok()) {
    // An old list may be longer or shorter than four; the resize cuts or fills it, so slots 2 and
    // 3 exist before they are renamed.
    slots.resize(4);
    slots[2].name = "飛行";
    slots[3].name = "飛行移動";
  }
}

void cAnimeSetDef::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, slots);
}
