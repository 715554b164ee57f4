/*
 * Drives the input state over fake keys and joysticks and checks the words it produces. One of two
 * polling methods, chosen by the key configuration, fills m_wDir and m_wButton; further calls then
 * store those words in a run history and in per-key state lists, or thin them out by key repeat
 * and trigger. Many tests set the words directly to reach these later stages without a device.
 * Because repeat and trigger overwrite the word they read, the raw word has to be set again for
 * every frame.
 */
#include "input/input_state.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "draw/draw_state_keeper.h"
#include "input/key_config.h"
#include "platform/input/fake_input.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace {

// The middle of an axis that runs from 0 to 65535, where no direction is on.
constexpr DWORD kCentre = 32768;

// One player's input as start-up leaves it (repeat 18 and 6, joystick
// button k is game button k), over fake keys and joysticks, with an all-zero
// key configuration (the built-in keys) that the test may change.
class InputStateTest : public ::testing::Test {
 protected:
  InputStateTest() {
    // The configuration is global. All zeros select the built-in keys, and a mode of 1 the
    // configured ones.
    KeyConfig = KEYCONFIGDATA{};
    input_.SetRepeat(18, 6);
    input_.InitJoyButtons();
  }

  // One configured input: a device and its code.
  struct Binding {
    int32_t device;
    int code;
  };

  // The configured keys: `bindings` in entry order, the rest on an unknown
  // device.
  static void Configure(const std::vector<Binding>& bindings, int32_t nJoyNum = 1, int32_t nCount = 12) {
    for (int i = 0; i < kKeyConfigEntries; ++i) {
      // Device 9 is neither a joystick in use nor the keyboard (8), so an entry without a binding
      // stays off.
      const Binding binding = i < static_cast<int>(bindings.size()) ? bindings[i] : Binding{9, 0};
      KeyConfig.Entries[i] = {binding.device, static_cast<int16_t>(binding.code), 0};
    }
    // The count includes the four directions in front, left, right, up and down: 12 means eight
    // buttons.
    KeyConfig.nCount = nCount;
    KeyConfig.nJoyNum = nJoyNum;
    KeyConfig.nMode = 1;
  }

  void PollFixedTimes(int polls) {
    for (int i = 0; i < polls; ++i) input_.PollFixed(0, 3, 60);
  }

  // Each frame's direction word goes through PushRun.
  void PushDirections(std::initializer_list<int16_t> words) {
    // The word is set by hand, so no poll can change what enters the history.
    for (int16_t word : words) {
      input_.m_wDir = word;
      input_.PushRun();
    }
  }

  cFakeInput fake_;
  cInputState input_;

 private:
  testutil::DrawStateKeeper inputState_;  // puts back the key settings
};

TEST_F(InputStateTest, BuiltInKeysMergeTheJoystickAndTheKeyboardWordByWord) {
  struct Case {
    const char* what;
    std::optional<JoyReading> joystick;
    std::initializer_list<int> keys;
    int16_t dir;
    int numpad;
    int16_t buttons;
  };
  // Left is 1, right 2, up 4 and down 8, while the numpad number for up is 2 and for down 8. Up
  // and left make 5 and numpad 1. Directions and buttons are merged apart: a joystick word that is
  // not 0 replaces the keyboard's, otherwise the keyboard answers. In the last row joystick button
  // 9 gives no game button, so the joystick's word is 0 and X supplies 2.
  const Case cases[] = {
      {"left and right keys", std::nullopt, {VK_LEFT, VK_RIGHT}, 3, 5, 0},
      {"up-left and buttons 1, 8", std::nullopt, {VK_UP, VK_LEFT, 'Z', 'F'}, 5, 1, 0x81},
      {"joystick direction hides the arrows only", JoyReading{0, kCentre, 0}, {VK_RIGHT, 'Z'}, 1, 4, 1},
      {"joystick buttons hide the letters only", JoyReading{kCentre, kCentre, 0x2}, {VK_LEFT, 'Z'}, 1, 4, 2},
      {"an idle joystick leaves both to the keyboard", JoyReading{}, {VK_DOWN, 'C'}, 8, 8, 4},
      {"joystick up-right", JoyReading{65535, 0, 0}, {VK_DOWN}, 6, 3, 0},
      {"joystick button 9 is no game button", JoyReading{kCentre, kCentre, 0x100}, {'X'}, 0, 5, 2},
  };
  for (const Case& c : cases) {
    // A case without a reading must not inherit the joystick of the case before.
    if (c.joystick) fake_.PlugJoystick(0, *c.joystick);
    else fake_.UnplugJoystick(0);
    fake_.HoldOnly(c.keys);
    // A failed read puts the joystick to rest for later polls, so a shared state would miss the
    // joysticks plugged in by later cases.
    cInputState input;
    input.InitJoyButtons();
    EXPECT_EQ(input.PollFixed(0, 3, 60), 1);
    EXPECT_EQ(input.m_wDir, c.dir) << c.what;
    EXPECT_EQ(input.m_nNumpad, c.numpad) << c.what;
    EXPECT_EQ(input.m_wButton, c.buttons) << c.what;
  }
}

