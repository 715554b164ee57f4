// Stage set-up of the stage-play scene: the loaded stage becomes a running
// play. It runs at the first start of a stage, after a miss, on a retry
// and when a replay starts over.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>

#include "data/anime_records.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_settings.h"
#include "data/system_data.h"
#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/clock.h"
#include "platform/screen_size.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/placement.h"
#include "world/random.h"
#include "world/shot.h"

namespace {

// The time limit of a stage without one: shown, never counted down.
constexpr int32_t kNoTimeLimit = 999;

constexpr int32_t kPaletteEntries = 256;

int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One scroll axis from the stage: its view, margin, map and stage bounds,
// its own scrolling and its limits.
void SetUpAxis(cScrollAxis& axis, int32_t axisNo, const ScrollAxisSetup& setup) {
  axis.m_nAxis = axisNo;
  axis.m_nExtent = setup.screenExtent;
  axis.m_nMarginBlocks = setup.marginBlocks;
  axis.m_nMapBlocks = setup.mapBlocks;
  axis.m_nEdgeExtent = ToInt32(setup.outerBound);
  axis.m_nBase = setup.lowerBound;
  axis.m_nStageEnd = setup.upperBound;
  axis.SetAutoScroll(setup.scrollMode, setup.autoScrollSpeed);
  axis.SetLimits(setup.lowLimit, setup.highLimit, setup.lowLimitOn, setup.highLimitOn);
}

bool AnySideRemoves(const cIntSet8& range) {
  return range.LeftOn != 0 || range.RightOn != 0 || range.TopOn != 0 || range.BottomOn != 0;
}

}  // namespace

void cScenePlay::SetStage(int32_t bLoadStage, int32_t bFreshStart) {
  ECLogPrintf("In SetStage bLoadStage = %d", bLoadStage);
  m_nFrame = 0;
  // The shots first: they are linked to the objects and the group lists.
  ShotList::Clear(*this);
  m_LeavingCharas.clear();
  CharaList.clear();
  ItemList.clear();
  m_GroupShotList.assign(kGroups, {});
  m_GroupList.assign(kGroups, {});
  if (!ReloadStage(bLoadStage)) return;
  SeedRandom();
  if (Stage.TakeOverHero != 0 && Stage.HasHero())
    SaveData.RestoreCharaState(0, Stage.PlacedCharas[Stage.FindHero()], Stage.TimeLimit, Stage.StageBgm);
  RequestStageMusic(bFreshStart);
  SceneManager.m_nMenuMusic = 0;
  m_nNextCharaId = m_nNextItemId = m_nNextShotId = 0;
  Stage.SetHitLevel(Stage.HitLevel);
  SetUpScrollAxes();
  try {
    BlockMap.Build(Stage);
  } catch (const std::bad_alloc&) {
    ShortOfResourcesClose("メモリ不足により、ステージの初期設定に失敗しました！");
    return;
  }
  if (!SetUpHero()) return;
  m_StageVars.assign(kStageVars, 0);
  PlaceStageObjects();
  ResetStageCounters();
  RaiseStageStart();
  m_bStatusWindow = Stage.ShowStatus;
  DDSetVirBackBuffer(0);
  ECLogPrintf("Out SetStage");
}

// The stage's changeable settings come back from the settings it was
// loaded with; a replay reads its file again first. A replay that cannot
// be read closes the program and stops the set-up (the read leaves
// everything as it was).
bool cScenePlay::ReloadStage(int32_t bLoadStage) {
  if (bLoadStage == 0) return true;
  if (PlaysReplay()) {
    cStage scratch;
    if (!Replay.ReadReplayFile(Stage.FilePath.c_str(), scratch, SaveData)) {
      PostCloseMessage(hWndMain);
      return false;
    }
  }
  Stage.CopySettingsFrom(PlayStage);
  return true;
}

// A replay plays with its recorded seed from its first frame. Live play
// with recording keeps the progress it starts from and the last play's
// recording, and starts a new recording with a seed from the clock.
void cScenePlay::SeedRandom() {
  if (PlaysReplay()) {
    m_nRandSeed = Replay.Seed;
    Replay.Rewind();
  } else if (SystemData.bReplay != 0) {
    SaveDataSnapPrev = SaveDataSnap;
    SaveDataSnap = SaveData;
    ReplayPrev = Replay;
    Replay.Clear();
    m_nRandSeed = static_cast<int32_t>(timeGetTime());
    Replay.Seed = m_nRandSeed;
  }
  GameSrand(static_cast<uint32_t>(m_nRandSeed));
}

