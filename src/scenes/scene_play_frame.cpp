// The play frame of the stage-play scene: the frame's input, the time
// limit and the collision sub-steps of the game world in their fixed
// order, then the rendering of the stage; and the replay-save keys.
//
// The order decides how the game feels: in every sub-step the block
// characters move first, then the hero, then the other characters, then
// the shots; then come the item blocks, the collision between objects and
// the hero's pick-ups. A miss or a stage end stops the frame at once,
// without drawing it.
//
// The lists are walked in place. A character leaves play through
// RemoveChara, which gives the node after it, and a walk moves on to the
// next node only once the character's turn is over, so that a sweep during
// the turn (RemoveDefeated) never leaves the walk on a node that is gone.

#include <atomic>

#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/input/keyboard.h"
#include "platform/screen_size.h"
#include "scenes/flash_colors.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "sound/sound_requests.h"
#include "support/frame_rate.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "support/text_format.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/effect.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/picture_choice.h"
#include "world/shot.h"

namespace {

constexpr int32_t kKilled = 2;
constexpr int32_t kZLayers = 8;
// Items have no Z value of their own: they are drawn in the first pass.
constexpr int32_t kItemZLayer = 0;

constexpr int32_t kTestPlayCaptionY = 456;

// The shot sheet and its mirror copied with an 8-pixel margin around
// every 16 x 16 cell: 30 rows of 8 cells at a 32-pixel pitch.
constexpr int32_t kShotCellRows = 30;
constexpr int32_t kShotCellPairs = 4;

// Frames the refusal of an empty replay stays quiet.
constexpr int32_t kReplayRefusalFrames = 60;
int32_t ReplayRefusalWait = 0;

// Pressed between the left and the right, or the top and the bottom.
bool Squeezed(const cGameObj& object) {
  return (object.m_bContactLeft != 0 && object.m_bContactRight != 0) ||
         (object.m_bContactTop != 0 && object.m_bContactBottom != 0);
}

// A character whose turn comes in this sub-step: alive, present and acting.
bool TakesTurn(const cChara& chara) { return chara.m_bDefeated == 0 && chara.m_bActive != 0 && chara.m_bActs != 0; }

bool IsBlockChara(const cChara& chara) { return chara.m_Def.blockChara != 0; }

bool KeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// What a character's moves and block collisions leave of its turn.
struct cMoveOutcome {
  bool killed = false;  // crushed, into something deadly or out of the stage
  bool remove = false;  // a move took it out of play
};

// A character's move along x with its block collision, then gravity and
// the move along y with its block collision.
cMoveOutcome MoveAndCollide(cPlaySteps& steps, cChara& chara) {
  cMoveOutcome outcome;
  outcome.remove = steps.MoveX(chara) == kMoveRemove;
  outcome.killed = steps.BlockCollideX(chara) == kKilled;
  steps.ApplyGravity(chara);
  const int32_t moveY = steps.MoveY(chara);
  outcome.killed = outcome.killed || moveY == kMoveFellOut;
  outcome.remove = outcome.remove || moveY == kMoveRemoveFlyer;
  outcome.killed = steps.BlockCollideY(chara) == kKilled || outcome.killed;
  return outcome;
}

}  // namespace

// ---- The frame

bool cScenePlay::PlaysReplay() const { return SceneManager.m_nPlayMode == kPlayReplay; }

int32_t cScenePlay::CheckPauseKey() {
  if (!KeyHeld(VK_SPACE)) return 0;
  PlaySystemSound(kSoundPause);
  m_nSavedState = m_nState;
  m_nSavedStep = m_nStep;
  return 1;
}

bool cScenePlay::CountSecondFrame() { return CountEveryN(1, kFramesPerSecond) != 0; }

int32_t cScenePlay::PlayFrame() {
  // No stage was set up: a start that failed and closes the program.
  if (Player.empty()) return 0;
  if (CheckPauseKey() != 0) {
    m_nStep = 0;
    m_nState = kPlayPauseMenu;
    return 0;
  }
  if (ReplaySaveKeys() != 0) return 0;
  ++m_nFrame;
  if (!ReadFrameInput()) return 0;
  CountPlayTime();
  if (CountTimeLimit(-1) == 1 && Player[0].m_bDefeated == 0) {
    HeroMiss(Player[0]);
    return 0;
  }
  ResetFrameLatches();
  for (int32_t subStep = 1; subStep <= Stage.SubStepsPerFrame; ++subStep)
    if (!RunSubStep(subStep)) return 0;
  Render(1, 0, 1, 1);
  return 0;
}

