#pragma once
// The content of the demo project: a small side-view game of a hero who
// walks and jumps over ground, bricks and spikes, past enemies that walk
// and turn at walls or shoot, collecting coins and extra lives on the way
// to a goal flag, on a world map of three stages. Everything the project's
// data says is built here from readable tables, in one place, so the game
// can grow as the runtime grows; the pictures and sounds it names are made
// by demo_pictures.cpp and demo_sounds.cpp.
//
// The numbers below tie the data to the media: where each picture sits on
// its sheet, and which entry of each database and palette list is what.

#include <span>
#include <string>
#include <string_view>

#include "data/common_palette.h"
#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/world_map.h"

namespace demo {

// ---- Pictures on the runtime's sheets -----------------------------------------

// Block sheet graphics.
constexpr int kBlockGraphicDirt = 1;
constexpr int kBlockGraphicGrass = 2;
constexpr int kBlockGraphicBrick = 3;
constexpr int kBlockGraphicSpikes = 4;

// Character sheet rows; each row holds kCharaPictures frames (standing, two
// walking frames, jumping or firing) and then the same frames while
// invincible, kInvincibleOffset pictures further on.
constexpr int kCharaGraphicHero = 1;
constexpr int kCharaGraphicWalker = 2;
constexpr int kCharaGraphicShooter = 3;
constexpr int kCharaPictures = 4;
constexpr int kInvincibleOffset = kCharaPictures;
constexpr int kPictureJump = 3;  // the jumping (firing) frame

// Item and shot sheet graphics.
constexpr int kItemGraphicCoin = 1;
constexpr int kItemGraphicHeart = 2;
constexpr int kItemGraphicFlag = 3;
constexpr int kShotGraphicFireball = 1;

// World map chip pictures (0 draws nothing) and map point icons.
constexpr int kChipPictureSea = 1;
constexpr int kChipPictureMountain = 2;
constexpr int kChipPictureForest = 3;
constexpr int kChipPictureGrass = 4;
constexpr int kChipPictureRoad = 5;
constexpr int kChipPictureBridge = 6;
constexpr int kEventPictureStage = 0;
constexpr int kEventPictureHouse = 1;
constexpr int kEventPictureGateClosed = 2;
constexpr int kEventPictureGateOpen = 3;

// Cells of the hit spark's picture strip.
constexpr int kHitEffectFrames = 4;

// The title as the title picture spells it (System.dat holds the Japanese
// one), and the captions of the picture title menu, one per menu item.
inline constexpr std::string_view kGameTitleLatin = "A SMALL ADVENTURE";
std::span<const std::string_view> TitleMenuCaptionsLatin();

// ---- Entries of the databases -----------------------------------------------------

enum DemoAnimeSet : int16_t { kAnimeSetWalker = 1 };
enum DemoAnime : int16_t { kAnimeJump = 1, kAnimeFire };
enum DemoEffect : int16_t { kEffectHit = 1 };
enum DemoCharaEffect : int16_t { kCharaEffectBlink = 1, kCharaEffectBurst, kCharaEffectShimmer };
enum DemoScrEffect : int16_t { kScrEffectShake = 1, kScrEffectRipple };
// After those, one effect of every kind with the editor's default
// parameters: kind k of the character effects is entry
// kCharaEffectGallery + k - 1, and the same for the screen effects.
constexpr int16_t kCharaEffectGallery = kCharaEffectShimmer + 1;
constexpr int16_t kScrEffectGallery = kScrEffectRipple + 1;
enum DemoSwordType : int16_t { kSwordTypeFlame = 1 };
enum DemoPicture : int16_t { kPictureHelp = 1 };
enum DemoSound : int16_t { kSoundJump = 1, kSoundCoin, kSoundOneUp, kSoundShot };
enum DemoBgm : int16_t { kBgmTitle = 1, kBgmStage };

// ---- Entries of the common palette ------------------------------------------------

enum DemoBlock : int16_t { kBlockDirt = 1, kBlockGrass, kBlockBrick, kBlockSpikes };
enum DemoChara : int16_t { kCharaHero = 1, kCharaWalker, kCharaShooter };
enum DemoItem : int16_t { kItemCoin = 1, kItemOneUp, kItemGoal };

// Points a coin is worth.
constexpr int32_t kCoinScore = 10;

// ---- Stages -------------------------------------------------------------------------

// One stage of the game: its name, its file (the newest numbered file of a
// stage base name), where the world map offers it, the clear flag it sets,
// its layout: one text row per block row from the top, one character per
// block (the legend is in demo_content.cpp), and what its stage palette
// holds besides the runner.
struct DemoStage {
  const char* name;
  const char* file;
  int32_t clearFlag;
  int32_t afterClear;  // what clearing it does next in story mode (cWorldMapStage)
  std::span<const std::string_view> rows;
  void (*addOwnEntries)(cStage& stage, const cCommonPalette& common) = nullptr;
};
std::span<const DemoStage> DemoStages();
// The challenges in their order: the world map's stages, then the sign
// square.
std::span<const DemoStage> ChallengeStages();

// Entries of every stage's own palette: a walker that runs, a definition
// that inherits from the common palette's walker all but its name, score
// and flows. The turret stage's own palette adds the turret; the phantom
// woods' adds a ghost (a walker with a shimmering start effect) and a
// wizard (a shooter that ripples the screen).
enum DemoStageChara : int16_t { kStageCharaRunner = 1, kStageCharaOwn };
enum DemoTurretStageChara : int16_t { kStageCharaTurret = kStageCharaRunner + 1 };
enum DemoSignStageChara : int16_t { kStageCharaSign = kStageCharaRunner + 1 };
enum DemoPhantomStageChara : int16_t { kStageCharaGhost = kStageCharaRunner + 1, kStageCharaWizard };
constexpr int32_t kRunnerScore = 200;

// Settings every stage shares: the hit level (4 physics sub-steps a frame,
// a speed limit of 24 pixels a frame), the time limit in seconds and the
// frames the hero is invincible after a hit.
constexpr int32_t kStageHitLevel = 4;
constexpr int32_t kStageTimeLimit = 300;
constexpr int32_t kHeroInvincibleFrames = 90;

// Challenge mode plays the stages one by one: challenge n (from 1) is
// ChallengeStages()[n - 1], in the file the challenge select looks for.
std::string ChallengeStageFile(int number);

// ---- The project's data files ----------------------------------------------------

cDatabase BuildDemoDatabase();
cSystemData BuildDemoSystemData();
cCommonPalette BuildDemoCommonPalette();
cWorldMap BuildDemoWorldMap();

// The stage file of `stage`: the shared settings, the sky background, the
// stage music, the stage palette and what its layout places. Every placed
// block, character and item is a copy of the palette entry it stands for
// and inherits every property group from it, so the game builds it from
// that entry; `common` is the common palette as saved.
cStage BuildDemoStage(const DemoStage& stage, const cCommonPalette& common);

// The stages outside the world map and the challenges, played by naming
// their files on the command line (the turret stage, the sign stage and the
// feature stages of DemoFeatures); BuildDemoStage builds them as the others.
std::span<const DemoStage> TestPlayStages();

// What the demo shows and where: a part of the game and the stages (or
// the world map) that show it.
struct DemoFeature {
  const char* feature;
  const char* where;
};
std::span<const DemoFeature> DemoFeatures();

// The turret stage: a turret aims its shots by a variable that a code
// turns, and the code counts its volleys in the score.
const DemoStage& TurretStage();

// The sign stage: a sign shows a message with a variable that waits for
// button 1, then a picture for two seconds; taken coins rise.
const DemoStage& SignStage();

}  // namespace demo
