#include "sound/sound_requests.h"

#include "platform/messages.h"
#include "support/main_window_handle.h"

namespace {

constexpr int32_t kDatabaseSounds = 16;

}  // namespace

void PlaySystemSound(int32_t n) { SendMessage(hWndMain, kReqPlaySound, static_cast<WPARAM>(n), 0); }

void PlaySoundEffect(int32_t n) {
  const auto sound = static_cast<int16_t>(n);
  if (sound == 0) return;
  SendMessage(hWndMain, kReqPlaySound, static_cast<WPARAM>(sound + kDatabaseSounds), 0);
}
