/*
 * Checks how replays are recorded, stored, played back and named. A frame is two words; each word
 * has its own stream of values and run lengths, which NextFrame walks with cursors that Rewind
 * puts back. A replay file is a version, the stage, the recorder and, from version 173 on, the
 * progress. The file tests build such bytes by hand and read them into the global Stage, the
 * palette of play and three targets. A read that fails must change none of these, so they are
 * marked with known values first. The last tests create numbered files and ask for the next free
 * name.
 */
#include "data/replay.h"

#include <filesystem>
#include <string>
#include <vector>

#include "data/record_image.h"
#include "data/save_data_images.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "platform/messages.h"
#include "project_dir.h"

namespace {

using testutil::ByteBuilder;
using testutil::LoadImage;
using testutil::StageImage;

// Moves the replay's cursors to the end, so a second playback needs Rewind first.
std::vector<ReplayFrame> PlayBack(cReplay& replay) {
  std::vector<ReplayFrame> frames;
  ReplayFrame frame;
  while (replay.NextFrame(frame)) frames.push_back(frame);
  return frames;
}

// Copies the checked list into a plain vector that can be compared with a literal one.
template <typename T>
std::vector<T> Values(const cCheckedVector<T>& list) {
  return {list.begin(), list.end()};
}

// The stored recorder: the record image holding the seed, then the four
// lists.
ByteBuilder RecorderImage(int32_t seed, const std::vector<int16_t>& aValues, const std::vector<int16_t>& bValues,
                          const std::vector<int32_t>& aRuns, const std::vector<int32_t>& bRuns) {
  ByteBuilder image;
  // One raw field, the seed, and no strings.
  image.I32(1).I32(seed).I32(0);
  // Both value lists come before both run lists: A values, B values, A runs, B runs. The sizes are
  // not compared here, which lets the damage tests build lists that do not match.
  for (const auto* values : {&aValues, &bValues}) {
    image.I32(static_cast<int32_t>(values->size()));
    for (int16_t value : *values) image.I16(value);
  }
  for (const auto* runs : {&aRuns, &bRuns}) {
    image.I32(static_cast<int32_t>(runs->size()));
    for (int32_t run : *runs) image.I32(run);
  }
  return image;
}

// ---- The recorder ------------------------------------------------------------

TEST(ReplayRecorderTest, RunLengthCodesEachWordOnItsOwnAndPlaysTheFramesBack) {
  // The first words 1, 1, 1, 2 become the values {1, 2} with the runs {3, 1}; the second words 0,
  // 0, 8, 8 become {0, 8} with {2, 2}. A change in one word does not start a run in the other
  // stream.
  const std::vector<ReplayFrame> frames = {{1, 0}, {1, 0}, {1, 8}, {2, 8}};
  cReplay replay;
  for (ReplayFrame frame : frames) replay.AddFrame(frame);
  EXPECT_EQ(Values(replay.AValues), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Values(replay.ARuns), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(Values(replay.BValues), (std::vector<int16_t>{0, 8}));
  EXPECT_EQ(Values(replay.BRuns), (std::vector<int32_t>{2, 2}));

  EXPECT_EQ(PlayBack(replay), frames);
  // Marked so that the call past the end can be seen to leave the frame as it was.
  ReplayFrame untouched{-1, -1};
  EXPECT_FALSE(replay.NextFrame(untouched));
  EXPECT_EQ(untouched, (ReplayFrame{-1, -1}));

  replay.Rewind();
  EXPECT_EQ(PlayBack(replay), frames);
}

TEST(ReplayRecorderTest, OneFrameIsOneRunOfOneInEachStream) {
  cReplay replay;
  replay.AddFrame({4, 16});
  EXPECT_EQ(Values(replay.AValues), (std::vector<int16_t>{4}));
  EXPECT_EQ(Values(replay.ARuns), (std::vector<int32_t>{1}));
  EXPECT_EQ(Values(replay.BValues), (std::vector<int16_t>{16}));
  EXPECT_EQ(Values(replay.BRuns), (std::vector<int32_t>{1}));
}

// The first stream lasts 3 + 2 = 5 frames and the second 2, so playback stops after two. With a
// run of 9 in the second stream the first one ends it, after five.
TEST(ReplayRecorderTest, PlaybackEndsWhenEitherStreamIsExhausted) {
  cReplay replay;
  replay.AValues = {1, 2};
  replay.ARuns = {3, 2};
  replay.BValues = {8};
  replay.BRuns = {2};
  EXPECT_EQ(PlayBack(replay), (std::vector<ReplayFrame>{{1, 8}, {1, 8}}));

  // The cursors still stand where the first playback ended, so they go back before the run is
  // changed.
  replay.Rewind();
  replay.BRuns = {9};
  EXPECT_EQ(PlayBack(replay).size(), 5u);
}

TEST(ReplayRecorderTest, ClearForgetsTheRecordingAndTheCursors) {
  cReplay replay;
  replay.Seed = 77;
  replay.AddFrame({1, 2});
  replay.AddFrame({1, 3});
  ReplayFrame frame;
  // Plays one frame so that the cursors have moved before Clear has to reset them.
  ASSERT_TRUE(replay.NextFrame(frame));
  replay.Clear();
  EXPECT_EQ(replay.Seed, 0);
  EXPECT_TRUE(replay.AValues.empty() && replay.BValues.empty() && replay.ARuns.empty() && replay.BRuns.empty());
  EXPECT_EQ(replay.AIndex + replay.BIndex + replay.ACount + replay.BCount, 0);
  EXPECT_FALSE(replay.NextFrame(frame));
}

TEST(ReplayRecorderTest, ImageRoundTrips) {
  // Both streams cover 12 frames (4 + 1 + 7 and 12), with different numbers of runs. The second
  // image has four empty lists.
  testutil::ExpectRoundTrip<cReplay>(RecorderImage(-5, {1, 2, 3}, {0}, {4, 1, 7}, {12}));
  testutil::ExpectRoundTrip<cReplay>(RecorderImage(0, {}, {}, {}, {}));
}

class ReplayRecorderImageTest : public testutil::LoggedTest {};

// Each stream needs one run per value. The first case has two A values for one run, the second no
// B value for one run; the others end too early or announce more values than the image holds.
TEST_F(ReplayRecorderImageTest, DamagedImagesFailTheLoad) {
  const std::vector<uint8_t> good = RecorderImage(9, {1, 2}, {3}, {5, 6}, {11}).bytes();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"more A values than runs", RecorderImage(9, {1, 2}, {3}, {5}, {11}).bytes()},
      {"fewer B values than runs", RecorderImage(9, {1, 2}, {}, {5, 6}, {11}).bytes()},
      {"truncated", {good.begin(), good.end() - 1}},
      {"huge count", ByteBuilder().I32(1).I32(9).I32(0).I32(0x7FFFFFFF).bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cReplay replay;
    EXPECT_FALSE(LoadImage(replay, c.bytes));
  }
  // Searched after the loop, since two of the four cases are about mismatched counts and the
  // report is not restarted between them.
  EXPECT_NE(ReportText().find("リプレイの入力値と継続フレーム数の個数が一致しません"), std::string::npos);
}

// ---- Replay files ------------------------------------------------------------

// A project of known sizes; Stage and the palette of play as they were
// before the test come back after it.
class ReplayFileTest : public testutil::SaveDataTest {
 protected:
  std::string PathOf(const std::string& name) const { return (scratch_ / name).string(); }
  // Writes the bytes into the scratch folder and returns the path, ready to be passed to a read.
  std::string Write(const std::string& name, const ByteBuilder& file) const {
    testutil::WriteFileBytes(scratch_ / name, file.text());
    return PathOf(name);
  }

