/*
 * Turns direction codes into concrete directions and angles. A code that stands for the player's
 * input becomes an input index first, read live or from the current flow run, and then a code
 * through a table; other codes are resolved against the facing alone. Angles come from a second
 * table, which expects codes already resolved.
 */
#include "world/direction.h"

#include <array>

#include "flow/key_match.h"
#include "input/input_state.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

int32_t FacedSide(int32_t facing) { return facing == 1 ? kDirCodeRight : kDirCodeLeft; }

// Replays keep the index-nine rule of the version that recorded them.
bool KeepsIndexNine(int32_t keepIndexNine) {
  // Version 0, also used without a play scene, and versions from 780 on leave the choice to the
  // caller's flag.
  const uint32_t replayVersion = PlayScene != nullptr ? PlayScene->ReplayVersion() : 0;
  if (replayVersion == 0 || replayVersion >= 780) return keepIndexNine != 0;
  return replayVersion <= 777;
}

}  // namespace

int32_t ResolveFacingDirection(int32_t code, int32_t facing) {
  const bool right = facing == 1;
  switch (code) {
    case kDirCodeFront:
      return right ? kDirCodeRight : kDirCodeLeft;
    case kDirCodeBack:
      return right ? kDirCodeLeft : kDirCodeRight;
    case kDirCodeFrontY:
      return right ? kDirCodeDown : kDirCodeUp;
    case kDirCodeBackY:
      return right ? kDirCodeUp : kDirCodeDown;
    default:
      return code;
  }
}

int32_t DirectionFromInputIndex(int32_t index, int32_t keepIndexNine, int32_t facing) {
  // Indexed by input direction: 7 gives code 10, up-right. The last entry is reached only when
  // index nine is kept.
  static constexpr std::array<int32_t, 10> kCodes = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
  if (index <= 0 || index >= static_cast<int32_t>(kCodes.size())) return FacedSide(facing);
  if (index == 9 && !KeepsIndexNine(keepIndexNine)) return FacedSide(facing);
  return kCodes[static_cast<size_t>(index)];
}

// Codes 4 and 5 hold -1 because their angle depends on the facing, and code 12 lies past the
// table. For these the result is false and degrees keeps its old value.
bool BaseAngleOf(int32_t code, int32_t& degrees) {
  static constexpr std::array<int32_t, 12> kAngles = {0, 0, 0, 180, -1, -1, 90, 270, 45, 315, 135, 225};
  if (code < 0 || code >= static_cast<int32_t>(kAngles.size()) || kAngles[static_cast<size_t>(code)] < 0)
    return false;
  degrees = kAngles[static_cast<size_t>(code)];
  return true;
}

int32_t cGameObj::ResolveDirection(int32_t code, int32_t useLiveInput, int32_t keepIndexNine, int32_t flying) const {
  if (code != kDirCodeInput) return ResolveFacingDirection(code, m_nFacing);
  // Stays 0 when no flow run is current, which then yields the side faced.
  int32_t index = 0;
  if (useLiveInput != 0)
    index = GetInputDirection(PadInput[0]);
  else if (PlayScene->m_pCurFlowRun != nullptr)
    index = PlayScene->m_pCurFlowRun->m_nInputDir;
  const int32_t direction = DirectionFromInputIndex(index, keepIndexNine, m_nFacing);
  if (flying != 0) return direction;
  // Ground movers cannot go diagonally by input.
  if (direction == kDirCodeUpLeft || direction == kDirCodeDownLeft) return kDirCodeLeft;
  // The vertical part is dropped, so up-right moves right, while plain up and down pass through
  // unchanged.
  if (direction == kDirCodeUpRight || direction == kDirCodeDownRight) return kDirCodeRight;
  return direction;
}
