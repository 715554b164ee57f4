#pragma once
// The player's progress: the walker's cell on the world map, cleared stages,
// lives, scores and their sums, the common variables, the best results per
// stage and per challenge, the hero state carried from one stage into the
// next, the checkpoint that retries go back to, the save slot and the
// ranking display choices.
//
// One class serves the live progress (SaveData), the story slot files and
// Challenge.dat (save_slot.h), the snapshots written into replays and the
// temporary object the slot scan reads into.
//
// Stored form: the record's raw fields (35 since version 679) and strings
// (StageBase, StageKey from version 724, RankingName), then SavedTime (eight
// uint16), CarryFlags (from version 501), CarryCharas, StageResults,
// ChallengeResults, ClearFlags and CommonVars, each list an int32 count and
// its elements. Loading ends with Normalize, as saving begins with it.

#include <cstdint>
#include <string>

#include "data/chara_def.h"
#include "data/record.h"
#include "platform/local_time.h"
#include "support/checked_vector.h"

class cWorldMapStage;

// The hero state carried over from one stage into the next, for one hero
// slot: the carried definition members kept in a whole definition, and the
// carried values that are not definition members.
class cCarryChara : public cRecord {
 public:
  cCharaDef CarryDef;
  int32_t CarryHP = 0;
  int32_t CarrySP = 0;
  int32_t CarryTime = 0;  // remaining time of the stage that stored it
  int32_t CarryLives = 0;
  int32_t CarryBgm = 0;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // The five values, then the definition's own image.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the carried
  // character's definition.
  static size_t MinAppendedBytes(uint32_t version);
  void Save(DataWriter& out) override;
};

// The best result of one story stage, kept under the stage's key.
class cStageResult : public cRecord {
 public:
  RecordText ResultName;  // the stage's StageBase
  RecordText ResultKey;   // its StageKey
  int32_t bResultPreset = 0;  // the variable preset the stage was played with
  int32_t ResultPresetIndex = 0;
  int32_t ResultPresetValue = 0;
  int32_t nBest = 0;  // best nRunScore

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Results of files before version 759 are kept under their name.
  void Load(DataReader& in) override;
};

