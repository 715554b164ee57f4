/*
 * Moves the player's progress to and from the slot files and the challenge file, and keeps the
 * slot list in step. A save stamps the time, writes the file and only then refreshes the list
 * entry; a load reads the file first and applies the lives rule of its mode afterwards. The slot
 * scan reads all files through one temporary progress.
 */
#include "data/save_slot.h"

#include "data/data_paths.h"
#include "data/player_files.h"
#include "data/system_data.h"
#include "support/text_format.h"

namespace {

bool IsSaveSlot(int slot) { return slot >= 0 && slot < kSaveSlotCount; }

}  // namespace

void cSaveSlot::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) { r.Field(bSlotExists); }

void cSaveSlot::Set(const cSaveData& data) {
  bSlotExists = 1;
  SlotTime = data.SavedTime;
}

std::string GetSaveSlotPath(int slot) {
  std::string number;
  FormatNumber(number, slot + 1, 2, 1, 0);
  return DataPathTable[DataPath::kStorySlotPrefix] + number + ".dat";
}

void LoadSaveSlots(cCheckedVector<cSaveSlot>& list) {
  cSaveData slotData;
  for (int slot = 0; slot < static_cast<int>(list.size()); ++slot) {
    if (LoadPlayerFile(slotData, GetSaveSlotPath(slot).c_str(),
                       "the slot shows as empty; the file is kept until a save takes its place"))
      list[slot].Set(slotData);
    else
      list[slot].bSlotExists = 0;
  }
}

// A slot beyond the list, as a damaged file's nSlot may name, is refused
// like a file that cannot be written.
bool cSaveData::SaveSlot(int slot) {
  // Stamped before the write, because the file stores SavedTime and the list entry copies it.
  GetLocalTime(&SavedTime);
  // Built before the range check so that the report of a refused slot can name a path.
  const std::string path = GetSaveSlotPath(slot);
  if (!IsSaveSlot(slot)) {
    ReportSaveFailure(path.c_str());
    return false;
  }
  if (!SavePlayerFileReported(*this, path.c_str())) return false;
  SaveSlotList[slot].Set(*this);
  return true;
}

bool cSaveData::LoadSlot(int slot) {
  if (!IsSaveSlot(slot) || !LoadPlayerFile(*this, GetSaveSlotPath(slot).c_str(), "the story is not continued"))
    return false;
  ApplyLivesRule(kPlayStory);
  return true;
}

bool cSaveData::LoadChallenge() {
  if (!LoadPlayerFile(*this, DataPathTable[DataPath::kChallengeSave].c_str(),
                      "the challenges start afresh; the file is kept until a save takes its place"))
    return false;
  ApplyLivesRule(kPlayChallenge);
  return true;
}

void cSaveData::ApplyLivesRule(int playMode) {
  if (SystemData.UnlimitedLives[playMode] != 0) {
    nStartLives = nLives = kUnlimitedLives;
  } else if (nLives == kUnlimitedLives) {
    // Other lives stay as loaded: 3 remain 3 even when the mode starts with 5.
    nLives = SystemData.StartLives[playMode];
  }
}
