#pragma once
// Conditions: the tests a flow, a definition or a command makes before it
// starts or acts. A condition compares a variable, a status or a distance;
// conditions stand in lists, and a flow command may carry a condition list
// record (`cCondList`) with its own on switch and all/any mode.
//
// A list of conditions is stored as an int32 count and the conditions; read
// it with ReadRecordList (every element starts as a condition of all zeros).

#include <cstdint>
#include <vector>

#include "data/record.h"

// Condition kinds.
enum : int8_t {
  kCondCommonVar = 1,  // "コモン変数条件"
  kCondStageVar = 2,   // "ステージ変数条件"
  kCondCharaVar = 3,   // "キャラ変数条件"
  kCondStatus = 4,     // "ステータス条件"
  kCondStatus2 = 5,    // "ステータス条件2"
  kCondStatus3 = 6,    // "ステータス条件3"
  kCondDistance = 7,   // "距離条件"
};

// The distance condition's shapes up to 5 are an axis (0 x, 1 y: shape / 3)
// and a side (shape % 3); shape 6 is the circle.
inline constexpr int8_t kShapeCircle = 6;

class cCond : public cRecord {
 public:
  int8_t kind = 0;
  int8_t leftKind = 0;   // status: 0 a status, 1 a variable; distance: range guide 0 none, 1 shown, 2 editor only
  int8_t leftScope = 0;  // 0 common variable, 1 stage variable
  int8_t subject = 0;    // status: 0 self, 1-4 targets 1-4, 5 the system; distance: 0 hero, 1-4 targets
  int8_t item = 0;       // the status, switch or system value tested; distance: guide colour 0-7
  int16_t index = 0;     // variable index; kind 5: the value compared with
  int8_t rightKind = 0;  // status: 0 value, 1 random, 2 a status, 3 a variable; distance: guide while absent
  int32_t value = 0;     // the constant compared with; distance: half-blocks
  int32_t randomMin = 0;
  int32_t randomMax = 0;
  int8_t rightSubject = 0;  // coded as subject; distance: guide while transparent
  int8_t rightItem = 0;     // coded as item
  int8_t rightScope = 0;    // 0 common variable, 1 stage variable
  int16_t rightIndex = 0;   // right-hand variable index; distance: pixels added
  int8_t op = 0;            // comparison (CompareValues); kind 6: 1 inverts; distance: 0 within, 1 outside
  int8_t clampRight = 0;    // 1: the right-hand value is clamped to the tested value's range first
  int8_t shape = 0;         // distance: 0 横, 1 前, 2 後, 3 縦, 4 前Y, 5 後Y, 6 円

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;

 private:
  void Upgrade(uint32_t version);
};

// The condition list record of a flow command.
class cCondList : public cRecord {
 public:
  int8_t on = 0;    // 1: the command acts only while the list holds
  int8_t mode = 0;  // 0: every condition holds; 1: one or more hold
  std::vector<cCond> conditions;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  void Save(DataWriter& out) override;
};

// The comparison `op` of a tested value with a reference: 0 =, 1 !=, 2 >=,
// 3 <=, 4 >, 5 <, 6 |value| is a multiple of reference (true for 0),
// 7 |value| is not a multiple of reference (false for 0). Any other op
// never holds.
bool CompareValues(int32_t value, int32_t reference, int8_t op);

// Whether `conditions` hold in `mode`, each tested by `holds` in list order:
// mode 0 stops at the first that fails, mode 1 at the first that holds; any
// other mode never holds. An empty list holds in mode 0 only; the owners of
// flow and definition lists treat an empty list as holding in any mode.
template <typename Holds>
bool CondListHolds(const std::vector<cCond>& conditions, int8_t mode, Holds holds) {
  switch (mode) {
    case 0:
      for (const cCond& condition : conditions)
        if (!holds(condition)) return false;
      return true;
    case 1:
      for (const cCond& condition : conditions)
        if (holds(condition)) return true;
      return false;
    default:
      return false;
  }
}
