#pragma once
// Run templates of the character and screen effects, prepared once after
// the databases are loaded: a forward and a reversed template for every
// entry of the CharaEffect and ScrEffect lists. A running effect has the
// same layout and starts as a copy of its template; starting, restarting,
// stepping and copying from a template are the game world's, which runs
// the effects.

#include <cstdint>

#include "data/effect_records.h"
#include "support/checked_vector.h"

// Play modes of a running effect.
enum EffectPlayMode : int32_t {
  EffectPlayNormal = 0,
  EffectPlayReverse = 1,
  EffectPlayRoundTrip = 2,
};

class cCharaEffect {
 public:
  int32_t effectNumber = 0;
  const cCharaEffectDef* definition = nullptr;
  int32_t playMode = EffectPlayNormal;
  int32_t repeat = 0;
  int32_t reversed = 0;  // 1 while the reversed template runs
  int32_t startCounter = 0;
  int32_t startValue = 0;
  int32_t endValue = 0;  // equal to startValue: the run counts time only
  double current = 0;    // the value the drawing is fed
  double step = 0;       // change per frame
  double elapsed = 0;    // tenths of a second counted in time mode
  int32_t duration = 0;  // tenths of a second
  int32_t workA = 0;     // per-kind drawing state (the wave phase of the wave kinds)
  int32_t workB = 0;

  // Prepares the template of entry n of Database.CharaEffectList, or of
  // Database.CharaEffectWork in reversed form (which exchanges that entry's
  // start and end parameters). Value kinds run from p1 to p2 in about
  // p0 x 6 frames; time kinds count p0 tenths.
  void Prepare(int n, bool reversedForm);

  // The game world runs the effects (these four are defined there).
  // Starts effect n from its template in play mode `mode` (the reversed
  // template for EffectPlayReverse), again and again when `repeatRun`.
  void Start(int32_t n, int32_t mode, int32_t repeatRun);
  // Starts the running effect again from its template; a round trip turns
  // to the other half first.
  void Restart();
  // One frame of the effect; 1 when it is over.
  int32_t Step();
  // Takes the prepared values of a template; the number, the play mode,
  // the repeat switch, the half and the start counter stay the run's own.
  void CopyFrom(const cCharaEffect& from);
};

class cScreenEffect {
 public:
  int32_t effectNumber = 0;  // in the play scene's run state, 0: none running
  const cScrEffectDef* definition = nullptr;
  int32_t playMode = EffectPlayNormal;
  int32_t repeat = 0;
  int32_t reversed = 0;
  int32_t startCounter = 0;
  double current = 0;      // value kinds: the value; time kinds: tenths elapsed
  double shakeOffset = 0;  // shake kinds: displacement in pixels
  double step = 0;
  int32_t workA = 0;  // move: x offset; shake: moving-negative flag; wave: phase; blink: frame counter
  int32_t workB = 0;  // move: y offset; blink: blink state
  int32_t timeMode = 0;  // 1: a value kind whose start equals its end counts time
  double elapsed = 0;
  int32_t duration = 0;

  // As cCharaEffect::Prepare, over Database.ScrEffectList and ScrEffectWork.
  void Prepare(int n, bool reversedForm);

  // As those of cCharaEffect, over the screen-effect templates.
  void Start(int32_t n, int32_t mode, int32_t repeatRun);
  void Restart();
  void CopyFrom(const cScreenEffect& from);
  // One frame of a run from `start` to `end` by `change`, the value
  // compared truncated (time mode counts `step` against the duration); 1
  // when it is over.
  int32_t Step(int32_t start, int32_t end, double change);
};

extern cCheckedVector<cCharaEffect> CharaEffectFwd;
extern cCheckedVector<cCharaEffect> CharaEffectRev;
extern cCheckedVector<cScreenEffect> ScrEffectFwd;
extern cCheckedVector<cScreenEffect> ScrEffectRev;

// One forward and one reversed template per entry of the database list.
// The working copies must be filled first (BuildDatabaseTables does).
void BuildCharaEffectRuns(cCheckedVector<cCharaEffect>& forward, cCheckedVector<cCharaEffect>& reversedRuns);
void BuildScrEffectRuns(cCheckedVector<cScreenEffect>& forward, cCheckedVector<cScreenEffect>& reversedRuns);
