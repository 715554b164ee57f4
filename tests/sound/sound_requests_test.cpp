// The sound requests the game threads send to the main window.

#include "sound/sound_requests.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "support/main_window_handle.h"

namespace {

std::vector<WPARAM>& Requests() {
  static std::vector<WPARAM> requests;
  return requests;
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReqPlaySound) Requests().push_back(wParam);
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(SoundRequestTest, SystemSoundsAndDatabaseSoundsNameTheirTableEntries) {
  const HWND saved = hWndMain;
  hWndMain = CreateWindowHandle(RecordingProc);
  Requests().clear();
  PlaySystemSound(4);
  PlaySoundEffect(3);        // database sound 3 is entry 19
  PlaySoundEffect(0);        // none
  PlaySoundEffect(0x10000);  // only the low 16 bits count: none
  PlaySoundEffect(0x10002);
  EXPECT_EQ(Requests(), (std::vector<WPARAM>{4, 19, 18}));
  DestroyWindow(hWndMain);
  hWndMain = saved;
}

}  // namespace
