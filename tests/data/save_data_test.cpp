/*
 * Checks how the player's progress is reset, read from and written to its stored form, repaired,
 * and changed during play. The load tests build a record from known values, read it into a
 * cSaveData and compare the members; the round trip also compares the bytes saved again. The play
 * tests call the progress directly, covering stage results, checkpoints, carried heroes, rounds
 * and ranking kinds. SystemData and WorldMap are shared state that the progress reads, so a test
 * that needs other settings changes them after the fixture has run and before the call that uses
 * them.
 */
#include "data/save_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/save_data_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CarriedImage;
using testutil::ChallengeResultImage;
using testutil::SaveDataImage;
using testutil::StageResultImage;

using SaveDataTest = testutil::SaveDataTest;

// Every stored member by its field number.
const std::vector<std::pair<int32_t cSaveData::*, int>> kStoredMembers = {
    {&cSaveData::bCarried, 1},       {&cSaveData::MapX, 2},           {&cSaveData::MapY, 3},
    {&cSaveData::MapStageWord, 4},   {&cSaveData::nRound, 5},         {&cSaveData::bVarPreset, 6},
    {&cSaveData::VarPresetIndex, 7}, {&cSaveData::VarPresetValue, 8}, {&cSaveData::nStageNo, 9},
    {&cSaveData::nPartNo, 10},       {&cSaveData::nStartLives, 11},   {&cSaveData::nLives, 12},
    {&cSaveData::nScore, 13},        {&cSaveData::nRunScore, 14},     {&cSaveData::nTotalBest, 15},
    {&cSaveData::nSumTime, 16},      {&cSaveData::nSumClearTime, 17}, {&cSaveData::nSumHP, 18},
    {&cSaveData::nSumSP, 19},        {&cSaveData::bMultiPart, 20},    {&cSaveData::nBgm, 21},
    {&cSaveData::nBgmLoop, 22},      {&cSaveData::nWalkDir, 23},      {&cSaveData::bGaveUp, 24},
    {&cSaveData::PrevMapX, 25},      {&cSaveData::PrevMapY, 26},      {&cSaveData::nChallengesOpen, 27},
    {&cSaveData::nSlot, 28},         {&cSaveData::bAutoSave, 29},     {&cSaveData::bShowRanking, 30},
    {&cSaveData::nRankingKind, 31},  {&cSaveData::bStartPos, 32},     {&cSaveData::StartX, 33},
    {&cSaveData::StartY, 34},        {&cSaveData::StartDir, 35},
};

// Field n holds 100 + n, except where a value must fit the world map (cells
// inside the 20 x 15 grid), the project (two challenges) or the five
// ranking kinds.
std::map<int, int64_t> DistinctFields() {
  // The fitted fields get the values 5, 6, 7, 8, 2 and 3, which differ from each other and from
  // the 100 + n of the rest. Two members read in swapped order therefore still show up as a
  // mismatch.
  std::map<int, int64_t> fields;
  for (int n = 1; n <= 35; ++n) fields[n] = 100 + n;
  fields[2] = 5;
  fields[3] = 6;
  fields[25] = 7;  // PrevMapX and PrevMapY: inside the grid too
  fields[26] = 8;
  fields[27] = 2;
  fields[31] = 3;
  return fields;
}

// A file of the current version holding every kind of element.
SaveDataImage FullImage() {
  // The values sit where a miscount shows: the clear flags and common variables are marked at
  // their first and last entries, and the carry flags alternate 0, 1, 0, 1 and so on.
  SaveDataImage image;
  image.fields = DistinctFields();
  image.stageBase = "data\\stg4\\forest.";
  image.stageKey = "data\\stg4\\forest_c007_3.";
  image.rankingName = "ＡＢＣ";
  // The words follow the order of SYSTEMTIME, where the weekday comes third, before the day of the
  // month.
  image.savedTime = {2024, 5, 3, 17, 21, 30, 45, 250};
  for (size_t i = 0; i < image.carryFlags.size(); ++i) image.carryFlags[i] = static_cast<int32_t>(i % 2);
  testutil::DefImage hero = testutil::CarriedDef();
  hero.name = "勇者";
  // This single flow is what the round trip later counts as flows.size() == 1 in the first carried
  // hero. The second hero keeps the default definition, so a hero with extra data is followed by
  // one without it.
  hero.lastList = {testutil::KeptFlow(1)};
  image.carried = {CarriedImage(CurDataVersion, {11, 12, 13, 14, 15}, hero),
                   CarriedImage(CurDataVersion, {1, 2, 3, 4, 5})};
  // The preset {1, 7, 3} means on, index 7, value 3, and agrees with the "_c007_3" in the key.
  image.stageResults = {
      StageResultImage(CurDataVersion, "data\\stg4\\forest.", "data\\stg4\\forest_c007_3.", {1, 7, 3}, 500)};
  image.challengeResults = {ChallengeResultImage(1, 900), ChallengeResultImage(0, 0)};
  image.clearFlags[0] = 1;
  image.clearFlags[999] = 1;
  image.commonVars[0] = -5;
  image.commonVars[1000] = 77;
  return image;
}

