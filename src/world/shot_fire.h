#pragma once
// Firing: the shot command fires volleys, each laid out by one of six
// formations that place the objects of the volley around the firer (or a
// reference object) and give them their launch velocity. The summon
// commands use the same formations and hand each position to the play
// field's summon services instead of creating a shot; the sword command
// starts a swing.
//
// Positions are stage pixels; launch speeds and velocities are pixels per
// frame (a shot divides them by the sub-steps per frame); angles are
// degrees, 0 left, 90 up, 180 right, 270 down, and a speed s at angle a is
// the velocity (-s cos a, -s sin a).

#include <cstdint>

#include "data/shot_params.h"
#include "flow/command_table.h"

class cGameObj;
class cPlayField;
class cShot;
struct cFlowCmdRun;

// Formations (cEdShot::formation).
enum ShotFormation : int8_t {
  kFormStraightA = 0,  // a line across the direction of travel
  kFormStraightB = 1,  // a column standing beside the firer
  kFormSpread = 2,     // a fan from one point
  kFormThunder = 3,    // bolts entering from the screen's edge
  kFormBurst = 4,      // a ring flying outward from the firer's centre
  kFormSurround = 5,   // a ring around a reference converging on it
};

// One volley of a command, filled by the firing command and completed by
// its formation.
struct ShotLaunch {
  int16_t volley = 0;   // becomes the clone number of every object of the volley
  double speed = 0;     // pixels per frame
  int32_t angle = 0;    // degrees, added to the formation's base angle
  int32_t range = 0;    // half-blocks
  int32_t lifetime = 0;  // tenths of a second
  double vx = 0;        // launch velocity, pixels per frame
  double vy = 0;
  int32_t x = 0;  // position of the next object
  int32_t y = 0;
  int32_t startX = 0;  // position of the first object
  int32_t startY = 0;
  int32_t stepX = 0;  // from one object to the next
  int32_t stepY = 0;
  int32_t columnStepX = 0;  // from one column to the next
  int32_t columnStepY = 0;
  int32_t width = 0;  // size of one object
  int32_t height = 0;
  int32_t offsetX = 0;  // the command's position offset for this volley
  int32_t offsetY = 0;
  int32_t direction = 0;  // resolved direction code
};

// What one firing works with.
struct ShotFiring {
  cPlayField& field;
  cGameObj& firer;
  cFlowCmdRun& entry;  // its command's kind says what is created
  cEdShot& params;
  ShotLaunch& launch;
};

// Fires every volley of a shot command: the angle mirrored for a firer
// facing right and spread at random, speed, angle, range and lifetime
// growing from volley to volley. Every volley, and once more after the last
// one, draws a random number when the command spreads. A target slot
// outside the four slots fires nothing (reported).
void ExecShot(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params);
// The summon commands: one formation of characters, items or blocks of the
// definition the command names. A definition that does not exist, a
// character definition of a hero or a target slot outside the four slots
// summons nothing.
void ExecSummonChara(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params);
void ExecSummonItem(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params);
void ExecSummonBlock(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params);
// Starts the swing of the sword command: a swing of the sword type the
// command names, linked to its wielder. A sword type without frames or
// outside the database, or a link slot outside the four slots, starts
// nothing (reported): null.
cShot* StartSwordSwing(cPlayField& field, cGameObj& firer, cEdShot& params);

// Creates one object of a formation at the launch position: a shot, or a
// summon, by the kind of the entry's command.
void SpawnShotObject(const ShotFiring& firing);

// The formations: lay out one volley and spawn each of its objects. A
// direction code or reference they have no layout for spawns nothing.
void ShotFormStraightA(const ShotFiring& firing);
void ShotFormStraightB(const ShotFiring& firing);
void ShotFormSpread(const ShotFiring& firing);
void ShotFormThunder(const ShotFiring& firing);
void ShotFormBurst(const ShotFiring& firing);
void ShotFormSurround(const ShotFiring& firing);

// The angle from the point (x, y) to the target in the firer's aim slot,
// before truncation: 180 for a firer facing right without a target, else 0.
// When the target rides an auto-scrolling screen and the shot does not,
// the aim meets the target on its way, and the launch speed becomes the
// speed of that aim.
double ShotAimAngle(double x, double y, const ShotFiring& firing);
// Places the first object beside the firer on the side `angle` points to.
void RotateStartPos(const ShotFiring& firing, int32_t angle);
