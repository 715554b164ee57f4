#pragma once
// A key and joystick source for tests: keys are held and joysticks plugged
// by the test, and every read of a joystick slot is counted. While one
// exists it is what GetAsyncKeyState and joyGetPosEx read (it installs
// itself and puts the previous source back when it goes), so a test sees
// neither the real keyboard nor a joystick attached to the machine. It may
// be read from any thread.

#include <array>
#include <atomic>
#include <initializer_list>
#include <mutex>

#include "platform/input/input_source.h"
#include "platform/input/joystick.h"

class cFakeInput final : public cInputSource {
 public:
  cFakeInput();
  ~cFakeInput() override;
  cFakeInput(const cFakeInput&) = delete;
  cFakeInput& operator=(const cFakeInput&) = delete;

  void Press(int vKey);
  void Release(int vKey);
  // Exactly these keys are down afterwards.
  void HoldOnly(std::initializer_list<int> vKeys);

  // Joystick `id` is attached and shows `reading` (a later call moves it).
  void PlugJoystick(UINT id, JoyReading reading = {});
  void UnplugJoystick(UINT id);
  // How often slot `id` has been read, attached or not.
  int JoystickReads(UINT id) const;

  // The mouse pointer stands at (x, y) on the screen; until the first call
  // it cannot be read.
  void MoveCursor(int x, int y);

  bool IsKeyDown(int vKey) override;
  std::optional<JoyReading> ReadJoystick(UINT id) override;
  std::optional<POINT> CursorPos() override;

 private:
  cInputSource* previous_;
  std::array<std::atomic<bool>, 256> keys_{};
  mutable std::mutex mutex_;
  std::array<std::optional<JoyReading>, kJoystickSlots> joys_{};
  std::array<int, kJoystickSlots> reads_{};
  std::optional<POINT> cursor_;
};
