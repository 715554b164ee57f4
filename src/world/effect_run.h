#pragma once
// Starting and restarting a running character or screen effect from its
// templates. Both kinds of run follow the same rules; they differ only in
// the values a template carries, which each kind's CopyFrom takes.

#include <cstdint>

#include "data/effect_templates.h"

// Starts effect n on `run` in play mode `mode` from the forward templates,
// or from the reversed ones for EffectPlayReverse, again and again when
// `repeatRun`. Before the databases are loaded there is no template, and
// the run is cleared.
template <class Run>
void StartEffectRun(Run& run, const cCheckedVector<Run>& forward, const cCheckedVector<Run>& reversedRuns, int32_t n,
                    int32_t mode, int32_t repeatRun) {
  const bool reversedHalf = mode == EffectPlayReverse;
  const cCheckedVector<Run>& templates = reversedHalf ? reversedRuns : forward;
  if (templates.empty()) {
    run = Run{};
    return;
  }
  run.CopyFrom(templates[n]);
  run.reversed = reversedHalf ? 1 : 0;
  run.effectNumber = n;
  run.playMode = mode;
  run.startCounter = 0;
  run.repeat = repeatRun;
}

// Starts the run again from its template; a round trip turns to the other
// half first.
template <class Run>
void RestartEffectRun(Run& run, const cCheckedVector<Run>& forward, const cCheckedVector<Run>& reversedRuns) {
  if (run.playMode == EffectPlayRoundTrip) run.reversed ^= 1;
  const cCheckedVector<Run>& templates = run.reversed == 1 ? reversedRuns : forward;
  if (!templates.empty()) run.CopyFrom(templates[run.effectNumber]);
  run.startCounter = 0;
}
