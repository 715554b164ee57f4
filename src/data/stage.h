#pragma once
// Stage files: one playable stage with its settings, its own palette of
// block, character and item definitions, the blocks, characters and items
// placed in it, its background layers and the names of its stage
// variables. The editing tool writes stage files; the game reads them and
// writes a stage only as the first part of a replay file (SaveForReplay).
//
// File, after the version word: the stage's raw fields and its name; the
// ranking switches (int32 count and values); the five removal ranges; the
// palette's block, character and item lists (int32 count and records
// each); the placed blocks, characters and items (int32 count, then an
// int32 0 and a record for each); the backgrounds; the variable names; and
// from version 173 on the terminator 123456789.
//
// Two stages live for the whole run: `Stage`, the stage being played, and
// `PlayStage`, the settings of the stage as loaded with empty lists, from
// which every start of the stage restores Stage's settings (CopySettingsFrom)
// and from which replays take their settings.

#include <array>
#include <cstdint>
#include <string>

#include "data/def_reference.h"
#include "data/record.h"
#include "platform/large_pages.h"
#include "support/checked_vector.h"

// The int32 that ends a stage file of version 173 or later.
constexpr int32_t kStageTerminator = 123456789;
constexpr uint32_t kFirstTerminatedStageVersion = 173;

// The widest and tallest stage in blocks, and the most cells of its block
// map (the stage with its margin, rows padded to a power of two, see
// BlockMapStride). A file beyond them is damaged; no editor makes such a
// stage.
constexpr int32_t kMaxStageSide = 1 << 20;
constexpr int64_t kMaxBlockMapCells = int64_t{1} << 24;

// An off-screen removal range: the sides of the screen beyond which an
// object of its kind is removed, and how far beyond, in blocks.
class cIntSet8 : public cRecord {
 public:
  int32_t LeftOn = 0;
  int32_t RightOn = 0;
  int32_t TopOn = 0;
  int32_t BottomOn = 0;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // The eight fields in declaration order.
  void Set(int32_t leftOn, int32_t rightOn, int32_t topOn, int32_t bottomOn, int32_t leftMargin, int32_t rightMargin,
           int32_t topMargin, int32_t bottomMargin);
};

// One background layer: a picture or a plain fill, behind or in front of
// the objects, scrolling with the stage by a factor or by itself.
class cBackground : public cRecord {
 public:
  int32_t Shown = 1;  // the command "背景の変更" shows, hides or toggles it
  int32_t ColorFill = 0;   // 1: a plain fill with FillColor instead of the picture
  int32_t FillColor = 16;  // palette number
  int32_t Front = 0;       // 0 behind the objects, 1 in front of them
  // Parallax factor against the scroll, or with AutoScroll the speed in
  // pixels per frame.
  double ScrollFactorX = 0.1;
  double ScrollFactorY = 0.1;
  int32_t AutoScrollX = 0;
  int32_t AutoScrollY = 0;
  double OffsetX = 0;  // current auto-scroll offset
  double OffsetY = 0;
  RecordText PictureFile;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// The name of one stage variable; carried along, never read by the game.
class cVarName : public cRecord {
 public:
  RecordText Name;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

class cStage : public cRecord, public cDefPalette {
 public:
  // Variable names of a file older than version 754: one per stage variable.
  static constexpr size_t kVarNames = 1000;
  static constexpr size_t kRankingTables = 5;

  RecordText Name;  // not read by the game

  // The placed objects: full definition records with their block position
  // (and a character's carried item). The palette is the cDefPalette base.
  // A large stage's lists are megabytes, filled in one go by the load.
  template <typename Def>
  using PlacedList = cCheckedVector<Def, cLargePageAllocator<Def>>;
  PlacedList<cBlockDef> PlacedBlocks;
  PlacedList<cCharaDef> PlacedCharas;
  PlacedList<cItemDef> PlacedItems;
  cCheckedVector<cBackground> Backgrounds;
  cCheckedVector<cVarName> VarNames;

