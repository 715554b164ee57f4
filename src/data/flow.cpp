/*
 * Reads, upgrades, checks and writes flows and their key conditions. A flow's fields come first,
 * then its conditions, key conditions and commands, and saving keeps that order. Loading upgrades
 * the trigger before it validates, while saving validates before it writes. Validation passes down
 * to the commands, which pass it on to the flows nested in them.
 */
#include "data/flow.h"

#include <algorithm>

#include "data/field_math.h"
#include "support/report_log.h"

void cKeyCond::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(facingRelative);
  r.Field(holdMin);
  r.Field(holdMax);
  r.Field(anyHold);
  r.Field(keyMode);
}

void cKeyCond::Load(DataReader& in) {
  cRecord::Load(in);
  const size_t stored = in.ReadCount(1);
  const size_t kept = std::min(stored, keys.size());
  keys.fill(0);
  in.ReadBytes(keys.data(), kept);
  // Skipping the surplus leaves the reader at the next record: of 25 stored keys, 19 are kept and
  // 6 skipped.
  in.Skip(stored - kept);
}

void cKeyCond::Save(DataWriter& out) {
  cRecord::Save(out);
  out.WriteCount(keys.size());
  out.WriteBytes(keys.data(), keys.size());
}

void cFlow::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(flowId);
  r.Field(group);
  r.Field(testPlayOnly);
  r.Field(condMode);
  r.Field(condOnce);
  r.Field(trigger);
  if (version >= 762) r.Field(hitTarget);
  if (version >= 767) r.Field(hitTargetSlot);
  r.Field(keyGap);
  r.Field(keyRepeat);
  if (version >= 676) r.String(name);
}

void cFlow::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, conditions);
  ReadRecordList(in, keyConditions);
  ReadRecordList(in, commands);
  if (in.version() < CurDataVersion) UpgradeTrigger(in.version());
  name.clear();
  Validate();
}

void cFlow::Save(DataWriter& out) {
  Validate();
  cRecord::Save(out);
  WriteRecordList(out, conditions);
  WriteRecordList(out, keyConditions);
  WriteRecordList(out, commands);
}

// New triggers were inserted among the old ones; each step works on the
// value the steps before it left.
void cFlow::UpgradeTrigger(uint32_t version) {
  // In a version 131 file trigger 16 becomes 17 here, then 19, then 22; another order of steps
  // would end elsewhere.
  if (version <= 131 && trigger >= 11) AddInWidth(trigger, 1);
  // Groups only ever applied to "常時" flows.
  if (version < 163 && trigger != 0) group = 0;
  if (version < 164 && trigger >= 5) AddInWidth(trigger, 2);
  if (version < 762 && trigger >= 18) AddInWidth(trigger, 3);
}

void cFlow::Validate() {
  // The byte is read unsigned, as the id tables of the runtime index it.
  if (static_cast<uint8_t>(group) > kMaxFlowGroup) {
    ReportPrintf("フローの排他IDが範囲外です（%d）：なしにします", static_cast<uint8_t>(group));
    // A stored -1 counts as 255 and so ends here as well.
    group = 0;
  }
  for (cFlowCmd& command : commands) command.Validate();
}

void cFlow::ValidateRefs() {
  for (cFlowCmd& command : commands) command.ValidateRefs();
}

void DropTestPlayFlows(std::vector<cFlow>& flows) {
  std::erase_if(flows, [](const cFlow& flow) { return flow.testPlayOnly != 0; });
}