// A replay writes its recorded words over the input whatever the hero's
// locks; live play clears what the locks and the button latch hold back,
// and is recorded.
bool cScenePlay::ReadFrameInput() {
  cInputState& input = PadInput[0];
  if (PlaysReplay()) {
    input.m_wDir = 0;
    input.m_wButton = 0;
    ReplayFrame frame;
    if (!Replay.NextFrame(frame)) {
      RestorePlayCheckpoint(true);
      SetStage(1, 1);
      m_nState = kPlayStartBanner;
      return false;
    }
    input.m_wDir = frame.direction;
    input.m_wButton = frame.buttons;
    input.m_nNumpad = DirToNumpad(input.m_wDir);
    input.PushRun();
    input.RecordEdges();
    return true;
  }
  const cHero& hero = Player[0];
  if (hero.m_bDirLocked != 0) input.m_wDir = 0;
  if (hero.m_bButtonsLocked != 0) input.m_wButton = 0;
  if (input.m_wButton == 0)
    m_bButtonLatch = 0;
  else if (m_bButtonLatch != 0)
    input.m_wButton = 0;
  input.PushRun();
  input.RecordEdges();
  if (SystemData.bReplay != 0) Replay.AddFrame({input.m_wDir, input.m_wButton});
  return true;
}

// The flows' once-per-frame latches, and the screen positions a movement
// command held for one frame.
void cScenePlay::ResetFrameLatches() {
  cHero& hero = Player[0];
  m_pSteps->ResetFlowLatches(hero);
  for (cChara& chara : CharaList)
    if (chara.m_bDefeated == 0) m_pSteps->ResetFlowLatches(chara);
  for (cChara& chara : CharaList) chara.m_bHoldScreenX = chara.m_bHoldScreenY = 0;
  hero.m_bHoldScreenX = hero.m_bHoldScreenY = 0;
}

void cScenePlay::HeroMiss(cHero& hero) {
  PlaySystemSound(kSoundHeroDefeated);
  if (m_pSteps->Defeat(hero) == kStopStageEnd) EndStage();
}

void cScenePlay::EndStage() {
  OnStageEnd();
  m_nState = kPlayResult;
}

bool cScenePlay::FollowResult(int32_t result, cHero& hero) {
  if (result == kStopStageEnd) {
    EndStage();
    return false;
  }
  if (result == kStopHeroMiss) {
    HeroMiss(hero);
    return false;
  }
  return true;
}

// ---- One sub-step

bool cScenePlay::RunSubStep(int32_t subStep) {
  m_nSubStep = subStep;
  ++m_nSubStepTotal;
  m_pSteps->UpdateActivation();
  cHero& hero = Player[0];
  BeginCharaSubSteps(hero.m_bDefeated == 0);
  m_pSteps->BeginSubStep(hero);
  m_pSteps->BeginHeroSubStep(hero);
  m_ScrollX.Step();
  m_ScrollY.Step();
  if (hero.m_bDefeated == 0) {
    if (!StepBlockCharas()) return false;
    if (!StepHero(hero)) return false;
    if (!StepCharas()) return false;
  }
  m_pSteps->MoveShots(subStep == 1);
  if (hero.m_bDefeated != 0) return true;
  if (subStep == 1) RemoveOffScreen();
  if (!FollowResult(m_pSteps->ItemBlockUnderHero(hero), hero)) return false;
  if (!FollowResult(m_pSteps->GroupCollision(), hero)) return false;
  return FollowResult(m_pSteps->TakeItems(hero), hero);
}

// With `countLives` (while the hero lives) characters and items whose life
// has run out leave play. Every character left begins its sub-step, in the
// same walk.
void cScenePlay::BeginCharaSubSteps(bool countLives) {
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    cChara& chara = *node;
    if (countLives && chara.m_bDefeated == 0 && chara.m_nLife != kUnlimitedLife && --chara.m_nLife < 0) {
      node = RemoveChara(node);
      continue;
    }
    m_pSteps->BeginSubStep(chara);
    ++node;
  }
  if (countLives) CountDownItemLives();
}

