#pragma once
// The stage-play scene (scene kind 4): the scene in which a stage is
// played. It is the play field of the game world (PlayScene points at it
// while it exists), owns the play's state machine and fills the play
// field's services. Its parts live in their own files: the object, its
// lifecycle and the fades here (scene_play.cpp); the banners, the pause
// menu, the result screen, the retry prompt and game over
// (scene_play_states.cpp); the play frame and the rendering
// (scene_play_frame.cpp); stage set-up (scene_play_setup.cpp); the stage
// end and its results (scene_play_results.cpp); the backgrounds, blocks,
// pictures, status bar, time limit, screen colour and sight sheet
// (scene_play_presentation.cpp); the screen effects
// (scene_play_screen_effects.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "data/cmd.h"
#include "draw/dd_surface_data.h"
#include "scenes/play_steps.h"
#include "scenes/scene.h"
#include "support/checked_vector.h"
#include "support/thread.h"
#include "world/play_field.h"

class cSaveData;

// States of the play scene: the index into its handler table.
constexpr int32_t kPlayFadeIn = 0;
constexpr int32_t kPlayStartBanner = 1;
constexpr int32_t kPlayFrame = 2;
constexpr int32_t kPlayPauseMenu = 3;
constexpr int32_t kPlayResult = 4;
constexpr int32_t kPlayRetryPrompt = 5;
constexpr int32_t kPlayGameOver = 6;
constexpr int32_t kPlayFadeOut = 7;

// Ranking kinds a result is ranked in.
constexpr int32_t kRankKinds = 5;

class cScenePlay : public cScene, public cPlayField {
 public:
  cScenePlay();
  // Releases the play pictures.
  ~cScenePlay() override;

  int32_t Run() override;
  // The first frame: the stage's background pictures, the play pictures
  // (only when coming from another scene), the play state and the stage.
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  // State handlers.
  int32_t StartBanner();
  int32_t PlayFrame();
  int32_t PauseMenu();
  int32_t ResultScreen();
  int32_t RetryPrompt();
  int32_t GameOver();

  // The step before drawing at the hero's layer: a living hero's look and
  // gauges advance, or the dying hero's display; 1 when its dying display
  // has ended.
  int32_t StepHeroLook(int32_t bPaused);
  // The hero as StepHeroLook left it: living with its gauges, or dying.
  void DrawHero() const;
  // Run by the step before drawing right after the hero's dying display
  // has ended: the miss is taken. A replay starts over, no life left is
  // game over, else a retry (after asking, in story play with the retry
  // prompt on).
  void TakeMissAfterDyingDisplay();
  // A fresh visit of the play scene: lives, sums, counters, the replay
  // recorders and the ranking.
  void ResetPlayState();
  // Takes a life for the next try: 1 when there was one (always in test
  // play and with unlimited lives), else 0.
  int32_t UseLife(cSaveData& saveData);

  // Draws one frame of the stage into BackBuffer: bPlaying 0 while the
  // pause menu is open (which may hide the stage), bPaused 1 freezes every
  // animation, bTimeSound lets the time limit warn, bCaption draws the
  // caption of test play. A step before the drawing advances everything
  // the frame shows, in the order the drawing takes it; the drawing then
  // only reads the world.
  void Render(int32_t bPlaying, int32_t bPaused, int32_t bTimeSound, int32_t bCaption);
  // A character's step before drawing, by its state: dying, on screen or
  // off screen (where one that acts keeps its animation and effect
  // running). 1 when its defeat display has ended.
  int32_t StepCharaLook(cChara& chara, int32_t bPaused);
  // The character as StepCharaLook left it: dying, or on screen with its
  // gauges and carried item.
  void DrawChara(const cChara& chara) const;
  // The caption of test play, or of a start by the editor.
  void DrawCaption();
  // Fills pictures 63 and 64 with the shot cells, each in a margin.
  void BuildShotSheets();
  // The running screen effect over the finished frame, by the handler of
  // its kind; its end switches the virtual back buffer off
  // (scene_play_screen_effects.cpp).
  void RunScreenEffect(int32_t bPaused) override;
  // Starts or restarts the stage held in Stage: `bLoadStage` takes the
  // stage's settings again (and re-reads a replay), `bFreshStart` 0 (a
  // retry) keeps the music that plays.
  void SetStage(int32_t bLoadStage, int32_t bFreshStart);
  // 1 when Space is held: the pause sound, and the state and step saved
  // for the pause menu to go back to.
  int32_t CheckPauseKey();
  // Ends the stage: the stage-end sound, the run added to the visit's
  // results, and where the results would enter the rankings (only for the
  // last stage of a visit with rankings, or in test play; never in the
  // editor's test play).
  void OnStageEnd() override;
  // Adds the stage's score, time left (unless the time stands still), play
  // time, HP and SP to the visit's sums, with the extra lives the score
  // earns.
  void AddStageResults();
  // The newest file of the next stage of a numbered series (part `number`,
  // or the file a stage-clear command named) into `out`: 1 when there is
  // one; 0 with `out` empty when the play is no series, the series ends or
  // `number` is no part number.
  int32_t FindNextStageFile(std::string& out, int32_t number);
  // 1 when part `number` has no file, so the stage is its series' last.
  int32_t IsLastStage(int32_t number);
  // A defeat ended the stage: OnStageEnd and the result screen.
  void EndStage() override;
  bool PlaysReplay() const override;
  // Runs the pause loop on thPause with `job` and waits for it: 1, or 0
  // when a close aborted play.
  int32_t HoldGame(const cJobRequest& job) override;
  // Runs `routine` (a loop that draws while the game waits) on `loop` and
  // waits for its end: true, or false when a close aborted play before or
  // meanwhile (then m_bAbort is set).
  bool RunHoldingLoop(cThread& loop, ThreadRoutine routine);

