/*
 * Turns stored character definitions of older and current versions into usable ones and writes
 * them back in the current form. Load reads the registered fields, the head and the flows in that
 * order, upgrades the result, and only then lets Inherit and Validate work on it. LoadContext
 * supplies the database sizes that Validate checks against, so these must be set before a
 * definition is loaded or saved.
 */
#include "data/chara_def.h"

#include <algorithm>

#include "data/def_common.h"
#include "data/field_math.h"
#include "data/load_context.h"

namespace {

// Versions that added a property group set its new inherit flag to 1: an
// old definition with a parent takes the new property from the parent too.
// The flags become kCharaInheritGroups long first; the last one drops out.
void InsertInheritFlag(cInheritFlags<kCharaInheritGroups>& flags, size_t group) {
  flags.resize(kCharaInheritGroups);
  // With group 27, flags 27 to 35 move to 28 to 36 and the old flag 36 is lost.
  std::shift_right(flags.begin() + static_cast<ptrdiff_t>(group), flags.end(), 1);
  flags[group] = 1;
}

// A flow that starts on nothing and does nothing, as the editor leaves
// behind.
bool IsEmptyFlow(const cFlow& flow) {
  // A nonzero flowId, trigger or group keeps a flow even when its three lists are empty.
  return flow.flowId == 0 && flow.trigger == 0 && flow.group == 0 && flow.conditions.empty() &&
         flow.keyConditions.empty() && flow.commands.empty();
}

double CloneOffset(int32_t n, int16_t step, int16_t offset, int8_t mirror, int32_t direction) {
  // Step 32 and offset 16 put copy 2 at 80, or at -80 when mirrored for direction 1: the offset is
  // negated together with the steps.
  const double value = static_cast<double>(n) * step + offset;
  return direction == 1 && mirror != 0 ? -value : value;
}

}  // namespace

void cCharaDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(inheritSource);
  r.Field(inheritIndex);
  r.Field(condMode);
  r.Field(condOnce);
  r.Field(initialFacing);
  r.Field(cloneCount);
  r.Field(cloneOffsetX);
  r.Field(cloneStepX);
  r.Field(cloneOffsetY);
  r.Field(cloneStepY);
  r.Field(cloneMirrorX);
  r.Field(cloneMirrorY);
  r.Field(graphicNo);
  r.Field(graphicType);
  r.Field(picture);
  r.Field(animeSet);
  r.Field(zOrder);
  r.Field(transparent);
  r.Field(startEffect);
  if (version >= 196) r.Field(startEffectMode);
  r.Field(startEffectFlag);
  r.Field(defeatEffect);
  if (version >= 196) r.Field(defeatEffectMode);
  r.Field(showMark);
  r.Field(mark);
  r.Field(controller);
  r.Field(playerNo);
  r.Field(group);
  r.Field(charaId);
  r.Field(flying);
  r.Field(facingFixed);
  r.Field(invincible);
  if (version >= 285) r.Field(colourPair);
  r.Field(blockChara);
  r.Field(giantFactor);
  if (version >= 210) r.Field(autoScrollSync);
  r.Field(sightShape);
  r.Field(sightRange);
  r.Field(maxHP);
  r.Field(maxSP);
  r.Field(stopEase);
  if (version >= 201) r.Field(hitBoxMode);
  r.Field(bodyPower);
  r.Field(bodyImpact);
  r.Field(hitEffect);
  if (version >= 168) r.Field(defense);
  r.Field(impactResist);
  r.Field(score);
  r.Field(spare176);
  r.Field(activationGroupOn);
  r.Field(activationGroup);
  r.Field(activationRange);
  r.Field(activationRule);
  r.String(name);
}

void cCharaDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadDefHead(in, *this);
  ReadRecordList(in, flows);
  if (!LoadContext.KeepsTestPlayFlows()) DropTestPlayFlows(flows);
  // Must precede Inherit, which reads the flags that the upgrade inserts.
  if (in.version() < CurDataVersion) Upgrade(in.version());
  Inherit();
  Validate();
}

void cCharaDef::Save(DataWriter& out) {
  // This changes the definition in memory too: empty flows are erased, so indexes into flows can
  // shift.
  Validate();
  cRecord::Save(out);
  WriteDefHead(out, *this);
  WriteRecordList(out, flows);
}

// Each step works on what the steps before it left.
void cCharaDef::Upgrade(uint32_t version) {
  if (version < 168) {
    defense = 0;
    // The group numbers are those of the version concerned, so the steps must run from old to new.
    // In a version 150 file this flag ends at 29, moved by the insertions at 24 and 21, and the
    // one inserted at 24 ends at 25.
    InsertInheritFlag(inheritFlags, 27);
  }
  if (version < 196) {
    startEffectMode = 0;
    defeatEffectMode = 0;
  }
  if (version < 201) {
    hitBoxMode = 0;
    InsertInheritFlag(inheritFlags, 24);
  }
  // The chara-shot box arrived as mode 1; the later modes moved up.
  if (version < 206 && hitBoxMode >= 2) AddInWidth(hitBoxMode, 1);
  if (version < 210) {
    autoScrollSync = 0;
    InsertInheritFlag(inheritFlags, 21);
  }
  UpgradeShotGraphic(*this, version);
  // Set here since the older file has no such field; old definitions get 1, not the 0 of a new
  // one.
  if (version < 285) colourPair = 1;
}

void cCharaDef::Reset() {
  ResetKeeping<&cCharaDef::posX, &cCharaDef::posY, &cCharaDef::conditions, &cCharaDef::flows>(*this);
}

void cCharaDef::Validate() {
  DropRefBeyond(inheritSource, inheritIndex, &PaletteSizes::charas);
  if (graphicType == 4 && !IndexBelow(graphicNo, LoadContext.charaBmpCount))
    graphicNo = static_cast<int16_t>(FirstEntryOr0(LoadContext.charaBmpCount));
  if (giantFactor <= 0) giantFactor = 1;
  ResetBeyond(animeSet, LoadContext.animeSetCount);
  ResetBeyond(startEffect, LoadContext.charaEffectCount);
  ResetBeyond(defeatEffect, LoadContext.charaEffectCount);
  ResetBeyond(hitEffect, LoadContext.effectCount);
  if (controller == 0) {
    blockChara = 0;
    cloneCount = 0;
  }
  for (cFlow& flow : flows) flow.Validate();
  std::erase_if(flows, IsEmptyFlow);
}

void cCharaDef::ValidateRefs() {
  for (cFlow& flow : flows) flow.ValidateRefs();
}

double cCharaDef::GetOffsetX(int32_t n, int32_t direction) const {
  return CloneOffset(n, cloneStepX, cloneOffsetX, cloneMirrorX, direction);
}

double cCharaDef::GetOffsetY(int32_t n, int32_t direction) const {
  return CloneOffset(n, cloneStepY, cloneOffsetY, cloneMirrorY, direction);
}

int32_t cCharaDef::CarriedItemIndex(size_t placedItems) const {
  // With 3 placed items, 0 to 2 are returned as stored and 3 gives kNoCarriedItem; with no placed
  // items every index gives it.
  return IndexBelow(carriedItem, static_cast<uint32_t>(placedItems)) ? carriedItem : kNoCarriedItem;
}