  int32_t Width = 0;  // in blocks
  int32_t StageSpare1 = 0;
  int32_t StageSpare2 = 0;
  int32_t Height = 0;
  // Scroll limits in block columns and rows, each with its switch.
  int32_t ScrollLimitLeftOn = 0;
  int32_t ScrollLimitRightOn = 0;
  int32_t ScrollLimitTopOn = 0;
  int32_t ScrollLimitBottomOn = 0;
  int32_t ScrollLimitLeft = 0;
  int32_t ScrollLimitRight = 0;
  int32_t ScrollLimitTop = 0;
  int32_t ScrollLimitBottom = 0;
  int32_t Fps = 0;
  int32_t TimeLimitOn = 0;
  int32_t TimeLimit = 0;    // seconds
  int32_t TimeWarning = 0;  // remaining seconds from which the warning sounds
  int32_t ScrollModeX = 0;  // 0 follows the hero, 1 auto-scroll
  int32_t ScrollModeY = 0;
  int32_t AutoScrollSpeedX = 0;  // tenths of a pixel per frame
  int32_t AutoScrollSpeedY = 0;
  double Gravity = 0;  // pixels per frame per frame
  int32_t HitLevel = 0;
  int32_t CollisionChecksPerFrame = 0;  // 0 every sub-step, 1..5 that many
  int32_t StageBgm = 0;
  int32_t BgmLoop = 0;
  int32_t BgmKeep = 0;  // 1: the same BGM already playing runs on
  int32_t UseZOrder = 0;
  int32_t TakeOverHero = 0;
  int32_t StoreHero = 0;
  int32_t SkipResult = 0;  // stored after ShowStatus
  int32_t ShowStatus = 0;
  int32_t ShowStageBanner = 0;
  int32_t ShowStartBanner = 0;
  int32_t ShowClearBanner = 0;
  int32_t ShowGameOverBanner = 0;

  // 1: the stage's results enter that ranking table.
  cCheckedVector<int32_t> RankingSwitches;
  cIntSet8 CharaRemoval;  // characters but block characters
  cIntSet8 BlockCharaRemoval;
  cIntSet8 ItemRemoval;
  cIntSet8 HeroShotRemoval;
  cIntSet8 CharaShotRemoval;

  // Hit boxes in pixels: block collision, against characters, against
  // shots and items; alignment 0 centred in the cell, 1 on its bottom.
  int32_t HeroBlockW = 0;
  int32_t HeroBlockH = 0;
  int32_t HeroFlyBlockW = 0;
  int32_t HeroFlyBlockH = 0;
  int32_t HeroCharaW = 0;
  int32_t HeroCharaH = 0;
  int32_t HeroFlyCharaW = 0;
  int32_t HeroFlyCharaH = 0;
  int32_t HeroShotW = 0;
  int32_t HeroShotH = 0;
  int32_t HeroItemW = 0;
  int32_t HeroItemH = 0;
  int32_t HeroBlockAlign = 0;
  int32_t HeroFlyBlockAlign = 0;
  int32_t HeroCharaAlign = 0;
  int32_t HeroFlyCharaAlign = 0;
  // The hero's four boxes drawn: 0 hidden, 1 filled, 2 outline; colours 0..7.
  int32_t HeroBodyShow = 0;
  int32_t HeroCharaBoxShow = 0;
  int32_t HeroShotBoxShow = 0;
  int32_t HeroItemBoxShow = 0;
  int32_t HeroBodyColor = 0;
  int32_t HeroCharaBoxColor = 0;
  int32_t HeroShotBoxColor = 0;
  int32_t HeroItemBoxColor = 0;
  int32_t CharaBlockW = 0;
  int32_t CharaBlockH = 0;
  int32_t CharaFlyBlockW = 0;
  int32_t CharaFlyBlockH = 0;
  int32_t CharaCharaW = 0;
  int32_t CharaCharaH = 0;
  int32_t CharaFlyCharaW = 0;
  int32_t CharaFlyCharaH = 0;
  int32_t CharaShotW = 0;
  int32_t CharaShotH = 0;
  int32_t CharaBlockAlign = 0;
  int32_t CharaFlyBlockAlign = 0;
  int32_t CharaCharaAlign = 0;
  int32_t CharaFlyCharaAlign = 0;
  int32_t ItemW = 0;
  int32_t ItemH = 0;
  int32_t HeroShotHitW = 0;
  int32_t HeroShotHitH = 0;
  int32_t StageSpare3 = 0;
  int32_t StageSpare4 = 0;
  int32_t CharaShotHitW = 0;
  int32_t CharaShotHitH = 0;
  int32_t StageSpare5 = 0;
  int32_t StageSpare6 = 0;
  int32_t StageSpare7 = 0;

