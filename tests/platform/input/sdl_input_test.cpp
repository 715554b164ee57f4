/*
 * Feeds SDL events to HandleInputEvent and checks what the Win32-style calls GetAsyncKeyState and
 * joyGetPosEx then report. The key and mouse helpers build an event and hand it straight to the
 * handler, past SDL's queue. The joystick tests move a virtual device instead and let Pump drain
 * SDL's queue into the same handler. Key state outlives a single test, so the key fixture ends
 * with a focus loss.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace {

SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  return key;
}

// The macro sets SDL's scan code flag in the key code (LEFT, 80, becomes 0x40000050), so the sym
// is no character and only the position can decide the result.
SDL_Keysym KeyByPosition(SDL_Scancode scancode) { return Key(scancode, SDL_SCANCODE_TO_KEYCODE(scancode)); }

void SendKey(Uint32 type, SDL_Keysym key, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym = key;
  HandleInputEvent(event);
}

void SendMouseButton(Uint32 type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  HandleInputEvent(event);
}

void LoseFocus() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  HandleInputEvent(event);
}

// The top bit of the 16-bit result marks a key that is down, which makes the value negative.
bool Down(int vKey) { return GetAsyncKeyState(vKey) < 0; }

// The window thread's key state, fed with events made here; every test
// leaves it with no key down.
class SdlKeyStateTest : public ::testing::Test {
 protected:
  ~SdlKeyStateTest() override { LoseFocus(); }
};

TEST(SdlKeyTableTest, LettersFollowTheLayoutAndOtherKeysTheirPosition) {
  struct Case {
    SDL_Keysym key;
    int vKey;
  };
  // The expected value 0 means no virtual key. The last row has a scan code of 512 + 5 = 517, past
  // the end of SDL's range, so the lookup must check its bounds.
  const Case cases[] = {
      {Key(SDL_SCANCODE_A, SDLK_q), 'Q'},  // a French layout's A position
      {Key(SDL_SCANCODE_Z, SDLK_z), 'Z'},
      {Key(SDL_SCANCODE_F, 0x0430), 'F'},  // a Cyrillic letter: by position
      {Key(SDL_SCANCODE_1, SDLK_AMPERSAND), '1'},
      {Key(SDL_SCANCODE_SEMICOLON, SDLK_m), 'M'},
      {KeyByPosition(SDL_SCANCODE_LEFT), VK_LEFT},
      {KeyByPosition(SDL_SCANCODE_DOWN), VK_DOWN},
      {KeyByPosition(SDL_SCANCODE_SPACE), VK_SPACE},
      {KeyByPosition(SDL_SCANCODE_ESCAPE), VK_ESCAPE},
      {KeyByPosition(SDL_SCANCODE_RETURN), VK_RETURN},
      {KeyByPosition(SDL_SCANCODE_KP_ENTER), VK_RETURN},
      {KeyByPosition(SDL_SCANCODE_F3), VK_F3},
      {KeyByPosition(SDL_SCANCODE_F24), VK_F1 + 23},
      {KeyByPosition(SDL_SCANCODE_KP_7), VK_NUMPAD0 + 7},
      {KeyByPosition(SDL_SCANCODE_PAGEUP), VK_PRIOR},
      {KeyByPosition(SDL_SCANCODE_RCTRL), VK_RCONTROL},
      {KeyByPosition(SDL_SCANCODE_SLASH), VK_OEM_2},
      {KeyByPosition(SDL_SCANCODE_INTERNATIONAL3), VK_OEM_5},
      {KeyByPosition(SDL_SCANCODE_INTERNATIONAL4), VK_CONVERT},
      {KeyByPosition(SDL_SCANCODE_MUTE), 0},
      {Key(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5), 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.key), c.vKey) << "scan code " << c.key.scancode;
}

TEST_F(SdlKeyStateTest, AKeyIsDownFromItsPressToItsReleaseWhateverTheRepeats) {
  const SDL_Keysym z = Key(SDL_SCANCODE_Z, SDLK_z);
  SendKey(SDL_KEYDOWN, z);
  SendKey(SDL_KEYDOWN, z, true);
  SendKey(SDL_KEYDOWN, z, true);
  EXPECT_TRUE(Down('Z'));
  // One release undoes three key-down events, so presses must not be counted.
  SendKey(SDL_KEYUP, z);
  EXPECT_FALSE(Down('Z'));
  SendKey(SDL_KEYUP, z);  // a release without a press changes nothing
  EXPECT_FALSE(Down('Z'));
}

// The same position sends 'a' on the press and 'q' on the release. Mapping the release by its own
// sym would let go of 'Q' and leave 'A' down.
TEST_F(SdlKeyStateTest, TheReleaseLetsGoTheKeyThePressHeldEvenAfterALayoutChange) {
  SendKey(SDL_KEYDOWN, Key(SDL_SCANCODE_Q, SDLK_a));
  SendKey(SDL_KEYUP, Key(SDL_SCANCODE_Q, SDLK_q));
  EXPECT_FALSE(Down('A'));
  EXPECT_FALSE(Down('Q'));
}

TEST_F(SdlKeyStateTest, APlainModifierStaysDownWhileEitherSideIsHeld) {
  const SDL_Keysym left = KeyByPosition(SDL_SCANCODE_LSHIFT), right = KeyByPosition(SDL_SCANCODE_RSHIFT);
  SendKey(SDL_KEYDOWN, left);
  SendKey(SDL_KEYDOWN, right);
  SendKey(SDL_KEYUP, left);
  EXPECT_TRUE(Down(VK_SHIFT));
  EXPECT_FALSE(Down(VK_LSHIFT));
  EXPECT_TRUE(Down(VK_RSHIFT));
  SendKey(SDL_KEYUP, right);
  EXPECT_FALSE(Down(VK_SHIFT));
}

TEST_F(SdlKeyStateTest, LosingTheFocusLetsEveryKeyAndButtonGo) {
  SendKey(SDL_KEYDOWN, KeyByPosition(SDL_SCANCODE_LEFT));
  SendKey(SDL_KEYDOWN, KeyByPosition(SDL_SCANCODE_LCTRL));
  SendMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  // Without this check the loop below would also pass if no press had ever registered.
  ASSERT_TRUE(Down(VK_LEFT) && Down(VK_CONTROL) && Down(VK_LBUTTON));
  LoseFocus();
  for (int vKey = 0; vKey < 256; ++vKey) EXPECT_FALSE(Down(vKey)) << vKey;
  // The release that arrives after the focus came back is harmless.
  SendKey(SDL_KEYUP, KeyByPosition(SDL_SCANCODE_LEFT));
  SendKey(SDL_KEYDOWN, KeyByPosition(SDL_SCANCODE_LEFT));
  EXPECT_TRUE(Down(VK_LEFT));
}

TEST_F(SdlKeyStateTest, MouseButtonsAreKeysToo) {
  SendMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(Down(VK_RBUTTON));
  EXPECT_FALSE(Down(VK_LBUTTON));
  SendMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  EXPECT_FALSE(Down(VK_RBUTTON));
}

// A virtual joystick of SDL's own, attached and moved through SDL, so the
// slots are fed by the events SDL makes of it.
class SdlJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InitJoysticks()) GTEST_SKIP() << SDL_GetError();
    Pump();
  }
  // Runs after a skip or a failed ASSERT too, so own_ may still be null here. The test's handle is
  // closed before the joysticks are shut down.
  void TearDown() override {
    if (own_ != nullptr) SDL_JoystickClose(own_);
    ShutdownJoysticks();
  }

  // Attaches a joystick of 2 axes and 4 buttons; SDL's handle of it, with
  // which the test moves it.
  SDL_Joystick* Attach() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    if (index < 0) return nullptr;
    own_ = SDL_JoystickOpen(index);
    // Hands the handler the event SDL queued for the new device; until then slot 0 reads as
    // unplugged.
    Pump();
    return own_;
  }

  static void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleInputEvent(event);
  }

  static MMRESULT Read(UINT id, JOYINFOEX& info) {
    // Clears the values of an earlier read, so a stale position cannot satisfy a check.
    info = JOYINFOEX{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    return joyGetPosEx(id, &info);
  }

  SDL_Joystick* own_ = nullptr;
};

TEST_F(SdlJoystickTest, AnAttachedJoystickFillsSlot0WithItsAxesAndButtonsUntilRemoved) {
  JOYINFOEX info;
  ASSERT_EQ(Read(0, info), JOYERR_UNPLUGGED);
  SDL_Joystick* joystick = Attach();
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  ASSERT_EQ(Read(0, info), JOYERR_NOERROR);
  // An axis at rest is 0 in SDL and is shifted by 32768 into the unsigned range.
  EXPECT_EQ(info.dwXpos, 32768u);
  EXPECT_EQ(info.dwButtons, 0u);

  SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
  SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
  SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED);
  // The values set above reach the slot only through this pump. The axes become -32768 + 32768 = 0
  // and 32767 + 32768 = 65535, and button 2 becomes bit 1 << 2 = 0x4.
  Pump();
  ASSERT_EQ(Read(0, info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwButtons, 0x4u);
  EXPECT_EQ(Read(1, info), JOYERR_UNPLUGGED);

  // Read while the handle is still open. Detaching takes a device index, not an instance id, so
  // the loop below looks the index up.
  const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(own_);
  // Keeps TearDown from closing the handle a second time.
  own_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
  Pump();
  EXPECT_EQ(Read(0, info), JOYERR_UNPLUGGED);
}

}  // namespace
