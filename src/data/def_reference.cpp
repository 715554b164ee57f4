/*
 * Copies inherited property groups between definitions and settles which palettes a reference
 * names. Inherit walks a group table beside the definition's flags and finds the parent through
 * FindDef, which asks CurrentPalettes. That answer comes from the calling thread's innermost
 * PaletteScope, or from CommonPalette and PlayStagePalette when there is none. PaletteInUse
 * switches the scope and the counts in LoadContext together, because inheritance follows the first
 * and validation the second.
 */
#include "data/def_reference.h"

#include <algorithm>
#include <iterator>

#include "data/common_palette.h"

const cDefPalette* PlayStagePalette = nullptr;

namespace {

// ---- Property groups --------------------------------------------------------
// One entry per inherit flag: the members that group copies from the
// parent. The positions, a character's carried item, the parent reference
// and the inherit flags themselves are never inherited.

using B = cBlockDef;
// An entry's position is the index of its inherit flag, so new order would give stored flags
// another meaning. A block with only flag 2 set takes graphicType, graphicNo and pattern.
constexpr GroupCopy<B> kBlockGroups[] = {
    CopyGroup<B, &B::name>,
    CopyGroup<B, &B::conditions, &B::condMode, &B::condOnce>,
    CopyGroup<B, &B::graphicType, &B::graphicNo, &B::pattern>,
    CopyGroup<B, &B::frontLayer>,
    CopyGroup<B, &B::hidden>,
    CopyGroup<B, &B::showMark, &B::mark>,
    CopyGroup<B, &B::hitType>,
    CopyGroup<B, &B::passGroup>,
    CopyGroup<B, &B::footEffect, &B::footValue>,
    CopyGroup<B, &B::itemSource, &B::itemIndex>,
    CopyGroup<B, &B::summonProof>,
};
// Catches a missing or extra entry, but not two that changed places.
static_assert(std::size(kBlockGroups) == kBlockInheritGroups);

using I = cItemDef;
// The spare members hold their flags' places: without the entry for spare94, hidden would answer
// to flag 5 instead of 6.
constexpr GroupCopy<I> kItemGroups[] = {
    CopyGroup<I, &I::name>,
    CopyGroup<I, &I::conditions, &I::condMode, &I::condOnce>,
    CopyGroup<I, &I::spare94>,
    CopyGroup<I, &I::spare96>,
    CopyGroup<I, &I::graphicType, &I::graphicNo, &I::pattern>,
    CopyGroup<I, &I::spare104>,
    CopyGroup<I, &I::hidden>,
    CopyGroup<I, &I::showMark, &I::mark>,
    CopyGroup<I, &I::giantFactor>,
    CopyGroup<I, &I::takeMode>,
    CopyGroup<I, &I::showMessage>,
    CopyGroup<I, &I::sound>,
    CopyGroup<I, &I::commands>,
};
static_assert(std::size(kItemGroups) == kItemInheritGroups);

using C = cCharaDef;
// Members that depend on each other share one flag, so a child cannot end up with the parent's
// graphicNo under its own graphicType.
constexpr GroupCopy<C> kCharaGroups[] = {
    CopyGroup<C, &C::name>,
    CopyGroup<C, &C::controller, &C::playerNo>,
    CopyGroup<C, &C::group>,
    CopyGroup<C, &C::charaId>,
    CopyGroup<C, &C::conditions, &C::condMode, &C::condOnce>,
    CopyGroup<C, &C::initialFacing>,
    CopyGroup<C, &C::cloneCount>,
    CopyGroup<C, &C::cloneOffsetX, &C::cloneStepX, &C::cloneMirrorX>,
    CopyGroup<C, &C::cloneOffsetY, &C::cloneStepY, &C::cloneMirrorY>,
    CopyGroup<C, &C::graphicType, &C::graphicNo, &C::picture>,
    CopyGroup<C, &C::animeSet>,
    CopyGroup<C, &C::zOrder>,
    CopyGroup<C, &C::transparent>,
    CopyGroup<C, &C::startEffect, &C::startEffectMode, &C::startEffectFlag>,
    CopyGroup<C, &C::defeatEffect, &C::defeatEffectMode>,
    CopyGroup<C, &C::showMark, &C::mark>,
    CopyGroup<C, &C::facingFixed>,
    CopyGroup<C, &C::flying>,
    CopyGroup<C, &C::invincible, &C::colourPair>,
    CopyGroup<C, &C::blockChara>,
    CopyGroup<C, &C::giantFactor>,
    CopyGroup<C, &C::autoScrollSync>,
    CopyGroup<C, &C::sightShape, &C::sightRange>,
    CopyGroup<C, &C::maxHP>,
    CopyGroup<C, &C::maxSP>,
    CopyGroup<C, &C::hitBoxMode>,
    CopyGroup<C, &C::bodyPower>,
    CopyGroup<C, &C::bodyImpact>,
    CopyGroup<C, &C::hitEffect>,
    CopyGroup<C, &C::defense>,
    CopyGroup<C, &C::impactResist>,
    CopyGroup<C, &C::stopEase>,
    CopyGroup<C, &C::activationRange, &C::activationRule>,
    CopyGroup<C, &C::activationGroup, &C::activationGroupOn>,
    CopyGroup<C, &C::score>,
    CopyGroup<C, &C::spare176>,
    // The parent's flows in its order. A parent without flows leaves the
    // child without flows too.
    CopyGroup<C, &C::flows>,
};
static_assert(std::size(kCharaGroups) == kCharaInheritGroups);

// Index 0 and source 0 name no parent. A source of another value names the
// definition itself, and copying from itself changes nothing. A parent
// beyond its list is dropped (the index stays; validation leaves a
// reference of source 0 alone).
template <typename Def, size_t Groups>
void InheritGroups(Def& child, const GroupCopy<Def> (&groups)[Groups]) {
  if (child.inheritIndex == 0 || (child.inheritSource != kRefCommon && child.inheritSource != kRefStage)) return;
  const Def* parent = FindDef<Def>(child.inheritSource, child.inheritIndex);
  if (!parent) {
    child.inheritSource = kRefNone;
    return;
  }
  // The number of flags comes from the file and may differ from the table's. Groups without a flag
  // keep the child's values and surplus flags are ignored: a block with 5 flags stops after
  // hidden.
  const size_t flagged = std::min(child.inheritFlags.size(), Groups);
  for (size_t group = 0; group < flagged; ++group)
    if (child.inheritFlags[group] != 0) groups[group](child, *parent);
}

// Points into the innermost live PaletteScope of this thread; null means no scope is open.
thread_local const PaletteSources* scopedSources = nullptr;

// The palettes named now, with `palette` as the one of `source`.
PaletteSources NamingAs(const cDefPalette& palette, int8_t source) {
  // Starting from the current pair keeps the other palette reachable, so a stage palette being
  // read can still inherit from the common one.
  PaletteSources sources = CurrentPalettes();
  (source == kRefCommon ? sources.common : sources.stage) = &palette;
  return sources;
}

}  // namespace

