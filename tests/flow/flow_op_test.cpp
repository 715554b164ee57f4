#include <memory>
#include <string>
#include <vector>

#include "flow/executor_test_util.h"

namespace {

using testutil::ExecutorTest;

// Two characters with three running flows each: numbers 1, 2 and 1, every
// one a long wait with a sub-animation of its own. The first character's
// flow 0 runs the flow operation; its target 1 is the second character.
class FlowOpTest : public ExecutorTest {
 protected:
  FlowOpTest() : self_(AddChara(WithFlows())), other_(AddChara(WithFlows())) {
    for (cChara* chara : {&self_, &other_}) chara->LoadFlows(chara->m_Def.flows, 0, -1);
    self_.SetTarget(0, &other_, 1);
    field_.m_pCurFlowRun = &self_.m_FlowRuns[0];
  }

  static cCharaDef WithFlows() {
    cCharaDef def = Plain();
    for (const int8_t number : {int8_t{1}, int8_t{2}, int8_t{1}}) {
      cFlow& flow = def.flows.emplace_back();
      flow.flowId = number;
      cFlowCmd wait = Command(kCmdWait);
      wait.duration = 100;
      flow.commands.push_back(wait);
    }
    return def;
  }

  // Every flow running (paused, with its sub-animation frozen, when
  // `paused`) and five steps on.
  static void Prepare(cGameObj& object, bool paused) {
    object.m_SubAnimes.clear();
    for (cFlowRun& run : object.m_FlowRuns) {
      run.Start(object);
      run.m_nSteps = 5;
      run.m_bPaused = paused ? 1 : 0;
      cSubAnime& sub = object.m_SubAnimes.emplace_back();
      sub.key = run.m_nKey;
      sub.remain = 10;
      sub.stopped = paused ? 1 : 0;
    }
  }

  // Each flow as "r|p|e|d|<sub-animation>": running, paused, ended for
  // good, deletion asked; its sub-animation 1 playing, s frozen, 0 gone.
  // Flows are joined by spaces.
  static std::string States(const cGameObj& object) {
    std::string states;
    for (const cFlowRun& run : object.m_FlowRuns) {
      char anime = '0';
      for (const cSubAnime& sub : object.m_SubAnimes)
        if (sub.key == run.m_nKey) anime = sub.stopped != 0 ? 's' : '1';
      if (!states.empty()) states += ' ';
      states += run.m_bRunning != 0 ? 'r' : '-';
      states += run.m_bPaused != 0 ? 'p' : '-';
      states += run.m_bEnded != 0 ? 'e' : '-';
      states += run.m_bDeleteReq != 0 ? 'd' : '-';
      states += anime;
      if (run.m_bRunning != 0 && run.m_nSteps == 0) states += '^';  // started afresh
    }
    return states;
  }

  cChara& self_;
  cChara& other_;
};

TEST_F(FlowOpTest, EachOperationActsOnTheFlowsOfItsScope) {
  enum { kThis = 0, kOthers = 1, kNumbered = 2 };
  struct Case {
    int32_t op, scope, subject;
    const char* self;
    const char* other;
  };
  const char* const kIdle = "r---1 r---1 r---1";
  const Case cases[] = {
      {0, kThis, 0, "r---0^ r---1 r---1", kIdle},
      {1, kThis, 0, "----0 r---1 r---1", kIdle},
      {2, kThis, 0, "rp--s r---1 r---1", kIdle},
      {3, kThis, 0, "r---1 rp--s rp--s", "rp--s rp--s rp--s"},
      {4, kThis, 0, "r--d1 r---1 r---1", kIdle},
      {5, kThis, 0, "r-e-0 r---1 r---1", kIdle},
      {0, kOthers, 0, "r---1 r---0^ r---0^", kIdle},
      {1, kOthers, 0, "r---1 ----0 ----0", kIdle},
      {2, kOthers, 0, "r---1 rp--s rp--s", kIdle},
      {4, kOthers, 0, "r---1 r--d1 r--d1", kIdle},
      {5, kOthers, 0, "r---1 r-e-0 r-e-0", kIdle},
      {1, kNumbered, 0, "----0 r---1 ----0", kIdle},
      {4, kNumbered, 0, "r--d1 r---1 r--d1", kIdle},
      {0, kNumbered, 1, kIdle, "r---0^ r---1 r---0^"},
      {2, kNumbered, 1, kIdle, "rp--s r---1 rp--s"},
      {3, kNumbered, 1, "rp--s rp--s rp--s", "r---1 rp--s r---1"},
      {5, kNumbered, 1, kIdle, "r-e-0 r---1 r-e-0"},
      {4, kNumbered, 1, kIdle, "r---1"},  // erased at once
      {6, kThis, 0, kIdle, kIdle},        // no such operation
      {1, 3, 0, kIdle, kIdle},            // no such scope
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " scope " << c.scope << " subject " << c.subject);
    for (cChara* chara : {&self_, &other_}) {
      chara->m_Def.flows = WithFlows().flows;
      chara->LoadFlows(chara->m_Def.flows, 0, -1);
      Prepare(*chara, c.op == 3);
      chara->m_bFlowDeletePending = 0;
    }
    field_.m_pCurFlowRun = &self_.m_FlowRuns[0];
    cFlowCmd command = Command(kCmdFlowOp, {c.op, c.scope, 1, c.subject});
    Exec(self_, command);
    EXPECT_EQ(States(self_), c.self);
    EXPECT_EQ(States(other_), c.other);
    // The running flow stops its step when it was started, ended, paused,
    // deleted or stopped.
    const bool operatedOnRunning = c.scope == kThis || (c.scope == kNumbered && c.subject == 0);
    const bool abortingOp = c.op != 3 && c.op <= 5;
    EXPECT_EQ(self_.m_FlowRuns[0].m_bAbortStep != 0, operatedOnRunning && abortingOp);
    EXPECT_EQ(self_.m_bFlowDeletePending, c.op == 4 && c.subject == 0 ? 1 : 0);
  }
}

TEST_F(FlowOpTest, AnEmptyTargetSlotOrAFailingConditionListStopsTheCommand) {
  Prepare(self_, false);
  self_.SetTarget(0, nullptr, 1);
  cFlowCmd command = Command(kCmdFlowOp, {1, 1, 0, 1});  // end the other flows
  Exec(self_, command);
  EXPECT_EQ(States(self_), "r---1 r---1 r---1") << "the subject is not used, but missing";

  command.parameters[3] = 0;
  command.conditions = std::make_shared<cCondList>();
  command.conditions->on = 1;
  cCond& cond = command.conditions->conditions.emplace_back();
  cond.kind = kCondCharaVar;
  cond.value = 1;  // v1 == 1
  Exec(self_, command);
  EXPECT_EQ(States(self_), "r---1 r---1 r---1");
  self_.m_Vars[0] = 1;
  Exec(self_, command);
  EXPECT_EQ(States(self_), "r---1 ----0 ----0");
}

}  // namespace
