#include "data/user_option.h"

#include <algorithm>

// The same layout in every data version.
void cUserOption::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(ColorScheme);
  r.Field(bMusicOn);
  r.Field(SeVolume);
  r.Field(RankingEntryMode);
  r.String(RankingEntryName);
}

// The colour scheme, the volume and the entry mode index tables and switches
// in the palette, sound and ranking code, so a damaged or hand-edited file
// must not carry them out of range.
void cUserOption::Load(DataReader& in) {
  cRecord::Load(in);
  ColorScheme = std::clamp(ColorScheme, 0, kColorSchemes - 1);
  SeVolume = std::clamp(SeVolume, 0, static_cast<int32_t>(SeVolumeTable.size()) - 1);
  RankingEntryMode = std::clamp(RankingEntryMode, 0, kRankingEntryModes - 1);
}

int32_t cUserOption::DirectSoundVolume() const { return SeVolumeTable[static_cast<size_t>(SeVolume)]; }
