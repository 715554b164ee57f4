// Every file of the player's that the game reads (the settings Window.dat,
// Boot.dat, KeyConfig.dat and Option.dat; the story and challenge saves,
// a ranking, a replay), damaged in every way a disk or a hand can damage
// it: each count word one higher (and all ones), the version too new or
// zero, cut short at every length, random bytes. Each copy goes through the
// loader the game reads it with. None may ask the game to close (a close
// here ended the game with exit 0 at every start); each one refused is
// said in the report log and on standard error, naming the file; and the
// file stays on disk as it was, byte for byte. Writing a file over one that
// could not be used keeps that one under another name first.

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/common_palette.h"
#include "data/player_files.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "demo_content.h"
#include "demo_project.h"
#include "input/key_config.h"
#include "platform/host_path.h"
#include "project_dir.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

const char* PathOf(int path) { return DataPathTable[path].c_str(); }

// Files up to this size are cut at every length and have the word at every
// offset raised; larger ones at a spread of points and offsets (the first
// ones always), which keeps the sweep to seconds in the sanitizer build.
constexpr size_t kEveryPointUpTo = 1024;
constexpr size_t kSpreadPoints = 256;
constexpr size_t kHeadPoints = 64;
constexpr int kRandomFiles = 24;

struct Damage {
  std::string what;
  std::string bytes;
};

uint32_t WordAt(const std::string& file, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, file.data() + offset, sizeof word);
  return word;
}

std::string WithWord(std::string file, size_t offset, uint32_t value) {
  std::memcpy(file.data() + offset, &value, sizeof value);
  return file;
}

// The points of a file of `size` bytes that the sweep damages.
std::vector<size_t> PointsOf(size_t size) {
  std::vector<size_t> points;
  const size_t stride = size <= kEveryPointUpTo ? 1 : size / kSpreadPoints;
  for (size_t point = 0; point < size; ++point)
    if (point < kHeadPoints || point % stride == 0) points.push_back(point);
  return points;
}

// The damaged copies of `file`; `versioned`: it starts with a version word.
std::vector<Damage> DamagesOf(const std::string& file, bool versioned) {
  std::vector<Damage> damages;
  for (size_t cut : PointsOf(file.size())) damages.push_back({"cut to " + std::to_string(cut), file.substr(0, cut)});
  // Every count word among them: one more than it says, and all ones.
  const size_t first = versioned ? kDataHeaderBytes : 0;
  for (size_t offset : PointsOf(file.size())) {
    if (offset < first || offset + sizeof(uint32_t) > file.size()) continue;
    damages.push_back({"word at " + std::to_string(offset) + " + 1", WithWord(file, offset, WordAt(file, offset) + 1)});
    damages.push_back({"word at " + std::to_string(offset) + " all ones", WithWord(file, offset, 0xFFFFFFFFu)});
  }
  if (versioned) {
    damages.push_back({"too new", WithWord(file, 0, CurDataVersion + 1)});
    damages.push_back({"version 0", WithWord(file, 0, 0)});
  }
  std::mt19937 random(static_cast<uint32_t>(file.size()));
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < kRandomFiles; ++i) {
    // Half the same length, half of any length up to twice it; every other
    // one keeps the version, so that the bytes after it are read.
    const size_t size = i % 2 == 0 ? file.size() : std::uniform_int_distribution<size_t>(1, 2 * file.size())(random);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    if (versioned && i % 4 < 2 && size >= kDataHeaderBytes) bytes.replace(0, kDataHeaderBytes, file, 0, kDataHeaderBytes);
    damages.push_back({"random bytes " + std::to_string(i), std::move(bytes)});
  }
  return damages;
}

// A player's file, how the game reads it, and whether it is the player's
// data (kept as it is) rather than a setting.
struct PlayerFile {
  const char* name;
  std::string path;
  std::function<bool()> load;  // true when the file was used
  bool versioned = true;
};

class PlayerFilesTest : public testutil::ProjectDirTest {
 protected:
  PlayerFilesTest() { ReportInit("Report_Game.txt"); }

