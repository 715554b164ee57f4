// A script holding keys for a run with no one at the keyboard.

#include "platform/input/key_script.h"

#include <vector>

#include <gtest/gtest.h>

#include "editor_listener.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"

namespace {

using Change = cKeyScript::Change;

using Clock = cKeyScript::Clock;

TEST(KeyScriptTest, ChangesAreReadInTimeOrderAndAnUnreadableOneRefusesTheScript) {
  EXPECT_EQ(cKeyScript::Parse(""), (cKeyScript::Script{Clock::kMilliseconds, {}, std::nullopt}));
  // Changes are sorted by time, so the 500 written first comes last. Lower-case z and 0x5A both
  // give the key code of Z, and 32 is VK_SPACE.
  EXPECT_EQ(cKeyScript::Parse(" 500:-RIGHT\t100:+RIGHT\n100:+z 200:+0x5A 300:-32 "),
            (cKeyScript::Script{Clock::kMilliseconds,
                                {{100, VK_RIGHT, true},
                                 {100, 'Z', true},
                                 {200, 'Z', true},
                                 {300, VK_SPACE, false},
                                 {500, VK_RIGHT, false}},
                                std::nullopt}));
  EXPECT_EQ(cKeyScript::Parse("30f:-Z 0f:+Z"), (cKeyScript::Script{Clock::kFrames, {{0, 'Z', true}, {30, 'Z', false}}, std::nullopt}));
  // The end is kept apart from the key changes, as a frame number of its own.
  EXPECT_EQ(cKeyScript::Parse("90f:end 30f:-Z"), (cKeyScript::Script{Clock::kFrames, {{30, 'Z', false}}, 90}));
  // One bad entry refuses the whole script. Among these are the key codes 0 and 256, a capital F,
  // times in both frames and milliseconds, and an end given twice.
  for (const char* bad : {"100", "100:", "100:+", "100:*A", "x:+A", "-5:+A", "100:+LEFTY", "100:+0x00", "100:+256",
                          "100:+0xZZ", "100:+A 200", "f:+A", "10ff:+A", "10F:+A", "-1f:+A", "10f:+A 20:-A",
                          "10:+A 20f:-A", "10f:end 20:+A", "10f:end 20f:end", "x:end", "10f:ends"})
    EXPECT_EQ(cKeyScript::Parse(bad), std::nullopt) << bad;
}

TEST(KeyScriptTest, AKeyIsHeldFromItsPressToItsRelease) {
  const cKeyScript script(*cKeyScript::Parse("100:+LEFT 300:-LEFT 200:+X"));
  // A press counts from its own time and a release ends the hold at its own time, so LEFT is down
  // from 100 to 299. X has no release and stays down.
  EXPECT_FALSE(script.HeldAt(VK_LEFT, 99));
  EXPECT_TRUE(script.HeldAt(VK_LEFT, 100));
  EXPECT_TRUE(script.HeldAt(VK_LEFT, 299));
  EXPECT_FALSE(script.HeldAt(VK_LEFT, 300));
  EXPECT_TRUE(script.HeldAt('X', 100000));
  EXPECT_FALSE(script.HeldAt('Y', 200));
}

// Counted in frames, the script moves on only as the game reads its keys,
// however long a frame takes.
TEST(KeyScriptTest, AScriptInFramesMovesOnOnlyWithTheFrames) {
  // The first NextFrame begins frame 1, so Z is down in frames 1 and 2 and up in frame 3.
  cKeyScript script(*cKeyScript::Parse("1f:+Z 3f:-Z"));
  EXPECT_FALSE(script.IsKeyDown('Z'));  // before the first frame
  script.NextFrame();
  EXPECT_TRUE(script.IsKeyDown('Z'));
  script.NextFrame();
  EXPECT_TRUE(script.IsKeyDown('Z'));
  script.NextFrame();
  EXPECT_FALSE(script.IsKeyDown('Z'));
}

// The end is taken once, in the first frame at or after it.
TEST(KeyScriptTest, TheEndOfAScriptInFramesIsTakenOnceWhenItsFrameComes) {
  cKeyScript script(*cKeyScript::Parse("2f:end"));
  std::vector<bool> taken;
  for (int frame = 1; frame <= 4; ++frame) {
    script.NextFrame();
    // Taking the end uses it up: the answer is true in frame 2 and false again in frames 3 and 4.
    taken.push_back(script.TakeEnd());
  }
  EXPECT_EQ(taken, (std::vector<bool>{false, true, false, false}));
  cKeyScript endless(*cKeyScript::Parse("1f:+Z"));
  endless.NextFrame();
  EXPECT_FALSE(endless.TakeEnd());
}

TEST(KeyScriptTest, TheEnvironmentsScriptHoldsKeysBesideTheOtherSource) {
  cFakeInput keyboard;
  keyboard.Press('A');
  {
    // Time 0 makes the key held from the start, so the check needs no waiting. The variable is set
    // for this block only, and the script runs on after it, because StartKeyScript has read it by
    // then.
    const testutil::ScopedVariable script(kKeyScriptVariable, "0:+RETURN");
    StartKeyScript();
  }
  EXPECT_NE(GetAsyncKeyState(VK_RETURN), 0);
  StopKeyScript();
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_NE(GetAsyncKeyState('A'), 0);  // the source before the script is back

  {
    const testutil::ScopedVariable script(kKeyScriptVariable, "2f:+RETURN");
    StartKeyScript();
  }
  // No frame has begun yet; the press belongs to frame 2 and so takes two calls of
  // KeyScriptNextFrame.
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  KeyScriptNextFrame();
  KeyScriptNextFrame();
  EXPECT_NE(GetAsyncKeyState(VK_RETURN), 0);
  StopKeyScript();
  KeyScriptNextFrame();  // nothing runs: nothing happens
}

}  // namespace
