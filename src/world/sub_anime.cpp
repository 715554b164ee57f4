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

// Starts lead-in `cue` of `run` as a timed sub-animation in `subAnimes`.
// Kept apart from the walk over the flows, which runs for every object in
// every sub-step and seldom finds a lead-in due.
[[gnu::noinline]] void StartLeadIn(cCheckedList<cSubAnime>& subAnimes, const cFlowRun& run, const cLeadIn& cue) {
  cSubAnime& sub = subAnimes.emplace_back();
  sub.anime.BuildSingle(AnimeStepTable, cue.anime);
  sub.priority = 1;
  sub.remain = cue.play;
  sub.count = cue.hold;
  sub.key = run.m_nKey;
  sub.stopped = 0;
  if (cue.skip != 0) sub.anime.AddTicks(cue.skip);
  if (cue.hold < 2 || cue.stretch == 0) return;
  // Stretched over the command: its held part lasts count - 1 frames
  // longer.
  const int32_t held = FirstHeldStep(AnimeStepTable[cue.anime]);
  if (held >= 0) sub.anime.StretchStep(held, cue.hold - 1);
}

}  // namespace

void cGameObj::StartCommandAnimes() {
  for (const cFlowRun& run : m_FlowRuns) {
    if (run.m_bRunning == 0 || run.m_bPaused != 0) continue;
    for (const cLeadIn& cue : run.m_LeadIns)
      if (cue.start == run.m_nSteps) StartLeadIn(m_SubAnimes, run, cue);
  }
}
