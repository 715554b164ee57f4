/*
 * Checks how a cSaveData travels to a slot or challenge file and back, and which slots the list
 * then shows as filled. A test either lets SaveSlot write the file or puts a built image in the
 * player's folder, then loads it and compares the members. SaveSlotList and SystemData are
 * globals: the fixture empties the list and fixes the clock, but a test sets the SystemData
 * entries it depends on itself, before the load. Slots count from 0, their file names from 1.
 */
#include "data/save_slot.h"

#include <algorithm>
#include <filesystem>

#include "data/save_data_images.h"
#include "platform/message_box.h"

namespace {

using testutil::SaveDataImage;

// SYSTEMTIME puts the day of the week before the day, so 2 is Tuesday and 31 is the day of the
// month.
constexpr SYSTEMTIME kSaveTime{2024, 12, 2, 31, 23, 59, 58, 999};

// The scratch folder is the project folder, with the player's folders made
// as start-up makes them; the clock stands at kSaveTime.
class SaveSlotTest : public testutil::SaveDataTest {
 protected:
  SaveSlotTest() {
    std::filesystem::create_directories("user_data/story");
    std::filesystem::create_directories("user_data/challenge");
    // The list outlives a test, so a slot marked by an earlier one would still show as saved here.
    SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});
    FixLocalTime(&kSaveTime);
  }
  ~SaveSlotTest() override { FixLocalTime(nullptr); }

  // Puts the bytes on disk without going through SaveSlot, so SaveSlotList does not learn of the
  // file until a scan.
  static void WriteSlotFile(const std::string& name, const testutil::ByteBuilder& file) {
    testutil::WriteFileBytes(std::filesystem::path("user_data/story") / name, file.text());
  }
};

// A slot file saved at `time` with `lives` lives.
testutil::ByteBuilder SlotFile(uint32_t version, const SYSTEMTIME& time = {}, int32_t lives = 3) {
  SaveDataImage image;
  // Rows 11 and 12 take the same lives, so both nLives and nStartLives start from one stored
  // number. Row 27 is the count of open challenges, where 1 is a value the load keeps.
  image.fields = {{11, lives}, {12, lives}, {27, 1}};
  image.savedTime = {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute, time.wSecond,
                     time.wMilliseconds};
  image.clearFlags[0] = 1;
  return image.File(version);
}

TEST_F(SaveSlotTest, SlotPaths) {
  // The number in the name is the slot plus one, padded to two digits: 0 gives 01, 9 gives 10.
  EXPECT_EQ(GetSaveSlotPath(0), "user_data\\story\\Story01.dat");
  EXPECT_EQ(GetSaveSlotPath(9), "user_data\\story\\Story10.dat");
  EXPECT_EQ(GetSaveSlotPath(98), "user_data\\story\\Story99.dat");
}

TEST_F(SaveSlotTest, SavedSlotShowsAtOnceAndLoadsBack) {
  cSaveData data;
  data.nLives = 4;
  data.CommonVars[10] = 123;
  data.nSlot = 6;
  // A successful save stamps the fixed time into the object and into the list entry, with no scan
  // in between. The neighbouring slot 5 must stay empty.
  ASSERT_TRUE(data.SaveSlot(6));
  EXPECT_EQ(data.SavedTime, kSaveTime);
  EXPECT_EQ(SaveSlotList[6].bSlotExists, 1);
  EXPECT_EQ(SaveSlotList[6].SlotTime, kSaveTime);
  EXPECT_EQ(SaveSlotList[5].bSlotExists, 0);

  const std::string file = testutil::ReadFileBytes("user_data/story/Story07.dat");
  ASSERT_GE(file.size(), 4u);
  // The length 4 is needed because the text holds NULs. The word is little-endian: 0x11 + 3 * 256
  // = 17 + 768 = 785.
  EXPECT_EQ(file.substr(0, 4), std::string("\x11\x03\0\0", 4));  // version 785

  // With unlimited lives on, the load would replace the stored 4 by kUnlimitedLives.
  SystemData.UnlimitedLives.Fill(0);
  cSaveData loaded;
  ASSERT_TRUE(loaded.LoadSlot(6));
  EXPECT_EQ(loaded.nLives, 4);
  EXPECT_EQ(loaded.CommonVars[10], 123);
  EXPECT_EQ(loaded.nSlot, 6);
  EXPECT_EQ(loaded.SavedTime, kSaveTime);
}

