#pragma once
// What the main window's sound and music requests call of the sound code:
// set by start-up once sound is up (InstallSoundSlots), emptied by the exit
// sequence, or set by a test that records the calls. An empty slot makes
// its request do nothing.

#include <cstdint>
#include <functional>

struct cSoundSlots {
  // Plays sound table entry `entry` from its start (DS_Play with flags 0).
  std::function<void(int32_t entry)> playEffect;
  // cBgm::Stop.
  std::function<void()> stopMusic;
  // cBgm::SetFile of music slot `slot` (0..4) to the music file `file`.
  std::function<void(int32_t slot, const char* file)> setMusicFile;
  // cBgm::Play on channel 0 of music slot `slot`, looping when `loop` is
  // not 0, from the start and even when that music plays already.
  std::function<void(int32_t slot, int32_t loop)> playMusic;
};

extern cSoundSlots SoundSlots;

// Points the slots at SoundTable and Bgm. A bad sound-table entry is
// logged, closes the game and plays entry 0; the music manager does
// nothing while it is not initialised (the player's music option is off).
void InstallSoundSlots();