TEST_F(InputStateTest, JoystickAxesTurnAt10000FromEitherEnd) {
  struct Case {
    DWORD x, y;
    int16_t dir;
    int numpad;
  };
  // Both limits belong to the turned range: 10000 from the low end, and 65535 - 10000 = 55535 at
  // the high end.
  const Case cases[] = {
      {0, kCentre, 1, 4},     {10000, kCentre, 1, 4}, {10001, kCentre, 0, 5}, {55534, kCentre, 0, 5},
      {55535, kCentre, 2, 6}, {65535, kCentre, 2, 6}, {kCentre, 10000, 4, 2}, {kCentre, 10001, 0, 5},
      {kCentre, 55534, 0, 5}, {kCentre, 55535, 8, 8},
  };
  for (const Case& c : cases) {
    fake_.PlugJoystick(0, JoyReading{c.x, c.y, 0});
    input_.PollFixed(0, 3, 60);
    EXPECT_EQ(input_.m_wDir, c.dir) << c.x << ", " << c.y;
    EXPECT_EQ(input_.m_nNumpad, c.numpad) << c.x << ", " << c.y;
  }
  // Both axes are at their low end, where the left and up codes would be on, so a false result
  // means that the code is no axis code.
  JOYINFOEX info{};
  info.dwXpos = info.dwYpos = 0;
  for (int code : {0, 0x300, 0x1000, 0xFFFF})
    EXPECT_FALSE(cInputState::TestAxis(&info, static_cast<int16_t>(code))) << code;
}

TEST_F(InputStateTest, AMissingJoystickIsReadOncePer121PollsAndFoundWhenPluggedIn) {
  PollFixedTimes(1);
  EXPECT_EQ(fake_.JoystickReads(0), 1);
  // The first poll failed and started a rest of 120 polls; the next one after it tries again.
  PollFixedTimes(120);
  EXPECT_EQ(fake_.JoystickReads(0), 1);
  PollFixedTimes(1);
  EXPECT_EQ(fake_.JoystickReads(0), 2);

  fake_.PlugJoystick(0, JoyReading{0, kCentre, 0});
  // A joystick plugged in during the rest goes unnoticed until the rest is over.
  PollFixedTimes(120);
  EXPECT_EQ(fake_.JoystickReads(0), 2);
  EXPECT_EQ(input_.m_wDir, 0);  // still resting: the keyboard answers
  // The first of these polls finds the joystick and the second reads it again, as no rest follows
  // a good read.
  PollFixedTimes(2);
  EXPECT_EQ(fake_.JoystickReads(0), 4);  // found, then read every poll
  EXPECT_EQ(input_.m_wDir, 1);
}