// Loads a record that is expected to succeed. The check is an EXPECT because the fatal ASSERT form
// cannot be used in a function that returns a value; after a failed load the caller still gets the
// data and its own checks run too.
cSaveData Loaded(const ByteBuilder& record, uint32_t version) {
  cSaveData data;
  EXPECT_TRUE(testutil::LoadImage(data, record.bytes(), version)) << version;
  return data;
}

// A new progress is not all zero: clear flag 0 is set, one challenge is open, the slot is -1 and
// one empty carried hero exists. Fields 27 and 28, the open challenges and the slot, are therefore
// left out of the loop that expects zeros.
TEST_F(SaveDataTest, NewProgressIsReset) {
  const cSaveData data;
  EXPECT_EQ(data.CarryFlags, cCheckedVector<int32_t>(25, 0));
  ASSERT_EQ(data.CarryCharas.size(), 1u);
  EXPECT_EQ(data.CarryCharas[0].CarryHP, 0);
  EXPECT_EQ(data.ClearFlags.size(), 1000u);
  EXPECT_EQ(std::ranges::count(data.ClearFlags, 1), 1);
  EXPECT_EQ(data.ClearFlags[0], 1);
  EXPECT_EQ(data.CommonVars, cCheckedVector<int32_t>(1001, 0));
  EXPECT_TRUE(data.StageResults.empty());
  EXPECT_TRUE(data.ChallengeResults.empty());
  EXPECT_TRUE(data.CheckpointVars.empty());
  EXPECT_EQ(data.nChallengesOpen, 1);
  EXPECT_EQ(data.nSlot, -1);
  EXPECT_EQ(data.RankingName, "aaa");
  for (auto [member, number] : kStoredMembers)
    if (number != 27 && number != 28) {
      EXPECT_EQ(data.*member, 0) << "field " << number;
    }
}

// The checkpoint has to be taken while the variable is 9 and the lives are 4, because Reset then
// clears the live values. Afterwards the checkpoint still holds 9 and 4, while the progress itself
// is back to 0 and to a single carried hero.
TEST_F(SaveDataTest, ResetKeepsTheCheckpointAndTheSaveTime) {
  cSaveData data;
  data.CommonVars[3] = 9;
  data.nLives = 4;
  data.SetCheckpoint();
  data.SavedTime.wYear = 2020;
  data.CarryCharas.resize(3);
  data.Reset();
  EXPECT_EQ(data.CheckpointVars[3], 9);
  EXPECT_EQ(data.CheckpointLives, 4);
  EXPECT_EQ(data.SavedTime.wYear, 2020);
  EXPECT_EQ(data.nLives, 0);
  EXPECT_EQ(data.CarryCharas.size(), 1u);
  EXPECT_EQ(data.CommonVars[3], 0);
}

TEST_F(SaveDataTest, LayoutByVersion) {
  cSaveData data;
  struct Case {
    uint32_t version;
    RecordLayout layout;
  };
  // A layout is the number of fields, their bytes at 4 each, and the number of strings. Going back
  // from 785, 757 lacks the three preset fields (35 - 3 = 32, 128 bytes), 723 lacks the stage key
  // string, 678 lacks field 35, 500 lacks fields 32 to 34, 166 lacks seven more (28 - 7 = 21) and
  // 165 lacks field 22.
  for (const Case& c : {Case{785, {35, 140, 3}}, Case{757, {32, 128, 3}}, Case{723, {32, 128, 2}},
                        Case{678, {31, 124, 2}}, Case{500, {28, 112, 2}}, Case{166, {21, 84, 2}},
                        Case{165, {20, 80, 2}}})
    EXPECT_EQ(LayoutOf(data, c.version), c.layout) << c.version;
}