void cScenePlay::CountDownItemLives() {
  for (auto node = ItemList.begin(); node != ItemList.end();) {
    if (node->m_nLife != kUnlimitedLife && --node->m_nLife < 0)
      node = ItemList.erase(node);
    else
      ++node;
  }
}

bool cScenePlay::StepBlockCharas() {
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    cChara& chara = *node;
    if (!IsBlockChara(chara) || !TakesTurn(chara)) {
      ++node;
      continue;
    }
    m_pSteps->Trigger(chara, 0);
    if (m_pSteps->RunFlows(chara) != 0) {
      if (!DefeatAfterFlows(node)) return false;
      continue;
    }
    if (m_bCheckDefeat != 0 && m_pSteps->RemoveDefeated() != 0) return false;
    const cMoveOutcome moved = MoveAndCollide(*m_pSteps, chara);
    if (!EndTurn(node, moved.killed, moved.remove)) return false;
  }
  return true;
}

bool cScenePlay::StepCharas() {
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    cChara& chara = *node;
    if (IsBlockChara(chara) || !TakesTurn(chara)) {
      ++node;
      continue;
    }
    m_pSteps->Trigger(chara, 0);
    if (m_pSteps->RunFlows(chara) != 0) {
      if (chara.m_bRemove != 0)
        node = RemoveChara(node);
      else if (!DefeatAfterFlows(node))
        return false;
      continue;
    }
    if (m_bCheckDefeat != 0 && m_pSteps->RemoveDefeated() != 0) return false;
    if (chara.m_bRiding != 0) m_pSteps->RideBlockChara(chara);
    const cMoveOutcome moved = MoveAndCollide(*m_pSteps, chara);
    const bool killed = m_pSteps->BlockCharaCollision(chara) == kKilled || moved.killed;
    m_pSteps->BlockCollideXRightLeft(chara);
    m_pSteps->BlockCollideFloorCeiling(chara);
    if (!EndTurn(node, killed || Squeezed(chara), moved.remove)) return false;
  }
  return true;
}

// The flows of a character brought its HP to 0. With System.dat's
// keep-defeated switch the character stays in the list, dying, unless its
// defeat ended the stage; without it, it leaves at once.
bool cScenePlay::DefeatAfterFlows(cCheckedList<cChara>::iterator& node) {
  const int32_t result = m_pSteps->HandleDefeat(*node);
  if (SystemData.bKeepDefeated == 0 || result == kStopStageEnd) {
    node = RemoveChara(node);
  } else {
    PlaySystemSound(kSoundCharaDefeated);
    ++node;
  }
  return result == 0;
}

// The end of a character's turn: killed by its moves or collisions it is
// defeated (and stays, dying, unless that ended the stage), else it leaves
// when a move removed it, else its knock-back decays.
bool cScenePlay::EndTurn(cCheckedList<cChara>::iterator& node, bool killed, bool remove) {
  if (killed) {
    PlaySystemSound(kSoundCharaDefeated);
    const int32_t result = m_pSteps->HandleDefeat(*node);
    if (result == kStopStageEnd) RemoveChara(node);
    if (result != 0) return false;
    ++node;
    return true;
  }
  if (remove) {
    node = RemoveChara(node);
    return true;
  }
  m_pSteps->DecayKnockback(*node);
  ++node;
  return true;
}