TEST_F(InputStateTest, OnlyOneModePolls) {
  fake_.HoldOnly({VK_LEFT, 'Z'});
  // The configuration still selects the built-in keys, so this returns 0 and leaves the words
  // untouched.
  EXPECT_EQ(input_.PollConfig(1, 60), 0);
  EXPECT_EQ(input_.m_wDir, 0);
  Configure({{8, VK_LEFT}, {8, VK_RIGHT}, {8, VK_UP}, {8, VK_DOWN}, {8, 'Z'}});
  EXPECT_EQ(input_.PollFixed(0, 3, 60), 0);
  EXPECT_EQ(input_.m_wDir, 0);
  // A refused poll does not reach the joystick either.
  EXPECT_EQ(fake_.JoystickReads(0), 0);
  EXPECT_EQ(input_.PollConfig(1, 60), 1);
  EXPECT_EQ(input_.m_wDir, 1);
  EXPECT_EQ(input_.m_wButton, 1);
}

TEST_F(InputStateTest, ConfiguredKeysLetLeftBeatRightAndUpBeatDown) {
  Configure({{8, VK_LEFT}, {8, VK_RIGHT}, {8, VK_UP}, {8, VK_DOWN}});
  // Configured keys settle opposite directions in the word itself: 1 + 4 = 5. The built-in keys
  // would keep both bits, as left and right give 3 there.
  fake_.HoldOnly({VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wDir, 5);
  EXPECT_EQ(input_.m_nNumpad, 1);
  fake_.HoldOnly({VK_RIGHT, VK_DOWN});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wDir, 10);
  EXPECT_EQ(input_.m_nNumpad, 9);
}

TEST_F(InputStateTest, ConfiguredButtonsStopAtTheCountAndJoystickCodesAreAxesOrButtonMasks) {
  const std::vector<Binding> keys = {{8, VK_LEFT}, {8, VK_RIGHT}, {8, VK_UP}, {8, VK_DOWN},
                                     {8, 'Z'},     {8, 'X'},      {8, 'C'},   {8, 'V'}};
  fake_.PlugJoystick(0);
  // A count of 6 leaves two buttons after the four directions, so C and V are ignored and Z and X
  // give 1 + 2 = 3.
  Configure(keys, 1, 6);
  fake_.HoldOnly({'Z', 'X', 'C', 'V'});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wButton, 3);

  // Left on the X axis; button 1 on joystick buttons 1 or 2; button 2 on the
  // right-axis code, which also answers to joystick button 10 (bit 0x200).
  Configure({{0, kJoyAxisLeft}, {9, 0}, {9, 0}, {9, 0}, {0, 0x3}, {0, kJoyAxisRight}});
  // The X axis is at the left, so the right-axis code is on through bit 0x200 alone, which sets
  // button 2.
  fake_.PlugJoystick(0, JoyReading{0, kCentre, 0x200});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wDir, 1);
  EXPECT_EQ(input_.m_wButton, 2);
  // Mask 0x3 is met by either of its bits; with 0x2 alone button 1 is on.
  fake_.PlugJoystick(0, JoyReading{kCentre, kCentre, 0x2});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wDir, 0);
  EXPECT_EQ(input_.m_wButton, 1);
}