// The result of one challenge.
class cSaveIntPair : public cRecord {
 public:
  int32_t bPairCleared = 0;
  int32_t nPairBest = 0;  // best nRunScore

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// Sizes of the lists of a reset progress. Loading pads shorter lists to
// them, so every index the game uses stays inside its list.
constexpr size_t kClearFlagCount = 1000;
constexpr size_t kCommonVarCount = 1001;
// Common variables of files before version 754.
constexpr size_t kOldCommonVarCount = 1000;

// The play modes the lives rule and the checkpoint consult (the scene
// manager's numbering).
enum PlayMode : int { kPlayStory = 0, kPlayChallenge = 1, kPlayFree = 2, kPlayReplay = 3 };

// The walker's facings on the world map.
enum WalkDir : int32_t { kWalkDown = 0, kWalkUp = 1, kWalkLeft = 2, kWalkRight = 3, kLastWalkDir = kWalkRight };

class cSaveData : public cRecord {
 public:
  int32_t bCarried = 0;                 // 1 once a hero state was stored in CarryCharas
  cCheckedVector<int32_t> CarryFlags;   // per carry-over group: its data in CarryCharas is valid
  cCheckedVector<cCarryChara> CarryCharas;  // per hero slot; slot 0 is the player
  int32_t MapX = 0;                     // the walker's world-map cell
  int32_t MapY = 0;
  // The world-map stage entry being played: set when a stage is entered
  // from the world map, read when it is cleared. Its stored word is never
  // read back (MapStageWord).
  const cWorldMapStage* pMapStage = nullptr;
  int32_t MapStageWord = 0;
  cCheckedVector<int32_t> ClearFlags;   // by stage-clear flag number; entry 0 always set in a new progress
  int32_t nRound = 0;                   // rounds started over; not read by the game
  cCheckedVector<int32_t> CommonVars;   // the flows' common variables
  RecordText StageBase;                // naming base of the stage being played (SetStageName)
  RecordText StageKey;                 // StageBase with the variable-preset suffix
  int32_t bVarPreset = 0;               // the stage start sets common variable VarPresetIndex
  int32_t VarPresetIndex = 0;           //   to VarPresetValue
  int32_t VarPresetValue = 0;
  int32_t nStageNo = 0;       // story: clear-flag number; challenge: challenge number from 1; stage file: 1
  int32_t nPartNo = 0;        // part of a multi-part stage, from 1
  int32_t nStartLives = 0;    // lives at every entry into the play scene
  int32_t nLives = 0;         // lives left besides the one in play; kUnlimitedLives: unlimited
  int32_t nScore = 0;         // score of the current stage, 0..999999
  int32_t nRunScore = 0;      // sum of the stage scores of this visit (ranking kind 0)
  int32_t nTotalBest = 0;     // sum of the best results of all stages or all challenges
  int32_t nSumTime = 0;       // remaining times of this visit (ranking kind 1)
  int32_t nSumClearTime = 0;  // clear times of this visit (ranking kind 2)
  int32_t nSumHP = 0;         // the hero's HP at each stage end (ranking kind 3)
  int32_t nSumSP = 0;         // the hero's SP at each stage end (ranking kind 4)
  int32_t bMultiPart = 0;     // the stage file is part 1 of a multi-part stage ("-1")
  int32_t nBgm = 0;           // the music last requested by the play scene, 0 none
  int32_t nBgmLoop = 0;
  int32_t nWalkDir = 0;       // the walker's facing (WalkDir)
  int32_t bGaveUp = 0;        // the world map puts the walker back on PrevMapX, PrevMapY
  int32_t PrevMapX = 0;
  int32_t PrevMapY = 0;
  cCheckedVector<cStageResult> StageResults;     // keyed by StageKey
  int32_t nChallengesOpen = 0;                   // challenges the player may choose, from 1
  cCheckedVector<cSaveIntPair> ChallengeResults;  // challenge n at index n - 1
  // The checkpoint taken at every stage start; not stored.
  cCheckedVector<int32_t> CheckpointVars;
  int32_t CheckpointLives = 0;
  int32_t CheckpointRunScore = 0;
  int32_t nSlot = 0;          // story slot last saved to or loaded from, -1 none
  int32_t bAutoSave = 0;      // save to nSlot whenever the world map is entered from play
  SYSTEMTIME SavedTime;       // local time of the last save to a slot
  RecordText RankingName;    // the name last entered for a ranking entry
  int32_t bShowRanking = 0;   // the ranking panel is shown on the world map and the challenge select
  int32_t nRankingKind = 0;   // ranking kind 0..4 shown there
  int32_t bStartPos = 0;      // the next stage start places the hero at StartX, StartY facing StartDir
  int32_t StartX = 0;         // block position
  int32_t StartY = 0;
  int32_t StartDir = 0;       // 0 left, 1 right

  // A reset progress.
  cSaveData();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the record and its lists, upgrades an older file, then Normalize.
  void Load(DataReader& in) override;
  // Normalize, then the current form.
  void Save(DataWriter& out) override;

  // A new progress: every stored member 0 and every string empty, then 25
  // carry flags of 0, one default carried hero, 1000 clear flags with entry
  // 0 set, 1001 common variables of 0, no results, one challenge open, no
  // slot and the ranking name "aaa". The checkpoint and SavedTime stay.
  void Reset();
  // Empties the list of carried hero states and refills it with `count`
  // blank records.
  void ResetCarryCharaList(size_t count);
  // Fits the progress to the world map (WorldMap) and the project
  // (SystemData): a walker cell or previous cell outside the grid goes to
  // the start cell, one challenge result per challenge, at least one (when
  // there are any) and no more challenges open than there are, every list at
  // least as long as a reset one has it and the ranking kind within 0..4.
  void Normalize();

  // Sets StageBase, StageKey, the variable preset and bMultiPart from a
  // stage file path (null is ""): a "-1" (the one nearest the end) makes the
  // stage part 1 of a multi-part stage named by what comes before it;
  // otherwise the name is cut after its last '.'. "data\stg4\c03-1.stg4"
  // gives "data\stg4\c03.", "data\stg4\forest.stg4" "data\stg4\forest.".
  void SetStageName(const char* name, int32_t presetFlag, int32_t presetIndex, int32_t presetValue);