// A save that fails says so and does not show the slot as saved.
TEST_F(SaveSlotTest, FailedSaveIsReportedAndLeavesTheSlot) {
  // Without its folder the file cannot be created, which makes the save fail.
  std::filesystem::remove_all("user_data/story");
  cSaveData data;
  EXPECT_FALSE(data.SaveSlot(0));
  EXPECT_EQ(SaveSlotList[0].bSlotExists, 0);
  // An ASSERT, since the next line indexes the first box and must not run on an empty list.
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("Story01.dat"), std::string::npos);
  EXPECT_NE(ReportText().find("Story01.dat"), std::string::npos);
}

TEST_F(SaveSlotTest, SlotsOutsideTheListAreRefused) {
  std::filesystem::remove_all("user_data");
  cSaveData data;
  // One below the first slot and one past the last.
  for (int slot : {-1, kSaveSlotCount}) {
    EXPECT_FALSE(data.SaveSlot(slot)) << slot;
    EXPECT_FALSE(data.LoadSlot(slot)) << slot;
  }
  // The four refused calls leave two message boxes between them, and none of them asks the program
  // to close.
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// nStartLives takes the stored number and nLives follows it, except that a stored kUnlimitedLives
// becomes StartLives, here 5, once unlimited lives are off. With unlimited lives on, both become
// kUnlimitedLives whatever was stored, here 2.
TEST_F(SaveSlotTest, LivesRuleOnLoading) {
  struct Case {
    int32_t unlimited, startLives, storedLives;
    int32_t wantStart, wantLives;
  };
  WriteSlotFile("Story01.dat", SlotFile(785, {}, kUnlimitedLives));
  WriteSlotFile("Story02.dat", SlotFile(785, {}, 2));
  for (const Case& c : {Case{0, 5, kUnlimitedLives, kUnlimitedLives, 5}, Case{0, 5, 2, 2, 2},
                        Case{1, 5, 2, kUnlimitedLives, kUnlimitedLives}}) {
    SystemData.UnlimitedLives[kPlayStory] = c.unlimited;
    SystemData.StartLives[kPlayStory] = c.startLives;
    cSaveData data;
    // Stored lives of 2 are in Story02.dat, slot 1; the other file is slot 0.
    ASSERT_TRUE(data.LoadSlot(c.storedLives == 2 ? 1 : 0));
    EXPECT_EQ(data.nStartLives, c.wantStart) << c.unlimited << " " << c.storedLives;
    EXPECT_EQ(data.nLives, c.wantLives) << c.unlimited << " " << c.storedLives;
  }
}

// A failed load changes nothing: not even half of the file reaches the
// progress.
TEST_F(SaveSlotTest, FailedLoadsLeaveTheProgress) {
  const std::string whole = SlotFile(785, {}, 8).text();
  // Only the last four bytes are gone, so the lives of 8 are still in the file and would show up
  // in nLives if the load wrote members as it read them.
  WriteSlotFile("Story01.dat", testutil::ByteBuilder().Bytes({whole.begin(), whole.end() - 4}));
  // One version above the 785 that SaveSlot writes.
  WriteSlotFile("Story02.dat", SlotFile(786, {}, 8));
  cSaveData data;
  data.nLives = 1;
  data.CommonVars[0] = 42;
  // Slot 0 is cut short, slot 1 is too new and slot 2 has no file.
  for (int slot : {0, 1, 2}) {
    EXPECT_FALSE(data.LoadSlot(slot)) << slot;
    EXPECT_EQ(data.nLives, 1) << slot;
    EXPECT_EQ(data.CommonVars[0], 42) << slot;
  }
  EXPECT_FALSE(data.LoadChallenge());
  EXPECT_EQ(data.nLives, 1);
}

TEST_F(SaveSlotTest, ChallengeFileUsesTheChallengeLives) {
  testutil::WriteFileBytes("user_data/challenge/Challenge.dat", SlotFile(785, {}, kUnlimitedLives).text());
  // The story setting is the opposite of the challenge one, so a load that looked up the wrong
  // entry would give kUnlimitedLives instead of 6.
  SystemData.UnlimitedLives[kPlayStory] = 1;
  SystemData.UnlimitedLives[kPlayChallenge] = 0;
  SystemData.StartLives[kPlayChallenge] = 6;
  cSaveData data;
  ASSERT_TRUE(data.LoadChallenge());
  EXPECT_EQ(data.nLives, 6);
  EXPECT_EQ(data.nStartLives, kUnlimitedLives);
}

// Slots whose files are missing, too new or damaged show as empty; the
// others show their save times.
TEST_F(SaveSlotTest, ScanShowsTheReadableSlots) {
  const std::string whole = SlotFile(785, {2023, 3, 0, 4, 5, 6, 7, 8}).text();
  WriteSlotFile("Story01.dat", SlotFile(785, {2023, 3, 0, 4, 5, 6, 7, 8}));
  WriteSlotFile("Story03.dat", SlotFile(786, {2024, 1, 1, 1, 1, 1, 1, 1}));
  WriteSlotFile("Story04.dat", testutil::ByteBuilder().Bytes({whole.begin(), whole.begin() + 200}));
  // An old version still counts as readable, and the lower-case name must match too, as Windows
  // file names ignore case.
  WriteSlotFile("story99.dat", SlotFile(500, {2009, 9, 0, 9, 9, 9, 9, 9}));
  // The scan has to clear old marks as well as set new ones.
  SaveSlotList[1].bSlotExists = 1;  // a file removed since the last scan
  LoadSaveSlots(SaveSlotList);
  for (int slot = 0; slot < kSaveSlotCount; ++slot)
    EXPECT_EQ(SaveSlotList[slot].bSlotExists, slot == 0 || slot == 98 ? 1 : 0) << slot;
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(SaveSlotList[0].SlotTime, (SYSTEMTIME{2023, 3, 0, 4, 5, 6, 7, 8}));
  EXPECT_EQ(SaveSlotList[98].SlotTime.wYear, 2009);
}

// A damaged slot puts the walker and the cell a give-up returns to on the
// start cell and opens the first challenge; the rest of it loads.
TEST_F(SaveSlotTest, PositionsOutsideTheMapLoadOntoTheStartCell) {
  SaveDataImage image;
  // Rows 2 and 3 are the walker's cell, 25 and 26 the cell to return to. Each coordinate is judged
  // alone: 20 is replaced by StartX while the 4 beside it stays.
  image.fields = {{2, -3}, {3, -1}, {13, 55}, {25, 20}, {26, 4}, {27, -5}};
  image.commonVars[7] = 77;
  WriteSlotFile("Story01.dat", image.File(785));
  cSaveData data;
  ASSERT_TRUE(data.LoadSlot(0));
  EXPECT_EQ(data.MapX, WorldMap.StartX);
  EXPECT_EQ(data.MapY, WorldMap.StartY);
  EXPECT_EQ(data.PrevMapX, WorldMap.StartX);
  EXPECT_EQ(data.PrevMapY, 4);
  EXPECT_EQ(data.nChallengesOpen, 1);
  EXPECT_EQ(data.nScore, 55);
  EXPECT_EQ(data.CommonVars[7], 77);
}

// Before start-up reads any file, the player's objects hold their defaults.
TEST(GlobalPlayerData, DefaultsBeforeAnyLoad) {
  EXPECT_EQ(SaveData.CommonVars.size(), 1001u);
  // 0 is a real slot, so no slot has to be -1.
  EXPECT_EQ(SaveData.nSlot, -1);
  for (const cSaveData* snap : {&SaveDataSnap, &SaveDataSnapPrev}) {
    EXPECT_EQ(snap->ClearFlags.size(), 1000u);
    EXPECT_EQ(snap->RankingName, "aaa");
  }
  EXPECT_EQ(SaveSlotList.size(), static_cast<size_t>(kSaveSlotCount));
  // none_of also holds for an empty list, so the size check above gives this one its meaning.
  EXPECT_TRUE(std::ranges::none_of(SaveSlotList, [](const cSaveSlot& slot) { return slot.bSlotExists != 0; }));
}

}  // namespace
