/*
 * Carries each step of the play frame to the code that does the work, adding no order or state of
 * its own. Steps on one object go to that object, steps on the field and most of the presentation
 * go to the scene held in m_Scene, and shots, effects, range guides and flash colours go to free
 * functions. Steps that draw pass BackBuffer where the callee takes a surface, so callers never
 * name one. Results come back unchanged, and the caller has to act on them.
 */
#include "scenes/play_steps.h"

#include "draw/dd_state.h"
#include "scenes/flash_colors.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/effect.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/shot.h"

void cLivePlaySteps::ResetFlowLatches(cGameObj& object) { object.ResetFlowLatches(); }

// Must come before the moves of the same sub-step: RestorePos goes back to the box that SavePos
// takes here, and a later call would save a box that has already moved.
void cLivePlaySteps::BeginSubStep(cGameObj& object) {
  object.AgeInvincible();
  object.ClearContacts();
  object.SavePos();
}

// Adds to BeginSubStep and does not replace it: this call neither saves the position nor clears
// the contacts, so the hero needs both.
void cLivePlaySteps::BeginHeroSubStep(cHero& hero) {
  hero.SaveFacing();
  hero.SaveFootCell();
}

void cLivePlaySteps::Trigger(cGameObj& object, int32_t kind) { object.Trigger(kind); }

int32_t cLivePlaySteps::RunFlows(cGameObj& object) { return object.RunFlows(0); }

int32_t cLivePlaySteps::MoveX(cGameObj& object) { return object.MoveX(); }

int32_t cLivePlaySteps::MoveY(cGameObj& object) { return object.MoveY(); }

void cLivePlaySteps::ApplyGravity(cGameObj& object) { object.ApplyGravity(); }

// One call decays both axes; calling it once per axis would decay each of them twice.
void cLivePlaySteps::DecayKnockback(cGameObj& object) {
  object.DecayKnockbackX();
  object.DecayKnockbackY();
}

void cLivePlaySteps::RestorePos(cGameObj& object) { object.RestorePos(); }

int32_t cLivePlaySteps::Defeat(cGameObj& object) { return object.Defeat(); }

void cLivePlaySteps::UpdateActivation() { m_Scene.UpdateActivation(); }

int32_t cLivePlaySteps::HandleDefeat(cGameObj& object) { return m_Scene.HandleDefeat(object); }

int32_t cLivePlaySteps::RemoveDefeated() { return m_Scene.RemoveDefeated(); }

int32_t cLivePlaySteps::BlockCollideX(cGameObj& object) { return m_Scene.BlockCollideX(object); }

int32_t cLivePlaySteps::BlockCollideY(cGameObj& object) { return m_Scene.BlockCollideY(object); }

int32_t cLivePlaySteps::BlockCollideXRightLeft(cGameObj& object) { return m_Scene.BlockCollideXRightLeft(object); }

int32_t cLivePlaySteps::BlockCollideFloorCeiling(cGameObj& object) {
  return m_Scene.BlockCollideFloorCeiling(object);
}

void cLivePlaySteps::LimitToScreenX(cHero& hero) { m_Scene.LimitToScreenX(hero); }

int32_t cLivePlaySteps::LimitToScreenY(cHero& hero) { return m_Scene.LimitToScreenY(hero); }

// The scene takes the list to test against as an argument; supplying CharaList here keeps it out
// of the interface.
int32_t cLivePlaySteps::BlockCharaCollision(cGameObj& object) { return m_Scene.BlockCharaCollision(object, CharaList); }

void cLivePlaySteps::RideBlockChara(cGameObj& object) { m_Scene.RideBlockChara(object, CharaList); }

int32_t cLivePlaySteps::SpecialBlockUnderHero(cHero& hero) { return m_Scene.SpecialBlockUnderHero(hero); }

int32_t cLivePlaySteps::ItemBlockUnderHero(cHero& hero) { return m_Scene.ItemBlockUnderHero(hero); }

