/*
 * Loads, upgrades, checks and writes a stage: its settings, its palettes of block, character and
 * item definitions, and the objects placed on the map. Load reads the parts in a fixed order that
 * WriteLayout repeats, then runs Upgrade and Normalize; both saving methods normalize first and
 * share WriteLayout. A PaletteInUse object for the stage is held while definitions are read,
 * checked or written. Settings can be taken from another stage, which lets a replay store this
 * stage's layout with different settings.
 */
#include "data/stage.h"

#include <algorithm>

#include "data/load_context.h"
#include "data/stage_settings.h"
#include "platform/messages.h"
#include "support/report_log.h"

namespace {

// The int32 stored before each placed object; written as 0, read past.
constexpr size_t kPlacedMarkerBytes = sizeof(int32_t);

// Called between records. A thread told to quit stops loading: the load
// fails and whoever loaded discards it. True when the load cannot go on,
// for that or any earlier failure.
bool LoadStopped(DataReader& in) {
  // Fails the reader only while it is still ok, so an earlier failure keeps its own message.
  if (in.ok() && QuitRequested()) in.Fail("終了の要求により読み込みを中止しました");
  return !in.ok();
}

template <typename Def>
void ReadPlacedList(DataReader& in, cStage::PlacedList<Def>& list) {
  // One element takes at least its marker plus the smallest image its type had in the file's
  // version.
  const size_t count = in.ReadCount(kPlacedMarkerBytes + MinImageBytes<Def>(in.version()));
  list.clear();
  list.resize(count);
  for (Def& def : list) {
    // A stop leaves the rest of the list as default definitions. cStage::Load then returns before
    // Upgrade and Normalize see them.
    if (LoadStopped(in)) return;
    in.Skip(kPlacedMarkerBytes);
    def.Load(in);
  }
}

template <typename Def>
void WritePlacedList(DataWriter& out, cStage::PlacedList<Def>& list) {
  out.WriteCount(list.size());
  for (Def& def : list) {
    out.Write(int32_t{0});
    def.Save(out);
  }
}

// Lowers `value` to `limit`; a smaller value stays.
void LowerTo(int32_t& value, int64_t limit) {
  if (value > limit) value = static_cast<int32_t>(limit);
}

}  // namespace

// ---- cIntSet8 and the list records ------------------------------------------

void cIntSet8::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(LeftOn);
  // Older files hold a single switch here, LeftOn, followed directly by the four margins.
  if (version >= 125) {
    r.Field(RightOn);
    r.Field(TopOn);
    r.Field(BottomOn);
  }
  r.Field(LeftMargin);
  r.Field(RightMargin);
  r.Field(TopMargin);
  r.Field(BottomMargin);
}

void cIntSet8::Set(int32_t leftOn, int32_t rightOn, int32_t topOn, int32_t bottomOn, int32_t leftMargin,
                   int32_t rightMargin, int32_t topMargin, int32_t bottomMargin) {
  LeftOn = leftOn;
  RightOn = rightOn;
  TopOn = topOn;
  BottomOn = bottomOn;
  LeftMargin = leftMargin;
  RightMargin = rightMargin;
  TopMargin = topMargin;
  BottomMargin = bottomMargin;
}

// Before version 62 two int32 follow the fill and scroll fields; they are
// read and thrown away.
void cBackground::RegisterFields(FieldRegistrar& r, uint32_t version) {
  if (version >= 62) r.Field(Shown);
  r.Field(ColorFill);
  r.Field(FillColor);
  r.Field(Front);
  // A version 61 file has these four fields and also the two values dropped below.
  if (version >= 61) {
    r.Field(ScrollFactorX);
    r.Field(ScrollFactorY);
    r.Field(AutoScrollX);
    r.Field(AutoScrollY);
  }
  if (version < 62) {
    r.DroppedInt32();
    r.DroppedInt32();
  } else {
    r.Field(OffsetX);
    r.Field(OffsetY);
  }
  r.String(PictureFile);
}

void cVarName::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) { r.String(Name); }

// ---- cStage -----------------------------------------------------------------

cStage::cStage() { Reset(); }

