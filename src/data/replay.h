#pragma once
// Replays: the input of player 1 recorded frame by frame while a stage is
// played, and the replay files that keep one play to be watched again.
//
// The recorder keeps each of the two input words (the direction word and
// the button word of player 1's input state) as its own run-length coded
// stream: the successive distinct values and, for each value, how many
// frames it lasted. Recording adds at most one value per stream and frame;
// playback walks both streams with a cursor each and ends as soon as either
// stream is exhausted. The random seed of the play is kept beside them.
//
// Replay file, after the version word: the stage as played (the stage-file
// layout with its terminator, see cStage::SaveForReplay), the recorder (its
// record image holding the seed, then the A values, the B values, the A runs
// and the B runs, each an int32 count and the values: int16 values, int32
// runs), then the progress the play started from (a cSaveData image). A
// file of version 172 or earlier has no progress and its stage part no
// terminator.

#include <cstdint>
#include <string>

#include "data/record.h"
#include "support/checked_vector.h"

class cSaveData;
class cStage;

// The folder and the extension of the replay files ("rpl4_" and the data
// version).
inline const std::string kReplayFolder = "user_data\\rpl4\\";
inline const std::string kReplayExtension = "rpl4_" + std::to_string(CurDataVersion);

// The two words of player 1's input state in one frame.
struct ReplayFrame {
  int16_t direction = 0;  // bits 1 left, 2 right, 4 up, 8 down
  int16_t buttons = 0;    // one bit per button
  bool operator==(const ReplayFrame&) const = default;
};

class cReplay : public cRecord {
 public:
  // The run-length coded streams: stream A holds the direction word, stream
  // B the button word; runs are in frames, one per value.
  cCheckedVector<int16_t> AValues;
  cCheckedVector<int16_t> BValues;
  cCheckedVector<int32_t> ARuns;
  cCheckedVector<int32_t> BRuns;
  int32_t Seed = 0;  // the random seed of the recorded play
  // The data version of the replay file this recording was read from; the
  // current version for a recording made here. Not stored: rules that
  // replays of older versions play back by their own way read it.
  uint32_t Version = CurDataVersion;

  // Playback: the value each stream is at and the frames already played of
  // its run. Not stored.
  int32_t AIndex = 0;
  int32_t BIndex = 0;
  int32_t ACount = 0;
  int32_t BCount = 0;

  // Stores the seed alone.
  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // The seed, then the four lists. A stream whose value and run counts
  // differ fails the load.
  void Load(DataReader& in) override;
  void Save(DataWriter& out) override;

  // Seed 0, no recording, the current version, cursors at the start.
  void Clear();
  // Playback starts again from the first frame.
  void Rewind();

  // Records one frame: each word extends the last run of its stream when
  // it equals the stream's last value, and starts a run of 1 otherwise.
  void AddFrame(ReplayFrame frame);
  // Writes the next recorded frame into `frame` and moves on: true. False,
  // with `frame` untouched, once either stream is exhausted.
  bool NextFrame(ReplayFrame& frame);

  // Writes a replay file of this recording: `stage` (Stage) with the
  // settings of `settings` (PlayStage), then the recorder, then `progress`,
  // the progress the play started from (SaveDataSnap or SaveDataSnapPrev).
  // The stage and the progress are normalised as their saves do. `path` is
  // the player's choice (the save dialog asks before a file there is
  // replaced): a file there is written over as it stands
  // (StoredFile::kChosenToReplace). False, with any previous file
  // untouched, when the file cannot be written.
  bool WriteReplayFile(const char* path, cStage& stage, cStage& settings, cSaveData& progress);

  // Reads the replay file at `path`: its stage becomes Stage, whose palette
  // becomes the palette of play (PublishStagePalette); `settings` takes
  // that stage's settings with empty lists (cStage::TakeSettingsOf, as
  // PlayStage after a stage load); this recorder takes the recording with
  // its cursors at the start and the file's data version; and `progress` the stored progress, which a
  // file of version 172 or earlier lacks and so leaves as it is.
  //
  // False, with everything untouched, when the file cannot be read, is
  // newer than this program or is damaged (a stage part of version 173 or
  // later that does not end with the terminator included), or when a
  // WM_QUIT waiting for the calling thread stopped the stage read. A file
  // that is there but was not read is said on standard error and in the
  // report log (not one whose read the WM_QUIT stopped); a count beyond
  // what a record registers is damage like any other (FileOwner::kPlayer).
  bool ReadReplayFile(const char* path, cStage& settings, cSaveData& progress);
};

// The file name offered when a play is saved as a replay: the file-name
// part of the progress's StageBase with its variable-preset suffix, the
// replay extension and the first number _00 to _88 (each digit 0..8) that
// names no file in kReplayFolder yet, or _88 when every one does.
// "data\stg4\forest." gives "forest_00.rpl4_785". "" for an empty
// StageBase.
std::string DefaultReplayName(const cSaveData& progress);

// Asks the main window for the open-replay dialog and waits until it has
// been served: 1 when a replay was chosen and loaded (into Stage, PlayStage,
// Replay and SaveData), 0 when the dialog was cancelled.
int32_t RequestLoadReplay();

// The recorders of the current and of the previous play.
extern cReplay Replay;
extern cReplay ReplayPrev;
