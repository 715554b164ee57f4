/*
 * Pins down the table of stored paths, which is read by number, and checks how CreateDefaultData
 * makes a data folder out of the default one. The tests for the latter lay out files in the
 * current folder, set the button the message box will answer with, make the call, and then look at
 * its result, the recorded boxes and the disk. The result is 1 when a data folder is there at the
 * end, whether found or just copied, and 0 otherwise. A question is asked only if there is
 * something to copy.
 */
#include "data/data_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/message_box.h"
#include "project_dir.h"

namespace fs = std::filesystem;

namespace {

using testutil::ReadFileBytes;

TEST(DataPathTableTest, IndexesAreFixed) {
  struct Case {
    int index;
    const char* path;
  };
  // Entries are compared by position, so a path inserted in the middle of the table fails the
  // cases behind it. Stored paths use backslashes, and the folder entries end in one.
  const Case cases[] = {
      {DataPath::kDataFolder, "data\\"},
      {DataPath::kDefaultFolder, "default\\"},
      {2, "data\\stg4\\old_ver\\"},
      {DataPath::kCommonPalette, "data\\CommonPalette.cplt4"},
      {12, "default\\stg4\\Default.stg4_***"},
      {DataPath::kWorldMap, "data\\WorldMap.dat"},
      {DataPath::kAnimeSetDb, "data\\database\\AnimeSet.dat"},
      {DataPath::kAnimeDb, "data\\database\\Anime.dat"},
      {DataPath::kBmpCharaExcDb, "data\\database\\Bmp_CharaExc.dat"},
      {DataPath::kSwordTypeDb, "data\\database\\SwordType.dat"},
      {DataPath::kEffectDb, "data\\database\\Effect.dat"},
      {DataPath::kCharaEffectDb, "data\\database\\CharaEffect.dat"},
      {DataPath::kScrEffectDb, "data\\database\\ScrEffect.dat"},
      {DataPath::kPictureDb, "data\\database\\Picture.dat"},
      {DataPath::kSoundDb, "data\\database\\Sound.dat"},
      {DataPath::kBgmDb, "data\\database\\Bgm.dat"},
      {34, "default\\database\\Bgm.dat"},
      {DataPath::kSystemDat, "data\\System.dat"},
      {DataPath::kChallengeStagePrefix, "data\\stg4\\c"},
      {DataPath::kRankingFolderBase + 0, "user_data\\story\\"},
      {DataPath::kRankingFolderBase + 1, "user_data\\challenge\\"},
      {DataPath::kRankingFolderBase + 2, "user_data\\free\\"},
      {DataPath::kStorySlotPrefix, "user_data\\story\\Story"},
      {DataPath::kChallengeSave, "user_data\\challenge\\Challenge.dat"},
      {DataPath::kOption, "user_data\\Option.dat"},
      {44, "user_data\\"},
      {DataPath::kKeyConfig, "user_data\\KeyConfig.dat"},
      {DataPath::kBoot, "user_data\\Boot.dat"},
      {DataPath::kWindow, "user_data\\Window.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataPathTable[static_cast<size_t>(c.index)], c.path) << c.index;
  // A path appended at the end shifts no index and is noticed by this count alone.
  EXPECT_EQ(DataPathTable.size(), 48u);
  EXPECT_EQ(FileExtTable[FileExt::kStage], "stg4");
  EXPECT_EQ(FileExtTable[FileExt::kRanking], "rkg");
  EXPECT_EQ(FileExtTable[FileExt::kCommonPalette], "cplt4");
  EXPECT_EQ(FileExtTable[FileExt::kPalette], "plt4");
}

class CreateDefaultDataTest : public testutil::ProjectDirTest {
 protected:
  // One file at the top, one in a subfolder and one empty folder: a full copy has to go down the
  // tree and keep folders without files.
  static void MakeDefault() {
    MakeFile("default/System.dat", "sys");
    MakeFile("default/database/Bgm.dat", "bgm");
    MakeFolder("default/stg4");
  }
  static void Answer(int button) {
    // button is captured by value, because the stored function is called after Answer has
    // returned.
    SetMessageBoxAnswer([button](const RecordedMessageBox&) { return button; });
  }
  static size_t BoxCount() { return RecordedMessageBoxes().size(); }
};

TEST_F(CreateDefaultDataTest, ExistingDataNeedsNoQuestion) {
  // The folder is found although its name differs in case from the one in the path table. The
  // first call has no default folder to copy from and the second has one; existing data settles
  // both.
  MakeFolder("Data");
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  MakeDefault();
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(CreateDefaultDataTest, NeitherFolderFailsWithoutAsking) {
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(CreateDefaultDataTest, NoCreatesNothing) {
  MakeDefault();
  Answer(IDNO);
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
  EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
  EXPECT_EQ(boxes[0].type, MB_YESNO);
  EXPECT_FALSE(fs::exists("data"));
}

TEST_F(CreateDefaultDataTest, YesCopiesTheWholeDefaultFolder) {
  MakeDefault();
  Answer(IDYES);
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(ReadFileBytes("data/System.dat"), "sys");
  EXPECT_EQ(ReadFileBytes("data/database/Bgm.dat"), "bgm");
  EXPECT_TRUE(fs::is_directory("data/stg4"));
  // The default folder is copied, not moved, so its files must still be there.
  EXPECT_EQ(ReadFileBytes("default/System.dat"), "sys");
}

TEST_F(CreateDefaultDataTest, AFileNamedDataIsNeverDeleted) {
  MakeDefault();
  MakeFile("data", "player's file");
  // Even with yes as the answer the call fails: a plain file in the folder's place does not count
  // as data and may not be replaced.
  Answer(IDYES);
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(ReadFileBytes("data"), "player's file");
}

TEST_F(CreateDefaultDataTest, FailedCopyLeavesNoDataFolder) {
  MakeDefault();
  // A named pipe is neither a regular file nor a folder, so the copy fails on it after it has
  // begun. Creating one needs a POSIX system.
  ASSERT_EQ(::mkfifo("default/database/pipe", 0600), 0);
  Answer(IDYES);
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  // symlink_status looks at the entry itself, so even a dangling link left under this name would
  // be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status("data")));
  EXPECT_EQ(ReadFileBytes("default/System.dat"), "sys");
}

}  // namespace