  // Keeps `result` as the best result of the stage under `key` when it beats
  // the stored one (or there is none), and adds the gain to nTotalBest.
  void RecordStageResult(std::string_view name, std::string_view key, int32_t presetFlag,
                         int32_t presetIndex, int32_t presetValue, int32_t result);
  // The best result stored under `key`, 0 when none.
  int32_t GetStageResult(std::string_view key) const;
  // nTotalBest = the best results of the stages the world map still offers.
  void SumStageResults();

  // The stage-start checkpoint: the common variables, lives and run score.
  void SetCheckpoint();
  // Goes back to the checkpoint. `full` restores the common variables, the
  // lives and the run score (a retry from the pause menu, the end of a
  // replay). Otherwise (a miss, giving up) only the run score and, where
  // System.dat's retry switch for `playMode` (or for test play) is on or in
  // replay play, the common variables; the lives stay.
  void RestoreCheckpoint(bool full, int playMode, bool testPlay);

  // Stores the state of hero `slot` at a stage clear: each carry-over group
  // that System.dat's CarryMask enables is copied from the hero's live
  // definition `def` and the given values, and flagged in CarryFlags.
  void StoreCharaState(int slot, const cCharaDef& def, int32_t hp, int32_t sp, int16_t effectNo,
                       int32_t effectMode, int8_t effectFlag, int32_t remainingTime, int32_t lives,
                       int32_t bgm);
  // At a stage start: copies every enabled and flagged group back into the
  // placed hero's definition `def`, the stage's time limit and music, and
  // nLives. HP and SP come later, from GetCarriedValues.
  void RestoreCharaState(int slot, cCharaDef& def, int32_t& timeLimit, int32_t& stageBgm);
  // Sets hp and sp to the carried values when their groups are enabled and
  // flagged; leaves them otherwise.
  void GetCarriedValues(int slot, int32_t& hp, int32_t& sp) const;
  // After a miss: clears the flags of the groups System.dat's ForgetMask
  // names.
  void ForgetCarriedGroups();

  // The world map starts over: the next round, no stage cleared, the walker
  // on the start cell.
  void StartNextRound();

  // Moves nRankingKind among the ranking kinds System.dat enables for
  // `playMode`: n > 0 to the n-th enabled kind after it, n < 0 to the -n-th
  // before it, n = 0 to the first enabled kind from it on, wrapping within
  // 0..4. Nothing happens when no kind is enabled.
  void StepRankingKind(int playMode, int n);

  // Story slots and the challenge file (save_slot.cpp). Loads go into a
  // copy that replaces this progress only when the whole file was read, and
  // then apply the lives rule of the play mode; a failed load changes
  // nothing. Slots are 0..kSaveSlotCount - 1.
  //
  // Saves this progress with the current time into `slot` and shows the slot
  // as saved in SaveSlotList; a slot file there that cannot be read is kept
  // aside first (SavePlayerFileReported). A failure is reported (log line
  // and error box), leaves the slot file (or keeps it aside) and its list
  // entry as they were and gives false.
  bool SaveSlot(int slot);
  bool LoadSlot(int slot);
  bool LoadChallenge();

 private:
  void Upgrade(uint32_t version);
  // System.dat's lives rule of `playMode` after a load: unlimited lives give
  // unlimited lives; otherwise lives saved while unlimited become the mode's
  // start lives.
  void ApplyLivesRule(int playMode);
  cCarryChara& CarryRecord(int slot);
  const cCarryChara* StoredRecord(int slot) const;
  // The group is enabled by System.dat's CarryMask and its data was stored.
  bool IsCarried(int group) const;
};

// Appends the variable-preset suffix "_cIII_V" (index with at least three
// digits, then the value) to a stage naming base or file name, before its
// final '.' when it ends with one: "data\stg4\forest." with index 7 and
// value 3 becomes "data\stg4\forest_c007_3.". Nothing when presetFlag is 0.
void AppendVarPresetSuffix(std::string& name, int32_t presetFlag, int32_t presetIndex, int32_t presetValue);

// The live progress, and the progress at the start of the current and of the
// previous play, which their replays begin from.
extern cSaveData SaveData;
extern cSaveData SaveDataSnap;
extern cSaveData SaveDataSnapPrev;