// Reading and writing are checked separately: the members are compared with the known values
// first, then the saved bytes with the original record. A field that was misplaced the same way in
// both directions would pass the byte comparison alone.
TEST_F(SaveDataTest, RoundTripsEveryMemberInFileOrder) {
  const ByteBuilder record = FullImage().Record(CurDataVersion);
  cSaveData data = Loaded(record, CurDataVersion);
  for (auto [member, number] : kStoredMembers) EXPECT_EQ(data.*member, DistinctFields()[number]) << "field " << number;
  EXPECT_EQ(data.StageBase, "data\\stg4\\forest.");
  EXPECT_EQ(data.StageKey, "data\\stg4\\forest_c007_3.");
  EXPECT_EQ(data.RankingName, "ＡＢＣ");
  EXPECT_EQ(data.SavedTime, (SYSTEMTIME{2024, 5, 3, 17, 21, 30, 45, 250}));
  EXPECT_EQ(data.CarryFlags[1], 1);
  ASSERT_EQ(data.CarryCharas.size(), 2u);
  EXPECT_EQ(data.CarryCharas[0].CarryHP, 11);
  EXPECT_EQ(data.CarryCharas[0].CarryBgm, 15);
  EXPECT_EQ(data.CarryCharas[0].CarryDef.name, "勇者");
  EXPECT_EQ(data.CarryCharas[0].CarryDef.flows.size(), 1u);
  ASSERT_EQ(data.StageResults.size(), 1u);
  EXPECT_EQ(data.StageResults[0].ResultPresetIndex, 7);
  EXPECT_EQ(data.StageResults[0].nBest, 500);
  EXPECT_EQ(data.ChallengeResults[0].nPairBest, 900);
  EXPECT_EQ(data.ClearFlags[999], 1);
  EXPECT_EQ(data.CommonVars[1000], 77);
  const std::vector<uint8_t> saved = testutil::SaveImage(data);
  // The mismatch search stops at the end of the shorter range, so a saved image that is merely cut
  // short would look equal. The size check catches that case, and the offset comparison reports
  // where the first differing byte lies.
  const auto [differs, _] = std::ranges::mismatch(saved, record.bytes());
  EXPECT_EQ(saved.size(), record.bytes().size());
  EXPECT_EQ(differs - saved.begin(), static_cast<ptrdiff_t>(saved.size())) << "first difference";
}

// Files up to version 500 stored no carry flags: every group of the stored
// heroes counts as valid. Results were kept under their stage's name, the
// stage key did not exist and there were 1000 common variables.
TEST_F(SaveDataTest, Version500FileUpgrades) {
  SaveDataImage image;
  image.fields = {{12, 3}, {22, 0}};
  image.stageBase = "data\\stg4\\cave.";
  image.carried = {CarriedImage(500, {7, 0, 0, 0, 0})};
  image.stageResults = {StageResultImage(500, "data\\stg4\\cave.", "", {}, 40)};
  image.commonVars = std::vector<int32_t>(1000, 2);
  cSaveData data;
  // Set to something other than the reset value, so that a load that leaves the member alone can
  // be told from one that clears it. The preset fields are stored only from version 758.
  data.bVarPreset = 1;
  ASSERT_TRUE(testutil::LoadImage(data, image.Record(500).bytes(), 500));
  EXPECT_EQ(data.CarryFlags, cCheckedVector<int32_t>(25, 1));
  EXPECT_EQ(data.CarryCharas[0].CarryHP, 7);
  EXPECT_EQ(data.nLives, 3);
  EXPECT_EQ(data.StageBase, "data\\stg4\\cave.");
  EXPECT_EQ(data.StageKey, "");
  EXPECT_EQ(data.bVarPreset, 1);  // not in the file: kept
  ASSERT_EQ(data.StageResults.size(), 1u);
  // A version 500 result has no key of its own, so its name has to serve as the key; lookups by
  // key would otherwise miss results from old files.
  EXPECT_EQ(data.StageResults[0].ResultKey, "data\\stg4\\cave.");
  EXPECT_EQ(data.StageResults[0].bResultPreset, 0);
  EXPECT_EQ(data.StageResults[0].nBest, 40);
  // The 1000 stored variables, and the one current projects add.
  ASSERT_EQ(data.CommonVars.size(), 1001u);
  EXPECT_TRUE(std::all_of(data.CommonVars.begin(), data.CommonVars.end() - 1, [](int32_t v) { return v == 2; }));
  EXPECT_EQ(data.CommonVars[1000], 0);
  // The checkpoint's copy holds just the 1000 variables of the file, while CommonVars has been
  // extended to 1001.
  EXPECT_EQ(data.CheckpointVars.size(), 1000u);
}

TEST_F(SaveDataTest, CommonVariablesOfFilesBefore754AreCutTo1000) {
  // Each variable holds its index plus one, so a shifted entry shows and padding is the only
  // source of zeros. With 1005 stored, version 753 keeps 1000 and is then padded to 1001, so entry
  // 1000 is 0 and not 1001; version 754 keeps all 1005.
  for (auto [version, stored] : {std::pair{753u, 1005}, std::pair{754u, 1005}, std::pair{754u, 1001}}) {
    SaveDataImage image;
    image.commonVars.assign(static_cast<size_t>(stored), 0);
    for (int i = 0; i < stored; ++i) image.commonVars[static_cast<size_t>(i)] = i + 1;
    const cSaveData data = Loaded(image.Record(version), version);
    const size_t kept = version < 754 ? 1000 : static_cast<size_t>(stored);
    ASSERT_EQ(data.CommonVars.size(), std::max<size_t>(kept, 1001)) << version << " " << stored;
    for (size_t i = 0; i < data.CommonVars.size(); ++i)
      ASSERT_EQ(data.CommonVars[static_cast<int>(i)], i < kept ? static_cast<int32_t>(i + 1) : 0)
          << version << " " << i;
  }
}