// The hero's turn. A death writes where it happened to the error-check
// log and is a miss; a squeeze is no death while the crush grace of a
// block summon runs, and puts the hero back where the sub-step began.
bool cScenePlay::StepHero(cHero& hero) {
  const auto dies = [&](const char* where) {
    ECLogPrintf("%s", where);
    HeroMiss(hero);
    return false;
  };
  const auto crushed = [&] {
    if (!Squeezed(hero) || hero.m_nCrushGrace != 0) return false;
    ECLogPrintf("Player[P1].LRUD = %d,%d,%d,%d", hero.m_bContactLeft, hero.m_bContactRight, hero.m_bContactTop,
                hero.m_bContactBottom);
    m_pSteps->RestorePos(hero);
    return true;
  };
  const auto killedByBlocks = [&](int32_t result) {
    return result == kKilled && hero.m_bDefeated == 0 && hero.m_nCrushGrace == 0;
  };
  m_pSteps->Trigger(hero, 0);
  if (m_pSteps->RunFlows(hero) != 0) {
    HeroMiss(hero);
    return false;
  }
  if (!FollowResult(m_nStopCode, hero)) return false;
  if (m_bCheckDefeat != 0 && m_pSteps->RemoveDefeated() != 0) return false;
  if (!FollowResult(m_pSteps->SpecialBlockUnderHero(hero), hero)) return false;
  if (hero.m_bRiding != 0) m_pSteps->RideBlockChara(hero);
  m_pSteps->MoveX(hero);
  m_pSteps->LimitToScreenX(hero);
  if (m_pSteps->BlockCollideX(hero) == kKilled) return dies("Dead 1");
  m_pSteps->LimitToScreenX(hero);
  m_pSteps->ApplyGravity(hero);
  if (m_pSteps->MoveY(hero) == kMoveFellOut) return dies("Dead 2");
  if (m_pSteps->LimitToScreenY(hero) == kKilled) return dies("Dead 3");
  if (m_pSteps->BlockCollideY(hero) == kKilled) return dies("Dead 4");
  if (m_pSteps->LimitToScreenY(hero) == kKilled) return dies("Dead 5");
  if (crushed()) return dies("Dead SP");
  if (killedByBlocks(m_pSteps->BlockCharaCollision(hero))) return dies("Dead 6");
  if ((hero.m_bContactLeft != 0 || hero.m_bContactRight != 0) &&
      killedByBlocks(m_pSteps->BlockCollideXRightLeft(hero)))
    return dies("Dead 7");
  if ((hero.m_bContactTop != 0 || hero.m_bContactBottom != 0) &&
      killedByBlocks(m_pSteps->BlockCollideFloorCeiling(hero)))
    return dies("Dead 8");
  if (crushed()) return dies("Dead 9");
  m_pSteps->DecayKnockback(hero);
  return true;
}

// On the first sub-step of a frame, characters and items beyond the
// removal range the stage gives their kind leave play.
void cScenePlay::RemoveOffScreen() {
  const auto cull = [this](bool blockCharas, const cIntSet8& range) {
    for (auto node = CharaList.begin(); node != CharaList.end();) {
      const cChara& chara = *node;
      if (IsBlockChara(chara) == blockCharas && chara.m_bDefeated == 0 && chara.m_bActive != 0 &&
          chara.IsOutsideRemovalRange(range))
        node = RemoveChara(node);
      else
        ++node;
    }
  };
  if (m_bCullCharas != 0) cull(false, Stage.CharaRemoval);
  if (m_bCullBlockCharas != 0) cull(true, Stage.BlockCharaRemoval);
  if (m_bCullItems == 0) return;
  for (auto node = ItemList.begin(); node != ItemList.end();)
    node = node->IsOutsideRemovalRange(Stage.ItemRemoval) ? ItemList.erase(node) : std::next(node);
}

// ---- Rendering

void cScenePlay::Render(int32_t bPlaying, int32_t bPaused, int32_t bTimeSound, int32_t bCaption) {
  if (Player.empty()) return;
  if (PictureSD[kPicturePaddedShots].bLost != 0 || PictureSD[kPicturePaddedShots + 1].bLost != 0) {
    BuildShotSheets();
    PictureSD[kPicturePaddedShots].bLost = PictureSD[kPicturePaddedShots + 1].bLost = 0;
  }
  if (m_ScreenEffect.effectNumber != 0) DDSetVirBackBuffer(1);
  if (bPlaying == 0 && m_nState == kPlayPauseMenu && SystemData.bPauseHidesStage != 0) {
    m_pSteps->DrawBackgrounds(0);
    m_pSteps->DrawBackgrounds(1);
    m_pSteps->DrawScreenColor(bPaused);
    return;
  }
  StepBeforeDrawing(bPaused);
  DrawStage();
  m_LeavingCharas.clear();
  m_pSteps->RunScreenEffect(bPaused);
  m_pSteps->DrawStatusBar();
  m_pSteps->DrawTimeLimit(bTimeSound);
  if (bCaption != 0) m_pSteps->DrawCaption();
  m_pSteps->AnimateFlashColors();
  m_pSteps->DrawScreenColor(bPaused);
}

