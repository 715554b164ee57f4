#pragma once
// Joysticks in the manner of joyGetPosEx: sixteen slots, ids 0..15, each
// empty or holding one attached device. A device takes the lowest free slot
// when it is attached and leaves it when it is removed. Readable from any
// thread; the window thread keeps the slots from the display's joystick
// events (platform/input/sdl_input.h), or a test installs a fake source
// (platform/input/fake_input.h).

#include "platform/win_types.h"

using MMRESULT = UINT;

constexpr UINT kJoystickSlots = 16;

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr DWORD JOY_RETURNX = 0x01;
constexpr DWORD JOY_RETURNY = 0x02;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;

// The position of the X and Y axes runs from 0 (left, up) to 65535 (right,
// down); bit n of dwButtons is button n + 1.
struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};

// Fills the fields `info->dwFlags` asks for (JOY_RETURNX, JOY_RETURNY,
// JOY_RETURNBUTTONS) from joystick `id`: JOYERR_NOERROR. JOYERR_UNPLUGGED,
// `info` untouched, when the slot is empty; JOYERR_PARMS when `id` is not a
// slot or `info` is null.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);
