#include "draw/dd_dialog.h"

#include "draw/dd_backend.h"
#include "draw/dd_cursor_local.h"
#include "draw/dd_state.h"
#include "platform/message_box.h"
#include "platform/video/dialog_box_mode.h"
#include "platform/video/video_output.h"
#include "support/report_log.h"

namespace {

bool Direct3DDialogMode(bool on) {
  if (on) {
    DDEndScene();
    if (SetDialogBoxMode(*lpDevice, TRUE) != D3D_OK) {
      ECLogPrintf("%s", "D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
      return false;
    }
    VideoOutput().ShowCursor(true);
    return true;
  }
  DDHideCursor();
  return SetDialogBoxMode(*lpDevice, FALSE) == D3D_OK;
}

bool DirectDrawDialogMode(bool on) {
  if (on) {
    if (FAILED(FlipToGDISurface(*PrimarySD.lpDDS->lpSurface))) return false;
    VideoOutput().ShowCursor(true);
    return true;
  }
  DDHideCursor();
  // A dialog may have taken palette entries for its own colours.
  if (DDColorBits == 8) lpDDPal->SetEntries(0, 0, 256, DDFadePalette);
  return true;
}

}  // namespace

bool DDIsFullScreen() { return DDReady != 0 && DDWindowMode == 0; }

int32_t DDDialogMode(int32_t bOn) {
  if (!DDIsFullScreen()) return 1;
  const bool on = bOn != 0;
  const bool switched = lpDTCon != nullptr ? Direct3DDialogMode(on) : DirectDrawDialogMode(on);
  // The presenter stands in for the desktop the dialog shows on: the game
  // goes into its window while a dialog is up, and back to full screen after
  // it whatever the device says.
  if (switched || !on) VideoOutput().SetFullScreen(!on);
  return switched ? 1 : 0;
}

int32_t DDMesBox(const char* szText, const char* szCaption, UINT uType) {
  if (!DDDialogMode(1)) {
    ECLogPrintf("DDMesBox 失敗! %s, %s", szText, szCaption);
    return 0;
  }
  MessageBox(DDhWnd, szText, szCaption, uType);
  DDDialogMode(0);
  return 1;
}
