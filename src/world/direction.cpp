#include "world/direction.h"

#include <array>

#include "data/data_file.h"
#include "world/play_field.h"

namespace {

bool ReplayKeepsIndexNine(int32_t keepIndexNine) {
  if (PlayScene == nullptr || !PlayScene->PlaysReplay()) return keepIndexNine != 0;
  if (FileDataVersion <= 777) return true;
  if (FileDataVersion <= 779) return false;
  return keepIndexNine != 0;
}

int32_t FacedSide(int32_t facing) { return facing == 1 ? kDirRight : kDirLeft; }

}  // namespace

int32_t DirectionFromInputIndex(int32_t index, int32_t keepIndexNine, int32_t facing) {
  static constexpr std::array<int32_t, 10> kCodes = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
  if (index == 0 || (index == 9 && !ReplayKeepsIndexNine(keepIndexNine))) return FacedSide(facing);
  if (index < 0 || index >= static_cast<int32_t>(kCodes.size())) return 0;
  return kCodes[static_cast<size_t>(index)];
}

int32_t ResolveDirection(int32_t code, int32_t facing, int32_t inputIndex, int32_t keepIndexNine, int32_t flying) {
  const bool right = facing == 1;
  switch (code) {
    case kDirFront: return right ? kDirRight : kDirLeft;
    case kDirBack: return right ? kDirLeft : kDirRight;
    case kDirFrontY: return right ? kDirDown : kDirUp;
    case kDirBackY: return right ? kDirUp : kDirDown;
    case kDirInput: {
      const int32_t resolved = DirectionFromInputIndex(inputIndex, keepIndexNine, facing);
      if (flying != 0) return resolved;
      if (resolved == kDirUpLeft || resolved == kDirDownLeft) return kDirLeft;
      if (resolved == kDirUpRight || resolved == kDirDownRight) return kDirRight;
      return resolved;
    }
    default: return code;
  }
}

bool BaseAngleOf(int32_t code, int32_t& degrees) {
  static constexpr std::array<int32_t, 12> kAngles = {0, 0, 0, 180, -1, -1, 90, 270, 45, 315, 135, 225};
  if (code < 0 || code >= static_cast<int32_t>(kAngles.size()) || kAngles[static_cast<size_t>(code)] < 0)
    return false;
  degrees = kAngles[static_cast<size_t>(code)];
  return true;
}
