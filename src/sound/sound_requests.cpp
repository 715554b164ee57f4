/*
 * Turns sound and music calls into synchronous window messages; the caller blocks until each is
 * handled.
 */
#include "sound/sound_requests.h"

#include "data/save_data.h"
#include "platform/messages.h"
#include "sound/sound_effects.h"
#include "support/main_window_handle.h"

void PlaySystemSound(int32_t n) { SendMessage(hWndMain, kReqPlaySound, static_cast<WPARAM>(n), 0); }

void PlaySoundEffect(int32_t n) {
  // Truncated before the zero test: 65536 becomes 0 and plays nothing, 3 asks for entry 19.
  const auto sound = static_cast<int16_t>(n);
  if (sound == 0) return;
  SendMessage(hWndMain, kReqPlaySound, static_cast<WPARAM>(sound + kDatabaseSoundOffset), 0);
}

void PlayBgm(int32_t number, int32_t loop) {
  // Stored before the send, because the message carries only slot and number.
  SaveData.nBgmLoop = loop;
  SendMessage(hWndMain, kReqPlayMusic, WPARAM{kStageMusicSlot}, static_cast<LPARAM>(number));
}
