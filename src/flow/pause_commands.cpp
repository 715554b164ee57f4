// Stand-ins for the commands that hold the game while they show something
// ("ゲームウエイト", "メッセージ", "エフェクトの実行", "ピクチャーの表示"):
// until the pause thread runs them they show nothing, hold nothing and say
// once in the report log that they were skipped.
#include <atomic>

#include "flow/executors.h"
#include "support/report_log.h"

namespace {

void ReportSkippedOnce(std::atomic<bool>& reported, const char* name) {
  if (!reported.exchange(true)) ReportPrintf("コマンド「%s」はまだ実行できません：何もしません", name);
}

}  // namespace

void ExecGameWait(cGameObj& /*object*/, const cFlowCmd& /*command*/) {
  static std::atomic<bool> reported{false};
  ReportSkippedOnce(reported, "ゲームウエイト");
}

void ExecMessage(cGameObj& /*object*/, const cFlowCmd& /*command*/, int32_t /*chain*/) {
  static std::atomic<bool> reported{false};
  ReportSkippedOnce(reported, "メッセージ");
}

void ExecEffect(cGameObj& /*object*/, const cFlowCmd& /*command*/) {
  static std::atomic<bool> reported{false};
  ReportSkippedOnce(reported, "エフェクトの実行");
}

void ExecShowPicture(cGameObj& /*object*/, const cFlowCmd& /*command*/) {
  static std::atomic<bool> reported{false};
  ReportSkippedOnce(reported, "ピクチャーの表示");
}
