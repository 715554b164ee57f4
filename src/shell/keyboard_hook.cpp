/*
 * Copies key events to the active dialog through one keyboard hook shared by all dialogs. Attach
 * stores the cHook as a property of its window, and the hook procedure finds it there again from
 * the active window. The control key's state is shared too, and it mutes modeless dialogs while
 * the key is held.
 */
#include "shell/keyboard_hook.h"

#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"

namespace {

constexpr const char* kHookProperty = "cHook";
// Bit 31 of the key data is set when the key goes up.
constexpr LPARAM kKeyReleased = static_cast<LPARAM>(0x80000000u);

HHOOK keyboardHook = nullptr;
int32_t controlKeyState = 0;

void PostKey(const cHook& hook, HWND window, UINT message, WPARAM key, LPARAM keyData) {
  if (hook.m_bModeless != 0 && controlKeyState != 0) return;
  PostMessage(window, message, key, keyData);
}

LRESULT HookProcedure(int code, WPARAM key, LPARAM keyData) {
  const LRESULT next = CallNextHookEx(keyboardHook, code, key, keyData);
  // Negative codes must only be passed on. HC_NOREMOVE reports a message still left in the queue,
  // so copying it could post the same key twice.
  if (code < 0 || code == HC_NOREMOVE) return next;
  const HWND window = GetActiveWindow();
  const auto* hook = static_cast<const cHook*>(GetPropA(window, kHookProperty));
  if (hook == nullptr || hook->m_hWnd != window) return next;
  const int vKey = static_cast<int>(key);
  // Releases are handled before the key tests, so an arrow key's release arrives as WM_KEYUP
  // although its press went out as kHookKeyMessage.
  if ((keyData & kKeyReleased) != 0) {
    // Cleared before posting, so a modeless dialog does get the control key's own release; its
    // press, flagged first below, is held back.
    if (vKey == VK_CONTROL) controlKeyState = 0;
    PostKey(*hook, window, WM_KEYUP, key, keyData);
    return next;
  }
  const bool composing = GetDialogCompositionLength(window) != 0;
  if ((vKey == VK_RETURN && composing) || vKey == VK_TAB) return next;
  // While text is composed, these keys go on as plain WM_KEYDOWN.
  if (vKey != VK_RETURN && !composing && cHook::IsHookKey(vKey)) {
    PostMessage(window, kHookKeyMessage, key, keyData);
    return next;
  }
  if (vKey == VK_CONTROL) controlKeyState = 1;
  PostKey(*hook, window, WM_KEYDOWN, key, keyData);
  return next;
}

}  // namespace

bool cHook::Attach(HWND dialog, int32_t modeless) {
  m_hWnd = dialog;
  m_bModeless = modeless;
  // The window keeps a bare pointer, so this object must outlive its use by the hook.
  SetPropA(dialog, kHookProperty, this);
  if (keyboardHook != nullptr) return true;
  keyboardHook = SetWindowsHookEx(WH_KEYBOARD, HookProcedure);
  return keyboardHook != nullptr;
}

bool cHook::IsHookKey(int vKey) {
  switch (vKey) {
    case VK_SPACE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
      return true;
    default:
      return vKey >= VK_F1 && vKey <= VK_F8;
  }
}

void cHook::UnhookAll() {
  if (keyboardHook == nullptr) return;
  UnhookWindowsHookEx(keyboardHook);
  // Null lets a later Attach install the hook again.
  keyboardHook = nullptr;
}

int32_t cHook::ControlKeyState() { return controlKeyState; }
