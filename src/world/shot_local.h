#pragma once
// Shared by the shot files: the nearest-character indexes that the homing
// shots search while MoveShots moves them. Homing costs a search of a
// group's characters per shot and sub-step; the index of a group is taken
// once per MoveShots, on the first search of that group, and answers as the
// search of the group list would, so long as no character's screen
// rectangle changes meanwhile (a sword swing that refreshes its wielder's
// says so with Invalidate).

#include <array>
#include <cstdint>

#include "world/play_field.h"
#include "world/target_search.h"

class cHomingTargets {
 public:
  // Lends itself to the shots' searches while it lives.
  explicit cHomingTargets(const cPlayField& field);
  ~cHomingTargets();
  cHomingTargets(const cHomingTargets&) = delete;
  cHomingTargets& operator=(const cHomingTargets&) = delete;

  // The index of `group` (0 to kGroups - 1), or null when no MoveShots runs.
  static const cNearestCharaIndex* Of(int32_t group);
  // A character's screen rectangle changed: every index is taken again when
  // next asked for.
  static void Invalidate();

 private:
  const cPlayField& field_;
  std::array<cNearestCharaIndex, kGroups> indexes_;
  std::array<bool, kGroups> built_{};
  cHomingTargets* outer_;
};
