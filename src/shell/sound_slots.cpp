/*
 * Fills the sound slots with lambdas that capture nothing and reach SoundTable and Bgm when
 * called, not when installed.
 */
#include "shell/sound_slots.h"

#include "sound/bgm.h"
#include "sound/sound_effects.h"

void InstallSoundSlots() {
  SoundSlots.playEffect = [](int32_t entry) { DS_Play(&SoundTable[entry], 0); };
  SoundSlots.stopMusic = [] { Bgm.Stop(); };
  SoundSlots.setMusicFile = [](int32_t slot, const char* file) { Bgm.SetFile(slot, file); };
  SoundSlots.playMusic = [](int32_t slot, int32_t loop) { Bgm.Play(0, slot, loop, 0, 1); };
}
