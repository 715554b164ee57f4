#pragma once
// data\System.dat: the settings of the whole project. Start-up loads it once,
// right after the databases, and everything else reads the fields directly;
// the runtime never writes it (Save serves the tools).
//
// The file is the record's image (the raw fields below in file order, then
// GameTitle), followed by fifteen lists in the order of Save. Files of older
// versions lack some fields and lists; Load gives those the values older
// projects behaved with, then upgrades the lists in a fixed order of steps.
// The switches named Compat and a version keep the behaviour of projects
// saved before that version: 0 in current projects, 1 in older ones; the
// code that reads a switch implements both behaviours.

#include <cstdint>
#include <string>

#include "data/cmd.h"
#include "data/record.h"
#include "data/system_ini_entries.h"
#include "data/system_texts.h"
#include "support/checked_vector.h"

class cSystemData : public cRecord {
 public:
  // ---- Raw fields, in file order --------------------------------------
  int32_t bScoreExtraLife = 0;        // every nExtraLifeScore points of the running score give a life
  int32_t nExtraLifeScore = 100;
  int32_t bPauseHidesStage = 1;       // the pause menu shows only the background layers
  int32_t bFontOutline = 0;           // the main font draws outlined glyphs
  int32_t nFontFace = kDefaultFontFace;  // index into FontNameTable
  int32_t bCentreGlyphs = 0;          // the main font centres each glyph in its cell
  int32_t bKeepTestPlayFlows = 0;     // test-play-only flows load also outside the editor
  int32_t bReplay = 1;                // input is recorded and replays can be saved
  int32_t bTitleMenuPicture = 1;      // the title menu draws rows of the GameMode picture
  int32_t bLivesCarryOver = 1;        // a stage entered from the map starts with the current lives
  int32_t bStoryRetryPrompt = 1;      // story: a miss with lives left asks whether to retry
  int32_t bMapShowsLives = 1;
  int32_t nChallengeStages = 40;
  int32_t bAllChallengesOpen = 1;
  int32_t bMapShowsScore = 1;         // with system text 2
  int32_t bSlotsShowTotal = 1;        // with system text 4
  int32_t bStoryRetryResetsVars = 1;  // a retry restores the common variables of the stage start
  int32_t bStoryPauseRetry = 1;       // the story pause menu offers retry
  int32_t bChallengeShowsScore = 1;
  int32_t bChallengeShowsTotal = 1;   // with system text 4
  int32_t bChallengeRetryResetsVars = 1;
  int32_t bChallengePauseRetry = 1;
  int32_t bFreeRetryResetsVars = 1;
  int32_t bTestRetryResetsVars = 0;
  int32_t nColourMode = 0;            // 0: 256 colours with a palette, 1: 24-bit without
  uint8_t TransRed = 0;               // transparent colour of a 24-bit project
  uint8_t TransGreen = 0;
  uint8_t TransBlue = 0;
  int32_t Compat214 = 0;              // auto-scroll rule of aimed speeds and synchronised objects
  int32_t Compat261 = 0;              // a resized box keeps its bottom in place
  int32_t bKeepDefeated = 0;          // a defeated character stays in the list and plays sound 9
  int32_t bInvincibleTint = 0;        // Direct3D tints invincible characters
  int32_t nColourCycleStep = 16;      // Direct3D colour-cycling ramp step per frame
  int32_t bColourCycle = 0;           // 8-bit palette cycling of entries 208 to 239
  int32_t bStoryPauseToMap = 1;       // the story pause menu offers back-to-map
  int32_t Compat525 = 0;              // triggered flows take no once-per-frame mark
  int32_t Compat555 = 0;              // start layout of the lightning shot formation
  int32_t Compat637 = 0;              // a block summon spares every summon-proof cell
  int32_t Compat669 = 0;              // loose key-sequence matching
  int32_t Compat677 = 0;              // objects land on floors also while rising
  int32_t Compat695 = 0;              // sign of a movement command's frame count
  int32_t Compat696 = 0;              // not read
  int32_t Compat697 = 0;              // stage set-up activates only after trigger 21
  int32_t Compat721 = 0;              // input warps fold diagonals for walkers
  int32_t Compat728 = 0;              // angle rule of the charge movement
  int32_t Compat733 = 0;              // vertical range conditions skip the feet rule
  int32_t Compat744 = 0;              // the once-per-frame mark is taken early
  int32_t Compat749 = 0;              // the jump command's ground rule
  int32_t Compat752 = 0;              // the expression evaluator keeps the right operand
  int32_t Compat763A = 0;             // body contact raises hit triggers right after each damage
  int32_t Compat763B = 0;             // a harmless shot only raises the hit trigger
  int32_t Compat768 = 0;              // the definition's offset leaves the placed position alone
  int32_t Compat773 = 0;              // straight movement leaves locked axes alone
  int32_t Compat781 = 0;              // a ceiling hit keeps the vertical knock-back speed
  int32_t Compat782 = 0;              // range conditions skip updating the screen rectangle first
  int32_t Compat783 = 0;              // fixed-facing reversal for every straight movement
  int32_t nD3DDepth = 0;              // D3DDepthLabels
  int32_t nDDDepth = 2;               // DDDepthLabels

