/*
 * Maps the movement parameters to their stored order, where fields added by later versions sit
 * between older ones, and gives switches missing from older files their off value.
 */
#include "data/move_params.h"

void cEdMove::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(destMode);
  r.Field(direction);
  r.Field(angle);
  r.Field(anglePerClone);
  if (version >= 158) r.Field(angleMirror);
  r.Field(useX);
  r.Field(useY);
  r.Field(targetXBlocks);
  r.Field(targetYBlocks);
  r.Field(targetXDots);
  r.Field(targetYDots);
  r.Field(pointMode);
  r.Field(stopAtTarget);
  r.Field(lockX);
  r.Field(lockY);
  r.Field(mirrorX);
  r.Field(mirrorY);
  r.Field(followFacing);
  r.Field(stopWhenReached);
  if (version >= 162) r.Field(keepFacing);
  r.Field(timingMode);
  r.Field(speed);
  r.Field(speedPerClone);
  r.Field(distance);
  r.Field(distancePerClone);
  if (version >= 159) r.Field(distanceUnit);
  r.Field(homingLag);
  r.Field(homingLagPerClone);
  r.Field(accelOn);
  r.Field(accel);
  r.Field(brakeFactor);
  if (version >= 162) r.Field(ownAnime);
  if (version >= 767) r.Field(targetSlot);
}

// Switches older files lack start off, whatever the record held.
void cEdMove::Load(DataReader& in) {
  cRecord::Load(in);
  const uint32_t version = in.version();
  // The member default is 1, so without this a fresh record read from version 157 would mirror its
  // angle.
  if (version < 158) angleMirror = 0;
  if (version < 159) distanceUnit = 0;
  // Version 160 stores angleMirror and distanceUnit but neither of these two.
  if (version < 162) {
    keepFacing = 0;
    ownAnime = 0;
  }
}