// The sequence of calls is the file layout. Each field under a version condition gets its value
// for older files in Upgrade, so a new field needs both a condition here and a step there.
void cStage::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(Name);
  r.Field(Width);
  r.Field(StageSpare1);
  r.Field(StageSpare2);
  r.Field(Height);
  r.Field(ScrollLimitLeftOn);
  r.Field(ScrollLimitRightOn);
  r.Field(ScrollLimitTopOn);
  r.Field(ScrollLimitBottomOn);
  r.Field(ScrollLimitLeft);
  r.Field(ScrollLimitRight);
  r.Field(ScrollLimitTop);
  r.Field(ScrollLimitBottom);
  r.Field(Fps);
  r.Field(TimeLimitOn);
  r.Field(TimeLimit);
  r.Field(TimeWarning);
  r.Field(ScrollModeX);
  r.Field(ScrollModeY);
  r.Field(AutoScrollSpeedX);
  r.Field(AutoScrollSpeedY);
  r.Field(Gravity);
  r.Field(HitLevel);
  r.Field(CollisionChecksPerFrame);
  r.Field(StageBgm);
  if (version >= 166) r.Field(BgmLoop);
  if (version >= 199) r.Field(BgmKeep);
  r.Field(UseZOrder);
  r.Field(TakeOverHero);
  r.Field(StoreHero);
  if (version >= 183) r.Field(ShowStatus);
  if (version >= 184) r.Field(SkipResult);
  r.Field(ShowStageBanner);
  if (version >= 225) r.Field(ShowStartBanner);
  r.Field(ShowClearBanner);
  r.Field(ShowGameOverBanner);
  // The block sizes stand in front of the character sizes that older files begin with. That is why
  // the fields of versions 155 and 200 are spread over several conditions instead of following at
  // the end.
  if (version >= 200) {
    r.Field(HeroBlockW);
    r.Field(HeroBlockH);
    r.Field(HeroFlyBlockW);
    r.Field(HeroFlyBlockH);
  }
  r.Field(HeroCharaW);
  r.Field(HeroCharaH);
  if (version >= 155) {
    r.Field(HeroFlyCharaW);
    r.Field(HeroFlyCharaH);
  }
  r.Field(HeroShotW);
  r.Field(HeroShotH);
  r.Field(HeroItemW);
  r.Field(HeroItemH);
  if (version >= 200) {
    r.Field(HeroBlockAlign);
    r.Field(HeroFlyBlockAlign);
  }
  if (version >= 155) {
    r.Field(HeroCharaAlign);
    r.Field(HeroFlyCharaAlign);
  }
  if (version >= 200) r.Field(HeroBodyShow);
  r.Field(HeroCharaBoxShow);
  r.Field(HeroShotBoxShow);
  r.Field(HeroItemBoxShow);
  if (version >= 200) r.Field(HeroBodyColor);
  r.Field(HeroCharaBoxColor);
  r.Field(HeroShotBoxColor);
  r.Field(HeroItemBoxColor);
  if (version >= 200) {
    r.Field(CharaBlockW);
    r.Field(CharaBlockH);
    r.Field(CharaFlyBlockW);
    r.Field(CharaFlyBlockH);
  }
  r.Field(CharaCharaW);
  r.Field(CharaCharaH);
  if (version >= 155) {
    r.Field(CharaFlyCharaW);
    r.Field(CharaFlyCharaH);
  }
  r.Field(CharaShotW);
  r.Field(CharaShotH);
  if (version >= 200) {
    r.Field(CharaBlockAlign);
    r.Field(CharaFlyBlockAlign);
  }
  if (version >= 155) {
    r.Field(CharaCharaAlign);
    r.Field(CharaFlyCharaAlign);
  }
  r.Field(ItemW);
  r.Field(ItemH);
  r.Field(HeroShotHitW);
  r.Field(HeroShotHitH);
  r.Field(StageSpare3);
  r.Field(StageSpare4);
  r.Field(CharaShotHitW);
  r.Field(CharaShotHitH);
  r.Field(StageSpare5);
  r.Field(StageSpare6);
  r.Field(StageSpare7);
  r.Field(PixelWidth);
  r.Field(PixelHeight);
  r.Field(SubStepsPerFrame);
  r.Field(SubStepsPerFrameF);
  r.Field(SubStepsSquared);
  r.Field(SpeedLimit);
  r.Field(GravityPerStep);
  r.Field(MaxSpeedPerStep);
  r.Field(AirborneSteps);
  r.Field(OnScreenCollisionOnly);
  r.Field(HeroReHitFrames);
  r.Field(HeroInvincibleFrames);
  r.Field(CharaReHitFrames);
  r.Field(CharaInvincibleFrames);
}

