#pragma once
// Flows: a character's event scripts. A flow starts on its trigger when its
// conditions and its key-input sequence hold, and then runs its commands in
// order. Lists of flows and of key conditions are stored as an int32 count
// and the records; read them with ReadRecordList.
//
// Stored form of a flow: flowId, group, testPlayOnly, condMode, condOnce,
// trigger, hitTarget (from 762), hitTargetSlot (from 767), keyGap,
// keyRepeat; the name (from 676); then the conditions, the key conditions
// and the commands.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/condition.h"
#include "data/flow_cmd.h"
#include "data/record.h"

// Trigger kinds of a flow (cFlow::trigger): the event on which it may start.
enum FlowTrigger : int8_t {
  kTriggerAlways = 0,          // "常時": every sub-step
  kTriggerDamaged = 1,         // "ダメージを受けた時"
  kTriggerImpacted = 2,        // "衝撃を受けた時"
  kTriggerDeath = 3,           // "死亡した時"
  kTriggerHitChara = 4,        // "キャラに当たった時"
  kTriggerHitBlockChara = 5,   // "ブロックキャラに当たった時"
  kTriggerOnBlockChara = 6,    // "ブロックキャラに乗っている時"
  kTriggerHitShot = 7,         // "ショットに当たった時"
  kTriggerHitItem = 8,         // "アイテムに当たった時"
  kTriggerHitBlock = 9,        // "ブロックに当たった時"
  kTriggerBlockSide = 10,      // "自分の左右にブロックが当たった時"
  kTriggerBlockLeft = 11,      // "自分の左にブロックが当たった時"
  kTriggerBlockRight = 12,     // "自分の右にブロックが当たった時"
  kTriggerBlockVertical = 13,  // "自分の上下にブロックが当たった時"
  kTriggerBlockAbove = 14,     // "自分の上にブロックが当たった時"
  kTriggerBlockBelow = 15,     // "自分の下にブロックが当たった時"
  kTriggerRiddenByHero = 16,   // "主人公に乗られている時"
  kTriggerRiddenByChara = 17,  // "キャラに乗られている時"
  kTriggerDamageDealt = 18,    // "アタックでダメージを与えた時"
  kTriggerImpactDealt = 19,    // "アタックで衝撃を与えた時"
  kTriggerAttackHit = 20,      // "アタックを当てた時"
  kTriggerStageStart = 21,     // "ステージ開始前"
  kTriggerNone = 22,           // "なし（フローの操作コマンドで実行）": only a command starts it
};

// The bit of trigger kind `kind` in a set of kinds held in 32 bits; none for
// a kind outside 0..31, which such a set cannot hold.
constexpr uint32_t TriggerBit(int32_t kind) { return kind >= 0 && kind < 32 ? uint32_t{1} << kind : 0; }

// The highest exclusive id of "常時" flows (cFlow::group); 0 is none.
constexpr int32_t kMaxFlowGroup = 26;

// The keys a key condition tests, by index: 0 no direction, 1 left, 2 right,
// 3 up, 4 down, 5 up-left, 6 down-left, 7 up-right, 8 down-right, 9 any
// direction, 10 no button, 11 to 18 buttons 1 to 8.
constexpr size_t kKeyCondKeys = 19;

// One step of a flow's key-input sequence.
class cKeyCond : public cRecord {
 public:
  // Per key: 0 not tested, 1 must be pressed, 2 must be up. Always all 19:
  // a stored list that is shorter reads its missing keys as 0, one that is
  // longer loses its surplus entries.
  std::array<int8_t, kKeyCondKeys> keys = {};
  int8_t facingRelative = 0;  // left and right mirror while the character faces left
  int16_t holdMin = 0;        // frames a pressed key must have been held, at least
  int16_t holdMax = 0;        // and at most
  int8_t anyHold = 0;         // 1: a pressed key counts whatever its hold time
  int8_t keyMode = 0;         // 0 every tested key, 1 one or more, 2 exactly one

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the keys' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};

class cFlow : public cRecord {
 public:
  RecordText name;  // empty after every load: the runtime keeps no name
  int8_t flowId = 0;
  int8_t group = 0;  // exclusive id of "常時" flows, 1 to kMaxFlowGroup; 0 none
  int8_t testPlayOnly = 0;
  std::vector<cCond> conditions;
  int8_t condMode = 0;  // 0 every condition, 1 one or more
  int8_t condOnce = 0;  // 1: once the conditions held, they are not tested again
  int8_t trigger = 0;   // 0 to 22; any other value is never raised
  int8_t hitTarget = 0;      // 1: the partner of the trigger goes into hitTargetSlot
  int8_t hitTargetSlot = 0;  // target slot 0 to 3
  int8_t keyGap = 3;         // frames allowed between two key conditions
  int8_t keyRepeat = 0;      // 1: the sequence starts the flow in every frame it holds
  std::vector<cKeyCond> keyConditions;
  std::vector<cFlowCmd> commands;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the flow, upgrades its trigger, empties its name and validates.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: three list counts.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 12; }
  // Validates, then writes the current form.
  void Save(DataWriter& out) override;

  // Validates every command (cFlowCmd::Validate). An exclusive id beyond
  // kMaxFlowGroup becomes none (reported).
  void Validate();
  // Checks every command's palette references (cFlowCmd::ValidateRefs).
  void ValidateRefs();

 private:
  void UpgradeTrigger(uint32_t version);
};

// Removes every flow marked test-play-only; the others keep their order.
// Loaders call it unless LoadContext.KeepsTestPlayFlows().
void DropTestPlayFlows(std::vector<cFlow>& flows);
