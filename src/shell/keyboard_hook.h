#pragma once
// The keyboard hook of dialogs. Keys go to a dialog's focused control, so
// the dialog itself never sees them; the hook posts copies of the keys of
// the active dialog to the dialog window: navigation and function keys as
// kHookKeyMessage (which the dialog turns into a key of its own), the
// others as WM_KEYDOWN and WM_KEYUP. Enter while the input method composes
// text and Tab are never copied; windows without a hook object (the game
// window) are left alone. Installed when the first dialog opens, removed
// at exit.

#include <cstdint>

#include "platform/win_types.h"

// Posted to a dialog for a hook key (wParam: the key, lParam: the key data).
constexpr UINT kHookKeyMessage = 2024;

class cHook {
 public:
  virtual ~cHook() = default;
  // Binds the hook to the dialog window and installs it for the thread when
  // it is not yet; false when it could not be installed.
  bool Attach(HWND dialog, int32_t modeless);
  static bool IsHookKey(int vKey);
  static void UnhookAll();
  // 1 while the control key is held, as the hook saw it.
  static int32_t ControlKeyState();

  HWND m_hWnd = nullptr;
  int32_t m_bModeless = 0;
};
