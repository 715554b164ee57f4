#pragma once
// Where GetAsyncKeyState, GetCursorPos and joyGetPosEx take their answers from: the
// devices the window thread keeps (the default), or a source a test
// installs (cFakeInput). Both are read from any thread.

#include <optional>

#include "platform/video/video_types.h"
#include "platform/win_types.h"

// What one joystick shows: axes 0..65535, bit n of buttons is button n + 1.
struct JoyReading {
  DWORD x = 32768;
  DWORD y = 32768;
  DWORD buttons = 0;
  bool operator==(const JoyReading&) const = default;
};

class cInputSource {
 public:
  virtual ~cInputSource() = default;
  // `vKey` is 0..255.
  virtual bool IsKeyDown(int vKey) = 0;
  // Joystick slot `id` (0..kJoystickSlots - 1); nullopt when it is empty.
  virtual std::optional<JoyReading> ReadJoystick(UINT id) = 0;
  // The mouse pointer on the screen; nullopt when it cannot be read.
  virtual std::optional<POINT> CursorPos() = 0;
};

// Makes `source` what the key and joystick state is read from; null goes
// back to the devices. Returns the source installed before.
cInputSource* SetInputSource(cInputSource* source);