void cBlockDef::Inherit() { InheritGroups(*this, kBlockGroups); }
void cCharaDef::Inherit() { InheritGroups(*this, kCharaGroups); }
void cItemDef::Inherit() { InheritGroups(*this, kItemGroups); }

// ---- Palettes -----------------------------------------------------------------

PaletteSizes cDefPalette::Sizes() const {
  return {static_cast<uint32_t>(BlockDefs.size()), static_cast<uint32_t>(CharaDefs.size()),
          static_cast<uint32_t>(ItemDefs.size())};
}

void cDefPalette::ResetFirstEntries() {
  if (!BlockDefs.empty()) BlockDefs.front().Reset();
  if (!CharaDefs.empty()) CharaDefs.front().Reset();
  if (!ItemDefs.empty()) ItemDefs.front().Reset();
}

// Taking the larger size means a list never shrinks: 0 or 1 entries become 2, and 5 stay 5.
void cDefPalette::PadLists() {
  BlockDefs.resize(std::max(BlockDefs.size(), kMinPaletteEntries));
  CharaDefs.resize(std::max(CharaDefs.size(), kMinPaletteEntries));
  ItemDefs.resize(std::max(ItemDefs.size(), kMinPaletteEntries));
}

void cDefPalette::ValidateEntries() {
  for (cBlockDef& block : BlockDefs) ValidateDef(block);
  for (cCharaDef& chara : CharaDefs) ValidateDef(chara);
  for (cItemDef& item : ItemDefs) ValidateDef(item);
}

void ValidateDef(cBlockDef& def) {
  def.Validate();
  def.ValidateItemRef();
}

void ValidateDef(cCharaDef& def) {
  def.Validate();
  def.ValidateRefs();
}

void ValidateDef(cItemDef& def) {
  def.Validate();
  def.ValidateRefs();
}

// Expects the encoding with 0 as none. A summon's source byte, where 1 is the stage palette, would
// give the common one here.
const cDefPalette* PaletteSources::Of(int8_t source) const {
  switch (source) {
    case kRefCommon: return common;
    case kRefStage: return stage;
    default: return nullptr;
  }
}

// PlayStagePalette is read at each call, so a change to it takes effect at once outside a scope.
PaletteSources CurrentPalettes() {
  return scopedSources ? *scopedSources : PaletteSources{&CommonPalette, PlayStagePalette};
}

// The pointer goes to the scope's own copy, as the argument may be a temporary. Scopes must end in
// reverse order on the thread that opened them, or a pointer to a dead one would come back.
PaletteScope::PaletteScope(const PaletteSources& sources) : sources_(sources), outer_(scopedSources) {
  scopedSources = &sources_;
}

PaletteScope::~PaletteScope() { scopedSources = outer_; }

// The members' declaration order matters: published_ is chosen first, outerSizes_ saves the old
// counts through it, and only then does the body overwrite them. The counts are taken once, so a
// list resized later needs its count published again, as ReadDefList does.
PaletteInUse::PaletteInUse(const cDefPalette& palette, int8_t source)
    : published_(source == kRefCommon ? &LoadContext.commonPalette : &LoadContext.stagePalette),
      outerSizes_(*published_),
      scope_(NamingAs(palette, source)) {
  *published_ = palette.Sizes();
}

// The counts come back here, and the outer palettes right after, when scope_ is destroyed.
PaletteInUse::~PaletteInUse() { *published_ = outerSizes_; }
