/*
 * Maps the number of a status, system value or variable to its range or its storage, and works out
 * an operand's value as seen from the running object. ReadOperand picks the source by the
 * operand's kind and, for a character's status, finds the subject first. The field pointers lead
 * straight into the save data, the play scene and the stage, so a write through one changes the
 * game at once. An empty result differs from 0: it marks a status that cannot be read.
 */
#include "flow/status_values.h"

#include <array>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_texts.h"
#include "world/chara_conditions.h"
#include "world/play_field.h"
#include "world/random.h"
#include "world/units.h"

namespace {

constexpr cValueRange kNonNegative = {0, 999999};

// Indexed by the kStat numbers, so the rows must keep that order; the .at in StatusRange throws
// for a number outside 0..14.
constexpr std::array<cValueRange, kStatCount> kStatusRanges = {{
    kValueRange,   // character variable
    kNonNegative,  // HP, kept within 0..max HP by the HP change
    kNonNegative,  // SP
    kNonNegative,  // max HP
    kNonNegative,  // max SP
    {0, 99},       // character id
    {0, 7},        // Z layer
    {0, 119},      // mark
    {0, 40},       // sight range
    kValueRange,   // body power
    {-20, 20},     // body impact
    kNonNegative,  // defence
    {0, 20},       // impact resistance
    {0, 200},      // stop tendency
    kValueRange,   // score for defeating it
}};

constexpr std::array<cValueRange, kSystemCount> kSystemRanges = {{
    {0, 999},      // time
    {-480, 480},   // horizontal scroll speed
    {-480, 480},   // vertical scroll speed
    kNonNegative,  // score
    {0, 99},       // lives
}};

// A status of `chara` read as an operand.
std::optional<int32_t> ReadStatusOperand(cGameObj& chara, int32_t status, int32_t varIndex) {
  if (!HasStatus(chara, status)) return std::nullopt;
  int32_t value = 0;
  // The lambda is generic because the field may be 8, 16 or 32 bits wide. An unknown status never
  // reaches it and reads as 0.
  WithStatusField(chara, status, varIndex, [&](auto& field) { value = field; });
  if (status == kStatStopEase) RefreshStopRate(chara);
  return value;
}

// A system value read as an operand.
int32_t ReadSystemOperand(int32_t system) {
  const int32_t* field = SystemField(system);
  if (field == nullptr) return 0;
  if (system == kSystemTime && PlayScene->m_bTimeStopped != 0) return 0;
  if (system == kSystemLives && *field == kUnlimitedLives) return 0;
  return *field;
}

}  // namespace

cValueRange StatusRange(int32_t status) { return kStatusRanges.at(static_cast<size_t>(status)); }

cValueRange SystemRange(int32_t system) { return kSystemRanges.at(static_cast<size_t>(system)); }

int32_t* VariableField(int32_t scope, int32_t index) {
  switch (scope) {
    case 0: return &SaveData.CommonVars[index];
    case 1: return &PlayScene->m_StageVars[index];
    default: return nullptr;
  }
}

int32_t* SystemField(int32_t system) {
  switch (system) {
    case kSystemTime: return &PlayScene->m_nTime;
    case kSystemScrollX: return &Stage.AutoScrollSpeedX;
    case kSystemScrollY: return &Stage.AutoScrollSpeedY;
    case kSystemScore: return &SaveData.nScore;
    case kSystemLives: return &SaveData.nLives;
    default: return nullptr;
  }
}

bool HasStatus(const cGameObj& chara, int32_t status) {
  return status != kStatSight || chara.m_nKind == kKindHero;
}

void RefreshStopRate(cGameObj& chara) { chara.m_dDecel = PercentPerStep(chara.m_Def.stopEase); }

std::optional<int32_t> ReadOperand(const cOperand& operand, cGameObj& object) {
  switch (operand.kind) {
    case kOperandConstant: return operand.constant;
    case kOperandRandom: return RandRange(operand.randomMin, operand.randomMax);
    case kOperandStatus: {
      // Handled before SubjectOf because the item then counts system values, not statuses: item 1
      // is the horizontal scroll speed here, but HP on a character.
      if (operand.subject == kSubjectSystem) return ReadSystemOperand(operand.item);
      cGameObj* subject = SubjectOf(object, operand.subject);
      if (subject == nullptr) return std::nullopt;
      return ReadStatusOperand(*subject, operand.item, operand.index);
    }
    case kOperandVariable: {
      const int32_t* variable = VariableField(operand.scope, operand.index);
      // An unknown scope reads as 0, unlike an empty target slot, which gives no value at all.
      return variable != nullptr ? *variable : 0;
    }
    default: return 0;
  }
}