TEST_F(InputStateTest, DamagedConfigurationsReadNoMoreThanSixteenJoysticksAndUnknownInputsAreNeverDown) {
  // Everything that can be held is held, so an input that stays off below does so because its
  // device or code is refused.
  for (UINT id = 0; id < kJoystickSlots; ++id) fake_.PlugJoystick(id, JoyReading{0, 0, 0xFFFFFFFF});
  for (int vKey = 0; vKey < 256; ++vKey) fake_.Press(vKey);
  // Counts far beyond the tables must not lead to reads beyond them; each slot is read once in the
  // poll.
  Configure({}, INT_MAX, INT_MAX);
  input_.PollConfig(1, 60);
  for (UINT id = 0; id < kJoystickSlots; ++id) EXPECT_EQ(fake_.JoystickReads(id), 1) << id;

  struct Case {
    int32_t nJoyNum, device;
    int16_t code;
    bool on;
  };
  // A joystick number must be below both the configured count and 16, so 15 is accepted and 16 is
  // not, and a negative count gives no joystick. Keyboard codes must lie in 0..255, which rules
  // out 0x100 and -1.
  const Case cases[] = {
      {INT_MAX, 15, kJoyAxisLeft, true}, {INT_MAX, 16, kJoyAxisLeft, false}, {2, 1, kJoyAxisLeft, true},
      {2, 2, kJoyAxisLeft, false},       {-5, 0, kJoyAxisLeft, false},       {1, 9, 1, false},
      {1, -1, 1, false},                 {1, 8, 0x100, false},               {1, 8, -1, false},
      {1, 8, VK_LEFT, true},
  };
  for (const Case& c : cases) {
    Configure({{c.device, c.code}}, c.nJoyNum, INT_MAX);
    cInputState input;
    input.PollConfig(1, 60);
    EXPECT_EQ(input.m_wDir, c.on ? 1 : 0) << c.nJoyNum << " " << c.device << " " << c.code;
    EXPECT_EQ(input.m_wButton, 0) << c.nJoyNum << " " << c.device << " " << c.code;
  }

  // A count above 12 still gives only the eight buttons of the entries.
  Configure({{9, 0}, {9, 0}, {9, 0}, {9, 0}, {8, 'Z'}, {8, 'Z'}, {8, 'Z'}, {8, 'Z'}, {8, 'Z'}, {8, 'Z'}, {8, 'Z'},
             {8, 'Z'}},
            1, INT_MAX);
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wButton, 0xFF);
}

TEST_F(InputStateTest, TheRestOfAFailedJoystickStopsEveryJoystickOfTheState) {
  // Two joysticks are configured but the second is missing, and its failure starts the rest.
  Configure({{0, kJoyAxisLeft}}, 2);
  fake_.PlugJoystick(0, JoyReading{0, kCentre, 0});
  input_.PollConfig(1, 60);
  EXPECT_EQ(input_.m_wDir, 1);
  EXPECT_EQ(fake_.JoystickReads(1), 1);
  // Both joysticks count down the same rest of 120, so 60 polls use it up. Joystick 0 is not read
  // meanwhile, and its direction drops to 0 although it is still held.
  for (int poll = 0; poll < 60; ++poll) input_.PollConfig(1, 60);  // two polls of rest each
  EXPECT_EQ(fake_.JoystickReads(0), 1);
  EXPECT_EQ(input_.m_wDir, 0);
  input_.PollConfig(1, 60);
  EXPECT_EQ(fake_.JoystickReads(0), 2);
  EXPECT_EQ(fake_.JoystickReads(1), 2);
  EXPECT_EQ(input_.m_wDir, 1);
}

TEST(DirToNumpadTest, LeftBeatsRightAndUpBeatsDown) {
  // Here left with right (3) gives 4, while polling the built-in keys reports 5 for the same word.
  const std::pair<int16_t, int> cases[] = {{0, 5}, {1, 4}, {2, 6}, {3, 4}, {4, 2},  {8, 8},
                                           {12, 2}, {5, 1}, {6, 3}, {9, 7}, {10, 9}, {15, 1}};
  for (const auto& [dir, numpad] : cases) EXPECT_EQ(DirToNumpad(dir), numpad) << dir;
}

TEST_F(InputStateTest, RunsGiveTheWordOfEarlierFramesAndAWalkPastTheHistoryWrapsToTheNewest) {
  // Stored as three runs, newest first: 3 for one frame, 2 for two and 1 for three. Six frames
  // back lies past the oldest, so the walk starts again at the newest and gives 3.
  PushDirections({1, 1, 1, 2, 2, 3});
  const int16_t expected[] = {3, 2, 2, 1, 1, 1, 3};
  for (int back = 0; back < 7; ++back) EXPECT_EQ(input_.GetRunBack(0, back), expected[back]) << back;

  // Forty one-frame runs: the ring keeps the last 32.
  input_.ClearRuns();
  for (int16_t word = 1; word <= 40; ++word) PushDirections({word});
  // The newest word is 40, so 31 back is 40 - 31 = 9, the oldest one kept, and 32 back wraps round
  // to 40.
  EXPECT_EQ(input_.GetRunBack(0, 31), 9);
  EXPECT_EQ(input_.GetRunBack(0, 32), 40);
}

