/*
 * Plays input into player 1's pad frame by frame and checks how key conditions read it.
 * MatchKeySequence searches the recorded runs of keys for a flow's steps, ending with the last
 * step at the present frame, while CheckKeyCond looks at the current state alone.
 * CheckFlowKeyConds adds the memory of a sequence that is still held. The record grows with each
 * Hold and outlasts a rebuilt flow, so a case that needs a fresh history resets the edge lists
 * first.
 */
#include "flow/key_match.h"

#include <gtest/gtest.h>

#include "data/system_data.h"
#include "flow/flow_test_util.h"
#include "world/game_obj.h"

namespace {

using testutil::FlowTest;

// Direction words and button bits of the input.
constexpr int16_t kLeft = 1, kRight = 2, kDown = 8;
// These are bits of the button word, so button 3 is 4.
constexpr int16_t kButton1 = 1, kButton2 = 2, kButton3 = 4;
// Key indices of key conditions.
constexpr size_t kKeyLeft = 1, kKeyRight = 2, kKeyDown = 4, kKeyDownRight = 8;
// Button k has index 10 + k. Direction indices differ from the direction word as well: down is 8
// in the word but index 4 here, and index 8 is the diagonal down-right.
constexpr size_t kKeyButton1 = 11, kKeyButton2 = 12, kKeyButton3 = 13;

struct KeySpec {
  size_t key;
  int8_t state;  // 1 pressed, 2 released
};

// Mode 0 wants every listed key to fit, 1 at least one and 2 exactly one. Hold times are left out
// unless HeldFor sets a range.
cKeyCond KeyCond(std::initializer_list<KeySpec> keys, int8_t mode = 0) {
  cKeyCond keyCond;
  for (const KeySpec& spec : keys) keyCond.keys[spec.key] = spec.state;
  keyCond.anyHold = 1;
  keyCond.keyMode = mode;
  return keyCond;
}

// The range counts frames, and anyHold must be 0 for it to be tested.
cKeyCond HeldFor(size_t key, int16_t min, int16_t max) {
  cKeyCond keyCond = KeyCond({{key, 1}});
  keyCond.anyHold = 0;
  keyCond.holdMin = min;
  keyCond.holdMax = max;
  return keyCond;
}

class KeyMatchTest : public FlowTest {
 protected:
  // The first flow of `object_`, built with `keyConds` as its sequence.
  cFlowRun& Sequence(std::vector<cKeyCond> keyConds, int8_t window = 3, int8_t hold = 0) {
    // Each call sets object_ up anew, so use a returned run before calling this again. The
    // recorded input is not touched.
    cFlow flow = Flow(kTriggerAlways, {Command(1)});
    flow.keyConditions = std::move(keyConds);
    flow.keyGap = window;
    flow.keyRepeat = hold;
    SetUp(object_, {flow});
    return object_.m_FlowRuns.at(0);
  }
  // Facing 1 is right, for which facing-relative steps are read as written.
  int32_t Matches(const cFlowRun& run, int32_t facing = 1) { return MatchKeySequence(run, PadInput[0], facing); }