// SaveData.nBgm is the music last asked for. A fresh start asks for the
// stage's music unless the stage keeps music that already plays (music 0
// is asked for again: it stops whatever plays); a restart only when other
// music plays.
void cScenePlay::RequestStageMusic(int32_t bFreshStart) {
  const int32_t music = Stage.StageBgm;
  const bool playing = SaveData.nBgm == music;
  if (bFreshStart != 0) {
    if (Stage.BgmKeep == 0 || !playing || music == 0) PlayBgm(music, Stage.BgmLoop);
  } else if (!playing) {
    PlayBgm(music, Stage.BgmLoop);
  }
}

void cScenePlay::SetUpScrollAxes() {
  SetUpAxis(m_ScrollX, 0, HorizontalScrollAxis(Stage));
  m_ScrollX.m_nStrideBits = std::countr_zero(static_cast<uint64_t>(BlockMapStride(std::max(Stage.Width, 0))));
  m_ScrollX.m_nStride = 1 << m_ScrollX.m_nStrideBits;
  SetUpAxis(m_ScrollY, 1, VerticalScrollAxis(Stage));
  m_ScrollY.m_nStride = m_ScrollY.m_nMapBlocks;
}

// The placed hero, facing and standing where the last stage clear put it
// when it did; the view centred on it. A stage without a hero cannot be
// played: the program closes.
bool cScenePlay::SetUpHero() {
  m_nHeroCount = 1;
  Player.clear();
  Player.resize(1);
  ECLogPrintf("A");
  if (!Stage.HasHero()) {
    ReportPrintf("主人公が配置されていません");
    PostCloseMessage(hWndMain);
    return false;
  }
  cCharaDef def = Stage.PlacedCharas[Stage.FindHero()];
  if (SaveData.bStartPos != 0) def.initialFacing = static_cast<int8_t>(SaveData.StartDir);
  cHero& hero = Player[0];
  hero.Setup(m_nNextCharaId++, def, BlockCentre(def.posX), BlockCentre(def.posY));
  const int32_t bx = SaveData.bStartPos != 0 ? SaveData.StartX : def.posX;
  const int32_t by = SaveData.bStartPos != 0 ? SaveData.StartY : def.posY;
  hero.SetBlockPos(bx, by);
  ShiftBox(hero, def.GetOffsetX(0, def.initialFacing), def.GetOffsetY(0, def.initialFacing));
  hero.OnMoveX();
  hero.OnMoveY();
  if (Stage.TakeOverHero != 0) SaveData.GetCarriedValues(0, hero.m_nHP, hero.m_nSP);
  hero.m_Anime.Start(hero.m_bFlying != 0 ? kAnimeFly : kAnimeStand, 1);
  ECLogPrintf("B");
  m_ScrollX.m_dPos = hero.m_Box.x1 - kScreenWidth / 2 + (hero.m_nWidth >> 1);
  m_ScrollX.Clamp();
  m_ScrollY.m_dPos = hero.m_Box.y1 - kScreenHeight / 2 + (hero.m_nHeight >> 1);
  m_ScrollY.Clamp();
  hero.UpdateScreenRect();
  if (hero.m_Def.sightShape != 0) CreatePlaySurfaces(&PictureSD[kPictureSight], &PictureSD[kPictureSightMask]);
  return true;
}