void cStage::Load(DataReader& in) {
  // Must be a named object: it lasts until Load returns and so covers the definitions read below
  // as well as the checks in Normalize. A temporary would end with this line.
  const PaletteInUse self(*this, kRefStage);
  cRecord::Load(in);
  // Checked as soon as the fields are in. After a refusal the following reads are still called,
  // until the LoadStopped behind the block definitions returns.
  if (in.ok() && !SizeFitsBlockMap()) {
    std::string reason;
    FormatString(reason, "ステージの大きさ %d x %d は扱えません", Width, Height);
    in.Fail(reason.c_str());
  }
  ReadValueList(in, RankingSwitches);
  for (cIntSet8* range : RemovalRanges()) range->Load(in);
  ReadDefList(in, BlockDefs, LoadContext.stagePalette.blocks);
  if (LoadStopped(in)) return;
  ReadDefList(in, CharaDefs, LoadContext.stagePalette.charas);
  if (LoadStopped(in)) return;
  ReadDefList(in, ItemDefs, LoadContext.stagePalette.items);
  ResetFirstEntries();
  ReadPlacedList(in, PlacedBlocks);
  ReadPlacedList(in, PlacedCharas);
  ReadPlacedList(in, PlacedItems);
  ReadRecordList(in, Backgrounds);
  ReadRecordList(in, VarNames);
  // The terminator is skipped, not compared.
  if (in.version() >= kFirstTerminatedStageVersion) in.Skip(sizeof(kStageTerminator));
  if (LoadStopped(in)) return;
  // Upgrade comes first, so that Normalize works on fields that already have their present
  // meaning.
  Upgrade(in.version());
  Normalize();
}

// A stage file is a replay's stage part whose settings are the stage's own.
void cStage::Save(DataWriter& out) { SaveForReplay(out, *this); }

// Takes the palettes and placed objects from this stage and everything else from `settings`. Only
// this stage is normalized; another stage passed as `settings` must already be in order.
void cStage::SaveForReplay(DataWriter& out, cStage& settings) {
  // Normalize holds a PaletteInUse of its own that ends with it; this one also covers the writing.
  const PaletteInUse self(*this, kRefStage);
  Normalize();
  WriteLayout(out, settings);
}

void cStage::WriteLayout(DataWriter& out, cStage& settings) {
  // The qualified call writes just the registered fields. A plain settings.Save would reach
  // cStage::Save, which comes back here without end. The order from here on must match Load.
  settings.cRecord::Save(out);
  WriteValueList(out, settings.RankingSwitches);
  for (cIntSet8* range : settings.RemovalRanges()) range->Save(out);
  WriteRecordList(out, BlockDefs);
  WriteRecordList(out, CharaDefs);
  WriteRecordList(out, ItemDefs);
  WritePlacedList(out, PlacedBlocks);
  WritePlacedList(out, PlacedCharas);
  WritePlacedList(out, PlacedItems);
  WriteRecordList(out, settings.Backgrounds);
  WriteRecordList(out, settings.VarNames);
  out.Write(kStageTerminator);
}

void cStage::Reset() {
  // Runs before the assignments, so that the defaults set below stand.
  Clear();
  PlacedBlocks.clear();
  PlacedCharas.clear();
  PlacedItems.clear();
  // Each palette starts with one default entry, so index 0 exists even in a new stage.
  BlockDefs.assign(1, cBlockDef{});
  CharaDefs.assign(1, cCharaDef{});
  ItemDefs.assign(1, cItemDef{});
  TimeLimit = 200;
  TimeLimitOn = 0;
  TimeWarning = 20;
  Gravity = 0.4;
  Fps = 60;
  HitLevel = 10;
  CollisionChecksPerFrame = 0;
  UseZOrder = 1;
  OnScreenCollisionOnly = 1;
  ShowStatus = 1;
  SkipResult = 0;
  ShowStageBanner = 0;
  ShowStartBanner = 1;
  ShowClearBanner = 1;
  ShowGameOverBanner = 1;
  HeroReHitFrames = 30;
  HeroInvincibleFrames = 0;
  CharaReHitFrames = 30;
  CharaInvincibleFrames = 0;
  // Not a registered field, so the stage file does not carry it.
  SubStepsPerTenth = 0;
  Backgrounds.assign(1, cBackground{});
  Backgrounds[0].ColorFill = 1;
  RankingSwitches.assign(kRankingTables, 1);
  CharaRemoval.Set(0, 0, 0, 0, 0, 0, 0, 0);
  BlockCharaRemoval.Set(0, 0, 0, 0, 0, 0, 0, 0);
  ItemRemoval.Set(0, 0, 0, 0, 0, 0, 0, 0);
  // Four switches, then four margins, each in the order left, right, top, bottom. Both shot ranges
  // have all sides on, the hero's with margin 0 and the characters' with margin 10; the three
  // ranges above are off.
  HeroShotRemoval.Set(1, 1, 1, 1, 0, 0, 0, 0);
  CharaShotRemoval.Set(1, 1, 1, 1, 10, 10, 10, 10);
  ResetHitSizes();
  StageSpare7 = 1;
}