// Everything the frame shows advances here, in the order the drawing
// takes it: the background scroll, the pictures behind, each Z layer's
// hero, items, characters and shots, the range guides' colour, the
// pictures in front, the effects and the message windows. What ends goes at its place in that order, so
// a later step sees it gone: the hero's dying display takes the miss
// (which may start the stage again), a character whose defeat display has
// ended leaves play, and pictures, effects and windows whose time is over
// are erased.
void cScenePlay::StepBeforeDrawing(int32_t bPaused) {
  if (m_nState != kPlayPauseMenu) m_pSteps->StepBackgroundScroll();
  const int32_t advance = bPaused == 0 ? 1 : 0;
  m_pSteps->StepPictures(0, advance);
  const bool layered = Stage.UseZOrder != 0;
  for (int32_t z = 0; z < (layered ? kZLayers : 1); ++z) StepObjectLayer(z, !layered, bPaused);
  m_pSteps->StepRangeGuides();
  m_pSteps->StepPictures(1, advance);
  m_pSteps->StepEffects(bPaused);
  m_pSteps->StepMessages(bPaused);
}

// One Z layer (every layer when `allLayers`): the hero, the items, the
// characters, the shots. The miss is taken right after the hero's dying
// display ends, which may start the stage again, so the lists are read
// only after it.
void cScenePlay::StepObjectLayer(int32_t zLayer, bool allLayers, int32_t bPaused) {
  const auto inLayer = [&](int32_t z) { return allLayers || z == zLayer; };
  if (inLayer(Player[0].m_Def.zOrder) && m_pSteps->StepHeroLook(bPaused) != 0) TakeMissAfterDyingDisplay();
  for (cItem& item : ItemList)
    if (item.m_bOnScreen != 0 && item.m_Def.hidden == 0 && inLayer(kItemZLayer)) m_pSteps->StepItemLook(item, bPaused);
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    if (inLayer(node->m_Def.zOrder) && m_pSteps->StepCharaLook(*node, bPaused) != 0)
      node = RemoveCharaAfterDefeatShown(node);
    else
      ++node;
  }
  m_pSteps->StepShots(allLayers ? -1 : zLayer, bPaused);
}

cCheckedList<cChara>::iterator cScenePlay::RemoveCharaAfterDefeatShown(cCheckedList<cChara>::iterator node) {
  const auto next = std::next(node);
  const cChara* before = next == CharaList.end() ? nullptr : &*next;
  for (cLeavingChara& leaving : m_LeavingCharas)
    if (leaving.before == &*node) leaving.before = before;
  // What RemoveChara and the character's destructor do, but the node stays.
  node->RemoveRelations();
  ForgetObject(*node);
  cLeavingChara& leaving = m_LeavingCharas.emplace_back();
  leaving.node.splice(leaving.node.end(), CharaList, node);
  leaving.before = before;
  return next;
}

void cScenePlay::DrawStage() {
  m_pSteps->DrawBackgrounds(0);
  m_pSteps->DrawPictures(0);
  m_pSteps->DrawBlockLayer(0);
  const bool layered = Stage.UseZOrder != 0;
  for (int32_t z = 0; z < (layered ? kZLayers : 1); ++z) DrawObjectLayer(z, !layered);
  m_pSteps->DrawBlockLayer(1);
  m_pSteps->DrawBackgrounds(1);
  m_pSteps->DrawRangeGuides();
  m_pSteps->DrawSight(Player[0]);
  m_pSteps->DrawPictures(1);
  DDBeginSprite(0);
  m_pSteps->DrawEffects();
  DDEndSprite();
  m_pSteps->DrawMessages();
}

void cScenePlay::DrawObjectLayer(int32_t zLayer, bool allLayers) {
  const auto inLayer = [&](int32_t z) { return allLayers || z == zLayer; };
  if (inLayer(Player[0].m_Def.zOrder)) m_pSteps->DrawHero();
  DDBeginSprite(1);
  DDSpriteOrder(ObjectSheets.lpMark);
  for (const cItem& item : ItemList)
    if (item.m_bOnScreen != 0 && item.m_Def.hidden == 0 && inLayer(kItemZLayer)) m_pSteps->DrawItem(item);
  DDEndSprite();
  for (const cChara& chara : CharaList) {
    DrawLeavingCharas(&chara, zLayer, allLayers);
    if (inLayer(chara.m_Def.zOrder)) m_pSteps->DrawChara(chara);
  }
  DrawLeavingCharas(nullptr, zLayer, allLayers);
  DDBeginSprite(0);
  m_pSteps->DrawShots(allLayers ? -1 : zLayer);
  DDEndSprite();
}

