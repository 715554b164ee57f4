#pragma once
// The player's own settings, kept apart from the project and the progress in
// user_data\Option.dat: colour scheme, music, sound-effect volume and how
// results enter the rankings. Start-up loads the file with LoadPlayerFile (a
// missing or unusable file leaves the defaults; an unusable one is said),
// the options screen writes it with SavePlayerFileReported, and the sound,
// music, palette and ranking code read the members directly.

#include <array>
#include <cstdint>
#include <string>

#include "data/record.h"

// Sound-effect volume levels 0..10 as DirectSound volumes, in hundredths of
// a decibel: level 0 is silence, level 10 full volume.
inline constexpr std::array<int32_t, 11> SeVolumeTable = {-10000, -3000, -2000, -1300, -800, -500,
                                                          -300,   -150,  -80,   -30,   0};

class cUserOption : public cRecord {
 public:
  static constexpr int32_t kColorSchemes = 24;
  static constexpr int32_t kRankingEntryModes = 4;

  int32_t ColorScheme = 0;  // palette applied in 256-colour mode, 0..23
  int32_t bMusicOn = 1;     // 1: the title music is started
  int32_t SeVolume = 7;     // index into SeVolumeTable
  // 0 manual entry with the name dialog, 1 manual entry under
  // RankingEntryName, 2 automatic entry with the name dialog, 3 automatic
  // entry under RankingEntryName.
  int32_t RankingEntryMode = 0;
  RecordText RankingEntryName = "aaa";  // the fixed ranking name

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the record, then brings the values used as indexes into range.
  void Load(DataReader& in) override;

  // The DirectSound volume of the current level, in hundredths of a
  // decibel. SeVolume stays within the table: Load clamps it and the options
  // screen changes it only within 0..10.
  int32_t DirectSoundVolume() const;
};

// The player's options, loaded at start-up.
extern cUserOption UserOption;
