#pragma once
// Story progress in 99 numbered slot files (user_data\story\Story01.dat to
// Story99.dat) and challenge progress in user_data\challenge\Challenge.dat,
// each a data file holding one cSaveData. The slot list is what the
// save-slot screen shows: whether a slot holds progress and when it was
// saved. Writing and reading the files are cSaveData::SaveSlot, LoadSlot
// and LoadChallenge (save_data.h).

#include <cstdint>
#include <string>

#include "data/record.h"
#include "data/save_data.h"
#include "platform/local_time.h"
#include "support/checked_vector.h"

constexpr int kSaveSlotCount = 99;

// One line of the save-slot screen. Never stored: only bSlotExists is
// registered, and nothing saves or loads the record.
class cSaveSlot : public cRecord {
 public:
  int32_t bSlotExists = 0;  // the slot's file was read, or just written
  SYSTEMTIME SlotTime;      // the SavedTime of the progress in the slot

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;

  // The slot holds `data`.
  void Set(const cSaveData& data);
};

// The stored path of slot `slot` (0..98): "user_data\story\Story01.dat" for
// slot 0.
std::string GetSaveSlotPath(int slot);

// Reads every slot file of `list` (element i for slot i) to see which slots
// hold progress and when it was saved. A file that is missing, written by a
// newer version or damaged shows as an empty slot; one that is there is
// said (LoadPlayerFile) and stays on disk until a save takes its place.
void LoadSaveSlots(cCheckedVector<cSaveSlot>& list);

// The save-slot screen's list: kSaveSlotCount records, none existing before
// the first scan.
extern cCheckedVector<cSaveSlot> SaveSlotList;
