// The hero's jump command: it rises while the jump key is held, up to the
// command's duration in sub-steps; releasing the key early cuts the rise.
// Each sub-step the command runs it passes from ready through holding to
// locked (full height, or released), and back to ready on landing.
#include <cmath>

#include "data/stage.h"
#include "flow/command_table.h"
#include "flow/key_match.h"
#include "input/input_state.h"
#include "sound/sound_requests.h"
#include "support/double_to_int.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

// A jump from a moving platform is this much stronger; the factor is a
// single-precision constant.
constexpr float kPlatformJumpFactor = 1.02f;
// Releasing the key early keeps this much of the rising speed.
constexpr double kReleasedRise = 0.3;

// The running flow's last key condition holds for the hero's input; a
// flow without key conditions, or a hero without input, never counts as
// held.
bool KeyHeld(const cFlowRun* run, const cInputState* input) {
  if (run == nullptr || run->m_KeyConds.empty() || input == nullptr) return false;
  return CheckKeyCond(*input, *run->m_KeyConds.back()) != 0;
}

// The height in half blocks of a jump by sliding speed: parameter 2 from
// the speed of parameter 1 up, parameter 4 up to the speed of parameter 3,
// and between them by the share of the upper speed (speeds in tenths of a
// pixel per frame).
int32_t HeightBySpeed(const cFlowCmd& command, double speed) {
  const double subSteps = Stage.SubStepsPerFrameF * 10;
  const double high = CmdParam(command, 1) / subSteps;
  const double low = CmdParam(command, 3) / subSteps;
  const int32_t highHeight = CmdParam(command, 2);
  const int32_t lowHeight = CmdParam(command, 4);
  if (speed >= high) return highHeight;
  if (speed <= low) return lowHeight;
  return DoubleToInt(lowHeight + static_cast<double>(int64_t{highHeight} - lowHeight) * speed / high);
}

}  // namespace

void cHero::Jump(cFlowCmdRun& entry) {
  if (m_bFlying != 0 || m_bJumpHandled != 0) return;
  const cFlowCmd& command = *entry.m_pCmd;
  const int32_t mode = CmdParam(command, 0);
  const cFlowRun* run = PlayScene->m_pCurFlowRun;
  const bool hasKeys = run != nullptr && !run->m_KeyConds.empty();
  const bool held = mode == kJumpFixed || KeyHeld(run, m_pInput);
  if (mode == kJumpBySpeed) entry.m_dSpeed = JumpSpeed(HeightBySpeed(command, std::fabs(m_dAccelX)) * 16.0);

  const bool mayRise = (m_bJumpLocked == 0 || m_bRiding != 0) && m_bJumpReady != 0 && m_bCeilingBumped == 0;
  if (held && m_bNoJump == 0) {
    ++m_nJumpHold;
    if (m_nJumpHold >= entry.m_nDuration) {
      // Full height: the jump rises no further.
      if (mayRise && (m_dVY < 0 || m_bRiding != 0)) {
        m_bJumpLocked = 1;
        m_bJumpReady = 0;
      }
    } else if (m_bAirborne == 0 && m_nJumpHold <= Stage.SubStepsPerFrame && mayRise && m_bKnockedBack == 0 &&
               entry.m_bStarted == 0) {
      // The key went down within this frame.
      m_bJumping = 1;
      if (m_bRiding == 0) {
        m_dVY = entry.m_dSpeed;
        entry.m_bStarted = 1;
        PlaySoundEffect(command.sound);
      } else if (PlayScene->m_nSubStep == Stage.SubStepsPerFrame) {
        // A platform carries the hero until the last sub-step of the frame.
        m_dVY = entry.m_dSpeed * static_cast<double>(kPlatformJumpFactor);
        m_bRiding = 0;
        entry.m_bStarted = 1;
        PlaySoundEffect(command.sound);
      }
    }
  } else {
    if (m_nJumpHold > 0 && m_nJumpHold < entry.m_nDuration && m_bJumpLocked == 0 && m_bCeilingBumped == 0 &&
        m_bNoJump == 0 && m_bKnockedBack == 0) {
      m_bRiding = 0;
      if (m_dVY < 0) m_dVY *= kReleasedRise;
      m_bJumpLocked = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bCeilingBumped = 0;
  }

  if (IsOnGround() && m_dVY >= 0) {
    if (!hasKeys) {
      // Without a key the command may jump again while it lasts.
      ResetJump();
      entry.m_bStarted = 0;
      return;
    }
    if (!held) {
      ResetJump();
      entry.m_nRemain = 0;
    }
  }
  m_bJumpHandled = 1;
}

void cHero::ResetJump() {
  m_nJumpHold = 0;
  m_bJumpReady = 1;
  m_bCeilingBumped = 0;
  m_bKnockedBack = 0;
}
