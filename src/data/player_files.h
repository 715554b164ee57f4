#pragma once
// The player's own files under user_data: the settings (Window.dat,
// Boot.dat, KeyConfig.dat, Option.dat) and the player's data (the story and
// challenge saves, the rankings, the replays). Reading one never stops the
// game: a file that is there but cannot be used is said on standard error
// and in the report log, naming it, and the game goes on without it. The
// player's data is never written over unread: a file that cannot be read
// is kept under another name before a save takes its place. Saving one so
// that a failure is told to the player, and the look-up of a challenge's
// result in a progress.

#include <concepts>
#include <cstdint>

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

// Before the player's data at `path` is written over when it could not be
// used as it stood: keeps that file as it is under the first free name of
// "<path>.bad", "<path>.bad2" ... (KeepFileAside), said in the report log
// and on standard error. False, said too, when it could not be kept: then
// nothing may be written there.
bool KeepPlayerFileAside(const char* path);

// SaveFile, with a failure also told to the player: "... の保存に失敗しま
// した！" in the report log and an error box. The file that was there stays
// as it was (saves replace a file only once the new one is whole).
bool SaveFileReported(cRecord& record, const char* path);
// Tells the player that the file at `path` could not be saved.
void ReportSaveFailure(const char* path);

// SaveFileReported for the player's data (a story or challenge save): a
// file there that cannot be read is kept aside first (KeepPlayerFileAside).
template <std::derived_from<cRecord> T>
bool SavePlayerData(T& record, const char* path) {
  T stored;
  const PlayerFileRead there = ReadPlayerFile(stored, path);
  if (there != PlayerFileRead::kRead && there != PlayerFileRead::kMissing && !KeepPlayerFileAside(path)) {
    ReportSaveFailure(path);
    return false;
  }
  return SaveFileReported(record, path);
}

// The result of challenge `challenge` (from 1) in `progress`, or null when
// the progress holds none of that number.
cSaveIntPair* ChallengeResultOf(cSaveData& progress, int32_t challenge);
