#pragma once
// The challenge select: the list of the challenges the player may play (all
// of the project's, or those opened so far), each with its cleared mark and
// best result, the total of the best results, and the ranking panel of the
// challenge under the cursor. Deciding loads the challenge's stage (the
// newest numbered version of "data\stg4\cNN-1.stg4") and starts its play;
// the cursor and the scroll position are kept for the return after it.

#include <cstdint>
#include <string>

#include "scenes/scene.h"

// The challenge select's states.
constexpr int32_t kChallengeFadeIn = 0;
constexpr int32_t kChallengeList = 1;
constexpr int32_t kChallengeFadeOut = 2;

// At most this many challenges are listed at once.
constexpr int32_t kChallengeRows = 10;

class cSceneChallenge : public cScene {
 public:
  cSceneChallenge();
  // Releases the scene's pictures and its screen surface.
  ~cSceneChallenge() override;

  int32_t Run() override;
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  // The first challenge listed (from 0), the challenges the player may
  // choose and how many rows the list shows.
  int32_t m_nListTop = 0;
  int32_t m_nStageCount = 0;
  int32_t m_nVisibleRows = 0;
  // How often the screen surface was drawn (it is drawn only on a change).
  int32_t m_nScreenDraws = 0;

 private:
  int32_t List();
  void CountStages();
  // The save data's stage name (and the ranking when the mode ranks) of
  // challenge `challenge` (from 1).
  void LoadStageInfo(int32_t challenge);
  void Decide();
  void Leave(int32_t nextKind);
  // The screen, drawn into its surface whenever something shown changes.
  void BuildScreen();
  void DrawScreen();
  // The screen surface on BackBuffer with the flashing colours.
  void DrawFrame();
};

// The file name of challenge `challenge` (from 1): "data\stg4\c07-1.stg4"
// for 7; the newest numbered version of it is played.
std::string ChallengeStageName(int32_t challenge);
