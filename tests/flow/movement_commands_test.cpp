/*
 * Runs movement commands on one character, a step at a time, and checks the velocity, facing and
 * walking state that come out. The first tests call ApplyMoveVelocity, which turns a velocity into
 * the step's move or into inertia; the later ones go through ExecCommand, where a command first
 * works out its aim and keeps it in the entry. Nothing here applies the move to the position, so
 * the mover stays at (1000, 1000) and distances to the target can be worked out from there.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "data/stage.h"
#include "data/system_data.h"
#include "flow/executor_test_util.h"
#include "world/direction.h"
#include "world/units.h"

namespace {

using testutil::ExecutorTest;

// A character at (1000, 1000) of an unscrolled view with a movement
// command's entry, its speed 2 pixels a step, and a target at (1100, 1050).
class MovementCommandTest : public ExecutorTest {
 protected:
  MovementCommandTest() : mover_(AddChara()), target_(AddChara()) {
    Place(mover_, 1000, 1000);
    Place(target_, 1100, 1050);
    mover_.SetTarget(1, &target_, 1);
    move_ = std::make_shared<cEdMove>();
    move_->targetSlot = 1;
    move_->mirrorX = 0;
    // The command shares the parameters with move_, so a test can change them between steps and
    // the next step sees it.
    command_.move = move_;
    entry_.m_pCmd = &command_;
    entry_.m_dSpeed = 2;
    // The limit bounds the inertia built up by acceleration, not the plain speed of 2 above.
    entry_.m_dSpeedLimit = 3;
  }

  // One step of the command of `kind`: the object's move of the step
  // starts from nothing, as the world's flow pass makes it.
  void Step(int8_t kind) {
    command_.kind = kind;
    // Moves are added to these fields, so without clearing them a second step at speed 2 would
    // read 4. Inertia, facing and knockback do carry over.
    mover_.m_dVX = mover_.m_dVY = 0;
    mover_.ExecCommand(entry_);
  }

  // The entry from its start.
  void Restart() {
    // With the ready flag at 0 the next step aims afresh. Speed, direction code, span, circle
    // angles and queued aims stay, so a test that needs them reset does it itself.
    entry_.m_bMoveReady = entry_.m_nMoveSteps = 0;
    entry_.m_dVelX = entry_.m_dVelY = 0;
  }

  cChara& mover_;
  cChara& target_;
  std::shared_ptr<cEdMove> move_;
  cFlowCmd command_;
  cFlowCmdRun entry_;
};

// ---- The integrator

TEST_F(MovementCommandTest, TheFacingFollowsTheDirectionTypeUnlessFixedOrKept) {
  struct Case {
    int8_t fixed, keep;
    int32_t force, dirType, start, expected;
  };
  // Direction type 1 turns left (facing 0), 2 turns right (facing 1) and 0 leaves the facing
  // alone. A fixed facing gives way to force, but keepFacing holds even against force, as the last
  // case shows.
  const Case cases[] = {
      {0, 0, 0, 1, 1, 0}, {0, 0, 0, 2, 0, 1}, {0, 0, 0, 0, 1, 1}, {1, 0, 0, 2, 0, 0},
      {1, 0, 1, 2, 0, 1}, {0, 1, 0, 2, 0, 0}, {1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    mover_.m_Def.facingFixed = c.fixed;
    move_->keepFacing = c.keep;
    mover_.m_nFacing = c.start;
    mover_.ApplyMoveVelocity(0, 0, c.dirType, entry_, *move_, c.force);
    EXPECT_EQ(mover_.m_nFacing, c.expected) << int{c.fixed} << int{c.keep} << c.force << c.dirType;
  }
}

TEST_F(MovementCommandTest, WithoutAccelerationTheVelocityAddsToTheStepsMoveAndTheMoverWalksOrFlies) {
  // A move already present in the step shows that the velocity is added to it: 1 + 0.5 = 1.5.
  mover_.m_dVX = 1;
  mover_.ApplyMoveVelocity(0.5, -0.25, 0, entry_, *move_, 0);
  EXPECT_EQ(mover_.m_dVX, 1.5);
  EXPECT_EQ(mover_.m_dVY, -0.25);
  EXPECT_EQ(mover_.m_bMoving, 1);
  EXPECT_EQ(mover_.m_Anime.CurrentSequence(), 1) << "立ち移動";
  mover_.SetFlyMode(1);
  // Even a velocity of 0 plays the moving animation; the flying mode picks sequence 3 instead of
  // 1.
  mover_.ApplyMoveVelocity(0, 0, 0, entry_, *move_, 0);
  EXPECT_EQ(mover_.m_Anime.CurrentSequence(), 3) << "飛行移動";

  mover_.m_bMoving = 0;
  move_->ownAnime = 1;
  mover_.ApplyMoveVelocity(0, 0, 0, entry_, *move_, 0);
  EXPECT_EQ(mover_.m_bMoving, 0) << "the command plays its own animation";
}

TEST_F(MovementCommandTest, AccelerationBrakesAgainstTheInertiaAndKeepsItWithinTheLimit) {
  move_->accelOn = 1;
  move_->brakeFactor = 0.5;
  struct Case {
    double inertia, velocity, expected;
    int32_t decays;
    const char* what;
  };
  // Against the inertia the gain is scaled by brakeFactor and the decay flag stays set; along it,
  // or from rest, the full gain counts and the flag is cleared. A sum past 3 is cut to the limit,
  // so an inertia of 4 drops to 3 even with no velocity.
  const Case cases[] = {
      {2, -1, 2 + SpeedPerStep(-1) * 0.5, 1, "reversing brakes"},
      {-2, 1, -2 + SpeedPerStep(1) * 0.5, 1, "reversing brakes"},
      {2, 1, 2 + SpeedPerStep(1), 0, "along the inertia: no decay this step"},
      {0, -1, SpeedPerStep(-1), 0, "from rest"},
      {2.99, 60, 3, 0, "never beyond the limit"},
      {-2.99, -60, -3, 0, "nor below it"},
      {4, 0, 3, 0, "the limit holds whatever the velocity"},
  };
  for (const Case& c : cases) {
    mover_.m_dAccelX = mover_.m_dAccelY = c.inertia;
    // Both flags start at 1 so that a step which clears them can be told from one which leaves
    // them.
    mover_.m_bDecelX = mover_.m_bDecelY = 1;
    mover_.ApplyMoveVelocity(c.velocity, c.velocity, 0, entry_, *move_, 0);
    EXPECT_DOUBLE_EQ(mover_.m_dAccelX, c.expected) << c.what;
    EXPECT_DOUBLE_EQ(mover_.m_dAccelY, c.expected) << c.what;
    EXPECT_EQ(mover_.m_bDecelX, c.decays) << c.what;
    // With acceleration on, the velocity goes into the inertia and the step's own move gets
    // nothing.
    EXPECT_EQ(mover_.m_dVX, 0) << c.what;
  }
}

// ---- "直線移動"

TEST_F(MovementCommandTest, AStraightMoveOfAWalkerNeverGoesUpOrDown) {
  move_->destMode = 1;  // to a point
  move_->pointMode = 1;  // relative
  // The point lies straight above, so a flyer spends its whole speed of 2 upward and a walker has
  // nothing left to do.
  move_->targetYDots = -64;
  for (const int32_t fly : {0, 1}) {
    mover_.SetFlyMode(fly);
    Restart();
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVY, fly != 0 ? -2 : 0) << fly;
    // The second step uses the velocity kept in the entry, so the rule has to hold there as well
    // as at the aiming.
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVY, fly != 0 ? -2 : 0) << fly;
  }
}

TEST_F(MovementCommandTest, LockedAxesStopUnlessTheProjectKeepsTheOldRule) {
  entry_.m_cDir = kDirCodeRight;
  move_->lockX = 1;
  for (const int32_t old : {0, 1}) {
    // With the switch on, the lock is ignored and the move keeps its 2 pixels a step.
    SystemData.Compat773 = old;
    Restart();
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVX, old != 0 ? 2 : 0) << old;
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVX, old != 0 ? 2 : 0) << old;
  }
}

TEST_F(MovementCommandTest, AFixedFacingMoverTurnedByACommandTurnsItsMove) {
  mover_.m_Def.facingFixed = 1;
  struct Case {
    int8_t destMode;
    int32_t old;
    bool reverses;
  };
  // A move by direction turns with the facing. A move to a point does so only with Compat783 set.
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}}) {
    SystemData.Compat783 = c.old;
    move_->destMode = c.destMode;
    move_->pointMode = 1;
    move_->targetXDots = 64;
    entry_.m_cDir = kDirCodeRight;
    mover_.m_nFacing = 1;
    Restart();
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVX, 2);
    // Changed from outside the move, as another command would do between two steps.
    mover_.m_nFacing = 0;  // "向き変更"
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVX, c.reverses ? -2 : 2) << int{c.destMode} << c.old;
    // A turn is taken up once when the facing changes. Reversing at each step with the new facing
    // would bring the velocity back to 2 here.
    Step(kCmdStraightMove);
    EXPECT_EQ(mover_.m_dVX, c.reverses ? -2 : 2) << "once per turn";
  }
  move_->followFacing = 0;
  move_->destMode = 0;
  Restart();
  Step(kCmdStraightMove);
  mover_.m_nFacing = 1;
  Step(kCmdStraightMove);
  EXPECT_EQ(mover_.m_dVX, 2) << "a move that does not follow the facing";
}

// ---- "突撃移動"

TEST_F(MovementCommandTest, AChargeTurnsByItsAngleByEitherFormula) {
  mover_.SetFlyMode(1);
  move_->angle = 30;
  move_->angleMirror = 0;
  struct Case {
    int32_t rule;
    double vx, vy;
  };
  // Toward a target 100 pixels right and 50 down at speed 2, turned by 30.
  for (const Case& c : {Case{0, 1.1183858069415005, 1.6580751451100788},
                        Case{1, -1.997259069509148, 0.10467191248588091}}) {
    SystemData.Compat728 = c.rule;
    Restart();
    Step(kCmdChargeMove);
    EXPECT_NEAR(mover_.m_dVX, c.vx, 1e-12) << c.rule;
    EXPECT_NEAR(mover_.m_dVY, c.vy, 1e-12) << c.rule;
    target_.m_Box.x1 += 300;  // later steps keep the first aim
    Step(kCmdChargeMove);
    EXPECT_NEAR(mover_.m_dVX, c.vx, 1e-12) << c.rule;
    // Puts the target back, so that the next rule aims at the same point.
    target_.m_Box.x1 -= 300;
  }
}

TEST_F(MovementCommandTest, AWalkingChargeGoesAlongXTowardTheTarget) {
  mover_.m_Def.facingFixed = 0;
  Restart();
  Step(kCmdChargeMove);
  // The full speed goes along X although the target is also 50 pixels lower; the height does not
  // shorten the step.
  EXPECT_EQ(mover_.m_dVX, 2);
  EXPECT_EQ(mover_.m_dVY, 0);
  EXPECT_EQ(mover_.m_nFacing, 1) << "turned toward the target";
  move_->lockX = 1;
  Restart();
  Step(kCmdChargeMove);
  EXPECT_EQ(mover_.m_dVX, 0);
}

TEST_F(MovementCommandTest, AChargeWithoutATargetDoesNotMoveOrWalk) {
  // The fixture fills slot 1 alone; each of these slots has to count as having no target.
  for (const int8_t slot : {int8_t{2}, int8_t{4}, int8_t{-1}}) {
    move_->targetSlot = slot;
    Restart();
    // Set after Restart, so that the 0 expected below is the command's own doing.
    entry_.m_dVelX = 5;
    Step(kCmdChargeMove);
    EXPECT_EQ(entry_.m_dVelX, 0) << int{slot};
    EXPECT_EQ(mover_.m_bMoving, 0) << int{slot};
  }
  move_->targetSlot = 1;
  // The slot still holds the target, but a defeated one counts as none.
  target_.m_bDefeated = 1;
  Restart();
  Step(kCmdChargeMove);
  EXPECT_EQ(mover_.m_bMoving, 0) << "a dying target";
}

// ---- "誘導移動"

TEST_F(MovementCommandTest, AHomingMoveWithALagReaimsEveryLagStepsAtWhereTheTargetWasThen) {
  mover_.SetFlyMode(1);
  entry_.m_nSpan = 4;
  // The share of speed 2 along X toward the first point, 100 right and 50 down: about 1.789.
  const double toFirst = 2 * 100 / std::sqrt(100.0 * 100 + 50 * 50);
  std::vector<double> vx;
  for (int32_t step = 0; step < 13; ++step) {
    // The target moves 100 pixels further right every step from step 1.
    if (step > 0) Place(target_, 1100 + 100 * step, 1050);
    Step(kCmdHomingMove);
    vx.push_back(entry_.m_dVelX);
  }
  // Step 4 does aim again, but at the point noted in step 0, so the velocity stays the same
  // through step 7.
  for (int32_t step = 0; step < 8; ++step) EXPECT_NEAR(vx[static_cast<size_t>(step)], toFirst, 1e-12) << step;
  // Step 8 aims at step 4's point, step 12 at step 8's.
  const auto toward = [](double dx) { return 2 * dx / std::sqrt(dx * dx + 50 * 50); };
  // In step 4 the target stood at 1100 + 400, which is 500 from the mover; in step 8 it stood 900
  // away.
  for (int32_t step = 8; step < 12; ++step) EXPECT_NEAR(vx[static_cast<size_t>(step)], toward(500), 1e-12) << step;
  EXPECT_NEAR(vx[12], toward(900), 1e-12);
  // Step 12 queued its own point and used up the one from step 8, so a single point waits for step
  // 16.
  EXPECT_EQ(entry_.m_AimQueue.size(), 1u);
}

TEST_F(MovementCommandTest, AHomingWalkerMovesAlongXOnlyOnItsAimingSteps) {
  entry_.m_nSpan = 2;
  std::vector<double> vx;
  for (int32_t step = 0; step < 4; ++step) {
    Step(kCmdHomingMove);
    vx.push_back(mover_.m_dVX);
    EXPECT_EQ(mover_.m_dVY, 0);
  }
  // With a span of 2 the walker gets its speed in steps 0 and 2; the steps between add nothing.
  EXPECT_EQ(vx, (std::vector<double>{2, 0, 2, 0}));
  target_.m_bDefeated = 1;
  Step(kCmdHomingMove);
  EXPECT_EQ(entry_.m_nMoveSteps, 4) << "a dying target: the step does nothing";
}

// ---- "円移動", "地上折り返し移動", "移動の無効化"

TEST_F(MovementCommandTest, ACircleOfRadiusZeroDoesNothing) {
  mover_.SetFlyMode(1);
  Step(kCmdCircleMove);
  EXPECT_EQ(mover_.m_bMoving, 0);
  // The command leaves before its setup, so the entry is still not ready.
  EXPECT_EQ(entry_.m_bMoveReady, 0);
}

TEST_F(MovementCommandTest, ACircleTurnsOneWayOrTheOtherByItsCodeAndTheFacing) {
  mover_.SetFlyMode(1);
  // The test above leaves this at 0 and gets no movement; 64 gives the circle a radius.
  entry_.m_nSpan = 64;
  // The vertical velocity of the second step, by the turning code.
  const auto secondVy = [&](int8_t code, int32_t facing) {
    mover_.m_nFacing = facing;
    entry_.m_cDir = code;
    Restart();
    // Restart keeps the angles, and without this a call would go on from where the last circle
    // stopped.
    entry_.m_dAngleX = entry_.m_dAngleY = 0;
    Step(kCmdCircleMove);
    Step(kCmdCircleMove);
    return mover_.m_dVY;
  };
  // Code 0 is clockwise and 1 anticlockwise. Code 2 goes clockwise when facing left and
  // anticlockwise when facing right, and code 3 is anticlockwise when facing left.
  const double clockwise = secondVy(0, 0);
  const double anticlockwise = secondVy(1, 0);
  EXPECT_NE(clockwise, 0);
  EXPECT_NEAR(anticlockwise, -clockwise, 1e-12);
  EXPECT_EQ(secondVy(2, 1), anticlockwise) << "左向きなら右回り、右向きなら左回り";
  EXPECT_EQ(secondVy(2, 0), clockwise);
  EXPECT_EQ(secondVy(3, 0), anticlockwise);
}

TEST_F(MovementCommandTest, AKnockedBackTurnBackMoverGoesOnAlongItsFacing) {
  mover_.m_nFacing = 0;
  // The knockback points right while the mover faces left; the walk must still go left at its own
  // speed of 2.
  mover_.m_dKnockX = 3;
  Step(kCmdTurnBackMove);
  EXPECT_EQ(mover_.m_dVX, -2);
  mover_.SetFlyMode(1);
  Step(kCmdTurnBackMove);
  EXPECT_EQ(mover_.m_dVX, 0) << "flyers do not walk";
}

TEST_F(MovementCommandTest, ATurnBackAtAWallTurnsEvenAFixedFacing) {
  mover_.m_Def.facingFixed = 1;
  mover_.m_nFacing = 1;
  // This flag is how the command learns of the wall. It turns and walks the other way within the
  // same step.
  mover_.m_bPushedAside = 1;
  Step(kCmdTurnBackMove);
  EXPECT_EQ(mover_.m_nFacing, 0);
  EXPECT_EQ(mover_.m_dVX, -2);
}

TEST_F(MovementCommandTest, DisablingMovementStopsEverythingAndSuspendsGravity) {
  mover_.m_dKnockX = mover_.m_dKnockY = 1;
  mover_.m_dAccelX = mover_.m_dAccelY = 1;
  mover_.m_dVX = mover_.m_dVY = 1;
  mover_.m_bHoldScreenX = mover_.m_bHoldScreenY = 1;
  // Executed directly and not through Step, which would clear the step's move itself and hide
  // whether the command does.
  command_.kind = kCmdDisableMove;
  mover_.ExecCommand(entry_);
  for (const double value : {mover_.m_dKnockX, mover_.m_dKnockY, mover_.m_dAccelX, mover_.m_dAccelY, mover_.m_dVX,
                             mover_.m_dVY})
    EXPECT_EQ(value, 0);
  EXPECT_EQ(mover_.m_bHoldScreenX + mover_.m_bHoldScreenY, 0);
  EXPECT_EQ(mover_.m_bGravityOff, 1);
  // With gravity suspended this call must not add to the vertical move.
  mover_.ApplyGravity();
  EXPECT_EQ(mover_.m_dVY, 0);
}

}  // namespace
