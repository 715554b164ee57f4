/*
 * Sets key and joystick states in cFakeInput and reads them back with the Windows-style calls
 * GetAsyncKeyState and joyGetPosEx. A fake becomes the source when it is constructed and gives way
 * to the one before it when destroyed, so the scope of each object decides what the calls see.
 */
#include "platform/input/input_source.h"

#include <gtest/gtest.h>

#include "platform/input/fake_input.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace {

TEST(InputSourceTest, KeyStateHasTheHighBitWhileDownAndCodesOutsideTheTableAreUp) {
  cFakeInput fake;
  fake.HoldOnly({VK_SPACE, 'Z'});
  EXPECT_TRUE(GetAsyncKeyState(VK_SPACE) & 0x8000);
  EXPECT_LT(GetAsyncKeyState('Z'), 0);
  EXPECT_EQ(GetAsyncKeyState('X'), 0);
  fake.Release(VK_SPACE);
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
  fake.Press(255);
  // -1, 0x7FFF and 511 all have 255 as their low byte, so a lookup that masked the code would find
  // the key held above.
  for (int outside : {-1, 256, 0x7FFF, 255 + 256}) EXPECT_EQ(GetAsyncKeyState(outside), 0) << outside;
}

TEST(InputSourceTest, JoystickFillsOnlyTheFieldsAskedForAndEmptySlotsFail) {
  cFakeInput fake;
  fake.PlugJoystick(3, JoyReading{10, 65535, 0x81});
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNX | JOY_RETURNBUTTONS;
  info.dwYpos = 7;
  ASSERT_EQ(joyGetPosEx(3, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 10u);
  EXPECT_EQ(info.dwYpos, 7u);
  EXPECT_EQ(info.dwButtons, 0x81u);

  JOYINFOEX untouched{};
  untouched.dwFlags = JOY_RETURNX;
  untouched.dwXpos = 99;
  EXPECT_EQ(joyGetPosEx(0, &untouched), JOYERR_UNPLUGGED);
  EXPECT_EQ(untouched.dwXpos, 99u);
  fake.UnplugJoystick(3);
  EXPECT_EQ(joyGetPosEx(3, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(kJoystickSlots, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetPosEx(0, nullptr), JOYERR_PARMS);
  // One read succeeded and one found the slot empty; the calls with bad parameters are not
  // counted.
  EXPECT_EQ(fake.JoystickReads(3), 2);
  EXPECT_EQ(fake.JoystickReads(0), 1);
}

TEST(InputSourceTest, AFakeGoneLeavesTheSourceBeforeIt) {
  cFakeInput outer;
  outer.Press('A');
  {
    cFakeInput inner;
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
  }
  EXPECT_NE(GetAsyncKeyState('A'), 0);
}

}  // namespace