  // A recording of three frames with seed 1234.
  static cReplay Recording() {
    cReplay replay;
    replay.Seed = 1234;
    // Coded as the values {1, 2} with runs {2, 1} and the values {0, 8} with runs {1, 2}, as the
    // write test expects in the file.
    for (ReplayFrame frame : {ReplayFrame{1, 0}, ReplayFrame{1, 8}, ReplayFrame{2, 8}}) replay.AddFrame(frame);
    return replay;
  }

  // A playable stage 40 blocks wide, as a file of `version` would hold it.
  static StageImage PlayedStage(int32_t timeLimit = 200) {
    StageImage stage = testutil::NewStageImage();
    stage.fields[testutil::StageRows::kWidth] = 40;
    stage.fields[testutil::StageRows::kHeight] = 15;
    // Field 15 is loaded into the stage's TimeLimit, which the tests use to tell one stage from
    // another.
    stage.fields[15] = timeLimit;
    stage.placedCharas = {testutil::HeroImage()};
    return stage;
  }

  // A replay file of `version`: the stage, a recording of three frames and,
  // from version 173 on, the progress.
  static ByteBuilder FileImage(uint32_t version, const StageImage& stage,
                               const ByteBuilder& recorder = RecorderImage(8, {4}, {2}, {3}, {3}),
                               const testutil::SaveDataImage& progress = {}) {
    // The parts follow each other without lengths or tags, so each must be read to its exact end
    // for the next to be found.
    ByteBuilder file = ByteBuilder().U32(version).Bytes(stage.Body(version).bytes()).Bytes(recorder.bytes());
    if (version >= 173) file.Bytes(progress.Record(version).bytes());
    return file;
  }

