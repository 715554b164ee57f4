#pragma once
// The operations of the game world and of the stage presentation that the
// play frame runs and the rendering draws, each at its place in the order
// that scene_play_frame.cpp spells out. They sit behind one interface so
// that a test can watch that order and choose their results; the play
// scene runs them through cLivePlaySteps.
//
// Results are the world's own: collisions and screen limits give 2 when
// the object dies, the moves 4, 7 or 8 (kMoveRemove, kMoveFellOut,
// kMoveRemoveFlyer), the collision passes 1 when the stage ends and 2 when
// the hero misses; RunFlows non-zero when the object must be taken out.

#include <cstdint>

class cChara;
class cGameObj;
class cHero;
class cItem;
class cScenePlay;

class cPlaySteps {
 public:
  virtual ~cPlaySteps() = default;

  // ---- One object
  // Once a frame, before the sub-steps: the flows' once-per-frame latches.
  virtual void ResetFlowLatches(cGameObj& object) = 0;
  // The start of a sub-step: invincibility wears off, the contacts clear
  // and the position box is saved.
  virtual void BeginSubStep(cGameObj& object) = 0;
  // Then, for the hero: its facing and landed cell become the previous
  // ones.
  virtual void BeginHeroSubStep(cHero& hero) = 0;
  virtual void Trigger(cGameObj& object, int32_t kind) = 0;
  virtual int32_t RunFlows(cGameObj& object) = 0;
  virtual int32_t MoveX(cGameObj& object) = 0;
  virtual int32_t MoveY(cGameObj& object) = 0;
  virtual void ApplyGravity(cGameObj& object) = 0;
  virtual void DecayKnockback(cGameObj& object) = 0;
  // Back to the box saved at the start of the sub-step.
  virtual void RestorePos(cGameObj& object) = 0;
  virtual int32_t Defeat(cGameObj& object) = 0;

  // ---- The play field
  virtual void UpdateActivation() = 0;
  virtual int32_t HandleDefeat(cGameObj& object) = 0;
  virtual int32_t RemoveDefeated() = 0;
  virtual int32_t BlockCollideX(cGameObj& object) = 0;
  virtual int32_t BlockCollideY(cGameObj& object) = 0;
  virtual int32_t BlockCollideXRightLeft(cGameObj& object) = 0;
  virtual int32_t BlockCollideFloorCeiling(cGameObj& object) = 0;
  virtual void LimitToScreenX(cHero& hero) = 0;
  virtual int32_t LimitToScreenY(cHero& hero) = 0;
  virtual int32_t BlockCharaCollision(cGameObj& object) = 0;
  virtual void RideBlockChara(cGameObj& object) = 0;
  virtual int32_t SpecialBlockUnderHero(cHero& hero) = 0;
  virtual int32_t ItemBlockUnderHero(cHero& hero) = 0;
  // Every shot moves; on the first sub-step of a frame shots off screen go.
  virtual void MoveShots(bool firstSubStep) = 0;
  virtual int32_t GroupCollision() = 0;
  virtual int32_t TakeItems(cHero& hero) = 0;

  // ---- The step before drawing: what the drawing shows advances, and
  // what ends goes.
  virtual void StepBackgroundScroll() = 0;
  // The time of the shown pictures of `layer` runs, unless not `advance`.
  virtual void StepPictures(int32_t layer, int32_t advance) = 0;
  // The hero, living or dying; 1 when its dying display has ended.
  virtual int32_t StepHeroLook(int32_t paused) = 0;
  virtual void StepItemLook(cItem& item, int32_t paused) = 0;
  // 1 when the character's defeat display has ended.
  virtual int32_t StepCharaLook(cChara& chara, int32_t paused) = 0;
  // The shots of Z layer `zLayer` (every shot for -1).
  virtual void StepShots(int32_t zLayer, int32_t paused) = 0;
  virtual void StepRangeGuides() = 0;
  virtual void StepEffects(int32_t paused) = 0;
  virtual void StepMessages(int32_t paused) = 0;