  cGameObj object_;
};

TEST_F(KeyMatchTest, ASequenceMatchesWhenItsStepsFollowWithinTheWindow) {
  struct Case {
    const char* name;
    int gap;  // frames without keys between the first and second step
    int32_t window0;
    int32_t window4;
  };
  const Case cases[] = {
      {"steps without gaps", 0, 1, 1},
      {"a gap of 3 frames", 3, 0, 1},
      {"a gap of 4 frames", 4, 0, 1},
      {"a gap of 6 frames", 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the motion of the case before could supply the missing steps.
    PadInput[0].ResetEdgeLists();
    Hold(kDown, 0, 3);
    Hold(0, 0, c.gap);
    Hold(kDown | kRight, 0, 3);
    Hold(kRight, kButton1, 2);
    const std::vector<cKeyCond> steps = {KeyCond({{kKeyDown, 1}}), KeyCond({{kKeyDownRight, 1}}),
                                         KeyCond({{kKeyRight, 1}, {kKeyButton1, 1}})};
    // Window 0 wants the steps back to back. Window 4 bridges the gaps of 3 and 4 frames but not
    // the one of 6.
    EXPECT_EQ(Matches(Sequence(steps, 0)), c.window0);
    EXPECT_EQ(Matches(Sequence(steps, 4)), c.window4);
  }
}

TEST_F(KeyMatchTest, AStepFoundOnlyAtTheStartOfTheNextNeedsTheNextToHoldThereUnlessLoose) {
  // Both buttons go down together: the earlier step is found only in the
  // first frame of the later one's run, where the later one has been held
  // for 1 frame.
  struct Case {
    const char* name;
    cKeyCond later;
    int32_t strict;
    int32_t loose;
  };
  // Button 1 has been down for 5 frames by the time of the test, so the range from 3 to 100 holds
  // now. The strict rule fails because it also tests the range at the shared first frame, where
  // the count is 1.
  const Case cases[] = {
      {"the later step holds there too", KeyCond({{kKeyButton1, 1}}), 1, 1},
      {"the later step needs 3 frames of holding", HeldFor(kKeyButton1, 3, 100), 0, 1},
  };
  // Idle frames first, so that both buttons have a press with a recorded start.
  Hold(0, 0, 5);
  Hold(0, kButton1 | kButton2, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cFlowRun& run = Sequence({KeyCond({{kKeyButton2, 1}}), c.later}, 2);
    SystemData.Compat669 = 0;
    EXPECT_EQ(Matches(run), c.strict);
    SystemData.Compat669 = 1;
    EXPECT_EQ(Matches(run), c.loose);
  }
}

TEST_F(KeyMatchTest, OneStepTestsItsKeysByStateHoldTimeAndMode) {
  struct Case {
    const char* name;
    cKeyCond keyCond;
    int32_t now;      // MatchKeySequence
    int32_t current;  // CheckKeyCond: hold times are not tested
  };
  const Case cases[] = {
      {"held within its range", HeldFor(kKeyRight, 3, 10), 1, 1},
      {"held too briefly", HeldFor(kKeyRight, 6, 10), 0, 1},
      {"held too long", HeldFor(kKeyRight, 1, 4), 0, 1},
      {"pressed for any time", KeyCond({{kKeyRight, 1}}), 1, 1},
      {"a released key that is up", KeyCond({{kKeyLeft, 2}}), 1, 1},
      {"a released key that is down", KeyCond({{kKeyRight, 2}}), 0, 0},
      {"every key, one up", KeyCond({{kKeyRight, 1}, {kKeyButton2, 1}}, 0), 0, 0},
      {"one or more", KeyCond({{kKeyLeft, 1}, {kKeyButton1, 1}}, 1), 1, 1},
      {"exactly one, two down", KeyCond({{kKeyRight, 1}, {kKeyButton1, 1}}, 2), 0, 0},
      {"exactly one", KeyCond({{kKeyRight, 1}, {kKeyButton2, 1}}, 2), 1, 1},
      {"another mode always holds", KeyCond({{kKeyLeft, 1}}, 5), 1, 1},
      {"a state other than pressed or released", KeyCond({{kKeyRight, 3}}), 0, 0},
  };
  Hold(kRight, 0, 3);
  // Right has now been down for 5 frames and button 1 for 2. So 3 to 10 fits right, while 6 to 10
  // and 1 to 4 both miss it.
  Hold(kRight, kButton1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Matches(Sequence({c.keyCond})), c.now);
    EXPECT_EQ(CheckKeyCond(PadInput[0], c.keyCond), c.current);
  }
}

TEST_F(KeyMatchTest, FacingRelativeStepsMirrorLeftAndRightForAnObjectFacingLeft) {
  cKeyCond forward = KeyCond({{kKeyRight, 1}});
  forward.facingRelative = 1;
  // The run is built once and stays valid through both presses, since Hold changes nothing but the
  // pad.
  const cFlowRun& run = Sequence({forward});
  Hold(kLeft, 0, 2);
  EXPECT_EQ(Matches(run, 0), 1);
  EXPECT_EQ(Matches(run, 1), 0);
  EXPECT_EQ(CheckKeyCond(PadInput[0], forward), 0) << "the current-state test does not mirror";
  Hold(kRight, 0, 2);
  EXPECT_EQ(Matches(run, 0), 0);
  EXPECT_EQ(Matches(run, 1), 1);
}

TEST_F(KeyMatchTest, EdgeModeCountsAHeldSequenceOnceAndHoldModeEveryFrame) {
  cFlow edge = Flow(kTriggerAlways, {Command(1)});
  edge.keyConditions = {KeyCond({{kKeyButton1, 1}})};
  edge.group = 4;
  cFlow hold = edge;
  hold.keyRepeat = 1;
  SetUp(object_, {edge, hold});
  std::string edgeResults, holdResults;
  // A press of three frames, a release and a second press: edge mode counts the first frame of
  // each press, hold mode all five frames with the button down.
  for (int16_t buttons : {kButton1, kButton1, kButton1, int16_t{0}, kButton1, kButton1}) {
    Hold(0, buttons, 1);
    // Must be called once in each frame, because whether the sequence was already held is
    // remembered from the call before.
    edgeResults += std::to_string(object_.CheckFlowKeyConds(object_.m_FlowRuns.at(0)));
    holdResults += std::to_string(object_.CheckFlowKeyConds(object_.m_FlowRuns.at(1)));
  }
  EXPECT_EQ(edgeResults, "100010");
  EXPECT_EQ(holdResults, "111011");
  // Keys still held keep the always-flow's exclusive id taken for the pass.
  EXPECT_EQ(object_.m_RunningIds.at(4) + object_.m_EndedIds.at(4) + object_.m_bIdsEnded, 3);
}

TEST_F(KeyMatchTest, AHeldSequenceInHoldModeNeedsOnlyItsLastStep) {
  Hold(0, kButton1, 4);
  for (int8_t hold : {int8_t{0}, int8_t{1}}) {
    cFlowRun& run = Sequence({KeyCond({{kKeyButton2, 1}}), KeyCond({{kKeyButton1, 1}})}, 3, hold);
    EXPECT_EQ(Matches(run), 0);
    // Set by hand as if the sequence had matched in the frame before. Button 2 was never pressed,
    // so a full search still fails; hold mode then tests button 1 alone and passes, edge mode does
    // not.
    run.m_bKeyHeld = 1;
    EXPECT_EQ(Matches(run), hold);
  }
}

TEST_F(KeyMatchTest, SearchingBackStopsAtTheOldestRunRecorded) {
  for (int i = 0; i < 40; ++i) Hold(0, i % 2 == 0 ? kButton2 : 0, 1);
  Hold(0, kButton1, 1);
  // Button 3 was never pressed and the window of 100 is wider than the 41 frames played, so the
  // search has to run out of records and report no match.
  EXPECT_EQ(Matches(Sequence({KeyCond({{kKeyButton3, 1}}), KeyCond({{kKeyButton1, 1}})}, 100)), 0);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(KeyMatchTest, TheInputDirectionIsTheFirstDirectionListThatIsOn) {
  // Down and right together are word 10 but list 8, and left with right gives 9 instead of either
  // single direction.
  const std::pair<int16_t, int32_t> cases[] = {{0, 0}, {kRight, 2}, {kDown | kRight, 8}, {kLeft | kRight, 9}};
  for (const auto& [dir, list] : cases) {
    Hold(dir, 0, 1);
    EXPECT_EQ(GetInputDirection(PadInput[0]), list) << dir;
  }
}

}  // namespace
