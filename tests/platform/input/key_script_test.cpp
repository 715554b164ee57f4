// A script holding keys for a run with no one at the keyboard.

#include "platform/input/key_script.h"

#include <gtest/gtest.h>

#include "editor_listener.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"

namespace {

using Change = cKeyScript::Change;

TEST(KeyScriptTest, ChangesAreReadInTimeOrderAndAnUnreadableOneRefusesTheScript) {
  EXPECT_EQ(cKeyScript::Parse(""), std::vector<Change>{});
  EXPECT_EQ(cKeyScript::Parse(" 500:-RIGHT\t100:+RIGHT\n100:+z 200:+0x5A 300:-32 "),
            (std::vector<Change>{{100, VK_RIGHT, true}, {100, 'Z', true}, {200, 'Z', true}, {300, VK_SPACE, false},
                                 {500, VK_RIGHT, false}}));
  for (const char* bad : {"100", "100:", "100:+", "100:*A", "x:+A", "-5:+A", "100:+LEFTY", "100:+0x00", "100:+256",
                          "100:+0xZZ", "100:+A 200"})
    EXPECT_EQ(cKeyScript::Parse(bad), std::nullopt) << bad;
}

TEST(KeyScriptTest, AKeyIsHeldFromItsPressToItsRelease) {
  const cKeyScript script(*cKeyScript::Parse("100:+LEFT 300:-LEFT 200:+X"));
  EXPECT_FALSE(script.HeldAt(VK_LEFT, 99));
  EXPECT_TRUE(script.HeldAt(VK_LEFT, 100));
  EXPECT_TRUE(script.HeldAt(VK_LEFT, 299));
  EXPECT_FALSE(script.HeldAt(VK_LEFT, 300));
  EXPECT_TRUE(script.HeldAt('X', 100000));
  EXPECT_FALSE(script.HeldAt('Y', 200));
}

TEST(KeyScriptTest, TheEnvironmentsScriptHoldsKeysBesideTheOtherSource) {
  cFakeInput keyboard;
  keyboard.Press('A');
  {
    const testutil::ScopedVariable script(kKeyScriptVariable, "0:+RETURN");
    StartKeyScript();
  }
  EXPECT_NE(GetAsyncKeyState(VK_RETURN), 0);
  StopKeyScript();
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_NE(GetAsyncKeyState('A'), 0);  // the source before the script is back
}

}  // namespace
