#pragma once
// The fixed paths of every project and player file, relative to the project
// folder (the current directory), and the creation of a missing "data"
// folder from the "default" folder a project may ship.

#include <array>
#include <string>

#include "platform/win_types.h"

// Indexes into DataPathTable of the entries the runtime reads
// (DataPathTable[DataPath::kSystemDat]). The order of the table is fixed:
// the ranking folders are DataPath::kRankingFolderBase + play mode.
namespace DataPath {
enum : int {
  kDataFolder = 0,     // "data\"
  kDefaultFolder = 1,  // "default\"
  kCommonPalette = 7,  // "data\CommonPalette.cplt4"
  kWorldMap = 13,      // "data\WorldMap.dat"
  kAnimeSetDb = 15,    // the ten databases: 15, 17, ..., 33
  kAnimeDb = 17,
  kBmpCharaExcDb = 19,
  kSwordTypeDb = 21,
  kEffectDb = 23,
  kCharaEffectDb = 25,
  kScrEffectDb = 27,
  kPictureDb = 29,
  kSoundDb = 31,
  kBgmDb = 33,
  kSystemDat = 35,             // "data\System.dat"
  kChallengeStagePrefix = 37,  // "data\stg4\c", then "%02d-1.stg4"
  kRankingFolderBase = 38,     // story 38, challenge 39, free play 40
  kStorySlotPrefix = 41,       // "user_data\story\Story", then "%s.dat"
  kChallengeSave = 42,
  kOption = 43,
  kKeyConfig = 45,
  kBoot = 46,
  kWindow = 47,
  kCount = 48,
};
}  // namespace DataPath

extern const std::array<std::string, DataPath::kCount> DataPathTable;

// Extensions of FileExtTable.
namespace FileExt {
enum : int { kCommonPalette = 0, kStage = 1, kPalette = 2, kRanking = 3, kCount = 4 };
}  // namespace FileExt

extern const std::array<std::string, FileExt::kCount> FileExtTable;

// 1 when a "data" folder exists afterwards. Without one, and with a
// "default" folder present, asks (Yes/No, owned by `owner`) whether to
// create it, then copies "default" with everything in it as "data". 0 when
// there is no "default" folder, the answer is No or the copy fails; a failed
// copy leaves nothing behind, and a file named "data" is never touched.
int CreateDefaultData(HWND owner);