  // One frame of the time limit's count: the shared frame counter.
  bool CountSecondFrame() override;

  // Leaves the result screen: the next scene kind. The next part of a
  // series is loaded; otherwise the story records the clear, the challenge
  // records its result and writes Challenge.dat, a stage file plays again
  // and a replay starts over.
  int32_t FinishStage();
  // Enters the results in the rankings once (under the options' fixed name
  // or a name asked for), saves them and shows the ranking display.
  void RegisterRanking();

  // The presentation (scene_play_presentation.cpp).
  // The darkness sheet `work` over the play for the hero's sight: the
  // view's size plus the sight radius each way, with a hole at its middle,
  // round (cut through `mask`) for sight modes 1 and 2, square otherwise.
  void CreatePlaySurfaces(DDSURFACEDATA* work, DDSURFACEDATA* mask);
  void OnSightChanged() override;
  // Moves the backgrounds that scroll by themselves; not in the pause menu.
  void StepBackgroundScroll();
  // The background layers of `key` (0 behind the objects, 1 in front) on
  // `target`; behind, with nothing drawn, palette colour 16.
  void DrawBackgrounds(DDSURFACEDATA* target, int32_t key);
  // The blocks of `layer` in view.
  void DrawBlockLayer(DDSURFACEDATA* target, int32_t layer);
  // The status bar: the shown items spread evenly over the bar.
  void DrawStatusBar(DDSURFACEDATA* target);
  // The seconds left while the time limit runs, with the warning sound in
  // its last seconds when `sound` is set.
  void DrawTimeLimit(DDSURFACEDATA* target, int32_t sound);
  // The screen colour over the finished frame; `hold` (the pause loop's
  // frames) neither advances it nor, under DirectDraw, draws it.
  void DrawScreenColor(int32_t hold);

  int32_t m_nSavedState = 0;  // the state and step the pause menu goes back to
  int32_t m_nSavedStep = 0;
  cJobRequest m_Job;  // read by the pause loop
  int32_t m_nBannerFrames = 0;
  int32_t m_nStartBannerFrames = 0;
  int32_t m_nRandSeed = 0;     // the random seed of the stage; recorded in replays
  int32_t m_bButtonLatch = 0;  // the buttons read 0 until all are released
  int32_t m_bCullCharas = 0;   // off-screen removal of characters, block characters, items
  int32_t m_bCullBlockCharas = 0;
  int32_t m_bCullItems = 0;
  int32_t m_bNewRecord = 0;             // a result of this stage enters a ranking
  cCheckedVector<int32_t> m_RankPos;    // per ranking kind: where the result enters, -1 none
  cCheckedVector<int32_t> m_RankValue;  // per ranking kind: the result
  RecordText m_strRankName;             // edited by the name-entry dialog
  int32_t m_bRankDone = 0;              // this result's rankings are registered
  int32_t m_bStatusWindow = 0;
  cCheckedVector<cCmd> m_PauseMenu;
  int32_t m_nFps = 0;  // frames of the last full second
  // Small background pictures repeated into larger tiles, drawn anew for
  // each layer (DrawBackgrounds).
  DDSURFACEDATA m_TileRow;
  DDSURFACEDATA m_TileBlock;
  // The world and drawing steps the frame runs; a test may watch them.
  cPlaySteps* m_pSteps = &m_LiveSteps;