TEST_F(SaveDataTest, FieldsOlderFilesLackGetTheOldBehaviour) {
  struct Case {
    uint32_t version;
    // The versions lie on either side of each field's first appearance. For example 168 stores
    // nBgmLoop (from 166) but not bAutoSave (from 169), and 190 stores bGaveUp but not PrevMapX
    // (from 191). A missing nBgmLoop becomes 1, while the other five become 0.
    int32_t bgmLoop, autoSave, sumHP, gaveUp, prevMapX, walkDir;
  };
  // Before loading: nBgmLoop 5, bAutoSave 1, nSumHP 6, bGaveUp 1, PrevMapX 8,
  // nWalkDir 2; the files hold 3 in every field they store.
  for (const Case& c : {Case{165, 1, 0, 0, 0, 0, 0}, Case{168, 3, 0, 0, 0, 0, 0}, Case{181, 3, 3, 0, 0, 0, 0},
                        Case{189, 3, 3, 3, 0, 0, 0}, Case{190, 3, 3, 3, 3, 0, 0}, Case{193, 3, 3, 3, 3, 3, 0},
                        Case{194, 3, 3, 3, 3, 3, 3}}) {
    SaveDataImage image;
    for (int n = 1; n <= 35; ++n) image.fields[n] = 3;
    // The fixture's project has two challenges, so a 3 here would not fit; the 3 in the map and
    // ranking fields does.
    image.fields[27] = 1;
    cSaveData data;
    // None of these starting values equals the 3 in the file or the value expected for a missing
    // field. The checks can thus tell a member that was read, one that was given its old behaviour
    // and one that was wrongly left as it was.
    data.nBgmLoop = 5;
    data.bAutoSave = 1;
    data.nSumHP = 6;
    data.bGaveUp = 1;
    data.PrevMapX = 8;
    data.nWalkDir = 2;
    ASSERT_TRUE(testutil::LoadImage(data, image.Record(c.version).bytes(), c.version)) << c.version;
    EXPECT_EQ(data.nBgmLoop, c.bgmLoop) << c.version;
    EXPECT_EQ(data.bAutoSave, c.autoSave) << c.version;
    EXPECT_EQ(data.nSumHP, c.sumHP) << c.version;
    EXPECT_EQ(data.bGaveUp, c.gaveUp) << c.version;
    EXPECT_EQ(data.PrevMapX, c.prevMapX) << c.version;
    EXPECT_EQ(data.nWalkDir, c.walkDir) << c.version;
  }
}

TEST_F(SaveDataTest, DamagedImagesFail) {
  // Every cut, of an image with short value lists to keep the cuts few.
  SaveDataImage shortLists = FullImage();
  // Two entries in place of 1000 and two in place of 1001 take 1997 values, or 7988 bytes, out of
  // the image, and so save as many loads.
  shortLists.clearFlags = {1, 0};
  shortLists.commonVars = {3, 4};
  const std::vector<uint8_t> cutImage = shortLists.Record(CurDataVersion).bytes();
  // The loop covers the empty image and stops one byte short of the full size, since the complete
  // image is a valid one. Every shorter length has to leave the reader in its failed state.
  for (size_t length = 0; length < cutImage.size(); ++length) {
    DataReader in(std::span<const uint8_t>(cutImage.data(), length), CurDataVersion);
    cSaveData data;
    data.Load(in);
    ASSERT_FALSE(in.ok()) << length;
  }
  // The first and the last list count made huge.
  const SaveDataImage image = FullImage();
  const std::vector<uint8_t> whole = image.Record(CurDataVersion).bytes();
  // The offset is added up in record order: the field count, 35 fields of 4 bytes, the string
  // count, and then for each string a 4-byte length, its text and one closing byte.
  size_t carryFlagsCount = 4 + 35 * 4 + 4;
  for (const std::string& text : {image.stageBase, image.stageKey, image.rankingName})
    carryFlagsCount += 4 + text.size() + 1;
  carryFlagsCount += 16;  // SavedTime
  // The common variables come last in the record, so their count sits just before the final 1001
  // values, 4008 bytes from the end.
  const size_t commonVarsCount = whole.size() - 4 - 1001 * 4;
  for (size_t at : {carryFlagsCount, commonVarsCount}) {
    std::vector<uint8_t> huge = whole;
    // The largest positive 32-bit value, so the count cannot be turned down merely for being
    // negative. It is copied in with memcpy because the strings before it can leave the offset
    // unaligned.
    const uint32_t hugeCount = 0x7FFFFFFF;
    std::memcpy(huge.data() + at, &hugeCount, 4);
    DataReader in(huge, CurDataVersion);
    cSaveData data;
    data.Load(in);
    EXPECT_FALSE(in.ok()) << at;
  }
}