TEST_F(InputStateTest, AButtonAlreadyDownWhenTheHistoryStartsIsNoNewPress) {
  // Index 1 is the button history. With a single run, looking one frame back wraps to that same
  // run, so the button seems to have been down before and no press is seen.
  input_.m_wButton = 1;
  input_.PushRun();
  EXPECT_EQ(input_.GetRunBack(1, 1), 1);

  input_.ClearRuns();
  input_.m_wButton = 0;
  // A frame with the button up comes first this time, so the change from 0 to 1 can be seen.
  input_.PushRun();
  input_.m_wButton = 1;
  input_.PushRun();
  EXPECT_EQ(input_.GetRunBack(1, 0), 1);
  EXPECT_EQ(input_.GetRunBack(1, 1), 0);
}

TEST_F(InputStateTest, RunsStopGrowingAtTheLargestCount) {
  input_.m_Run[0][0].frames = INT_MAX;
  // List 0 is on while no direction is held, as here, so the next frame lengthens this run and
  // would overflow the count if it did not stop.
  input_.m_DirEdge[0][0] = {1, INT_MAX};
  input_.PushRun();
  input_.RecordEdges();
  EXPECT_EQ(input_.m_Run[0][0].frames, INT_MAX);
  EXPECT_EQ(input_.m_DirEdge[0][0].frames, INT_MAX);
}

TEST_F(InputStateTest, EachKeyStateListIsOnForItsOwnWords) {
  struct Case {
    int16_t dir, buttons;
    std::vector<int> dirLists, buttonLists;
  };
  // List 0 is on when nothing is held, 1 to 4 are the single directions, 5 to 8 the diagonals and
  // 9 any direction at all. The first nine compare the whole word, so 5 is on in list 5 but not in
  // 1 or 3, and 3 or 15 only in 9. Button lists test single bits, so 0x81 is on in both 1 and 8.
  const Case cases[] = {
      {0, 0, {0}, {0}},     {1, 1, {1, 9}, {1}},   {2, 0x80, {2, 9}, {8}}, {4, 0x81, {3, 9}, {1, 8}},
      {8, 0, {4, 9}, {0}},  {5, 0, {5, 9}, {0}},   {9, 0, {6, 9}, {0}},    {6, 0, {7, 9}, {0}},
      {10, 0, {8, 9}, {0}}, {3, 0, {9}, {0}},      {15, 0, {9}, {0}},
  };
  for (const Case& c : cases) {
    // Without a reset, the frames of the case before would lengthen the runs or push them back.
    input_.ResetEdgeLists();
    input_.m_wDir = c.dir;
    input_.m_wButton = c.buttons;
    input_.RecordEdges();
    for (int list = 0; list < kDirKeyLists; ++list) {
      const bool on = std::ranges::count(c.dirLists, list) != 0;
      EXPECT_EQ(input_.m_DirEdge[list][0], (KeyStateRun{on ? 1 : 0, 1})) << c.dir << " list " << list;
      // The first frame fills the empty entry in place, even when the state is on, so no empty run
      // is pushed behind it.
      EXPECT_EQ(input_.m_DirEdge[list][1], KeyStateRun{}) << c.dir << " list " << list;
    }
    for (int list = 0; list < kButtonKeyLists; ++list) {
      const bool on = std::ranges::count(c.buttonLists, list) != 0;
      EXPECT_EQ(input_.m_ButtonEdge[list][0], (KeyStateRun{on ? 1 : 0, 1})) << c.buttons << " list " << list;
    }
  }
}

