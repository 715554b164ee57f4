#pragma once
// The frame step and the scene manager. The game thread calls Step once a
// turn while the game is the active application: it paces the frame,
// restores lost DirectDraw surfaces, polls player 1's input, switches to
// the wanted scene, runs that scene for one frame, keeps the frame
// statistics (and shows them when System.ini's ShowFps asks) and presents
// the frame. The manager owns at most one object per scene kind; switching
// creates the wanted scene from its row of the scene table and deletes the
// others.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "input/input_state.h"
#include "scenes/scene.h"
#include "scenes/scene_table.h"
#include "support/checked_vector.h"

class cScenePlay;

// Title-menu entries, as the scene manager keeps the one that started the
// game.
constexpr int32_t kTitleNewStory = 0;
constexpr int32_t kTitleContinue = 1;
constexpr int32_t kTitleChallenge = 2;
constexpr int32_t kTitleStageFile = 3;  // also test play
constexpr int32_t kTitleReplay = 4;
constexpr int32_t kTitleOptions = 5;
constexpr int32_t kTitleQuit = 6;

class cSceneManager {
 public:
  cSceneManager();
  ~cSceneManager();
  cSceneManager(const cSceneManager&) = delete;
  cSceneManager& operator=(const cSceneManager&) = delete;

  // One frame: 1, or 0 when lost surfaces could not be restored (the caller
  // then closes the main window).
  int32_t Step();
  // Deletes every scene object but the one of `kind` (unless the keep flag
  // is set) and creates that one from its row when it does not exist; the
  // play scene becomes the play field. A kind without a row makes nothing
  // and is reported (kNoScene quietly makes nothing).
  void Switch(int32_t kind);
  // Deletes every scene object.
  void Clear();

  // The steps of a frame, shared with the pause and ranking loops.
  void Present();
  // 1 when the surfaces are fine or were restored; 0 when a restore failed.
  int32_t CheckLostSurfaces();
  // Player 1's input of a new frame (a key script counted in frames moves
  // on by one). At the key script's end, where the game stands goes to the
  // report log and the main window is asked to close.
  void PollInput(cCheckedVector<cInputState>& input);

  // The scene object of a kind, or null.
  cScene* SceneOf(int32_t kind) const;
  // The play scene (the kind whose row says so), or null.
  cScenePlay* ScenePlay() const;

  // The scene objects, by kind.
  std::array<std::unique_ptr<cScene>, kSceneKinds> m_Scenes;
  int32_t m_nCurrentKind = 0;   // run by the next steps
  int32_t m_nNextKind = 0;      // chosen by a scene; current once its fade-out ends
  int32_t m_nPreviousKind = 0;  // the kind last left
  // The title-menu entry that started the game.
  int32_t m_nTitleEntry = 0;  // kTitle...
  int32_t m_nPlayMode = 0;    // PlayMode: story, challenge, stage file or test play, replay
  int32_t m_bKeepScenes = 0;  // switching keeps every scene object (never set)
  int32_t m_nChallengeCursor = 0;  // the challenge select's row and scroll, kept between visits
  int32_t m_nChallengeTop = 0;
  int32_t m_bRanking = 0;  // the play mode's ranking switch
  double m_dScale1 = 0;    // set to 1.0 by start-up; read nowhere
  double m_dScale2 = 0;
  int32_t m_nFps = 0;         // frame rate: 60, or the stage's own during play
  int32_t m_nFadeStep = 0;    // degrees per frame of every scene fade
  int32_t m_nMenuMusic = 0;   // the music number a menu scene last asked for
  // The scenes that can be made, by kind; a test may give its own.
  std::span<const cSceneRow> m_SceneTable = SceneTable();

 private:
  // The row that makes scenes of `kind`, or null.
  const cSceneRow* RowOf(int32_t kind) const;
  // Deletes every scene object but the one of `kept`: those with a row in
  // the order the rows' `order` field gives, then any other.
  void DeleteScenes(int32_t cSceneRow::*order, int32_t kept);
  void ShowFps(int32_t fps, int32_t workTime);
};

extern cSceneManager SceneManager;

// The DirectDraw frame limiter of every frame loop: sleeps until
// LimitFrame lets the frame start. Nothing on Direct3D, whose
// present paces.
void WaitFrame();