// These are the values of a new stage, not those of an old file. Upgrade keeps its own numbers,
// such as 30 for CharaBlockH where this sets 24, so a default changed here must not be carried
// over there.
void cStage::ResetHitSizes() {
  HeroBlockW = 16;
  HeroBlockH = 24;
  HeroFlyBlockW = 16;
  HeroFlyBlockH = 16;
  HeroCharaW = 16;
  HeroCharaH = 24;
  HeroFlyCharaW = 16;
  HeroFlyCharaH = 16;
  HeroShotW = 12;
  HeroShotH = 8;
  HeroItemW = 16;
  HeroItemH = 16;
  HeroBlockAlign = 1;
  HeroFlyBlockAlign = 0;
  HeroCharaAlign = 1;
  HeroFlyCharaAlign = 0;
  HeroBodyShow = 0;
  HeroCharaBoxShow = 0;
  HeroShotBoxShow = 0;
  HeroItemBoxShow = 0;
  HeroBodyColor = 0;
  HeroCharaBoxColor = 0;
  HeroShotBoxColor = 0;
  HeroItemBoxColor = 0;
  CharaBlockW = 16;
  CharaBlockH = 24;
  CharaFlyBlockW = 16;
  CharaFlyBlockH = 16;
  CharaCharaW = 12;
  CharaCharaH = 24;
  CharaFlyCharaW = 12;
  CharaFlyCharaH = 16;
  CharaShotW = 30;
  CharaShotH = 30;
  CharaBlockAlign = 1;
  CharaFlyBlockAlign = 0;
  CharaCharaAlign = 1;
  CharaFlyCharaAlign = 0;
  ItemW = 28;
  ItemH = 28;
  HeroShotHitW = 16;
  HeroShotHitH = 16;
  StageSpare3 = 16;
  StageSpare4 = 16;
  CharaShotHitW = 16;
  CharaShotHitH = 16;
  StageSpare5 = 16;
  StageSpare6 = 16;
  StageSpare7 = 1;
  PixelWidth = 0;
  PixelHeight = 0;
}

// What a file of an older version means in today's fields.
void cStage::Upgrade(uint32_t version) {
  if (version < 155) {
    // Older files know one size for ground and flight, so the flying size copies it: a HeroCharaH
    // of 24 gives a HeroFlyCharaH of 24, where a new stage has 16.
    HeroFlyCharaW = HeroCharaW;
    HeroFlyCharaH = HeroCharaH;
    CharaFlyCharaW = CharaCharaW;
    CharaFlyCharaH = CharaCharaH;
    HeroCharaAlign = 0;
    HeroFlyCharaAlign = 0;
    CharaCharaAlign = 0;
    CharaFlyCharaAlign = 0;
  }
  if (version < 166) BgmLoop = 1;
  if (version < 181) {
    // Gives the list its full length before entries 3 and 4 are written, as the one in the file
    // may be shorter.
    RankingSwitches.resize(kRankingTables);
    RankingSwitches[3] = 0;
    RankingSwitches[4] = 0;
  }
  if (version < 183) ShowStatus = 1;
  if (version < 184) SkipResult = 0;
  if (version < 199) BgmKeep = 0;
  if (version < 200) {
    HeroBlockW = 16;
    HeroBlockH = 24;
    HeroFlyBlockW = 16;
    HeroFlyBlockH = 16;
    HeroBlockAlign = 1;
    HeroFlyBlockAlign = 0;
    HeroBodyShow = 0;
    HeroBodyColor = 5;
    CharaBlockW = 16;
    CharaBlockH = 30;
    CharaFlyBlockW = 16;
    CharaFlyBlockH = 30;
    CharaBlockAlign = 1;
    CharaFlyBlockAlign = 1;
  }
  // Off, although a new stage has it on: stages from before the switch do not gain a banner.
  if (version < 225) ShowStartBanner = 0;
  if (version < 754) VarNames.resize(kVarNames);
}

