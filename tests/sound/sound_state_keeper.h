#pragma once
// Puts back the sound layer's long-lived objects as a test found them: the
// sound table (its entries come back not created: the sounds a test made
// are released with the device, which no copy can keep), the list the
// table is made from, and the music manager's file names; the music
// manager is released. A fixture that changes any of them holds one keeper.

#include <cstddef>
#include <string>

#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "support/checked_vector.h"

namespace testutil {

class SoundStateKeeper {
 public:
  SoundStateKeeper() = default;
  ~SoundStateKeeper() {
    Bgm.Release();
    for (SOUNDDATA& entry : SoundTable) DS_ReleaseEntry(&entry);
    DS_Release();
    SoundTable.clear();
    SoundTable.resize(tableSize_);
    SoundList = soundList_;
    BgmOggNames = oggNames_;
    BgmMidiNames = midiNames_;
  }
  SoundStateKeeper(const SoundStateKeeper&) = delete;
  SoundStateKeeper& operator=(const SoundStateKeeper&) = delete;

 private:
  size_t tableSize_ = SoundTable.size();
  cCheckedVector<SOUNDINFO> soundList_ = SoundList;
  cCheckedVector<std::string> oggNames_ = BgmOggNames;
  cCheckedVector<std::string> midiNames_ = BgmMidiNames;
};

}  // namespace testutil
