// "フローの操作": starts, ends, pauses, resumes, deletes or stops for good
// the running flow, every other flow of the running object, or the flows
// of one flow number of the object or of one of its targets.
#include "flow/command_table.h"
#include "flow/conditions.h"
#include "flow/executors.h"
#include "flow/flow_local.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

enum : int32_t { kParamOp = 0, kParamScope = 1, kParamFlowNo = 2, kParamSubject = 3 };

enum : int32_t {
  kOpStart = 0,   // "開始": from its first command again
  kOpEnd = 1,     // "終了"
  kOpPause = 2,   // "一時停止"
  kOpResume = 3,  // "再開"
  kOpDelete = 4,  // "削除"
  kOpStop = 5,    // "永久停止"
};

enum : int32_t {
  kScopeThisFlow = 0,    // "このフロー"
  kScopeOtherFlows = 1,  // "このフロー以外全て"
  kScopeFlowNo = 2,      // "指定IDのフロー"
};

// The operation on `run`, a flow of `owner`, other than deleting.
void Operate(int32_t op, cGameObj& owner, cFlowRun& run) {
  switch (op) {
    case kOpStart:
      run.Stop(owner);
      owner.EndSubAnime(run.m_nKey);
      run.Start(owner);
      run.m_bAbortStep = 1;
      break;
    case kOpEnd:
      run.Stop(owner);
      owner.EndSubAnime(run.m_nKey);
      run.m_bAbortStep = 1;
      break;
    case kOpPause:
      run.Pause();
      owner.StopSubAnime(run.m_nKey);
      run.m_bAbortStep = 1;
      break;
    case kOpResume:
      run.Resume();
      owner.ResumeSubAnime(run.m_nKey);
      break;
    case kOpStop:
      run.End(owner);
      owner.EndSubAnime(run.m_nKey);
      run.m_bAbortStep = 1;
      break;
    default: break;
  }
}

// A flow of the running object is deleted at the end of its runner's pass,
// after this step.
void RequestDelete(cGameObj& object, cFlowRun& run) {
  object.m_bFlowDeletePending = 1;
  run.m_bDeleteReq = 1;
  run.m_bAbortStep = 1;
}

void OperateOnOwn(int32_t op, cGameObj& object, cFlowRun& run) {
  if (op == kOpDelete)
    RequestDelete(object, run);
  else
    Operate(op, object, run);
}

bool HasFlowNo(const cFlowRun& run, int32_t flowNo) {
  const int32_t number = FlowNumber(*run.m_pFlow);
  return number != 0 && number == flowNo;
}

// Another object's flows of number `flowNo` go at once.
void DeleteFlowsOf(cGameObj& subject, int32_t flowNo) {
  for (int32_t i = 0; i < static_cast<int32_t>(subject.m_FlowRuns.size());) {
    const cFlowRun& run = subject.m_FlowRuns[i];
    const size_t before = subject.m_FlowRuns.size();
    if (run.m_bDeleteReq == 0 && HasFlowNo(run, flowNo)) subject.EraseFlow(i);
    // An erased flow's place is taken by the next one; a marked one stays.
    if (subject.m_FlowRuns.size() == before) ++i;
  }
}

}  // namespace

void ExecFlowOp(cGameObj& object, const cFlowCmd& command) {
  if (!CheckCmdConds(command, object)) return;
  const int32_t op = CmdParam(command, kParamOp);
  const int32_t subjectNo = CmdParam(command, kParamSubject);
  cGameObj* subject = &object;
  if (subjectNo >= 1 && subjectNo <= kTargetSlots) {
    subject = object.m_Targets[subjectNo - 1];
    if (subject == nullptr) return;
  }
  cFlowRun* current = PlayScene->m_pCurFlowRun;
  switch (CmdParam(command, kParamScope)) {
    case kScopeThisFlow:
      if (current != nullptr) OperateOnOwn(op, object, *current);
      break;
    case kScopeOtherFlows:
      for (cFlowRun& run : object.m_FlowRuns)
        if (&run != current) OperateOnOwn(op, object, run);
      break;
    case kScopeFlowNo: {
      const int32_t flowNo = CmdParam(command, kParamFlowNo);
      if (subject == &object) {
        for (cFlowRun& run : object.m_FlowRuns)
          if (HasFlowNo(run, flowNo)) OperateOnOwn(op, object, run);
      } else if (op == kOpDelete) {
        DeleteFlowsOf(*subject, flowNo);
      } else {
        // A flow started here may run commands at once (a stage-start
        // flow); flows they erase of the subject wait for its next pass.
        ++subject->m_nFlowPassDepth;
        for (cFlowRun& run : subject->m_FlowRuns)
          if (HasFlowNo(run, flowNo)) Operate(op, *subject, run);
        --subject->m_nFlowPassDepth;
      }
      break;
    }
    default: break;
  }
}