 private:
  // The play frame (scene_play_frame.cpp). Each returns false when the
  // frame must stop at once.
  bool ReadFrameInput();
  void ResetFrameLatches();
  bool RunSubStep(int32_t subStep);
  void BeginCharaSubSteps(bool countLives);
  void CountDownItemLives();
  bool StepBlockCharas();
  bool StepHero(cHero& hero);
  bool StepCharas();
  bool DefeatAfterFlows(cCheckedList<cChara>::iterator& node);
  bool EndTurn(cCheckedList<cChara>::iterator& node, bool killed, bool remove);
  void RemoveOffScreen();
  // The hero is defeated: the miss sound, its defeat, and the stage end
  // when the defeat ends it.
  void HeroMiss(cHero& hero);
  // A pass's result: 1 ends the stage, 2 is a miss (false: the frame
  // stops).
  bool FollowResult(int32_t result, cHero& hero);
  // Render's two halves: the step before drawing, and the drawing of the
  // stage up to the message windows.
  void StepBeforeDrawing(int32_t bPaused);
  void StepObjectLayer(int32_t zLayer, bool allLayers, int32_t bPaused);
  void DrawStage();
  void DrawObjectLayer(int32_t zLayer, bool allLayers);

  // A character whose defeat display ended in the step before drawing is
  // out of play at once, as RemoveChara takes it out, but its node is kept
  // until the frame is drawn, so that its last picture shows where it
  // stood: just before `before` in the character list (null: after the
  // last). A restart of the stage drops them.
  struct cLeavingChara {
    cCheckedList<cChara> node;
    const cChara* before = nullptr;
  };
  std::vector<cLeavingChara> m_LeavingCharas;
  // Takes `node` out of play into m_LeavingCharas; the node after it.
  cCheckedList<cChara>::iterator RemoveCharaAfterDefeatShown(cCheckedList<cChara>::iterator node);
  // The leaving characters of Z layer `zLayer` (all with `allLayers`) that
  // stood just before `next`.
  void DrawLeavingCharas(const cChara* next, int32_t zLayer, bool allLayers);

  // The screen-effect handlers, one per kind (scene_play_screen_effects.cpp):
  // each redraws the finished frame through its display effect and, unless
  // paused, advances the effect; 1 when the effect is over.
  int32_t ScrFxNone(int32_t bPaused);
  int32_t ScrFxMove(int32_t bPaused);
  int32_t ScrFxShakeX(int32_t bPaused);
  int32_t ScrFxShakeY(int32_t bPaused);
  int32_t ScrFxSplitX(int32_t bPaused);
  int32_t ScrFxSplitY(int32_t bPaused);
  int32_t ScrFxWaveX(int32_t bPaused);
  int32_t ScrFxWaveY(int32_t bPaused);
  int32_t ScrFxBlink(int32_t bPaused);
  int32_t ScrFxRotate(int32_t bPaused);
  int32_t ScrFxCircle(int32_t bPaused);
  int32_t ScrFxZoom(int32_t bPaused);
  int32_t ScrFxLens(int32_t bPaused);
  int32_t ScrFxMosaic(int32_t bPaused);

  // Stage set-up (scene_play_setup.cpp).
  bool ReloadStage(int32_t bLoadStage);
  void SeedRandom();
  void RequestStageMusic(int32_t bFreshStart);
  void SetUpScrollAxes();
  bool SetUpHero();
  void PlaceStageObjects();
  void ResetStageCounters();
  void RaiseStageStart();
  void RaiseStageStartOn(cCheckedList<cChara>::iterator& node);

  cLivePlaySteps m_LiveSteps{*this};

  // Goes back to the stage-start checkpoint: `full` (a retry) with the
  // lives, otherwise by the play mode's retry rule.
  static void RestorePlayCheckpoint(bool full);
  void BuildPauseMenu();
  void TakePauseChoice(uint32_t item);
  void LeaveResultScreen();
  // The stage end (scene_play_results.cpp).
  void GrantExtraLives(int32_t totalBefore, int32_t totalAfter);
  // Holds the game while the extra-life icon rises: false when play is
  // being aborted.
  bool ShowExtraLifeNotice();
  // Loads the next part of a series: false when there is none.
  bool TakeNextStage();
  void StoreHeroStates();
  int32_t FinishStoryStage();
  int32_t FinishChallengeStage();
  void DrawResultBanner();
  void DrawMenuCursor();
};

// The replay-save keys F1 and F2, checked once a frame in every play
// state: 1 when a save was requested this frame.
int32_t ReplaySaveKeys();