void cScenePlay::DrawLeavingCharas(const cChara* next, int32_t zLayer, bool allLayers) {
  for (const cLeavingChara& leaving : m_LeavingCharas) {
    const cChara& chara = leaving.node.front();
    if (leaving.before == next && (allLayers || chara.m_Def.zOrder == zLayer)) m_pSteps->DrawChara(chara);
  }
}

int32_t cScenePlay::StepCharaLook(cChara& chara, int32_t bPaused) {
  if (chara.m_bDefeated != 0) {
    chara.UpdateScreenRect();
    return chara.StepDying(bPaused);
  }
  if (chara.m_bOnScreen != 0) {
    chara.UpdateScreenRect();
    // An invisible character's animation and effect run even while paused.
    chara.StepLook(chara.m_Def.transparent != 0 ? 0 : bPaused);
    chara.StepGauges();
    chara.StepCarriedIcon();
  } else if (chara.m_bActs != 0) {
    chara.ChooseAnime(0);
    chara.RunCharaEffect(0);
  }
  return 0;
}

void cScenePlay::DrawChara(const cChara& chara) const {
  if (chara.m_bDefeated != 0) {
    chara.DrawDying(&BackBuffer);
    return;
  }
  if (chara.m_bOnScreen == 0) return;
  chara.Draw(&BackBuffer);
  chara.DrawHPGauge(&BackBuffer);
  chara.DrawSPGauge(&BackBuffer);
  chara.DrawCarriedItem(&BackBuffer);
}

void cScenePlay::DrawCaption() {
  const char* text = nullptr;
  if (bTestPlay != 0)
    text = SystemData.SystemTexts[kTextTestPlayHint].c_str();
  else if (bFromEditor != 0)
    text = SystemData.SystemTexts[kTextEditorHint].c_str();
  if (text != nullptr) GameFont[kTextFont].Draw(&BackBuffer, kScreenCentreX - 8 * CountChars(text), kTestPlayCaptionY, text);
}

void cScenePlay::BuildShotSheets() {
  for (int32_t sheet = 0; sheet < 2; ++sheet) {
    DDSURFACEDATA* source = &PictureSD[kPictureShots + sheet];
    DDSURFACEDATA* padded = &PictureSD[kPicturePaddedShots + sheet];
    DDClear(padded, 0);
    for (int32_t row = 0; row < kShotCellRows; ++row) {
      for (int32_t pair = 0; pair < kShotCellPairs; ++pair) {
        const int32_t sy = kShotCell * row;
        const int32_t y = 2 * kShotCell * row + kShotCell / 2;
        DDBlt(padded, 4 * kShotCell * pair + kShotCell / 2, y, kShotCell, kShotCell, source, 2 * kShotCell * pair, sy,
              0);
        DDBlt(padded, 4 * kShotCell * pair + 5 * kShotCell / 2, y, kShotCell, kShotCell, source,
              2 * kShotCell * pair + kShotCell, sy, 0);
      }
    }
  }
}

// ---- Replay-save keys

int32_t ReplaySaveKeys() {
  if (SceneManager.m_nPlayMode == kPlayReplay || SystemData.bReplay == 0) return 0;
  if (ReplayRefusalWait > 0) --ReplayRefusalWait;
  WPARAM which = 0;
  if (KeyHeld(VK_F1))
    which = 0;
  else if (KeyHeld(VK_F2))
    which = 1;
  else
    return 0;
  const cReplay& recording = which == 0 ? Replay : ReplayPrev;
  if (recording.AValues.empty()) {
    if (ReplayRefusalWait <= 0) {
      PlaySystemSound(kSoundRefuse);
      ReplayRefusalWait = kReplayRefusalFrames;
    }
    return 0;
  }
  PlaySystemSound(kSoundDecide);
  SendFileRequest(kReqSaveReplay, which);
  return 1;
}