TEST_F(InputStateTest, KeyStateListsHoldTheLast32ChangesNewestFirst) {
  for (int buttons : {0, 0, 0, 1, 1, 0}) {
    input_.m_wButton = static_cast<int16_t>(buttons);
    input_.RecordEdges();
  }
  // A reference, so the checks after the second loop see the list as it is then.
  const KeyStateList& button1 = input_.m_ButtonEdge[1];
  EXPECT_EQ(button1[0], (KeyStateRun{0, 1}));
  EXPECT_EQ(button1[1], (KeyStateRun{1, 2}));
  EXPECT_EQ(button1[2], (KeyStateRun{0, 3}));
  EXPECT_EQ(button1[3], KeyStateRun{});

  // The first 0 lengthens the current run, and from then on every frame is a change. Frame 39 is
  // the newest, with state 1; index 31 is frame 39 - 31 = 8, with state 0.
  for (int frame = 0; frame < 40; ++frame) {
    input_.m_wButton = static_cast<int16_t>(frame % 2);
    input_.RecordEdges();
  }
  ASSERT_EQ(button1.size(), 32u);
  EXPECT_EQ(button1[0], (KeyStateRun{1, 1}));
  EXPECT_EQ(button1[31], (KeyStateRun{0, 1}));
}

TEST_F(InputStateTest, KeyRepeatShowsAHeldDirectionOnFrames0_18_24AndSoOnEachAxisApart) {
  // Up held throughout; left for 30 frames, then right.
  std::vector<int> horizontal, vertical;
  for (int frame = 0; frame < 60; ++frame) {
    // The whole word is set anew, since the repeat clears the bits it hides.
    input_.m_wDir = static_cast<int16_t>(4 | (frame < 30 ? 1 : 2));
    input_.ApplyRepeat();
    if (input_.m_wDir & 3) horizontal.push_back(frame);
    if (input_.m_wDir & 12) vertical.push_back(frame);
  }
  // The change to right at frame 30 starts its own count: shown at 30, again after 18 frames at
  // 48, then 6 later at 54. Up is held throughout and does not start again.
  EXPECT_EQ(horizontal, (std::vector<int>{0, 18, 24, 30, 48, 54}));
  EXPECT_EQ(vertical, (std::vector<int>{0, 18, 24, 30, 36, 42, 48, 54}));

  cInputState held;
  held.SetRepeat(18, 6);
  // These frames lengthen the idle run, which must not shorten the wait once a direction is
  // pressed.
  for (int frame = 0; frame < 5; ++frame) held.ApplyRepeat();  // idle frames count too
  std::vector<int> shown;
  for (int frame = 0; frame < 100; ++frame) {
    held.m_wDir = 8;
    held.ApplyRepeat();
    if (held.m_wDir != 0) shown.push_back(frame);
  }
  std::vector<int> expected = {0};
  for (int frame = 18; frame < 100; frame += 6) expected.push_back(frame);
  EXPECT_EQ(shown, expected);

  cInputState neverSet;
  for (int frame = 0; frame < 3; ++frame) {
    neverSet.m_wDir = 8;
    neverSet.ApplyRepeat();
    EXPECT_EQ(neverSet.m_wDir, 8) << "with no repeat set a held direction shows every frame";
  }
}

TEST_F(InputStateTest, TriggerShowsTheMaskedButtonsOncePerPress) {
  struct Frame {
    int16_t raw, shown;
  };
  // The masked buttons act as a group and are shown only if none of them was down in the frame
  // before. So 3 after 1 shows nothing, although button 2 is new. Bits outside the mask pass: 6
  // after 2 shows 4.
  const Frame mask3[] = {{1, 1}, {3, 0}, {2, 0}, {0, 0}, {2, 2}, {6, 4}, {0, 0}, {3, 3}};
  for (const Frame& f : mask3) {
    input_.m_wButton = f.raw;
    input_.ApplyTrigger(3);
    EXPECT_EQ(input_.m_wButton, f.shown) << "raw " << f.raw;
  }
  // A frame with nothing held ends the last press, so the next sequence starts afresh.
  input_.m_wButton = 0;
  input_.ApplyTrigger(3);
  // A mask of 0 stands for all eight buttons. 0x100 lies outside them, so it passes every frame
  // and does not count as held: 0x101 still shows the new button 1.
  const Frame all[] = {{0x80, 0x80}, {0x81, 0}, {0, 0}, {0x100, 0x100}, {0x101, 0x101}};
  for (const Frame& f : all) {
    input_.m_wButton = f.raw;
    input_.ApplyTrigger(0);
    EXPECT_EQ(input_.m_wButton, f.shown) << "raw " << f.raw;
  }
}

}  // namespace