// Short lists from damaged files would make the guard close the program at
// the first store, variable or flag the game reaches; a ranking kind beyond
// the five tables likewise.
TEST_F(SaveDataTest, LoadingPadsShortListsAndClampsTheRankingKind) {
  SaveDataImage image;
  // Kinds run from 0 to 4, so 9 is brought down to 4, and the -3 tried further on is brought up to
  // 0.
  image.fields[31] = 9;
  image.carryFlags = {1, 1};
  // Even with no stored hero the loaded progress has one, the same as a new progress, so slot 0
  // can be indexed.
  image.carried = {};
  image.clearFlags = {1, 0, 1};
  image.commonVars = {4};
  const cSaveData data = Loaded(image.Record(CurDataVersion), CurDataVersion);
  EXPECT_EQ(data.nRankingKind, 4);
  ASSERT_EQ(data.CarryFlags.size(), 25u);
  EXPECT_EQ(data.CarryFlags[1], 1);
  EXPECT_EQ(data.CarryFlags[2], 0);
  EXPECT_EQ(data.CarryCharas.size(), 1u);
  ASSERT_EQ(data.ClearFlags.size(), 1000u);
  EXPECT_EQ(data.ClearFlags[2], 1);
  ASSERT_EQ(data.CommonVars.size(), 1001u);
  EXPECT_EQ(data.CommonVars[0], 4);

  image.fields[31] = -3;
  EXPECT_EQ(Loaded(image.Record(CurDataVersion), CurDataVersion).nRankingKind, 0);
}

TEST_F(SaveDataTest, NormalizeFitsTheProgressToMapAndProject) {
  // Each coordinate is judged on its own: (20, 3) has only its column outside the 20 x 15 grid and
  // becomes (9, 3), (3, 15) becomes (3, 7), and only when both are outside does the whole start
  // cell (9, 7) come back. The last valid cell, (19, 14), stays.
  struct Case {
    int32_t mapX, mapY, wantX, wantY;
  };
  // The walker's cell and the cell a give-up puts it back on.
  for (const Case& c : {Case{19, 14, 19, 14}, Case{0, 0, 0, 0}, Case{20, 3, 9, 3}, Case{3, 15, 3, 7},
                        Case{-5, -1, 9, 7}, Case{-1, 2, 9, 2}}) {
    cSaveData data;
    data.MapX = data.PrevMapX = c.mapX;
    data.MapY = data.PrevMapY = c.mapY;
    data.Normalize();
    EXPECT_EQ(data.MapX, c.wantX) << c.mapX;
    EXPECT_EQ(data.MapY, c.wantY) << c.mapY;
    EXPECT_EQ(data.PrevMapX, c.wantX) << c.mapX;
    EXPECT_EQ(data.PrevMapY, c.wantY) << c.mapY;
  }
  cSaveData data;
  // The result list follows the number of challenges in the project: 5 entries are cut to 2 with
  // the first one kept, then extended to 4 with empty ones. The open count is only limited, so it
  // drops from 3 to 2 but does not rise when the project grows.
  data.ChallengeResults.resize(5);
  data.ChallengeResults[0].nPairBest = 8;
  data.nChallengesOpen = 3;
  data.Normalize();
  EXPECT_EQ(data.ChallengeResults.size(), 2u);
  EXPECT_EQ(data.ChallengeResults[0].nPairBest, 8);
  EXPECT_EQ(data.nChallengesOpen, 2);
  SystemData.nChallengeStages = 4;
  data.Normalize();
  EXPECT_EQ(data.ChallengeResults.size(), 4u);
  EXPECT_EQ(data.ChallengeResults[3].bPairCleared, 0);
  EXPECT_EQ(data.nChallengesOpen, 2);
  data.nChallengesOpen = -5;
  data.Normalize();
  EXPECT_EQ(data.nChallengesOpen, 1) << "the first challenge is always open";
  // A negative number of challenges counts as none. The usual minimum of one open challenge then
  // gives way to 0, so the open count never exceeds the results that exist.
  SystemData.nChallengeStages = -1;
  data.Normalize();
  EXPECT_TRUE(data.ChallengeResults.empty());
  EXPECT_EQ(data.nChallengesOpen, 0);
}

TEST_F(SaveDataTest, StageNamesAndKeys) {
  struct Case {
    const char* name;
    int32_t flag, index, value;
    const char* base;
    const char* key;
    int32_t multiPart;
  };
  // The base is the name up to and including its last dot, less a "-1" style part number, which
  // also sets bMultiPart. Only a part number in the file name counts: in "data\\a-1\\b-1.stg4" the
  // folder keeps its "-1". A name without a dot gives an empty base, yet a preset is still added
  // to the key, as in "_c002_-4".
  for (const Case& c : {
           Case{"data\\stg4\\forest.stg4", 0, 7, 3, "data\\stg4\\forest.", "data\\stg4\\forest.", 0},
           Case{"data\\stg4\\forest.stg4", 1, 7, 3, "data\\stg4\\forest.", "data\\stg4\\forest_c007_3.", 0},
           Case{"data\\stg4\\c03-1.stg4", 0, 0, 0, "data\\stg4\\c03.", "data\\stg4\\c03.", 1},
           Case{"data\\a-1\\b-1.stg4", 0, 0, 0, "data\\a-1\\b.", "data\\a-1\\b.", 1},
           Case{"data\\stg4\\forest", 0, 0, 0, "", "", 0},
           Case{"", 1, 2, -4, "", "_c002_-4", 0},
           Case{nullptr, 0, 0, 0, "", "", 0},
       }) {
    cSaveData data;
    // Starts as the opposite of the expected value, so the call has to write the flag in both
    // directions and cannot merely leave it.
    data.bMultiPart = 1 - c.multiPart;
    data.SetStageName(c.name, c.flag, c.index, c.value);
    // Building a std::string from a null pointer is undefined behaviour, so the null case gets a
    // text of its own.
    const std::string what = c.name != nullptr ? c.name : "(null)";
    EXPECT_EQ(data.StageBase, c.base) << what;
    EXPECT_EQ(data.StageKey, c.key) << what;
    EXPECT_EQ(data.bMultiPart, c.multiPart) << what;
    EXPECT_EQ(data.bVarPreset, c.flag) << what;
    EXPECT_EQ(data.VarPresetIndex, c.index) << what;
    EXPECT_EQ(data.VarPresetValue, c.value) << what;
  }
}