  // Stage and the palette of play before a read that must fail.
  static void PrepareStage() {
    ASSERT_TRUE(LoadImage(Stage, PlayedStage(123).Body()));
    // Differs from the 40 blocks in the files, so a stage that was replaced shows. The time limit
    // 123 does the same against their 200.
    Stage.Width = 33;
    PlayStagePalette = nullptr;
  }
  // Where a read that must fail goes, marked so that a change shows.
  struct MarkedTargets {
    cStage settings;
    cReplay replay;
    cSaveData progress;

    MarkedTargets() {
      // These values differ from those in the damaged files, whose recorder has seed 8 and whose
      // version is not 700.
      replay.Seed = 55;
      replay.Version = 700;
      progress.nLives = 77;
    }
    bool Read(const std::string& path) { return replay.ReadReplayFile(path.c_str(), settings, progress); }
    // Stage, the palette of play and the targets are as before the read.
    void ExpectUntouched() const {
      // Expects the values set by PrepareStage, which has to run before the read. The settings are
      // not marked: a new cStage has width 0.
      EXPECT_EQ(Stage.Width, 33);
      EXPECT_EQ(Stage.TimeLimit, 123);
      EXPECT_EQ(PlayStagePalette, nullptr);
      EXPECT_EQ(settings.Width, 0);
      EXPECT_EQ(replay.Seed, 55);
      EXPECT_EQ(replay.Version, 700u);
      EXPECT_EQ(progress.nLives, 77);
    }
  };
};

TEST_F(ReplayFileTest, WritesStageRecorderAndStartProgressAndReadsThemBack) {
  // The stage as played (the game lowered its time limit and hid a
  // background) and the settings it was loaded with.
  ASSERT_TRUE(LoadImage(Stage, PlayedStage().Body()));
  cStage settings;
  // Taken before the play changes below, so the settings keep the time limit 200 and the shown
  // background.
  settings.TakeSettingsOf(Stage);
  Stage.TimeLimit = 57;
  Stage.Backgrounds[0].Shown = 0;
  cSaveData snapshot;
  snapshot.nLives = 4;
  snapshot.CommonVars[3] = 9;
  cReplay replay = Recording();
  const std::string path = PathOf("forest_00.rpl4_785");
  ASSERT_TRUE(replay.WriteReplayFile(path.c_str(), Stage, settings, snapshot));

  DataWriter stagePart;
  // The expected stage bytes come from SaveForReplay itself, so this comparison covers the order
  // of the parts; the stage's values are checked by reading the file back.
  Stage.SaveForReplay(stagePart, settings);
  const ByteBuilder expected = ByteBuilder()
                                   .U32(785)
                                   .Bytes(stagePart.bytes())
                                   .Bytes(RecorderImage(1234, {1, 2}, {0, 8}, {2, 1}, {1, 2}).bytes())
                                   .Bytes(testutil::SaveImage(snapshot));
  EXPECT_EQ(testutil::ReadFileBytes(path), expected.text());

  // Emptied so that what is checked below must come from the file.
  Stage = cStage{};
  cStage readSettings;
  readSettings.Width = 3;
  cReplay read;
  // A replay that was already used, with a frame recorded and its cursors moved. Reading must
  // replace the frame and start again at the beginning, or the playback below would not give
  // exactly the three recorded frames.
  read.AddFrame({5, 5});
  ReplayFrame frame;
  ASSERT_TRUE(read.NextFrame(frame));
  cSaveData progress;
  ASSERT_TRUE(read.ReadReplayFile(path.c_str(), readSettings, progress));

  EXPECT_EQ(Stage.Width, 40);
  // The limit the stage was loaded with, not the 57 it had when the file was written.
  EXPECT_EQ(Stage.TimeLimit, 200);
  EXPECT_EQ(Stage.Backgrounds[0].Shown, 1);
  EXPECT_EQ(Stage.PlacedCharas.size(), 1u);
  // The palette of play must point at the global Stage, not at a stage used while reading.
  EXPECT_EQ(PlayStagePalette, &Stage);
  EXPECT_EQ(LoadContext.stagePalette.charas, 2u);
  EXPECT_EQ(readSettings.Width, 40);
  EXPECT_EQ(readSettings.TimeLimit, 200);
  // The settings receive single values such as width and time limit; the placed characters go to
  // Stage alone.
  EXPECT_TRUE(readSettings.PlacedCharas.empty() && readSettings.CharaDefs.empty());
  EXPECT_EQ(read.Seed, 1234);
  EXPECT_EQ(PlayBack(read), (std::vector<ReplayFrame>{{1, 0}, {1, 8}, {2, 8}}));
  EXPECT_EQ(progress.nLives, 4);
  EXPECT_EQ(progress.CommonVars[3], 9);
}

// A file of version 172 has no progress and no stage terminator; from 173
// on both are there.
TEST_F(ReplayFileTest, OldFilesWithoutProgressKeepTheProgress) {
  for (uint32_t version : {172u, 173u}) {
    SCOPED_TRACE(version);
    testutil::SaveDataImage stored;
    // FileImage adds this record from version 173 on, so at 172 the 6 is not in the file and the
    // caller's 77 has to remain.
    stored.fields = {{12, 6}};  // nLives
    const ByteBuilder file = FileImage(version, PlayedStage(150), RecorderImage(8, {4}, {2}, {3}, {3}), stored);
    Stage = cStage{};
    cStage settings;
    cReplay replay;
    cSaveData progress;
    progress.nLives = 77;
    ASSERT_TRUE(replay.ReadReplayFile(Write("old.rpl4_785", file).c_str(), settings, progress));
    EXPECT_EQ(Stage.TimeLimit, 150);
    EXPECT_EQ(settings.TimeLimit, 150);
    EXPECT_EQ(PlayBack(replay).size(), 3u);
    EXPECT_EQ(replay.Version, version);
    EXPECT_EQ(progress.nLives, version >= 173 ? 6 : 77);
    // Reading sets Version to that of the file; Clear puts it back to the current one.
    replay.Clear();
    EXPECT_EQ(replay.Version, CurDataVersion);
  }
}

// The truncated file lacks just the last four bytes, which belong to the progress, so its stage
// and recorder are whole. Even then nothing may change, so no target may be filled before the
// entire file has been read. The newer version is one above 785, and the file without a version
// has two bytes where four are needed.
TEST_F(ReplayFileTest, DamagedOrUnreadableFilesChangeNothing) {
  StageImage wrongEnd = PlayedStage();
  wrongEnd.terminator = 7;
  const std::vector<uint8_t> good = FileImage(785, PlayedStage()).bytes();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"wrong terminator", FileImage(785, wrongEnd).bytes()},
      {"wrong terminator at 173", FileImage(173, wrongEnd).bytes()},
      {"value and run counts differ", FileImage(785, PlayedStage(), RecorderImage(8, {4, 5}, {2}, {3}, {3})).bytes()},
      {"truncated", {good.begin(), good.end() - 4}},
      {"huge count", FileImage(785, PlayedStage(), ByteBuilder().I32(1).I32(8).I32(0).I32(-1)).bytes()},
      {"newer version", FileImage(786, PlayedStage()).bytes()},
      {"no version", {1, 2}},
  };
  // Done once for all cases: each case must leave the stage as it found it, so the marks hold for
  // the next one.
  PrepareStage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WriteFileBytes(scratch_ / "bad.rpl4_785", std::string(c.bytes.begin(), c.bytes.end()));
    MarkedTargets targets;
    EXPECT_FALSE(targets.Read(PathOf("bad.rpl4_785")));
    targets.ExpectUntouched();
  }
  MarkedTargets targets;
  EXPECT_FALSE(targets.Read(PathOf("missing.rpl4_785")));
  targets.ExpectUntouched();
}

