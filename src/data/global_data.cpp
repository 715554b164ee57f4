// The long-lived data objects of the program, defined in one place so that
// they are constructed in this order before the program starts and
// destroyed in reverse order after it ends: the project's settings, the
// replay recorders and the world map, then the player's progress and its
// snapshots and the save-slot list.

#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/system_data.h"
#include "data/world_map.h"

cSystemData SystemData;
cReplay Replay;
cReplay ReplayPrev;
cWorldMap WorldMap;
cSaveData SaveData;
cSaveData SaveDataSnap;
cSaveData SaveDataSnapPrev;
cCheckedVector<cSaveSlot> SaveSlotList(kSaveSlotCount);