TEST_F(SaveDataTest, VarPresetSuffix) {
  struct Case {
    const char* name;
    int32_t flag, index, value;
    const char* want;
  };
  // The index is padded to three digits but not cut, so 7 gives "007" and 1234 stays whole, and a
  // negative value keeps its sign. The suffix goes before a closing dot, or at the end if there is
  // none.
  for (const Case& c : {Case{"forest.", 1, 7, 3, "forest_c007_3."}, Case{"forest.", 1, 1234, 0, "forest_c1234_0."},
                        Case{"forest", 1, 12, -8, "forest_c012_-8"}, Case{"forest.", 0, 7, 3, "forest."}}) {
    std::string name = c.name;
    AppendVarPresetSuffix(name, c.flag, c.index, c.value);
    EXPECT_EQ(name, c.want) << c.name << " " << c.index;
  }
}

// Results are told apart by key, so the plain stage and its preset variant count separately
// although they share a base: 100 + 30 = 130. Raising the first to 150 replaces its 100 instead of
// adding to it, which gives 180. An unknown key reads as 0.
TEST_F(SaveDataTest, StageResultsKeepTheBestAndTheTotal) {
  cSaveData data;
  data.RecordStageResult("forest.", "forest.", 0, 0, 0, 100);
  data.RecordStageResult("forest.", "forest_c001_2.", 1, 1, 2, 30);
  EXPECT_EQ(data.nTotalBest, 130);
  data.RecordStageResult("forest.", "forest.", 0, 0, 0, 100);  // equal: nothing changes
  data.RecordStageResult("forest.", "forest.", 0, 0, 0, 60);
  EXPECT_EQ(data.nTotalBest, 130);
  EXPECT_EQ(data.StageResults.size(), 2u);
  data.RecordStageResult("forest.", "forest.", 0, 0, 0, 150);
  EXPECT_EQ(data.nTotalBest, 180);
  EXPECT_EQ(data.GetStageResult("forest."), 150);
  EXPECT_EQ(data.GetStageResult("forest_c001_2."), 30);
  EXPECT_EQ(data.GetStageResult("cave."), 0);
  EXPECT_EQ(data.StageResults[1].ResultPresetValue, 2);
}

TEST_F(SaveDataTest, TotalCountsOnlyStagesTheMapStillOffers) {
  cWorldMapStage forest;
  // The map holds file names, while results are kept by key, so the sum has to convert one to the
  // other: "forest-1.stg4" matches "forest.", and the lake stage with preset 4 and 9 matches
  // "lake_c004_9.".
  forest.StageFile = "forest-1.stg4";
  cWorldMapStage preset;
  preset.StageFile = "lake.stg4";
  preset.VarPresetOn = 1;
  preset.VarPresetIndex = 4;
  preset.VarPresetValue = 9;
  WorldMap.Points[0].Stages = {forest, preset};

  cSaveData data;
  data.RecordStageResult("forest.", "forest.", 0, 0, 0, 100);
  data.RecordStageResult("lake.", "lake_c004_9.", 1, 4, 9, 20);
  data.RecordStageResult("lake.", "lake.", 0, 0, 0, 5);      // no plain lake on the map
  data.RecordStageResult("gone.", "gone.", 0, 0, 0, 1000);   // removed from the map
  // Recording adds results without asking the map, so the total is worked out afresh here: 100 +
  // 20 = 120, leaving out the 5 and the 1000.
  data.SumStageResults();
  EXPECT_EQ(data.nTotalBest, 120);
}