// The leading :: is needed: inside the class the plain name finds this member, which hides the
// free function.
void cLivePlaySteps::MoveShots(bool firstSubStep) { ::MoveShots(m_Scene, firstSubStep); }

int32_t cLivePlaySteps::GroupCollision() { return m_Scene.GroupCollision(); }

int32_t cLivePlaySteps::TakeItems(cHero& hero) { return m_Scene.TakeItems(hero); }

void cLivePlaySteps::StepBackgroundScroll() { m_Scene.StepBackgroundScroll(); }

// The scene's flag has the opposite sense, so it is turned round: advance 0 passes 1, any other
// value passes 0.
void cLivePlaySteps::StepPictures(int32_t layer, int32_t advance) {
  m_Scene.StepPictureLayer(layer, advance == 0 ? 1 : 0);
}

int32_t cLivePlaySteps::StepHeroLook(int32_t paused) { return m_Scene.StepHeroLook(paused); }

void cLivePlaySteps::StepItemLook(cItem& item, int32_t paused) { item.StepLook(paused); }

int32_t cLivePlaySteps::StepCharaLook(cChara& chara, int32_t paused) { return m_Scene.StepCharaLook(chara, paused); }

// The free function takes paused before zLayer, the reverse of this method. Both are int32_t, so a
// swap would compile unnoticed.
void cLivePlaySteps::StepShots(int32_t zLayer, int32_t paused) { ::StepShots(m_Scene, paused, zLayer); }

// Without the :: this would call itself without end, as the signatures match; AnimateFlashColors
// below is the same case.
void cLivePlaySteps::StepRangeGuides() { ::StepRangeGuides(); }

void cLivePlaySteps::StepEffects(int32_t paused) { ::StepEffects(m_Scene, paused); }

void cLivePlaySteps::StepMessages(int32_t paused) { m_Scene.StepMessageList(paused); }

void cLivePlaySteps::DrawBackgrounds(int32_t key) { m_Scene.DrawBackgrounds(&BackBuffer, key); }

void cLivePlaySteps::DrawPictures(int32_t layer) { m_Scene.DrawPictureLayer(&BackBuffer, layer); }

void cLivePlaySteps::DrawBlockLayer(int32_t layer) { m_Scene.DrawBlockLayer(&BackBuffer, layer); }

void cLivePlaySteps::DrawHero() { m_Scene.DrawHero(); }

void cLivePlaySteps::DrawItem(const cItem& item) { item.Draw(&BackBuffer); }

void cLivePlaySteps::DrawChara(const cChara& chara) { m_Scene.DrawChara(chara); }

void cLivePlaySteps::DrawShots(int32_t zLayer) { ::DrawShots(m_Scene, &BackBuffer, zLayer); }

void cLivePlaySteps::DrawRangeGuides() { ::DrawRangeGuides(&BackBuffer); }

void cLivePlaySteps::DrawSight(cHero& hero) { hero.DrawSight(&BackBuffer); }

void cLivePlaySteps::DrawEffects() { ::DrawEffects(m_Scene, &BackBuffer); }

void cLivePlaySteps::DrawMessages() { m_Scene.DrawMessageList(&BackBuffer); }

void cLivePlaySteps::RunScreenEffect(int32_t paused) { m_Scene.RunScreenEffect(paused); }

void cLivePlaySteps::DrawStatusBar() { m_Scene.DrawStatusBar(&BackBuffer); }

void cLivePlaySteps::DrawTimeLimit(int32_t sound) { m_Scene.DrawTimeLimit(&BackBuffer, sound); }

void cLivePlaySteps::DrawCaption() { m_Scene.DrawCaption(); }

void cLivePlaySteps::AnimateFlashColors() { ::AnimateFlashColors(); }

void cLivePlaySteps::DrawScreenColor(int32_t hold) { m_Scene.DrawScreenColor(hold); }
