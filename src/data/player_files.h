#pragma once
// The player's own files under user_data: the settings (Window.dat,
// Boot.dat, KeyConfig.dat, Option.dat) and the player's data (the story and
// challenge saves, the rankings, the replays). Reading one never stops the
// game: a file that is there but cannot be used is said on standard error
// and in the report log, naming it, and the game goes on without it.
// Writing one takes one way, WritePlayerFile, which owns the rule that no
// such file is written over unread: a file there that could not be used is
// kept under another name first, and only a file the player chose to
// replace is written over as it stands. The look-up of a challenge's result
// in a progress lives here too.

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#include "data/data_file.h"
#include "data/record.h"

class cSaveData;
class cSaveIntPair;

// What reading one of the player's files found.
enum class PlayerFileRead {
  kRead,
  kMissing,  // nothing there: a first start, or data not made yet
  kDamaged,  // there, but damaged or unreadable
  kTooNew,   // written by a newer version of the program
};

// Whether anything is at the stored path `path`.
bool PlayerFileExists(const char* path);

// Loads `record` from the player's file at `path` (see LoadFile; a count
// beyond what a record registers is damage, FileOwner::kPlayer), and says
// what was found. The player is told nothing here; a damaged file only
// gets the reader's line in the report log.
template <std::derived_from<cRecord> T>
PlayerFileRead ReadPlayerFile(T& record, const char* path) {
  FileTooNew = false;
  if (LoadFile(record, path, kMaxDataFileBytes, FileOwner::kPlayer)) return PlayerFileRead::kRead;
  if (!PlayerFileExists(path)) return PlayerFileRead::kMissing;
  return FileTooNew ? PlayerFileRead::kTooNew : PlayerFileRead::kDamaged;
}

// Says on standard error and in the report log that the player's file at
// `path` is there but is not used (`read`: why), and `instead`: what the
// game does without it.
void SayUnusablePlayerFile(const char* path, PlayerFileRead read, const char* instead);

// ReadPlayerFile, saying a file that is there but cannot be used (with
// `instead`). True when `record` was loaded; otherwise it is untouched.
template <std::derived_from<cRecord> T>
bool LoadPlayerFile(T& record, const char* path, const char* instead) {
  const PlayerFileRead read = ReadPlayerFile(record, path);
  if (read == PlayerFileRead::kDamaged || read == PlayerFileRead::kTooNew) SayUnusablePlayerFile(path, read, instead);
  return read == PlayerFileRead::kRead;
}

// What is at the place of a player's file that is about to be written.
enum class StoredFile {
  kMissingOrUsable,  // nothing, or a file the game can use: written over
  kUnusable,         // there, but it could not be used: kept aside first
  // The player chose to replace it, asked first (a replay saved under an
  // existing name): written over as it stands.
  kChosenToReplace,
};

// The one way a player's file is written: `image` (CreateDataFile, then the
// file's contents) replaces the file at `path` (CommitDataFile). A file
// there that is kUnusable is first kept as it is under the first free name
// of "<path>.bad", "<path>.bad2" ... (KeepFileAside), said in the report
// log and on standard error; when it cannot be kept, that is said too and
// nothing is written. False when nothing was written (a failed write is in
// the report log, naming the file and why).
bool WritePlayerFile(const char* path, const DataWriter& image, StoredFile there);

// A file that reads is one the game can use, unless the caller's check says
// otherwise.
struct AnyReadFile {
  bool operator()(const cRecord& /*stored*/) const { return true; }
};

// Saves `record` as the player's file at `path` (WritePlayerFile): the file
// there is read first, as `record`'s kind; one that is damaged, too new, or
// read but not `usable` as it stands (a ranking of another shape, which
// would lose records) counts as kUnusable.
template <std::derived_from<cRecord> T, typename Usable = AnyReadFile>
  requires std::predicate<const Usable&, const T&>
bool SavePlayerFile(T& record, const char* path, const Usable& usable = {}) {
  T stored;
  const PlayerFileRead read = ReadPlayerFile(stored, path);
  const bool unusable = read == PlayerFileRead::kDamaged || read == PlayerFileRead::kTooNew ||
                        (read == PlayerFileRead::kRead && !std::invoke(usable, std::as_const(stored)));
  DataWriter image = CreateDataFile();
  record.Save(image);
  return WritePlayerFile(path, image, unusable ? StoredFile::kUnusable : StoredFile::kMissingOrUsable);
}

// Tells the player that the file at `path` could not be saved: "... の保存に
// 失敗しました！" in the report log and an error box.
void ReportSaveFailure(const char* path);

// SavePlayerFile for the files the player saves in play (the options, a
// story or challenge save, a ranking): a file not written is also told to
// the player (ReportSaveFailure). The file that was there stays as it was,
// or kept aside.
template <std::derived_from<cRecord> T, typename Usable = AnyReadFile>
  requires std::predicate<const Usable&, const T&>
bool SavePlayerFileReported(T& record, const char* path, const Usable& usable = {}) {
  if (SavePlayerFile(record, path, usable)) return true;
  ReportSaveFailure(path);
  return false;
}

// The result of challenge `challenge` (from 1) in `progress`, or null when
// the progress holds none of that number.
cSaveIntPair* ChallengeResultOf(cSaveData& progress, int32_t challenge);