  void SetUp() override {
    ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
    ASSERT_TRUE(Database.LoadAll());
    PublishDatabaseSizes(Database);
    ASSERT_TRUE(LoadSystemData(SystemData, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size())));
    ASSERT_TRUE(LoadCommonPalette(PathOf(DataPath::kCommonPalette)));
    for (const char* folder : {"user_data/story", "user_data/challenge", "user_data/rpl4"}) MakeFolder(folder);
  }

  std::string ReportText() const { return testutil::ReadFileBytes("Report_Game.txt"); }

  // Each of the player's files as the game writes it, with the loader the
  // game reads it with.
  std::vector<PlayerFile> PlayerFiles() {
    WindowSetting.Set(40, 30, 640, 480, 0);
    EXPECT_TRUE(SaveFile(WindowSetting, PathOf(DataPath::kWindow)));
    BootSetting.bDontAsk = 1;
    EXPECT_TRUE(SaveFile(BootSetting, PathOf(DataPath::kBoot)));
    EXPECT_TRUE(SaveFile(UserOption, PathOf(DataPath::kOption)));
    KEYCONFIGDATA keys{};
    SetDefaultKeyConfig(&keys);
    keys.nMode = 1;
    std::string keyFile(reinterpret_cast<const char*>(&keys), sizeof keys);
    EXPECT_EQ(keyFile.size(), kKeyConfigBytes);
    testutil::WriteFileBytes("user_data/KeyConfig.dat", keyFile);

    cSaveData progress;
    progress.StageBase = "data\\stg4\\stage1.";
    EXPECT_TRUE(progress.SaveSlot(0));
    progress.ChallengeResults.resize(3);
    EXPECT_TRUE(SaveFile(progress, PathOf(DataPath::kChallengeSave)));
    cRanking ranking;
    ranking.Reset();
    ranking.Tables[0].Insert("abc", 1200);
    EXPECT_TRUE(SaveRanking(ranking, kPlayChallenge, "data\\stg4\\stage1.", 0, 0, 0));
    EXPECT_TRUE(LoadStageForPlay(demo::DemoStages().front().file, true, &PlayStage));
    cReplay recording;
    for (int16_t frame = 0; frame < 40; ++frame) recording.AddFrame({static_cast<int16_t>(frame / 8), 1});
    const std::string replay = kReplayFolder + "stage1_00." + kReplayExtension;
    EXPECT_TRUE(recording.WriteReplayFile(replay.c_str(), Stage, PlayStage, progress));

    return {
        {"Window.dat", PathOf(DataPath::kWindow),
         [] {
           const WindowRoom room{.desktop = RECT{0, 0, 1920, 1080}, .minWidth = 100, .minHeight = 100};
           return WindowSetting.Load(PathOf(DataPath::kWindow), room);
         }},
        {"Boot.dat", PathOf(DataPath::kBoot),
         [] { return LoadPlayerFile(BootSetting, PathOf(DataPath::kBoot), "the drawing back end is asked for"); }},
        {"KeyConfig.dat", PathOf(DataPath::kKeyConfig), [] { return LoadKeyConfig(PathOf(DataPath::kKeyConfig), &KeyConfig) != 0; },
         false},
        {"Option.dat", PathOf(DataPath::kOption),
         [] { return LoadPlayerFile(UserOption, PathOf(DataPath::kOption), "the default options apply"); }},
        {"story slot listed", GetSaveSlotPath(0),
         [] {
           cCheckedVector<cSaveSlot> slots(1);
           LoadSaveSlots(slots);
           return slots[0].bSlotExists != 0;
         }},
        {"story slot continued", GetSaveSlotPath(0), [] { return SaveData.LoadSlot(0); }},
        {"Challenge.dat", PathOf(DataPath::kChallengeSave), [] { return SaveData.LoadChallenge(); }},
        {"ranking", "user_data\\challenge\\stage1.rkg",
         [] { return LoadRanking(Ranking, kPlayChallenge, "data\\stg4\\stage1.", 0, 0, 0); }},
        {"replay", replay,
         [replay] {
           cStage settings;
           return Replay.ReadReplayFile(replay.c_str(), settings, SaveData);
         }},
    };
  }

 private:
  testutil::MainWindowStandIn mainWindow_;
  testutil::DataStateKeeper dataState_;
};