TEST_F(SaveDataTest, CheckpointRestore) {
  struct Case {
    bool full;
    int mode;
    bool testPlay;
    bool varsBack;
  };
  // The four switches are mixed so that each rule shows. A full restore brings the variables back
  // whatever they say; otherwise the mode's switch decides, a test play uses its own switch in
  // place of the mode's, and a replay gets the variables back.
  SystemData.bStoryRetryResetsVars = 1;
  SystemData.bChallengeRetryResetsVars = 0;
  SystemData.bFreeRetryResetsVars = 1;
  SystemData.bTestRetryResetsVars = 0;
  for (const Case& c : {Case{true, kPlayStory, false, true}, Case{true, kPlayChallenge, true, true},
                        Case{false, kPlayStory, false, true}, Case{false, kPlayChallenge, false, false},
                        Case{false, kPlayFree, false, true}, Case{false, kPlayFree, true, false},
                        Case{false, kPlayReplay, false, true}}) {
    cSaveData data;
    data.CommonVars[5] = 1;
    data.nLives = 3;
    data.nRunScore = 40;
    data.SetCheckpoint();
    data.CommonVars[5] = 2;
    data.nLives = 1;
    data.nRunScore = 90;
    data.RestoreCheckpoint(c.full, c.mode, c.testPlay);
    const std::string what =
        std::to_string(c.full) + " mode " + std::to_string(c.mode) + " test " + std::to_string(c.testPlay);
    EXPECT_EQ(data.CommonVars[5], c.varsBack ? 1 : 2) << what;
    // Lives return only with a full restore, whereas the run score goes back to the checkpoint's
    // 40 in every case.
    EXPECT_EQ(data.nLives, c.full ? 3 : 1) << what;
    EXPECT_EQ(data.nRunScore, 40) << what;
  }
}

// CheckpointVars is empty until a checkpoint is taken. Copying it over regardless would leave
// CommonVars with no entries, so a restore has to keep the 1001 variables as they are.
TEST_F(SaveDataTest, RestoringACheckpointNeverTakenKeepsTheVariables) {
  cSaveData data;
  data.RestoreCheckpoint(true, kPlayStory, false);
  EXPECT_EQ(data.CommonVars, cCheckedVector<int32_t>(1001, 0));
}

// Only the groups of the carry mask are stored, and only stored groups come
// back; time, lives and music go to the stage and the progress.
TEST_F(SaveDataTest, CarriedHeroStateFollowsTheMasks) {
  // The mask must be set before the state is stored, because storing copies it into CarryFlags,
  // and those flags are what ForgetCarriedGroups later clears.
  SystemData.CarryMask.assign(25, 0);
  for (int group : {0, 4, 11, 13, 21, 22, 23, 24}) SystemData.CarryMask[group] = 1;
  cCharaDef hero;
  hero.graphicType = 4;
  hero.graphicNo = 0;
  hero.picture = 6;
  hero.maxHP = 50;
  hero.maxSP = 20;  // group 14: not carried
  hero.flows.resize(2);

  cSaveData data;
  data.StoreCharaState(0, hero, 35, 8, 12, 2, 0, 77, 4, 9);
  EXPECT_EQ(data.bCarried, 1);
  for (int group = 0; group < 25; ++group) EXPECT_EQ(data.CarryFlags[group], SystemData.CarryMask[group]) << group;

  cCharaDef placed;
  int32_t timeLimit = 200;
  int32_t stageBgm = 1;
  // Cleared so that the 4 expected below can only come from the restore.
  data.nLives = 0;
  data.RestoreCharaState(0, placed, timeLimit, stageBgm);
  EXPECT_EQ(placed.graphicType, 4);
  EXPECT_EQ(placed.graphicNo, 1);  // a stored 0 names no bitmap
  EXPECT_EQ(placed.picture, 6);
  EXPECT_EQ(placed.startEffect, 12);
  EXPECT_EQ(placed.startEffectMode, 2);
  EXPECT_EQ(placed.startEffectFlag, 0);
  EXPECT_EQ(placed.maxHP, 50);
  EXPECT_EQ(placed.maxSP, cCharaDef{}.maxSP);
  EXPECT_EQ(placed.flows.size(), 2u);
  EXPECT_EQ(timeLimit, 77);
  EXPECT_EQ(data.nLives, 4);
  EXPECT_EQ(stageBgm, 9);

  int32_t hp = 10;
  int32_t sp = 10;
  data.GetCarriedValues(0, hp, sp);
  EXPECT_EQ(hp, 35);
  EXPECT_EQ(sp, 10);  // group 12 is not carried

  // A miss forgets the groups of the forget mask.
  SystemData.ForgetMask.assign(25, 0);
  SystemData.ForgetMask[11] = 1;
  data.ForgetCarriedGroups();
  // hp still holds the 35 of the previous call. Back at 10, it shows that a forgotten group leaves
  // the caller's value untouched.
  hp = 10;
  data.GetCarriedValues(0, hp, sp);
  EXPECT_EQ(hp, 10);
  EXPECT_EQ(data.CarryFlags[13], 1);
}