void cStage::Normalize() {
  // The limits are worked out in 64 bits so that the subtraction cannot overflow. A Width of 100
  // caps the left limit at 80 and the right one at 99; a Width of 10 caps the left one at -10.
  LowerTo(ScrollLimitLeft, int64_t{Width} - 20);
  LowerTo(ScrollLimitRight, int64_t{Width} - 1);
  LowerTo(ScrollLimitTop, int64_t{Height} - 15);
  LowerTo(ScrollLimitBottom, int64_t{Height} - 1);
  SetHitLevel(HitLevel);
  ResetBeyond(StageBgm, LoadContext.bgmCount);
  PadLists();
  // Held here as well, so a caller of Normalize needs none of its own.
  const PaletteInUse self(*this, kRefStage);
  ValidateEntries();
  // Placed objects are whole definitions, not palette indexes, so checking the palettes does not
  // cover them.
  for (cBlockDef& block : PlacedBlocks) ValidateDef(block);
  for (cCharaDef& chara : PlacedCharas) ValidateDef(chara);
  for (cItemDef& item : PlacedItems) ValidateDef(item);
}

bool cStage::SizeFitsBlockMap() const {
  // The sides are tested first, which keeps a negative or huge side out of the product below.
  if (Width < 0 || Height < 0 || Width > kMaxStageSide || Height > kMaxStageSide) return false;
  // The map has margin rows above and below the stage, hence twice kMapMarginBlocks; the product
  // is formed in 64 bits.
  return BlockMapStride(Width) * (int64_t{Height} + 2 * kMapMarginBlocks) <= kMaxBlockMapCells;
}

// The lists are not registered fields and are copied one by one. A new settings list has to be
// added here as well as in Load and WriteLayout. Palettes and placed objects stay as they are.
void cStage::CopySettingsFrom(const cStage& source) {
  CopyFields(source);
  RankingSwitches = source.RankingSwitches;
  CharaRemoval = source.CharaRemoval;
  BlockCharaRemoval = source.BlockCharaRemoval;
  ItemRemoval = source.ItemRemoval;
  HeroShotRemoval = source.HeroShotRemoval;
  CharaShotRemoval = source.CharaShotRemoval;
  Backgrounds = source.Backgrounds;
  VarNames = source.VarNames;
}

// Leaves the palettes completely empty, without the entry 0 that Reset gives them, so they must be
// filled before an index is used.
void cStage::TakeSettingsOf(const cStage& source) {
  CopySettingsFrom(source);
  PlacedBlocks.clear();
  PlacedCharas.clear();
  PlacedItems.clear();
  BlockDefs.clear();
  CharaDefs.clear();
  ItemDefs.clear();
}

// Gives the index of the first placed character with controller 0 and a graphic, or -1. One with
// graphicNo 0 is passed over, and later matches are ignored.
int32_t cStage::FindHero() const {
  const auto hero = std::find_if(PlacedCharas.begin(), PlacedCharas.end(), [](const cCharaDef& chara) {
    return chara.controller == 0 && chara.graphicNo != 0;
  });
  return hero == PlacedCharas.end() ? -1 : static_cast<int32_t>(hero - PlacedCharas.begin());
}

// The order is the file order, since Load and WriteLayout walk this array; swapping two entries
// would give each the other's stored range. The pointers lead into this stage and are valid only
// as long as it is.
std::array<cIntSet8*, 5> cStage::RemovalRanges() {
  return {&CharaRemoval, &BlockCharaRemoval, &ItemRemoval, &HeroShotRemoval, &CharaShotRemoval};
}

// PlayStagePalette follows the global Stage by pointer, but the sizes are taken at the moment of
// the call. Call it again after the length of a palette in Stage changes.
void PublishStagePalette() {
  PlayStagePalette = &Stage;
  LoadContext.stagePalette = Stage.Sizes();
}
