// The replay checker: a replay of the demo's first stage plays back to the
// same world checksum, frame by frame, in this (sanitized, unoptimised)
// build and in a release build; a replay it cannot read is refused with a
// clear message. A replay of every demo stage plays back to the checksums
// stored in the repository, so that a change of a game rule shows.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_stream.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "demo_project.h"
#include "replay_check.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFrames = 600;
const std::string kReplayName = kReplayFolder + "walk." + kReplayExtension;

class ReplayCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo::WriteDemoProject(game_));
    fs::create_directories(game_ / "user_data" / "rpl4");
    WriteReplay(CurDataVersion);
  }

  // A replay of the first stage (or of the stage file `stage`), the words
  // of a player who walks both ways, looks up and down, jumps and fires:
  // the stage file as saved (the replay's stage part has its layout), then
  // the recording and the progress of a new game. `version` is the file's
  // version word.
  void WriteReplay(uint32_t version, const char* stage = "stage1.stg4_000", int32_t frames = kFrames) const {
    std::string bytes = testutil::ReadFileBytes(game_ / "data" / "stg4" / stage);
    ASSERT_GT(bytes.size(), 4u);
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(version >> (8 * i));
    cReplay recording;
    recording.Seed = 12345;
    for (int32_t frame = 0; frame < frames; ++frame) {
      static constexpr int16_t kDirs[] = {2, 2 | 4, 0, 1, 8};  // right, right and up, none, left, down
      recording.AddFrame({kDirs[(frame / 37) % 5], static_cast<int16_t>((frame / 23) % 4)});
    }
    DataWriter rest;
    recording.Save(rest);
    cSaveData progress;
    progress.Save(rest);
    bytes.append(rest.bytes().begin(), rest.bytes().end());
    testutil::WriteFileBytes(ReplayPath(), bytes);
  }

  fs::path ReplayPath() const { return game_ / "user_data" / "rpl4" / ("walk." + kReplayExtension); }

  testutil::ReplayCheck Run(const char* checker, const std::string& name) const {
    return testutil::CheckReplay(checker, game_, kReplayName, name);
  }

  testutil::ScratchDir scratch_;
  const fs::path game_ = scratch_.path() / "game";
};

TEST_F(ReplayCheckTest, AReplayPlaysBackTheSameInTheTestAndTheReleaseBuild) {
  const testutil::ReplayCheck test = Run(KORVANE4_REPLAY_CHECKER, "test");
  ASSERT_EQ(test.exitCode, 0) << test.errors;
  EXPECT_EQ(test.errors, "");
  const std::vector<std::string>& lines = test.lines;
  ASSERT_EQ(lines.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(lines.front().substr(0, 2), "0 ");
  EXPECT_NE(lines.front().substr(2), lines.back().substr(2));

  const char* releaseChecker = testutil::ReleaseReplayChecker();
  if (releaseChecker == nullptr)
    GTEST_SKIP() << "no release checker at " << KORVANE4_RELEASE_REPLAY_CHECKER
                 << " (scripts/test.sh builds it: cmake --build build/release --target check_replay)";
  const testutil::ReplayCheck release = Run(releaseChecker, "release");
  ASSERT_EQ(release.exitCode, 0) << release.errors;
  ASSERT_EQ(release.lines.size(), lines.size());
  for (size_t frame = 0; frame < lines.size(); ++frame)
    ASSERT_EQ(release.lines[frame], lines[frame]) << "the builds part at frame " << frame;
}

// The gadget road greets the player with a message that holds the game for
// a second and a half: the pause loop's thread draws those frames while the
// game thread waits for it, and the headless checker's clock must move for
// it as it does for the game thread.
TEST_F(ReplayCheckTest, AReplayThatHoldsTheGameForAMessagePlaysToItsEnd) {
  WriteReplay(CurDataVersion, "gadgets.stg4_000");
  const testutil::ReplayCheck test = Run(KORVANE4_REPLAY_CHECKER, "held");
  ASSERT_EQ(test.exitCode, 0) << "hung or failed: " << test.errors;
  EXPECT_EQ(test.lines.size(), static_cast<size_t>(kFrames));
}

// A replay of a newer version, or one cut short, is refused by name and
// left as it was.
TEST_F(ReplayCheckTest, AReplayThatCannotBeReadIsRefusedByName) {
  WriteReplay(CurDataVersion + 1);
  const std::string newer = testutil::ReadFileBytes(ReplayPath());
  const testutil::ReplayCheck tooNew = Run(KORVANE4_REPLAY_CHECKER, "newer");
  EXPECT_EQ(tooNew.exitCode, 1);
  EXPECT_NE(tooNew.errors.find("cannot read the replay user_data\\rpl4\\walk"), std::string::npos) << tooNew.errors;
  EXPECT_TRUE(tooNew.lines.empty());
  EXPECT_EQ(testutil::ReadFileBytes(ReplayPath()), newer);

  WriteReplay(CurDataVersion);
  fs::resize_file(ReplayPath(), fs::file_size(ReplayPath()) / 2);
  const testutil::ReplayCheck cut = Run(KORVANE4_REPLAY_CHECKER, "cut");
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.errors.find("cannot read the replay"), std::string::npos) << cut.errors;
}

// The world checksums of every frame of a replay of each demo stage, as
// stored in tests/tools/replay_golden: a change of a game rule (a jump, the
// gravity, how an item is taken...) changes them and fails this test. When a
// rule is changed on purpose, record the sequences again and commit them
// with the change:
//   KORVANE_RECORD_REPLAY_GOLDEN=1 ./korvane_tests --gtest_filter='*ReplayGolden*'
// The release checker plays them where it has been built, as it is quicker;
// both builds play every replay the same (the test above). The sign's square
// is left out: its message waits for a key that a replay never presses.
class ReplayGoldenTest : public ReplayCheckTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static constexpr int32_t kGoldenFrames = 300;

  static std::filesystem::path GoldenPath(const std::string& stage) {
    return std::filesystem::path(KORVANE4_REPLAY_GOLDEN_DIR) / (stage + ".txt");
  }
  static std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
  }
};

TEST_P(ReplayGoldenTest, AReplayOfEachDemoStagePlaysBackToItsStoredChecksums) {
  const std::string stage = GetParam();
  WriteReplay(CurDataVersion, (stage + ".stg4_000").c_str(), kGoldenFrames);
  const char* releaseChecker = testutil::ReleaseReplayChecker();
  const testutil::ReplayCheck check =
      Run(releaseChecker != nullptr ? releaseChecker : KORVANE4_REPLAY_CHECKER, "golden_" + stage);
  ASSERT_EQ(check.exitCode, 0) << check.errors;
  ASSERT_EQ(check.lines.size(), static_cast<size_t>(kGoldenFrames));
  if (std::getenv("KORVANE_RECORD_REPLAY_GOLDEN") != nullptr) {
    WriteLines(GoldenPath(stage), check.lines);
    GTEST_SKIP() << "recorded " << GoldenPath(stage);
  }
  const std::vector<std::string> golden = ReadLines(GoldenPath(stage));
  ASSERT_EQ(golden.size(), check.lines.size()) << "no stored sequence at " << GoldenPath(stage);
  for (size_t frame = 0; frame < golden.size(); ++frame)
    ASSERT_EQ(check.lines[frame], golden[frame]) << stage << " leaves its stored sequence at frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(DemoStages, ReplayGoldenTest,
                         ::testing::Values("stage1", "stage2", "stage3", "stage4", "turret", "gadgets", "wonders",
                                           "shots"),
                         [](const ::testing::TestParamInfo<const char*>& stage) { return std::string(stage.param); });

}  // namespace
