// The player-file checker, the play fuzzer's judge of a damaged player
// file: each file the demo's player has can be used as written, and not
// once it is cut short or its first word made this program's version plus
// one (newer, or for KeyConfig.dat, which has no version, a device that
// does not exist); a file that is not a player file is refused.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/record.h"
#include "data/replay.h"
#include "demo_project.h"
#include "program_run.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { kNone, kCut, kNewer };

class PlayerFileCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProjectWithPlayerFiles(game_)); }

  // The checker's exit status for stored file `stored` with `damage` done
  // to it; the file is put back afterwards.
  int CheckDamaged(const std::string& stored, Damage damage) const {
    const fs::path host = HostPath(stored);
    const std::string bytes = testutil::ReadFileBytes(host);
    std::string damaged = bytes;
    if (damage == Damage::kCut) damaged.resize(bytes.size() / 2);
    if (damage == Damage::kNewer)
      for (int i = 0; i < 4; ++i) damaged[static_cast<size_t>(i)] = static_cast<char>((CurDataVersion + 1) >> (8 * i));
    testutil::WriteFileBytes(host, damaged);
    const int status = Check(stored);
    testutil::WriteFileBytes(host, bytes);
    return status;
  }

  int Check(const std::string& stored) const {
    // Sanitized, on a loaded machine.
    constexpr testutil::ProgramRun::Ms kCheckLimit(120000);
    testutil::ProgramRun run(KORVANE4_PLAYER_FILE_CHECKER, game_, "check", {".", stored}, {});
    EXPECT_TRUE(run.Started());
    return run.ExitCode(kCheckLimit).value_or(-1);
  }

  fs::path HostPath(std::string stored) const {
    for (char& c : stored)
      if (c == '\\') c = '/';
    return game_ / stored;
  }

  testutil::ScratchDir scratch_;
  const fs::path game_ = scratch_.path() / "game";
};

TEST_F(PlayerFileCheckTest, EachPlayerFileCanBeUsedAsWrittenAndNotOnceCutShortOrNewer) {
  const std::string kFiles[] = {
      "user_data\\Window.dat",
      "user_data\\Boot.dat",
      "user_data\\Option.dat",
      "user_data\\KeyConfig.dat",
      "user_data\\story\\Story01.dat",
      "user_data\\challenge\\Challenge.dat",
      "user_data\\story\\stage1.rkg",
      kReplayFolder + "stage1_00." + kReplayExtension,
  };
  for (const std::string& file : kFiles) {
    EXPECT_EQ(CheckDamaged(file, Damage::kNone), 0) << file;
    EXPECT_EQ(CheckDamaged(file, Damage::kCut), 1) << file << " cut short";
    EXPECT_EQ(CheckDamaged(file, Damage::kNewer), 1) << file << " newer";
  }
}

TEST_F(PlayerFileCheckTest, AFileThatIsNotAPlayerFileIsRefused) {
  EXPECT_EQ(Check("data\\System.dat"), 2);
  EXPECT_EQ(Check("user_data\\Missing.dat"), 2);
}

}  // namespace
