/*
 * Answers the polling calls from the installed source, or from the devices when none is installed,
 * and turns an empty optional into each call's own failure value.
 */
#include "platform/input/input_source.h"

#include <atomic>

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/sdl_input.h"

namespace {

std::atomic<cInputSource*> installedSource{nullptr};

cInputSource& CurrentSource() {
  // Loaded once into a local, so the null test and the use see the same pointer even if another
  // thread exchanges it in between.
  cInputSource* source = installedSource.load();
  return source != nullptr ? *source : DeviceInputSource();
}

}  // namespace

cInputSource* SetInputSource(cInputSource* source) { return installedSource.exchange(source); }

SHORT GetAsyncKeyState(int vKey) {
  constexpr SHORT kDown = static_cast<SHORT>(0x8000);
  // Sources may index a 256-entry table with vKey unchecked, so the range has to be enforced here.
  if (vKey < 0 || vKey > 255) return 0;
  return CurrentSource().IsKeyDown(vKey) ? kDown : SHORT{0};
}

bool GetCursorPos(POINT* point) {
  const std::optional<POINT> cursor = CurrentSource().CursorPos();
  if (!cursor || point == nullptr) return false;
  *point = *cursor;
  return true;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (info == nullptr || id >= kJoystickSlots) return JOYERR_PARMS;
  const std::optional<JoyReading> reading = CurrentSource().ReadJoystick(id);
  if (!reading) return JOYERR_UNPLUGGED;
  if (info->dwFlags & JOY_RETURNX) info->dwXpos = reading->x;
  if (info->dwFlags & JOY_RETURNY) info->dwYpos = reading->y;
  if (info->dwFlags & JOY_RETURNBUTTONS) info->dwButtons = reading->buttons;
  return JOYERR_NOERROR;
}
