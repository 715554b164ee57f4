// Timed sub-animations that commands start over a character's animation.
#include "data/database.h"
#include "world/game_obj.h"

namespace {

// The first step of the sequence from which it holds (the database marks
// every step from its loop start on); -1 when none does.
int32_t FirstHeldStep(const AnimeSequence& steps) {
  for (int32_t i = 0; i < static_cast<int32_t>(steps.size()); ++i)
    if (steps[i].hold != 0) return i;
  return -1;
}

}  // namespace

void cGameObj::StartCommandAnimes() {
  for (int32_t r = 0; r < static_cast<int32_t>(m_FlowRuns.size()); ++r) {
    const cFlowRun& run = m_FlowRuns[r];
    if (run.m_bRunning == 0 || run.m_bPaused != 0) continue;
    for (int32_t c = 0; c < static_cast<int32_t>(run.m_LeadIns.size()); ++c) {
      const cLeadIn& cue = run.m_LeadIns[c];
      if (cue.start != run.m_nSteps) continue;
      cSubAnime& sub = m_SubAnimes.emplace_back();
      sub.anime.BuildSingle(AnimeStepTable, cue.anime);
      sub.priority = 1;
      sub.remain = cue.play;
      sub.count = cue.hold;
      sub.key = run.m_nKey;
      sub.stopped = 0;
      if (cue.skip != 0) sub.anime.AddTicks(cue.skip);
      if (cue.hold < 2 || cue.stretch == 0) continue;
      // Stretched over the command: its held part lasts count - 1 frames
      // longer.
      const int32_t held = FirstHeldStep(AnimeStepTable[cue.anime]);
      if (held >= 0) sub.anime.StretchStep(held, cue.hold - 1);
    }
  }
}
