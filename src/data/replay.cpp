#include "data/replay.h"

#include <cstring>
#include <optional>
#include <utility>

#include "data/data_file.h"
#include "data/player_files.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "support/main_window_handle.h"
#include "support/paths.h"

namespace {

// The largest replay file read: a stage, then the recording (at most 12
// bytes a frame: a new value and run in each stream) and the progress, far
// within a data file's cap for any play the time limit allows.
constexpr uint64_t kMaxReplayFileBytes = kMaxStageFileBytes + kMaxDataFileBytes;

// The progress follows the stage and the recorder from this version on.
constexpr uint32_t kFirstReplayWithProgress = 173;

// The numbers of the default name are two digits of 0..8 each.
constexpr int kNameDigits = 9;

// A replay that is there but cannot be played is said, unless its read was
// stopped for the game's close.
void SayUnplayableReplay(const char* path) {
  if (QuitRequested() || !PlayerFileExists(path)) return;
  SayUnusablePlayerFile(path, FileTooNew ? PlayerFileRead::kTooNew : PlayerFileRead::kDamaged, "it is not played");
}

// Appends `word` to a stream: a longer last run, or a new run of 1.
void AddToStream(cCheckedVector<int16_t>& values, cCheckedVector<int32_t>& runs, int16_t word) {
  if (!values.empty() && values.back() == word) {
    ++runs.back();
    return;
  }
  values.push_back(word);
  runs.push_back(1);
}

// The word at the stream's cursor; the cursor moves to the next value once
// the run has been played in full.
int16_t TakeFromStream(const cCheckedVector<int16_t>& values, const cCheckedVector<int32_t>& runs, int32_t& index,
                       int32_t& count) {
  const int16_t word = values[index];
  if (++count >= runs[index]) {
    count = 0;
    ++index;
  }
  return word;
}

bool StreamEnded(const cCheckedVector<int16_t>& values, int32_t index) {
  return static_cast<size_t>(index) >= values.size();
}

// cStage::Load reads past the terminator without checking it: a stage file
// is checked as a whole before it loads. Inside a replay more data follows
// the stage part, so the terminator is checked here, in the four bytes the
// stage read ended with.
void CheckStageTerminator(DataReader& in) {
  if (!in.ok() || in.version() < kFirstTerminatedStageVersion) return;
  int32_t terminator = 0;
  std::memcpy(&terminator, in.bytes().data() + in.offset() - sizeof(terminator), sizeof(terminator));
  if (terminator != kStageTerminator) in.Fail("ステージの終端が見つかりません");
}

}  // namespace

void cReplay::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) { r.Field(Seed); }

void cReplay::Load(DataReader& in) {
  cRecord::Load(in);
  ReadValueList(in, AValues);
  ReadValueList(in, BValues);
  ReadValueList(in, ARuns);
  ReadValueList(in, BRuns);
  // Playback indexes both lists of a stream with the same cursor.
  if (in.ok() && (AValues.size() != ARuns.size() || BValues.size() != BRuns.size()))
    in.Fail("リプレイの入力値と継続フレーム数の個数が一致しません");
  Rewind();
}

void cReplay::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteValueList(out, AValues);
  WriteValueList(out, BValues);
  WriteValueList(out, ARuns);
  WriteValueList(out, BRuns);
}

void cReplay::Clear() {
  Seed = 0;
  Version = CurDataVersion;
  AValues.clear();
  BValues.clear();
  ARuns.clear();
  BRuns.clear();
  Rewind();
}

void cReplay::Rewind() {
  AIndex = 0;
  BIndex = 0;
  ACount = 0;
  BCount = 0;
}

void cReplay::AddFrame(ReplayFrame frame) {
  AddToStream(AValues, ARuns, frame.direction);
  AddToStream(BValues, BRuns, frame.buttons);
}

bool cReplay::NextFrame(ReplayFrame& frame) {
  if (StreamEnded(AValues, AIndex) || StreamEnded(BValues, BIndex)) return false;
  frame.direction = TakeFromStream(AValues, ARuns, AIndex, ACount);
  frame.buttons = TakeFromStream(BValues, BRuns, BIndex, BCount);
  return true;
}

bool cReplay::WriteReplayFile(const char* path, cStage& stage, cStage& settings, cSaveData& progress) {
  DataWriter out = CreateDataFile();
  stage.SaveForReplay(out, settings);
  Save(out);
  progress.Save(out);
  return WritePlayerFile(path, out, StoredFile::kChosenToReplace);
}

bool cReplay::ReadReplayFile(const char* path, cStage& settings, cSaveData& progress) {
  FileTooNew = false;
  std::optional<DataReader> in = OpenDataFile(path, kMaxReplayFileBytes, FileOwner::kPlayer);
  if (!in) {
    SayUnplayableReplay(path);
    return false;
  }
  // Each part loads over a copy, so a failure anywhere keeps all three.
  cStage stage;
  cReplay recording;
  const bool hasProgress = in->version() >= kFirstReplayWithProgress;
  cSaveData startProgress;
  LoadWithinMemory(*in, [&] {
    stage = Stage;
    stage.Load(*in);
    CheckStageTerminator(*in);
    recording.Load(*in);
    recording.Version = in->version();
    startProgress = progress;
    if (hasProgress) startProgress.Load(*in);
  });
  if (!in->ok()) {
    SayUnplayableReplay(path);
    return false;
  }

  Stage = std::move(stage);
  PublishStagePalette();
  settings.TakeSettingsOf(Stage);
  *this = std::move(recording);
  if (hasProgress) progress = std::move(startProgress);
  return true;
}

std::string DefaultReplayName(const cSaveData& progress) {
  if (progress.StageBase.empty()) return {};
  std::string name(progress.StageBase);
  StripDirectory(name);
  name = kReplayFolder + name;
  AppendVarPresetSuffix(name, progress.bVarPreset, progress.VarPresetIndex, progress.VarPresetValue);
  ChangeExtension(name, name, kReplayExtension.c_str());
  std::string numbered;
  for (int number = 0; number < kNameDigits * kNameDigits; ++number) {
    InsertNumberSuffix(numbered, name, number / kNameDigits, number % kNameDigits);
    if (!StoredPathExists(numbered)) break;
  }
  StripDirectory(numbered);
  return numbered;
}

int32_t RequestLoadReplay() { return SendFileRequest(kReqOpenReplay, 0); }