// The stage's computer characters (each with the placed item it carries)
// and then the items nobody carries; then the group lists.
void cScenePlay::PlaceStageObjects() {
  ECLogPrintf("10");
  const size_t placedItems = Stage.PlacedItems.size();
  std::vector<bool> carried(placedItems, false);
  for (const cCharaDef& def : Stage.PlacedCharas) {
    if (def.controller != 1) continue;
    const int32_t itemIndex = def.CarriedItemIndex(placedItems);
    if (itemIndex == kNoCarriedItem) {
      PlaceChara(CharaList, def.posX, def.posY, m_nNextCharaId, def, nullptr);
      continue;
    }
    cItemDef itemDef = Stage.PlacedItems[itemIndex];
    cItem item;
    item.Init(m_nNextItemId++, itemDef, 1);
    PlaceChara(CharaList, def.posX, def.posY, m_nNextCharaId, def, &item);
    carried[static_cast<size_t>(itemIndex)] = true;
  }
  ECLogPrintf("11");
  for (size_t k = 0; k < placedItems; ++k) {
    const cItemDef& def = Stage.PlacedItems[static_cast<int32_t>(k)];
    if (!carried[k]) PlaceItem(ItemList, def.posX, def.posY, m_nNextItemId, def);
  }
  ECLogPrintf("12");
  ECLogPrintf("C");
  m_GroupList[Player[0].m_nGroup].push_back(&Player[0]);
  for (cChara& chara : CharaList) m_GroupList[chara.m_nGroup].push_back(&chara);
  ECLogPrintf("D");
}

void cScenePlay::ResetStageCounters() {
  m_bCullCharas = AnySideRemoves(Stage.CharaRemoval) ? 1 : 0;
  m_bCullBlockCharas = AnySideRemoves(Stage.BlockCharaRemoval) ? 1 : 0;
  m_bCullItems = AnySideRemoves(Stage.ItemRemoval) ? 1 : 0;
  m_EffectList.clear();
  m_ScreenEffect = cScreenEffect{};
  m_ScreenColor = cScreenColor{};
  m_Job = cJobRequest{};
  ClearPictures();
  ClearMessages();
  const std::vector<uint8_t> schedule = CollisionSchedule(Stage.SubStepsPerFrame, Stage.CollisionChecksPerFrame);
  m_CollisionSteps.assign(schedule.begin(), schedule.end());
  m_nStopCode = kStopNone;
  m_nBannerFrames = m_nStartBannerFrames = 0;
  m_bTimeStopped = Stage.TimeLimitOn != 0 ? 0 : 1;
  m_nTime = Stage.TimeLimitOn != 0 ? Stage.TimeLimit : kNoTimeLimit;
  m_nPlayFrames = m_nPlayTime = 0;
  m_GroupActive.assign(kGroupActiveEntries, 0);
  m_nNextStage = m_nSubStep = m_nSubStepTotal = 0;
  SaveData.nScore = 0;
  // A replay, and the editor's test play, count no results.
  if (PlaysReplay() || (bTestPlay != 0 && bFromEditor != 0)) {
    SaveData.nRunScore = SaveData.nSumTime = SaveData.nSumClearTime = 0;
    SaveData.nSumHP = SaveData.nSumSP = 0;
  }
  SaveData.SetCheckpoint();
  for (cInputState& input : PadInput) {
    input.ClearRuns();
    input.ResetEdgeLists();
  }
  MenuCursor.Reset();
  CountEveryN(0, 0);
  for (cBackground& layer : Stage.Backgrounds) layer.OffsetX = layer.OffsetY = 0;
  if (DDColorBits == 8) {
    std::copy(std::begin(DDPalette), std::end(DDPalette), std::begin(DDFadePalette));
    if (lpDDPal != nullptr) lpDDPal->SetEntries(0, 0, kPaletteEntries, DDFadePalette);
  }
  SceneManager.m_nFps = Stage.Fps;
}

// Trigger "ステージ開始前" on the hero and on the characters present
// (every character under System.dat's switch Compat697, which also
// activates only afterwards). A character its flows then mark or defeat
// leaves at once.
void cScenePlay::RaiseStageStart() {
  cHero& hero = Player[0];
  hero.SetParent(nullptr);
  for (cChara& chara : CharaList) chara.SetParent(nullptr);
  const bool everyone = SystemData.Compat697 != 0;
  if (!everyone) UpdateActivation();
  hero.Trigger(kTriggerStageStart);
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    cChara& chara = *node;
    if (!everyone && chara.m_bActive == 0) {
      ++node;
      continue;
    }
    chara.Trigger(kTriggerStageStart);
    if (chara.m_bRemove != 0) {
      node = RemoveChara(node);
    } else if (chara.m_nHP <= 0) {
      HandleDefeat(chara);
      node = RemoveChara(node);
    } else {
      ++node;
    }
  }
  UpdateActivation();
}