TEST_F(PlayerFilesTest, ADamagedFileIsSaidKeptAsItIsAndNeverClosesTheGame) {
  for (const PlayerFile& file : PlayerFiles()) {
    SCOPED_TRACE(file.name);
    const std::string host = ResolveHostPath(file.path);
    ASSERT_FALSE(host.empty());
    const std::string original = testutil::ReadFileBytes(host);
    ASSERT_TRUE(file.load()) << "undamaged";
    const std::string said = "korvane4: " + StoredPathsForTerminal(file.path) + " is ";
    int refused = 0;
    testing::internal::CaptureStderr();
    for (const Damage& damage : DamagesOf(original, file.versioned)) {
      testutil::WriteFileBytes(host, damage.bytes);
      // A log of its own: a line the same as the last one is only counted.
      ReportInit("Report_Game.txt");
      const bool used = file.load();
      EXPECT_EQ(CloseRequestCount(), 0) << damage.what << " asked the game to close";
      ResetCloseRequestCount();
      EXPECT_EQ(testutil::ReadFileBytes(host), damage.bytes) << damage.what << " changed the file";
      if (used) continue;
      ++refused;
      const std::string report = ReportText();
      EXPECT_NE(report.find(file.path + " is "), std::string::npos) << damage.what << " was not said: " << report;
    }
    const std::string terminal = testing::internal::GetCapturedStderr();
    int saidLines = 0;
    for (size_t at = terminal.find(said); at != std::string::npos; at = terminal.find(said, at + 1)) ++saidLines;
    EXPECT_EQ(saidLines, refused) << terminal.substr(0, 2000);
    EXPECT_GT(refused, 0);
    testutil::WriteFileBytes(host, original);
    std::printf("%-22s %6zu bytes, %d refused\n", file.name, original.size(), refused);
  }
}

// The one rule of writing a player's file: what is at its place decides
// whether it is kept first. A file the game can use, and one the player
// chose to replace, are written over; one that could not be used (damaged
// or too new) is kept as it is, as "<name>.bad". The new file loads.
TEST_F(PlayerFilesTest, OnlyAFileThatCouldNotBeUsedIsKeptAsideBeforeItIsWrittenOver) {
  const std::string path = PathOf(DataPath::kChallengeSave);
  const std::string host = ResolveHostPathForWrite(path);
  cSaveData progress;
  progress.StageBase = "data\\stg4\\stage1.";
  ASSERT_TRUE(SaveFile(progress, path.c_str()));
  const std::string usable = testutil::ReadFileBytes(host);
  const std::string tooNew = WithWord(usable, 0, CurDataVersion + 1);
  const std::string cut("\x11\x03\x00\x00\x05", 5);
  const auto save = [&] { return SavePlayerFile(progress, path.c_str()); };
  const auto replaceAsChosen = [&] {
    DataWriter image = CreateDataFile();
    progress.Save(image);
    return WritePlayerFile(path.c_str(), image, StoredFile::kChosenToReplace);
  };
  struct Case {
    const char* what;
    std::string there;  // empty: nothing
    std::function<bool()> write;
    bool kept;
  };
  for (const Case& c : {Case{"nothing there", "", save, false}, Case{"a file that reads", usable, save, false},
                        Case{"cut short", cut, save, true}, Case{"too new", tooNew, save, true},
                        Case{"replaced as the player chose", cut, replaceAsChosen, false}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(host);
    std::filesystem::remove(host + ".bad");
    if (!c.there.empty()) testutil::WriteFileBytes(host, c.there);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.write());
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::exists(host + ".bad"), c.kept);
    if (c.kept) {
      EXPECT_EQ(testutil::ReadFileBytes(host + ".bad"), c.there);
      EXPECT_NE(terminal.find(StoredPathsForTerminal(path) + " is kept as it stood, as "), std::string::npos) << terminal;
    }
    cSaveData saved;
    EXPECT_TRUE(LoadFile(saved, path.c_str()));
  }
}

}  // namespace