  // ---- The record's string ----------------------------------------------
  RecordText GameTitle;  // caption of the game window and the start-up dialog

  // ---- Appended lists, in file order ---------------------------------------
  cCheckedVector<uint8_t> CarryMask = DefaultCarryMask();    // per hero-state group: carried to the next stage
  cCheckedVector<uint8_t> ForgetMask = DefaultForgetMask();  // per group: forgotten after a miss
  cCheckedVector<cStatusItem> StatusItems = DefaultStatusItems();
  cCheckedVector<int32_t> StartLives = DefaultStartLives();          // per play mode
  cCheckedVector<int32_t> UnlimitedLives = DefaultUnlimitedLives();  // per play mode
  cCheckedVector<cRankingSet> RankingSets = DefaultRankingSets();    // per play mode
  cCheckedVector<std::string> SystemTexts = DefaultSystemTexts();    // SystemTextIndex
  cCheckedVector<std::string> SystemSounds = DefaultSystemSounds();  // file names of sounds 0 to 16
  cCheckedVector<int32_t> ScreenBgm = DefaultScreenBgm();            // music number per menu screen, 0 none
  cCheckedVector<uint8_t> ScreenBgmLoop = DefaultScreenBgmLoop();
  cCheckedVector<cCmd> TitleMenu = DefaultTitleMenu();
  cCheckedVector<cCmd> SaveMenu = DefaultSaveMenu();
  cCheckedVector<cCmd> OptionMenu = DefaultOptionMenu();
  cCheckedVector<std::string> RegisterModes = DefaultRegisterModes();  // ranking registration modes
  cCheckedVector<cOptionEntry> IniEntries = DefaultIniEntries();       // IniEntryIndex

  // A new project's settings; Reset goes back to them.
  cSystemData() = default;
  void Reset();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the file image, upgrades an older one and brings every list to its
  // fixed length (missing entries take their defaults, surplus ones go).
  void Load(DataReader& in) override;
  void Save(DataWriter& out) override;

  // Music numbers that the music database does not hold (`bgmCount` entries,
  // entry 0 being "none") become 0. Start-up runs it once the databases are
  // loaded.
  void Normalize(uint32_t bgmCount);

  // The lives a play of `playMode` starts with: kUnlimitedLives when that
  // mode has unlimited lives.
  int32_t StartLivesFor(int playMode) const;
};

// The project's settings, loaded at start-up.
extern cSystemData SystemData;

// Loads the System.dat at `path` (data\System.dat at start-up) into `system`
// and checks its music numbers against the `bgmCount` entries of the music
// database. False, with `system` untouched, when the file cannot be read, is
// too new or is damaged.
bool LoadSystemData(cSystemData& system, const char* path, uint32_t bgmCount);
