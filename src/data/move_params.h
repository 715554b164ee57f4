#pragma once
// Movement parameters of a flow command: the settings of the movement
// commands ("直線移動", "地上折り返し移動", "円移動", "突撃移動", "誘導移動",
// "画面外回避移動") and of "ワープ". The same field can serve different
// commands differently; the comments name the main use.

#include <cstdint>

#include "data/record.h"

class cEdMove : public cRecord {
 public:
  int8_t destMode = 0;    // "直線移動": 0 by direction, 1 to a point; "ワープ": 0 direction, 1-4 from target 1-4, 5 point
  int8_t direction = 0;   // direction code 0 to 12
  int16_t angle = 0;      // degrees
  int16_t anglePerClone = 0;
  int8_t angleMirror = 1;  // 1: the angle becomes 360 - angle when first facing right
  int8_t useX = 1;         // a point move uses the X axis
  int8_t useY = 1;
  int16_t targetXBlocks = 0;  // blocks of 32 pixels
  int16_t targetYBlocks = 0;
  int16_t targetXDots = 0;  // pixels added to the block position
  int16_t targetYDots = 0;
  int8_t pointMode = 0;     // 0 from the placed position, 1 relative, 2 absolute, 3 screen
  int8_t stopAtTarget = 1;  // a point move computes its frames from the distance
  int8_t lockX = 0;
  int8_t lockY = 0;
  int8_t mirrorX = 1;  // the X offset is negated when first facing right
  int8_t mirrorY = 0;
  int8_t followFacing = 1;  // the velocity turns with a fixed-facing character
  int8_t stopWhenReached = 0;
  int8_t keepFacing = 0;  // the movement does not turn the character
  int8_t timingMode = 0;
  int16_t speed = 10;  // tenths of a pixel per frame
  int16_t speedPerClone = 0;
  int16_t distance = 0;
  int16_t distancePerClone = 0;
  int8_t distanceUnit = 0;  // 0 half-blocks, 1 pixels
  int16_t homingLag = 0;    // homing lag; "円移動": radius in half-blocks
  int16_t homingLagPerClone = 0;
  int8_t accelOn = 0;
  int16_t accel = 0;
  double brakeFactor = 1.0;  // applied to the acceleration against the current velocity
  int8_t ownAnime = 0;       // the command's own animation replaces the walking animation
  int8_t targetSlot = 0;     // target slot 0 to 3 of "突撃移動" and "誘導移動"

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
};