// The file is valid, so the read fails only because a quit message is waiting.
TEST_F(ReplayFileTest, AThreadToldToQuitStopsReadingTheStage) {
  const std::string path = Write("quit.rpl4_785", FileImage(785, PlayedStage()));
  PrepareStage();
  PostQuitMessage(0);
  MarkedTargets targets;
  EXPECT_FALSE(targets.Read(path));
  targets.ExpectUntouched();
  MSG msg;
  // The read must leave the quit message in the queue. Taking it out here also keeps it from
  // reaching later tests.
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ReplayFileTest, AFileThatCannotBeWrittenLeavesNothing) {
  cStage settings;
  settings.TakeSettingsOf(Stage);
  cSaveData snapshot;
  cReplay replay = Recording();
  // The folder does not exist, so the write must fail, and it must not create the folder either.
  EXPECT_FALSE(replay.WriteReplayFile(PathOf("no_folder/x.rpl4_785").c_str(), Stage, settings, snapshot));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "no_folder"));
}

// ---- The name offered for a new replay ---------------------------------------

class DefaultReplayNameTest : public testutil::ProjectDirTest {
 protected:
  DefaultReplayNameTest() { MakeFolder("user_data/rpl4"); }

  // The defaults describe a progress without a variable preset, which leaves the preset part out
  // of the name.
  static std::string NameFor(const std::string& stageBase, int32_t preset = 0, int32_t index = 0, int32_t value = 0) {
    cSaveData progress;
    progress.StageBase = stageBase;
    progress.bVarPreset = preset;
    progress.VarPresetIndex = index;
    progress.VarPresetValue = value;
    return DefaultReplayName(progress);
  }
  // Makes the replay files forest_00 .. forest_<last> in the order of the
  // numbers offered: the first digit outer, both 0..8.
  static void MakeNumberedFiles(int count) {
    // Counts in base 9: n = 8 gives 08, n = 9 gives 10 and n = 80 gives 88.
    for (int n = 0; n < count; ++n)
      MakeFile("user_data/rpl4/forest_" + std::to_string(n / 9) + std::to_string(n % 9) + ".rpl4_785");
  }
};

