#pragma once
// A shot fired by the command "ショット", or a sword swing of "ソード" that
// sticks to its wielder. The summon commands share its parameters.

#include <cstdint>

#include "data/shot_params.h"
#include "support/checked_vector.h"
#include "world/object.h"

class cGameObj;

class cShot : public cObject {
 public:
  int32_t m_nOwnerId = 0;     // the firer; a swing looks its wielder up by it
  int32_t m_bProjectile = 0;  // 1 a shot, 0 a sword swing
  int32_t m_nRangeLeft = 0;   // sub-steps until the range ends
  int32_t m_nLifeLeft = 0;    // sub-steps until the shot expires
  int32_t m_nStepCount = 0;   // shots: sub-steps since launch; swings: on the sword frame
  int32_t m_nSwordFrame = 0;
  double m_dAccel = 0;      // acceleration magnitude, per sub-step
  double m_dMoveSpeed = 0;  // speed of the movement routines, pixels per sub-step
  double m_dOwnVX = 0;      // the shot's own velocity, pixels per sub-step
  double m_dOwnVY = 0;
  int32_t m_bAccelerating = 0;
  int32_t m_nMoveStart = 0;  // sub-step count at which the movement kind acts
  int32_t m_nMoveEnd = 0;    // sub-step count at which homing stops
  int32_t m_bMoveDone = 0;
  double m_dWavePhase = 0;  // sub-steps
  double m_dWaveSin = 0;    // across the launch velocity
  double m_dWaveCos = 0;
  cHitBox m_Hit;                      // the shot's hit box
  cCheckedList<cGameObj*> m_HitList;  // characters already hit
  cEdShot m_Params;                   // the command's parameters at launch
  cGameObj* m_pTarget = nullptr;      // target link of the homing movements
  cGameObj* m_pOwner = nullptr;       // the firer, null once it went
  int32_t m_bFinished = 0;            // removed while the collision pass ran
  int32_t m_bAttackTriggers = 0;      // hits raise the owner's attack triggers
  int8_t m_cAttackFlow = 0;           // flow number of those triggers
};
