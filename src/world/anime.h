#pragma once
// The animation sequencer that every animated thing of the game world
// holds: game objects, shots, effects, items and the timed sub-animations
// of characters. It plays one of its sequences of steps (data/anime_step.h);
// each step shows one pattern for a number of frames, and negative patterns
// are control codes. Its owner advances it once per drawn frame and draws
// the cell of the pattern returned.
//
// The sequences are shared, never copied per player: a player points at a
// step table that outlives it (a static table made by BuildStepTable, or
// one of the step tables built from the databases at start-up, which stay
// unchanged for the whole run).

#include <cstdint>

#include "data/anime_step.h"

// The sequences of a static step table: a null-terminated array of
// pointers to step arrays. A sequence runs up to and including the first
// step of its array whose pattern is negative (an array whose first step is
// negative gives a sequence of that one step). Only the low byte of a hold
// word counts. A null table gives no sequences.
StepTable BuildStepTable(const AnimeStep* const* sequenceTable);

class cAnime {
 public:
  // Plays the sequences of `table`; sequence, step and frame count start at
  // 0. A null table leaves the player unchanged.
  void Build(const StepTable* table);
  // Plays sequence n of `table` alone, as its sequence 0; a bad n is a bad
  // index of the guarded vector (logged, the window closes, sequence 0).
  void BuildSingle(const StepTable& table, int32_t n);

  // Starts sequence n at its step 0. Refused (0) without force while the
  // current step holds; 1 when started. A sequence the player does not have
  // is a bad index (logged, the window closes, sequence 0 starts).
  int32_t Start(int32_t n, int32_t force);
  // As Start, but a sequence already playing keeps playing (1).
  int32_t Change(int32_t n, int32_t force);
  // Advances one frame and returns the pattern to show, or the control code
  // reached (-4 ends the animation). A step of duration d shows for d
  // calls, except that step 0 right after a start shows for d - 1; a
  // duration of 0 or 1 passes the step at once. Codes reached: -1 goes back
  // to the previous step, -2 to step 0, -3 starts the sequence named by the
  // step's duration in the same call. A player without sequences gives 0.
  //
  // Stepping on after the last step stays on the last step (a sequence of
  // one control code, -1 included, stays on it), and a -3 to a sequence the
  // player does not have acts as -1: the player never leaves its sequence.
  int32_t Step();
  // The current step's pattern, without advancing; 0 without sequences.
  int32_t GetPattern() const;

  int32_t CurrentSequence() const { return m_nSequence; }

  // Counts `frames` as already spent on the current step.
  void AddTicks(int32_t frames) { m_nTick += frames; }
  // Step `step` of the current sequence lasts `frames` frames longer for
  // this player alone; the step table stays as it is.
  void StretchStep(int32_t step, int32_t frames);

  bool operator==(const cAnime&) const = default;

 private:
  // Sequence 0 from its start, without a stretched step.
  void Restart();
  bool HasSequence(int32_t n) const { return n >= 0 && n < m_nSequenceCount; }
  const AnimeSequence& SequenceAt(int32_t n) const;
  const AnimeStep& CurrentStep() const;
  // The current step's duration with its stretch.
  int64_t CurrentDuration() const;
  void Advance();

  const AnimeSequence* m_pSequences = nullptr;  // shared, not owned
  int32_t m_nSequenceCount = 0;
  int32_t m_nSequence = 0;
  int32_t m_nStep = 0;
  int32_t m_nTick = 0;  // frames spent on the current step
  // The one step this player plays longer, and by how much.
  int32_t m_nStretchSequence = -1;
  int32_t m_nStretchStep = -1;
  int32_t m_nStretchFrames = 0;
};
