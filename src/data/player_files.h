#pragma once
// Saving the player's own files (Option.dat, Challenge.dat, the story
// slots) so that a failure is told to the player, and the look-up of a
// challenge's result in a progress.

#include <cstdint>

class cRecord;
class cSaveData;
class cSaveIntPair;

// SaveFile, with a failure also told to the player: "... の保存に失敗しま
// した！" in the report log and an error box. The file that was there stays
// as it was (saves replace a file only once the new one is whole).
bool SaveFileReported(cRecord& record, const char* path);
// Tells the player that the file at `path` could not be saved.
void ReportSaveFailure(const char* path);

// The result of challenge `challenge` (from 1) in `progress`, or null when
// the progress holds none of that number.
cSaveIntPair* ChallengeResultOf(cSaveData& progress, int32_t challenge);