  // ---- Drawing into the back buffer
  // Key 0 the layers behind the objects, 1 those in front.
  virtual void DrawBackgrounds(int32_t key) = 0;
  virtual void DrawPictures(int32_t layer) = 0;
  virtual void DrawBlockLayer(int32_t layer) = 0;
  virtual void DrawHero() = 0;
  virtual void DrawItem(const cItem& item) = 0;
  virtual void DrawChara(const cChara& chara) = 0;
  // The shots of Z layer `zLayer` (every shot for -1).
  virtual void DrawShots(int32_t zLayer) = 0;
  virtual void DrawRangeGuides() = 0;
  virtual void DrawSight(cHero& hero) = 0;
  virtual void DrawEffects() = 0;
  virtual void DrawMessages() = 0;
  virtual void RunScreenEffect(int32_t paused) = 0;
  virtual void DrawStatusBar() = 0;
  virtual void DrawTimeLimit(int32_t sound) = 0;
  virtual void DrawCaption() = 0;
  virtual void AnimateFlashColors() = 0;
  virtual void DrawScreenColor(int32_t hold) = 0;
};

// The steps as the play scene `scene` runs them.
class cLivePlaySteps : public cPlaySteps {
 public:
  explicit cLivePlaySteps(cScenePlay& scene) : m_Scene(scene) {}

  void ResetFlowLatches(cGameObj& object) override;
  void BeginSubStep(cGameObj& object) override;
  void BeginHeroSubStep(cHero& hero) override;
  void Trigger(cGameObj& object, int32_t kind) override;
  int32_t RunFlows(cGameObj& object) override;
  int32_t MoveX(cGameObj& object) override;
  int32_t MoveY(cGameObj& object) override;
  void ApplyGravity(cGameObj& object) override;
  void DecayKnockback(cGameObj& object) override;
  void RestorePos(cGameObj& object) override;
  int32_t Defeat(cGameObj& object) override;

  void UpdateActivation() override;
  int32_t HandleDefeat(cGameObj& object) override;
  int32_t RemoveDefeated() override;
  int32_t BlockCollideX(cGameObj& object) override;
  int32_t BlockCollideY(cGameObj& object) override;
  int32_t BlockCollideXRightLeft(cGameObj& object) override;
  int32_t BlockCollideFloorCeiling(cGameObj& object) override;
  void LimitToScreenX(cHero& hero) override;
  int32_t LimitToScreenY(cHero& hero) override;
  int32_t BlockCharaCollision(cGameObj& object) override;
  void RideBlockChara(cGameObj& object) override;
  int32_t SpecialBlockUnderHero(cHero& hero) override;
  int32_t ItemBlockUnderHero(cHero& hero) override;
  void MoveShots(bool firstSubStep) override;
  int32_t GroupCollision() override;
  int32_t TakeItems(cHero& hero) override;

  void StepBackgroundScroll() override;
  void StepPictures(int32_t layer, int32_t advance) override;
  int32_t StepHeroLook(int32_t paused) override;
  void StepItemLook(cItem& item, int32_t paused) override;
  int32_t StepCharaLook(cChara& chara, int32_t paused) override;
  void StepShots(int32_t zLayer, int32_t paused) override;
  void StepRangeGuides() override;
  void StepEffects(int32_t paused) override;
  void StepMessages(int32_t paused) override;

  void DrawBackgrounds(int32_t key) override;
  void DrawPictures(int32_t layer) override;
  void DrawBlockLayer(int32_t layer) override;
  void DrawHero() override;
  void DrawItem(const cItem& item) override;
  void DrawChara(const cChara& chara) override;
  void DrawShots(int32_t zLayer) override;
  void DrawRangeGuides() override;
  void DrawSight(cHero& hero) override;
  void DrawEffects() override;
  void DrawMessages() override;
  void RunScreenEffect(int32_t paused) override;
  void DrawStatusBar() override;
  void DrawTimeLimit(int32_t sound) override;
  void DrawCaption() override;
  void AnimateFlashColors() override;
  void DrawScreenColor(int32_t hold) override;

 private:
  cScenePlay& m_Scene;
};
