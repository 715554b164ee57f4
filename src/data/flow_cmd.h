#pragma once
// A flow command: one step of a flow, such as "直線移動", "ショット" or
// "メッセージ". Its kind byte indexes the kind table of its set (command_kinds.h);
// the integer parameters mean what that kind makes of them. Movement, shot
// and condition-list parameters are optional sub-records; nested flows are
// the flows that the item command "フローの変更" hands to a character.
//
// Commands are values: a copy gets its own sub-records and nested flows,
// deep-copied; no two commands ever share a part. Include "data/flow.h",
// which completes the nested flows' type, to use a command.
//
// Stored form: set, kind, duration, durationPerClone, zeroTime, sound,
// onScreenOnly, anime (12 bytes) and the text; then the optional movement,
// shot and (from version 764) condition-list records, the nested flows and
// the parameters. A list of commands is read with ReadRecordList.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/condition.h"
#include "data/move_params.h"
#include "data/record.h"
#include "data/shot_params.h"

class cFlow;

class cFlowCmd : public cRecord {
 public:
  int8_t set = 0;   // 0 character commands, anything else item commands
  int8_t kind = 0;  // index into the set's kind table
  int16_t duration = 0;  // tenths of a second; a sword's is the sum of its frame times
  int16_t durationPerClone = 0;
  int8_t zeroTime = 0;  // 1: the flow goes on to the next command in the same frame
  int16_t sound = 0;    // Sound database entry played when the command acts; 0 none
  int8_t onScreenOnly = 1;
  int16_t anime = 0;  // Anime database entry played when the command starts; 0 none
  RecordText text;   // the message of "メッセージ", the code of "コードの実行"
  std::shared_ptr<cEdMove> move;
  std::shared_ptr<cEdShot> shot;
  std::shared_ptr<cCondList> conditions;
  std::vector<cFlow> flows;
  std::vector<int32_t> parameters;  // after validation exactly the kind's count

  cFlowCmd();
  cFlowCmd(const cFlowCmd& source);
  cFlowCmd(cFlowCmd&& source) noexcept;
  cFlowCmd& operator=(const cFlowCmd& source);
  cFlowCmd& operator=(cFlowCmd&& source) noexcept;
  ~cFlowCmd() override;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the command, upgrades it from the file's version, drops nested
  // test-play-only flows unless they are kept, and validates it.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the flags of the
  // optional move, shot (and from 764 conditions) records and the counts
  // of the flows and parameters.
  static size_t MinAppendedBytes(uint32_t version) { return version >= 764 ? 20 : 16; }
  // Validates, then writes the current form.
  void Save(DataWriter& out) override;

  // Fits the command to the loaded databases: database indices out of range
  // are reset, the parameter list gets exactly the kind's count, a sword
  // takes its duration from its sword type; nested flows too. A kind outside
  // its table becomes kind 0 with no parameters (reported).
  void Validate();
  // Resets references to palette definitions that do not exist; nested
  // flows too.
  void ValidateRefs();

 private:
  void Upgrade(uint32_t version);
  void ValidateSword();
};