  // Not stored: the stage loader's path of the stage being played (relative
  // to the project folder where it can be), its find flag and its result.
  std::string FilePath;
  int32_t FindNewest = 0;
  int32_t Loaded = 0;

  // The outer bounds of the map for objects: 0 .. PixelWidth + 640. Kept
  // as stored.
  int32_t PixelWidth = 0;
  int32_t PixelHeight = 0;

  // Derived from HitLevel and Gravity by SetHitLevel (stage_settings.h);
  // stored, but every load and every stage start computes them again.
  int32_t SubStepsPerTenth = 0;  // not stored
  int32_t SubStepsPerFrame = 0;
  double SubStepsPerFrameF = 0;
  double SubStepsSquared = 0;
  double SpeedLimit = 0;  // pixels per frame
  double GravityPerStep = 0;
  double MaxSpeedPerStep = 0;
  int32_t AirborneSteps = 0;

  int32_t OnScreenCollisionOnly = 0;
  int32_t HeroReHitFrames = 0;
  int32_t HeroInvincibleFrames = 0;
  int32_t CharaReHitFrames = 0;
  int32_t CharaInvincibleFrames = 0;

  // A new stage (Reset).
  cStage();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the stage over this object: a field the file's version lacks
  // keeps its value unless an upgrade sets it. Entry 0 of each palette list
  // gets a new definition's values, the upgrades of older versions run,
  // then Normalize. A size beyond kMaxStageSide or kMaxBlockMapCells fails
  // the load, and so does a WM_QUIT waiting for the loading thread, which
  // stops it between records.
  void Load(DataReader& in) override;
  // Normalize, then the current layout with the terminator.
  void Save(DataWriter& out) override;
  // The stage part of a replay file: Normalize, then the layout of Save
  // with the raw fields, name, ranking switches, removal ranges,
  // backgrounds and variable names of `settings` (PlayStage) and the
  // palette and placed objects of this stage.
  void SaveForReplay(DataWriter& out, cStage& settings);

  // A new stage: one default entry per palette list, no placed object, one
  // background filled with colour 16, every ranking switch on, the default
  // removal ranges and hit boxes. The variable names stay; the derived
  // hit-level values are 0 until the next Normalize.
  void Reset();
  // Lowers scroll limits beyond the stage to its edge, derives the
  // hit-level values, drops a BGM beyond the BGM database, gives each
  // palette list two entries and validates every definition and placed
  // object against this stage's palette.
  void Normalize();

  // Computes the sub-step values from `level` (stage_settings.cpp).
  void SetHitLevel(int32_t level);

  // The settings of `source`: raw fields, name, ranking switches, removal
  // ranges, backgrounds and variable names. Palette and placed objects stay.
  void CopySettingsFrom(const cStage& source);
  // CopySettingsFrom, then the palette and the placed objects are emptied:
  // what PlayStage holds.
  void TakeSettingsOf(const cStage& source);

  // Index in PlacedCharas of the first player character with a picture
  // (controller 0, graphicNo not 0), or -1.
  int32_t FindHero() const;
  bool HasHero() const { return FindHero() >= 0; }

 private:
  std::array<cIntSet8*, 5> RemovalRanges();
  void ResetHitSizes();
  void Upgrade(uint32_t version);
  bool SizeFitsBlockMap() const;
  void WriteLayout(DataWriter& out, cStage& settings);
};

// The stage being played and the settings it starts from.
extern cStage Stage;
extern cStage PlayStage;

// After Stage has taken a loaded stage: references of play name its
// palette (PlayStagePalette) and validation counts its entries.
void PublishStagePalette();