TEST_F(SaveDataTest, NothingComesBackBeforeAStateWasStored) {
  SystemData.CarryMask.assign(25, 1);
  cSaveData data;
  // All the flags are on and slot 0 holds values, but bCarried is still 0, as in any new progress.
  // Flags and contents alone must not be enough to change a placed hero.
  data.CarryFlags.Fill(1);
  data.CarryCharas[0].CarryHP = 99;
  data.CarryCharas[0].CarryDef.maxHP = 1;
  cCharaDef placed;
  int32_t timeLimit = 200;
  int32_t stageBgm = 3;
  int32_t hp = 5;
  int32_t sp = 6;
  data.RestoreCharaState(0, placed, timeLimit, stageBgm);
  data.GetCarriedValues(0, hp, sp);
  EXPECT_EQ(placed.maxHP, cCharaDef{}.maxHP);
  EXPECT_EQ(timeLimit, 200);
  EXPECT_EQ(hp, 5);
}

// Every hero of a stage stores its state; a hero slot that stored nothing
// gets nothing back.
TEST_F(SaveDataTest, EveryHeroSlotCanStoreItsState) {
  SystemData.CarryMask.assign(25, 1);
  cCharaDef second;
  second.maxHP = 70;
  cSaveData data;
  // Storing in slot 2 extends the list from one entry to three.
  data.StoreCharaState(2, second, 60, 0, 0, 0, 1, 0, 0, 0);
  ASSERT_EQ(data.CarryCharas.size(), 3u);
  EXPECT_EQ(data.CarryCharas[2].CarryDef.maxHP, 70);
  int32_t hp = 1;
  int32_t sp = 1;
  data.GetCarriedValues(2, hp, sp);
  EXPECT_EQ(hp, 60);
  hp = 1;
  // Slot 3 lies past the end of the list. The read has to leave hp at 1 without indexing the
  // checked vector out of range, which the close request count confirms.
  data.GetCarriedValues(3, hp, sp);
  EXPECT_EQ(hp, 1);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(SaveDataTest, NextRoundClearsTheStagesAndStartsAtTheStartCell) {
  cSaveData data;
  data.ClearFlags[7] = 1;
  data.MapX = 3;
  data.MapY = 4;
  data.StartNextRound();
  // The second call shows that the round counter adds up. Clear flag 0, which a new progress has
  // set, ends up cleared as well.
  data.StartNextRound();
  EXPECT_EQ(data.nRound, 2);
  EXPECT_EQ(std::ranges::count(data.ClearFlags, 0), 1000);
  EXPECT_EQ(data.MapX, 9);
  EXPECT_EQ(data.MapY, 7);
}

TEST_F(SaveDataTest, RankingKindStepsAmongTheEnabledKinds) {
  struct Case {
    std::vector<uint8_t> enabled;
    int32_t from;
    int n;
    int32_t want;
  };
  // Steps count enabled kinds only and wrap at both ends: with 0, 2 and 4 on, two steps from 0
  // reach 4, and one more step wraps to 0. With all five on, -3 from 1 passes 0 and 4 and ends at
  // 3. A step of 0 keeps an enabled kind but moves off a disabled one, and with nothing enabled
  // the kind stays.
  for (const Case& c : {
           Case{{0, 0, 0, 0, 0}, 2, 1, 2},
           Case{{0, 0, 0, 1, 0}, 0, 1, 3},
           Case{{0, 0, 0, 1, 0}, 3, 1, 3},
           Case{{0, 0, 0, 1, 0}, 4, -1, 3},
           Case{{0, 0, 0, 1, 0}, 1, 0, 3},
           Case{{1, 0, 1, 0, 1}, 4, 1, 0},
           Case{{1, 0, 1, 0, 1}, 0, -1, 4},
           Case{{1, 0, 1, 0, 1}, 0, 2, 4},
           Case{{1, 0, 1, 0, 1}, 2, 0, 2},
           Case{{1, 1, 1, 1, 1}, 1, -3, 3},
           Case{{0, 1}, 3, 0, 1},                 // kinds beyond the stored switches are off
           Case{{0, 0, 0, 0, 0, 0, 1}, 2, 1, 2},  // and switches beyond the five kinds do not count
       }) {
    SystemData.RankingSets[1].RankingKinds.assign(c.enabled.begin(), c.enabled.end());
    cSaveData data;
    data.nRankingKind = c.from;
    data.StepRankingKind(kPlayChallenge, c.n);
    EXPECT_EQ(data.nRankingKind, c.want) << "from " << c.from << " by " << c.n;
  }
  // Some of the switch lists are shorter than the five kinds, so this also checks that no step
  // read past the end of one.
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(SaveDataTest, CopiesAreIndependent) {
  cSaveData data;
  data.CommonVars[1] = 5;
  data.CarryCharas[0].CarryDef.flows.resize(1);
  // The copy is taken between the two sets of changes, and the checks cover both a plain list and
  // one nested inside a carried hero's definition, so shared storage at either level would show.
  cSaveData snap = data;
  data.CommonVars[1] = 6;
  data.CarryCharas[0].CarryDef.flows.clear();
  EXPECT_EQ(snap.CommonVars[1], 5);
  EXPECT_EQ(snap.CarryCharas[0].CarryDef.flows.size(), 1u);
}

}  // namespace
