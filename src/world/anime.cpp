/*
 * Turns static step arrays into sequences and plays them with a cursor of sequence, step and tick.
 * Stepping counts a tick and, once the step's duration is reached, advances the cursor and
 * resolves the control code it lands on. The player keeps only a pointer into the table, so
 * growing or destroying that table would leave it dangling.
 */
#include "world/anime.h"

StepTable BuildStepTable(const AnimeStep* const* sequenceTable) {
  StepTable table;
  if (sequenceTable == nullptr) return table;
  for (const AnimeStep* const* steps = sequenceTable; *steps != nullptr; ++steps) {
    AnimeSequence& sequence = table.emplace_back();
    // The negative step is stored before the loop ends, so no sequence is empty and size - 1 is a
    // valid index.
    for (const AnimeStep* step = *steps;; ++step) {
      sequence.push_back({step->pattern, step->duration, step->hold & 0xFF});
      if (step->pattern < 0) break;
    }
  }
  return table;
}

void cAnime::Build(const StepTable* table) {
  if (table == nullptr) return;
  m_pSequences = table->data();
  m_nSequenceCount = static_cast<int32_t>(table->size());
  Restart();
}

void cAnime::BuildSingle(const StepTable& table, int32_t n) {
  m_pSequences = &table[n];
  m_nSequenceCount = 1;
  Restart();
}

void cAnime::Restart() {
  m_nSequence = m_nStep = m_nTick = 0;
  m_nStretchSequence = m_nStretchStep = -1;
  m_nStretchFrames = 0;
}

int32_t cAnime::Start(int32_t n, int32_t force) {
  if (force == 0 && m_nSequenceCount > 0 && CurrentStep().hold != 0) return 0;
  if (m_nSequenceCount > 0 && !HasSequence(n)) {
    ReportVectorIndexError(n, static_cast<size_t>(m_nSequenceCount), sizeof(AnimeSequence));
    n = 0;
  }
  m_nSequence = n;
  m_nStep = 0;
  m_nTick = 0;
  return 1;
}

int32_t cAnime::Change(int32_t n, int32_t force) {
  if (n == m_nSequence) return 1;
  return Start(n, force);
}

int32_t cAnime::Step() {
  if (m_nSequenceCount == 0) return 0;
  ++m_nTick;
  // Ticks beyond the duration are dropped, so one call advances at most once. With duration 3, a
  // fresh start advances on the third call.
  if (m_nTick >= CurrentDuration()) {
    m_nTick = 0;
    Advance();
  }
  return GetPattern();
}

int32_t cAnime::GetPattern() const {
  if (m_nSequenceCount == 0) return 0;
  return CurrentStep().pattern;
}

const AnimeSequence& cAnime::SequenceAt(int32_t n) const {
  if (HasSequence(n)) [[likely]]
    return m_pSequences[n];
  ReportVectorIndexError(n, static_cast<size_t>(m_nSequenceCount), sizeof(AnimeSequence));
  return m_pSequences[0];
}

const AnimeStep& cAnime::CurrentStep() const { return SequenceAt(m_nSequence)[m_nStep]; }

int64_t cAnime::CurrentDuration() const {
  const int64_t duration = CurrentStep().duration;
  if (m_nSequence != m_nStretchSequence || m_nStep != m_nStretchStep) return duration;
  // Summed in 64 bits, so a large duration plus its stretch cannot overflow.
  return duration + m_nStretchFrames;
}

void cAnime::StretchStep(int32_t step, int32_t frames) {
  // There is one slot, so a second stretch replaces the first; it survives Start and applies at
  // every replay of that step.
  m_nStretchSequence = m_nSequence;
  m_nStretchStep = step;
  m_nStretchFrames = frames;
}

void cAnime::Advance() {
  const AnimeSequence& sequence = SequenceAt(m_nSequence);
  const int32_t last = static_cast<int32_t>(sequence.size()) - 1;
  if (m_nStep >= last) {
    m_nStep = last;
    return;
  }
  ++m_nStep;
  const AnimeStep& step = sequence[m_nStep];
  if (step.pattern == kStepJump && HasSequence(step.duration)) {
    Start(step.duration, 1);
  } else if (step.pattern == kStepLoop) {
    m_nStep = 0;
  } else if (step.pattern == kStepHold || step.pattern == kStepJump) {
    // The tick is already 0, so the previous step runs its full duration before the code is met
    // again.
    --m_nStep;  // a jump to a sequence the player lacks holds too
  }
}
