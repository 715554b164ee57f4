/*
 * Keeps input state set by a test behind the cInputSource interface. Construction swaps the object
 * in through SetInputSource and destruction puts the former source back, so nested instances must
 * go in reverse order of creation. Keys are separate atomics; joysticks, read counts and the
 * cursor share one mutex.
 */
#include "platform/input/fake_input.h"

cFakeInput::cFakeInput() : previous_(SetInputSource(this)) {}

cFakeInput::~cFakeInput() { SetInputSource(previous_); }

void cFakeInput::Press(int vKey) { keys_.at(vKey) = true; }

void cFakeInput::Release(int vKey) { keys_.at(vKey) = false; }

void cFakeInput::HoldOnly(std::initializer_list<int> vKeys) {
  // Keys are cleared one at a time, so another thread can briefly see a key up that is held both
  // before and after.
  for (std::atomic<bool>& key : keys_) key = false;
  for (int vKey : vKeys) Press(vKey);
}

void cFakeInput::PlugJoystick(UINT id, JoyReading reading) {
  std::lock_guard lock(mutex_);
  joys_.at(id) = reading;
}

void cFakeInput::UnplugJoystick(UINT id) {
  std::lock_guard lock(mutex_);
  joys_.at(id).reset();
}

int cFakeInput::JoystickReads(UINT id) const {
  std::lock_guard lock(mutex_);
  return reads_.at(id);
}

bool cFakeInput::IsKeyDown(int vKey) { return keys_[vKey]; }

std::optional<JoyReading> cFakeInput::ReadJoystick(UINT id) {
  std::lock_guard lock(mutex_);
  ++reads_[id];
  return joys_[id];
}

void cFakeInput::MoveCursor(int x, int y) {
  std::lock_guard lock(mutex_);
  cursor_ = POINT{x, y};
}

std::optional<POINT> cFakeInput::CursorPos() {
  std::lock_guard lock(mutex_);
  return cursor_;
}