// The name is the part of the stage path after the last backslash, without its final dot. A preset
// adds its index, padded to three digits but not cut (1234), and its value with its sign. Without
// a stage there is no name, even if a preset is set.
TEST_F(DefaultReplayNameTest, NamesTheStageWithItsPresetAndExtension) {
  EXPECT_EQ(NameFor("data\\stg4\\forest."), "forest_00.rpl4_785");
  EXPECT_EQ(NameFor("data\\stg4\\c03."), "c03_00.rpl4_785");
  EXPECT_EQ(NameFor("data\\stg4\\forest.", 1, 7, 3), "forest_c007_3_00.rpl4_785");
  EXPECT_EQ(NameFor("data\\stg4\\forest.", 1, 1234, -2), "forest_c1234_-2_00.rpl4_785");
  EXPECT_EQ(NameFor(""), "");
  EXPECT_EQ(NameFor("", 1, 7, 3), "");
}

// Two digits from 0 to 8 give 81 names. When all are taken, the last one, 88, is offered although
// that file exists.
TEST_F(DefaultReplayNameTest, TakesTheFirstFreeNumberWithoutTheDigitNine) {
  const struct {
    int existing;
    const char* offered;
  } cases[] = {
      {1, "forest_01.rpl4_785"}, {9, "forest_10.rpl4_785"}, {80, "forest_88.rpl4_785"}, {81, "forest_88.rpl4_785"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    // The files of earlier cases stay, so the counts have to rise from case to case.
    MakeNumberedFiles(c.existing);
    EXPECT_EQ(NameFor("data\\stg4\\forest."), c.offered);
  }
  // A gap is taken before the higher numbers.
  std::filesystem::remove("user_data/rpl4/forest_05.rpl4_785");
  // All 81 files existed after the loop, so the removed 05 is the one free number.
  EXPECT_EQ(NameFor("data\\stg4\\forest."), "forest_05.rpl4_785");
}

}  // namespace
