/*
 * Brackets one flow update of an object: the scope holds it as the play field's current object,
 * the start resets the marks that commands set during the walk, and the end reads them to choose
 * the idle animation.
 */
#include "world/flow_update_local.h"

#include "data/anime_records.h"
#include "world/play_field.h"

FlowUpdateScope::FlowUpdateScope(cGameObj& object) {
  PlayScene->m_pCurObj = &object;
  PlayScene->m_bCheckDefeat = 0;
}

FlowUpdateScope::~FlowUpdateScope() {
  PlayScene->m_pCurObj = nullptr;
  PlayScene->m_pCurFlowRun = nullptr;
  PlayScene->m_pCurCmd = nullptr;
}

void BeginFlowUpdate(cGameObj& object, bool followsScroll) {
  object.StartFromScroll(followsScroll);
  object.m_bMoveCancelled = 0;
  object.m_bMoving = 0;
  object.m_bGravityOff = 0;
  object.m_bDecelX = object.m_bDecelY = 1;
  if (object.m_nCrushGrace > 0) --object.m_nCrushGrace;
  object.StartCommandAnimes();
}

void EndFlowUpdate(cGameObj& object) {
  object.EndFlowPass();
  // The test against exactly 0 means that even a very slow slide holds the idle animation back.
  if (object.m_bMoving == 0 && object.m_dAccelX == 0 && object.m_dAccelY == 0)
    object.m_Anime.Change(object.m_bFlying != 0 ? kAnimeFly : kAnimeStand, 0);
}
