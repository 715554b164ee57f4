#pragma once
// The values that status conditions compare and status operations change:
// the statuses of a character (each stored in its own width, 8, 16 or 32
// bits, with the range an operation keeps it in), the system values (time,
// scroll speeds, score, lives) and the common and stage variables; and the
// operand, or reference, they are compared with or changed by.
//
// Reading rules shared by conditions and operations: a subject's empty
// target slot, and the sight range of a character that is not the hero,
// make a condition false and an operation do nothing; read as an operand,
// the time is 0 while the time limit stands still and unlimited lives
// (999999) are 0, and the stop tendency also refreshes the subject's
// per-step deceleration.

#include <cstdint>
#include <optional>

#include "world/game_obj.h"

// Statuses of a character.
enum : int32_t {
  kStatVar = 0,  // "キャラ変数", with a variable index
  kStatHP = 1,
  kStatSP = 2,
  kStatMaxHP = 3,
  kStatMaxSP = 4,
  kStatCharaId = 5,
  kStatZ = 6,
  kStatMark = 7,
  kStatSight = 8,  // "視界範囲(hbl)", the hero only
  kStatBodyPower = 9,
  kStatBodyImpact = 10,
  kStatDefense = 11,
  kStatImpactResist = 12,
  kStatStopEase = 13,  // "止まりやすさ"
  kStatScore = 14,
  kStatCount = 15,
};

// System values, the statuses of the system subject.
enum : int32_t {
  kSystemTime = 0,
  kSystemScrollX = 1,
  kSystemScrollY = 2,
  kSystemScore = 3,
  kSystemLives = 4,
  kSystemCount = 5,
};

// Kinds of an operand.
enum : int32_t {
  kOperandConstant = 0,
  kOperandRandom = 1,
  kOperandStatus = 2,
  kOperandVariable = 3,
};

// The range an operation keeps a value in, both ends included.
struct cValueRange {
  int32_t lo;
  int32_t hi;
};

// Game values and variables.
constexpr cValueRange kValueRange = {-999999, 999999};

cValueRange StatusRange(int32_t status);
cValueRange SystemRange(int32_t system);

// A common (scope 0) or stage (scope 1) variable; null for other scopes.
int32_t* VariableField(int32_t scope, int32_t index);
// A system value as stored; null for an unknown one.
int32_t* SystemField(int32_t system);

// `value` wrapped to the width of T, as storing it in a T field would.
template <typename T>
int32_t NarrowTo(int64_t value) {
  return static_cast<T>(value);
}

// Calls fn(field) with status `status` of `chara` in its stored width
// (int8_t&, int16_t& or int32_t&); `varIndex` picks the character variable.
// False, without calling, for an unknown status.
template <typename Fn>
bool WithStatusField(cGameObj& chara, int32_t status, int32_t varIndex, Fn&& fn) {
  cCharaDef& def = chara.m_Def;
  switch (status) {
    case kStatVar: fn(chara.m_Vars[varIndex]); return true;
    case kStatHP: fn(chara.m_nHP); return true;
    case kStatSP: fn(chara.m_nSP); return true;
    case kStatMaxHP: fn(def.maxHP); return true;
    case kStatMaxSP: fn(def.maxSP); return true;
    case kStatCharaId: fn(def.charaId); return true;
    case kStatZ: fn(def.zOrder); return true;
    case kStatMark: fn(def.mark); return true;
    case kStatSight: fn(def.sightRange); return true;
    case kStatBodyPower: fn(def.bodyPower); return true;
    case kStatBodyImpact: fn(def.bodyImpact); return true;
    case kStatDefense: fn(def.defense); return true;
    case kStatImpactResist: fn(def.impactResist); return true;
    case kStatStopEase: fn(def.stopEase); return true;
    case kStatScore: fn(def.score); return true;
    default: return false;
  }
}

// Whether `status` can be read or changed on `chara`: the sight range
// belongs to the hero alone.
bool HasStatus(const cGameObj& chara, int32_t status);
// The per-step deceleration follows the stop tendency.
void RefreshStopRate(cGameObj& chara);

// Where an operand comes from.
struct cOperand {
  int32_t kind = kOperandConstant;
  int32_t constant = 0;
  int32_t randomMin = 0;  // the bounds of a random operand, in either order
  int32_t randomMax = 0;
  int32_t subject = 0;  // a status operand: kSubjectSelf, a target slot 1..4 or kSubjectSystem
  int32_t item = 0;     // its status or system value
  int32_t scope = 0;    // a variable operand: 0 common, 1 stage
  int32_t index = 0;    // the variable's index; also the character variable of a status operand
};

// The operand's value, seen from `object`; none when it names a status that
// cannot be read (an empty target slot, the sight of a non-hero).
std::optional<int32_t> ReadOperand(const cOperand& operand, cGameObj& object);
