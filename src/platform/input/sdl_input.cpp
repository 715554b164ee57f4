/*
 * Turns SDL events into key and joystick state that can be polled. HandleInputEvent passes events
 * to one shared cDeviceInput: a key or mouse button becomes a physical key index and a virtual
 * key, and a press or release changes the number of holders of that virtual key, which IsKeyDown
 * compares with zero. Joystick events change a slot found by SDL's instance id. The window thread
 * writes; the holder counts are atomic and the joystick slots are under a mutex because other
 * threads read them.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace {

// Keys taken by their position. The letters are here too, for the layouts
// whose letter keys give no Latin letter.
constexpr std::pair<SDL_Scancode, int> kKeysByPosition[] = {
    {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_B, 'B'}, {SDL_SCANCODE_C, 'C'}, {SDL_SCANCODE_D, 'D'},
    {SDL_SCANCODE_E, 'E'}, {SDL_SCANCODE_F, 'F'}, {SDL_SCANCODE_G, 'G'}, {SDL_SCANCODE_H, 'H'},
    {SDL_SCANCODE_I, 'I'}, {SDL_SCANCODE_J, 'J'}, {SDL_SCANCODE_K, 'K'}, {SDL_SCANCODE_L, 'L'},
    {SDL_SCANCODE_M, 'M'}, {SDL_SCANCODE_N, 'N'}, {SDL_SCANCODE_O, 'O'}, {SDL_SCANCODE_P, 'P'},
    {SDL_SCANCODE_Q, 'Q'}, {SDL_SCANCODE_R, 'R'}, {SDL_SCANCODE_S, 'S'}, {SDL_SCANCODE_T, 'T'},
    {SDL_SCANCODE_U, 'U'}, {SDL_SCANCODE_V, 'V'}, {SDL_SCANCODE_W, 'W'}, {SDL_SCANCODE_X, 'X'},
    {SDL_SCANCODE_Y, 'Y'}, {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_7, '7'}, {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7}, {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_F1, VK_F1}, {SDL_SCANCODE_F2, VK_F1 + 1}, {SDL_SCANCODE_F3, VK_F1 + 2},
    {SDL_SCANCODE_F4, VK_F1 + 3}, {SDL_SCANCODE_F5, VK_F1 + 4}, {SDL_SCANCODE_F6, VK_F1 + 5},
    {SDL_SCANCODE_F7, VK_F1 + 6}, {SDL_SCANCODE_F8, VK_F1 + 7}, {SDL_SCANCODE_F9, VK_F1 + 8},
    {SDL_SCANCODE_F10, VK_F1 + 9}, {SDL_SCANCODE_F11, VK_F1 + 10}, {SDL_SCANCODE_F12, VK_F1 + 11},
    {SDL_SCANCODE_F13, VK_F1 + 12}, {SDL_SCANCODE_F14, VK_F1 + 13}, {SDL_SCANCODE_F15, VK_F1 + 14},
    {SDL_SCANCODE_F16, VK_F1 + 15}, {SDL_SCANCODE_F17, VK_F1 + 16}, {SDL_SCANCODE_F18, VK_F1 + 17},
    {SDL_SCANCODE_F19, VK_F1 + 18}, {SDL_SCANCODE_F20, VK_F1 + 19}, {SDL_SCANCODE_F21, VK_F1 + 20},
    {SDL_SCANCODE_F22, VK_F1 + 21}, {SDL_SCANCODE_F23, VK_F1 + 22}, {SDL_SCANCODE_F24, VK_F1 + 23},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL}, {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT}, {SDL_SCANCODE_HOME, VK_HOME}, {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_END, VK_END}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1}, {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3}, {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4}, {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6}, {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7}, {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_LGUI, VK_LWIN}, {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_RALT, VK_RMENU}, {SDL_SCANCODE_RGUI, VK_RWIN},
    // The Japanese keyboard's ro, yen, henkan and muhenkan keys.
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102}, {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};

// Spreads the pair list into an array indexed by scan code, built at compile time. Positions not
// in the list keep 0, which means no virtual key. Several positions may give the same key, as the
// main and keypad Enter do.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildPositionTable() {
  std::array<uint8_t, SDL_NUM_SCANCODES> table{};
  for (const auto& [scancode, vKey] : kKeysByPosition) table[scancode] = static_cast<uint8_t>(vKey);
  return table;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kVirtualKeyByPosition = BuildPositionTable();

// The plain key that a left or right modifier key also holds down; 0 for
// every other key.
int PlainKeyOf(int vKey) {
  switch (vKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

// Returns 0 for a button without a virtual key, which makes HandleInputEvent drop the event.
int VirtualKeyOfMouseButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return VK_LBUTTON;
    case SDL_BUTTON_MIDDLE:
      return VK_MBUTTON;
    case SDL_BUTTON_RIGHT:
      return VK_RBUTTON;
    case SDL_BUTTON_X1:
      return VK_XBUTTON1;
    case SDL_BUTTON_X2:
      return VK_XBUTTON2;
    default:
      return 0;
  }
}

// The value is widened to int before the addition, so nothing overflows: -32768 gives 0, 0 gives
// 32768 and 32767 gives 65535.
DWORD AxisPosition(Sint16 value) { return static_cast<DWORD>(value + 32768); }

// A physical key is a scan code, or one of the mouse buttons after them.
constexpr int kMouseButtonKeys = SDL_NUM_SCANCODES;
// SDL numbers the mapped buttons from 1 (left) to 5 (X2), so they take offsets 1 to 5 of these 8
// entries.
constexpr int kPhysicalKeys = SDL_NUM_SCANCODES + 8;

class cDeviceInput final : public cInputSource {
 public:
  // Relaxed order is enough because each count stands alone and no other data is published through
  // it. The index is unchecked, so vKey must be 0..255.
  bool IsKeyDown(int vKey) override { return holders_[vKey].load(std::memory_order_relaxed) > 0; }

  std::optional<JoyReading> ReadJoystick(UINT id) override {
    std::lock_guard lock(joyMutex_);
    const JoySlot& slot = joys_[id];
    if (slot.handle == nullptr) return std::nullopt;
    return slot.reading;
  }

  std::optional<POINT> CursorPos() override {
    // SDL's mouse state belongs to its video subsystem; until that runs there is no position to
    // give.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::nullopt;
    POINT point;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
  }

  // Holds `vKey` down by physical key `key`, unless that key already holds
  // a key (an auto-repeated press).
  void Press(int key, int vKey) {
    // Without the heldBy_ test each auto-repeat would add a holder, while the single release takes
    // only one away, and the key would stay down.
    if (vKey == 0 || heldBy_[key] != 0) return;
    heldBy_[key] = static_cast<uint8_t>(vKey);
    Hold(vKey, +1);
    // With both Shift keys down, VK_LSHIFT and VK_RSHIFT count 1 each and VK_SHIFT counts 2;
    // letting the left one go leaves VK_SHIFT at 1, still down.
    if (PlainKeyOf(vKey) != 0) Hold(PlainKeyOf(vKey), +1);
  }

  void Release(int key) {
    // Uses the virtual key remembered at the press rather than working it out again, so a layout
    // change while the key is held cannot lower the wrong count.
    const int vKey = heldBy_[key];
    // A release may arrive for a key that ReleaseAll has already let go; ignoring it keeps the
    // counts from falling below zero.
    if (vKey == 0) return;
    heldBy_[key] = 0;
    Hold(vKey, -1);
    if (PlainKeyOf(vKey) != 0) Hold(PlainKeyOf(vKey), -1);
  }

  void ReleaseAll() {
    // Goes through Release for each physical key, so heldBy_ and the holder counts stay in step;
    // zeroing one of them alone would break the pairing of later presses and releases.
    for (int key = 0; key < kPhysicalKeys; ++key) Release(key);
  }

  void AttachJoystick(int deviceIndex) {
    // A device index is only good for opening a device and can shift as others come and go; the
    // instance id stays with the device while it is attached, so slots are matched by it.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    std::lock_guard lock(joyMutex_);
    // A device that already has a slot is not given a second one.
    if (FindJoystick(instance) != nullptr) return;
    // Takes the first empty slot, so a device attached after slot 0 was vacated gets id 0. With
    // all slots taken the loop ends and the device is not opened.
    for (JoySlot& slot : joys_) {
      if (slot.handle != nullptr) continue;
      slot.handle = SDL_JoystickOpen(deviceIndex);
      // A failed open leaves the handle null, so the slot still counts as empty.
      if (slot.handle == nullptr) return;
      slot.instance = SDL_JoystickInstanceID(slot.handle);
      // Events report changes only, so the state at attachment is read here; otherwise a stick
      // already pushed or a button already held would show as at rest until it next moved.
      slot.reading = JoyReading{AxisPosition(SDL_JoystickGetAxis(slot.handle, 0)),
                                AxisPosition(SDL_JoystickGetAxis(slot.handle, 1)), 0};
      const int buttons = SDL_JoystickNumButtons(slot.handle);
      // The mask has 32 bits, one for each button: button 3 sets 0x8, and buttons from 32 on are
      // left out.
      for (int button = 0; button < buttons && button < 32; ++button)
        if (SDL_JoystickGetButton(slot.handle, button) != 0) slot.reading.buttons |= DWORD{1} << button;
      return;
    }
  }

  void DetachJoystick(SDL_JoystickID instance) {
    std::lock_guard lock(joyMutex_);
    if (JoySlot* slot = FindJoystick(instance)) Close(*slot);
  }

  void DetachAllJoysticks() {
    std::lock_guard lock(joyMutex_);
    for (JoySlot& slot : joys_)
      if (slot.handle != nullptr) Close(slot);
  }

  void MoveAxis(SDL_JoystickID instance, uint8_t axis, Sint16 value) {
    std::lock_guard lock(joyMutex_);
    JoySlot* slot = FindJoystick(instance);
    if (slot == nullptr) return;
    // Axes other than 0 and 1 change nothing.
    if (axis == 0) slot->reading.x = AxisPosition(value);
    if (axis == 1) slot->reading.y = AxisPosition(value);
  }

  void SetButton(SDL_JoystickID instance, uint8_t button, bool down) {
    std::lock_guard lock(joyMutex_);
    JoySlot* slot = FindJoystick(instance);
    // Besides an unknown device, this stops a shift by 32 or more, which is undefined for a 32-bit
    // value.
    if (slot == nullptr || button >= 32) return;
    const DWORD bit = DWORD{1} << button;
    // Other buttons keep their bits: with buttons at 5, releasing button 2 clears 4 and leaves 1.
    slot->reading.buttons = down ? slot->reading.buttons | bit : slot->reading.buttons & ~bit;
  }

 private:
  struct JoySlot {
    SDL_Joystick* handle = nullptr;  // null: the slot is empty
    // Means something only while handle is set, which is why FindJoystick tests the handle first.
    SDL_JoystickID instance = -1;
    JoyReading reading;
  };

  // change is +1 or -1, and the calls must come in pairs for a count to return to zero.
  void Hold(int vKey, int change) { holders_[vKey].fetch_add(change, std::memory_order_relaxed); }

  // The caller must hold joyMutex_, and keep it for as long as it uses the returned pointer into
  // joys_. Locking here instead would deadlock, since std::mutex is not recursive and the callers
  // have already locked it.
  JoySlot* FindJoystick(SDL_JoystickID instance) {
    for (JoySlot& slot : joys_)
      if (slot.handle != nullptr && slot.instance == instance) return &slot;
    return nullptr;
  }

  // The caller holds joyMutex_ and passes a slot with an open handle. Resetting the whole slot
  // frees it for the next device and drops the old readings.
  static void Close(JoySlot& slot) {
    SDL_JoystickClose(slot.handle);
    slot = JoySlot{};
  }

  // How many held physical keys hold each virtual key down.
  std::array<std::atomic<int>, 256> holders_{};
  // Window thread only: the virtual key each physical key holds, 0 none.
  std::array<uint8_t, kPhysicalKeys> heldBy_{};

  // Guards joys_, so a reader gets the axes and buttons of one moment and never a slot halfway
  // through being opened or closed.
  std::mutex joyMutex_;
  std::array<JoySlot, kJoystickSlots> joys_{};
};

cDeviceInput& Devices() {
  static auto* devices = new cDeviceInput;  // the game thread may read it as the process ends
  return *devices;
}

}  // namespace

int VirtualKeyOf(const SDL_Keysym& key) {
  // Tests the layout's key code first: SDLK_c gives 'A' + 2, which is 'C', wherever that key sits.
  // Other key codes fall through to the position table.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
  if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES) return 0;
  return kVirtualKeyByPosition[key.scancode];
}

// A joystick is read whatever window has the focus, as the game reads it:
// without this a release while the window is in the background would leave
// the stick held in its slot.
bool InitJoysticks() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void ShutdownJoysticks() {
  // The handles are closed while the subsystem still runs, since they are not valid after it has
  // quit.
  Devices().DetachAllJoysticks();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void HandleInputEvent(const SDL_Event& event) {
  cDeviceInput& devices = Devices();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The scan code identifies the physical key, so the main and keypad Enter are tracked apart
      // though both hold VK_RETURN.
      const int key = event.key.keysym.scancode;
      // Press and Release index heldBy_ with this value unchecked.
      if (key < 0 || key >= SDL_NUM_SCANCODES) return;
      if (event.type == SDL_KEYDOWN) devices.Press(key, VirtualKeyOf(event.key.keysym));
      else devices.Release(key);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int vKey = VirtualKeyOfMouseButton(event.button.button);
      // Applies to releases as well as presses, so a button number beyond the mapped ones never
      // becomes an index into heldBy_.
      if (vKey == 0) return;
      const int key = kMouseButtonKeys + event.button.button;
      if (event.type == SDL_MOUSEBUTTONDOWN) devices.Press(key, vKey);
      else devices.Release(key);
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) devices.ReleaseAll();
      return;
    case SDL_JOYDEVICEADDED:
      // For an added device SDL puts the device index in which; for a removed one, and in the axis
      // and button events, it is the instance id.
      devices.AttachJoystick(event.jdevice.which);
      return;
    case SDL_JOYDEVICEREMOVED:
      devices.DetachJoystick(event.jdevice.which);
      return;
    case SDL_JOYAXISMOTION:
      devices.MoveAxis(event.jaxis.which, event.jaxis.axis, event.jaxis.value);
      return;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      devices.SetButton(event.jbutton.which, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
      return;
    default:
      return;
  }
}

cInputSource& DeviceInputSource() { return Devices(); }
