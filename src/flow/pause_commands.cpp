// The commands that show something and may hold the game meanwhile:
// "ゲームウエイト", "メッセージ", "エフェクトの実行" and "ピクチャーの表示".
// A hold fills a job for the pause loop and waits in the play field's
// HoldGame until the time has passed or the decide key was pressed; the
// world does not move meanwhile. While play is being aborted (the window
// is closing) the message, effect and picture commands do nothing.
#include <algorithm>
#include <cstdint>

#include "data/database.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/video_memory.h"
#include "flow/command_table.h"
#include "flow/conditions.h"
#include "flow/executors.h"
#include "platform/screen_size.h"
#include "sound/sound_requests.h"
#include "support/frame_rate.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/report_log.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

// Job kinds of the pause loop.
constexpr int32_t kJobGameWait = 0;
constexpr int32_t kJobMessage = 1;
constexpr int32_t kJobEffect = 2;
constexpr int32_t kJobPicture = 3;

// Message command parameters.
enum : int32_t {
  kMsgParamPos = 0,
  kMsgParamCellX = 1,
  kMsgParamCellY = 2,
  kMsgParamDotX = 3,
  kMsgParamDotY = 4,
  kMsgParamClamp = 5,
  kMsgParamDuration = 6,
  kMsgParamTime = 7,
  kMsgParamWait = 8,
  kMsgParamVars = 9,
  kMsgParamFixed = 10,
  kMsgParamRefresh = 11,
  kMsgParamHasId = 12,
  kMsgParamId = 13,
  kMsgParamStyle = 14,
  kMsgParamRemove = 15,
  kMsgParamInterval = 16,
  kMsgParamOneFrame = 17,
};

// Effect command parameters.
enum : int32_t {
  kFxParamNo = 0,
  kFxParamPos = 1,  // then cell x, cell y, dot x, dot y
  kFxParamSize = 6,
  kFxParamWait = 7,
};

// Picture command parameters.
enum : int32_t {
  kPicParamNo = 0,
  kPicParamPos = 1,  // then cell x, cell y, dot x, dot y
  kPicParamLayer = 6,
  kPicParamScale = 7,
  kPicParamDuration = 8,
  kPicParamTime = 9,
  kPicParamWait = 10,
  kPicParamFixed = 11,
  kPicParamHasId = 12,
  kPicParamId = 13,
  kPicParamOneFrame = 14,
};

// Place modes of effects and pictures.
enum : int32_t {
  kPlaceCentre = 0,
  kPlaceSelf = 1,
  kPlaceHero = 2,
  kPlaceScreen = 3,
  kPlaceStage = 4,
};

int32_t Param(const cFlowCmd& command, int32_t index) { return CmdParam(command, index); }

// A time in tenths of a second as frames, kept within 32 bits.
int32_t TenthsToFrames(int32_t tenths) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * kFramesPerTenth, INT32_MIN, INT32_MAX));
}

// A size scaled by a percentage; a negative percentage counts as 0.
int32_t Scaled(int32_t size, int32_t percent) { return PercentOf(size, std::max(percent, 0)); }

// Where an effect or picture of w x h goes, in stage pixels.
void PlaceDisplayItem(int32_t w, int32_t h, const cGameObj& object, int32_t mode, int32_t cellX, int32_t cellY,
                      int32_t dotX, int32_t dotY, double& x, double& y) {
  const double sx = PlayScene->m_ScrollX.m_dPos, sy = PlayScene->m_ScrollY.m_dPos;
  const auto centredOn = [&](const cGameObj& on) {
    x = (on.m_rcScreen.left + on.m_nWidth / 2) + sx - w / 2 + dotX;
    y = (on.m_rcScreen.top + on.m_nHeight / 2) + sy - h / 2 + dotY;
  };
  x = y = 0;
  switch (mode) {
    case kPlaceCentre:
      x = sx + kScreenCentreX - w / 2 + dotX;
      y = sy + kScreenCentreY - h / 2 + dotY;
      break;
    case kPlaceSelf: centredOn(object); break;
    case kPlaceHero:
      if (!Player.empty()) centredOn(Player[0]);
      break;
    case kPlaceScreen:
      x = static_cast<double>(cellX) * 32 + sx + dotX;
      y = static_cast<double>(cellY) * 32 + sy + dotY;
      break;
    case kPlaceStage:
      x = (static_cast<double>(cellX) + PlayScene->m_ScrollX.m_nMarginBlocks) * 32 + dotX;
      y = (static_cast<double>(cellY) + PlayScene->m_ScrollY.m_nMarginBlocks) * 32 + dotY;
      break;
    default: break;
  }
}

void PlaceByParams(int32_t w, int32_t h, const cGameObj& object, const cFlowCmd& command, int32_t first, double& x,
                   double& y) {
  PlaceDisplayItem(w, h, object, Param(command, first), Param(command, first + 1), Param(command, first + 2),
                   Param(command, first + 3), Param(command, first + 4), x, y);
}

// The job of a message or picture that waits: for the time in duration
// mode 2, else for the decide key (a picture or message held until the
// stage ends would hold the game for ever).
cJobRequest WaitJob(int32_t kind, int32_t durationMode, int32_t frames, int32_t chain) {
  cJobRequest job;
  if (durationMode == kShowForTime)
    job.Set(kind, 0, frames, chain);
  else
    job.Set(kind, 1, 0, chain);
  return job;
}

// Under DirectDraw a picture goes to system memory when it is stretched
// without video stretching, or when little video memory is free.
int32_t PictureMemory(int32_t percent) {
  if (lpDDCon == nullptr) return 0;
  if (percent != kFullSize && VideoStretch == 0) return 1;
  return VideoMemoryLow() ? 1 : 0;
}

// The message window with id `id`, or the end of the list.
cCheckedList<cMessageWnd>::iterator FindMessageById(int32_t id) {
  cCheckedList<cMessageWnd>& list = PlayScene->m_MessageList;
  return std::find_if(list.begin(), list.end(), [id](const cMessageWnd& w) { return w.m_bHasId != 0 && w.m_nId == id; });
}

cMessageSetup MessageSetup(const cGameObj& object, const cFlowCmd& command, int32_t chain) {
  cMessageSetup setup;
  setup.kind = kMsgText;
  setup.text = command.text.c_str();
  setup.posMode = Param(command, kMsgParamPos);
  setup.cellX = Param(command, kMsgParamCellX);
  setup.cellY = Param(command, kMsgParamCellY);
  setup.dotX = Param(command, kMsgParamDotX);
  setup.dotY = Param(command, kMsgParamDotY);
  setup.clamp = Param(command, kMsgParamClamp);
  setup.screenFixed = Param(command, kMsgParamFixed);
  setup.durationMode = Param(command, kMsgParamDuration);
  setup.frames = Param(command, kMsgParamOneFrame) != 0 ? 1 : TenthsToFrames(Param(command, kMsgParamTime));
  setup.waiting = Param(command, kMsgParamWait);
  if (setup.posMode >= kMsgPosAboveSelf && setup.posMode < kMsgPosAboveHero)
    setup.refId = object.m_nId;
  else if (setup.posMode >= kMsgPosAboveHero && setup.posMode <= kMsgPosCentreHero && !Player.empty())
    setup.refId = Player[0].m_nId;
  setup.followOn = chain;
  setup.hasVars = Param(command, kMsgParamVars);
  setup.refresh = Param(command, kMsgParamRefresh);
  setup.refreshInterval = Param(command, kMsgParamInterval);
  setup.windowStyle = Param(command, kMsgParamStyle);
  setup.hasId = Param(command, kMsgParamHasId);
  setup.id = Param(command, kMsgParamId);
  return setup;
}

// Removes the window a command showed, once its hold is over; it may have
// ended by its own time already.
void EraseShownMessage(const cMessageWnd* shown) {
  cCheckedList<cMessageWnd>& list = PlayScene->m_MessageList;
  const auto node = std::find_if(list.begin(), list.end(), [shown](const cMessageWnd& w) { return &w == shown; });
  if (node != list.end()) PlayScene->EraseMessage(node);
}

}  // namespace

void ExecGameWait(cGameObj& /*object*/, const cFlowCmd& command) {
  const int32_t frames = TenthsToFrames(Param(command, 0));
  cMessageSetup timer;
  timer.kind = kMsgTimer;
  timer.screenFixed = 1;
  timer.durationMode = kShowForTime;
  timer.frames = frames;
  timer.waiting = 1;
  const cMessageWnd& shown = PlayScene->m_MessageList.emplace_back(timer);
  cJobRequest job;
  job.nKind = kJobGameWait;
  job.nFrames = frames;
  PlayScene->HoldGame(job);
  EraseShownMessage(&shown);
}

void ExecMessage(cGameObj& object, const cFlowCmd& command, int32_t chain) {
  if (PlayScene->m_bAbort != 0) return;
  cCheckedList<cMessageWnd>& list = PlayScene->m_MessageList;
  const bool hasId = Param(command, kMsgParamHasId) != 0;
  const bool remove = Param(command, kMsgParamRemove) != 0;
  const cMessageSetup setup = MessageSetup(object, command, chain);
  auto shown = list.end();
  if (hasId) {
    const auto found = FindMessageById(Param(command, kMsgParamId));
    if (found == list.end() && remove) return;
    if (found != list.end() && remove) {
      PlayScene->EraseMessage(found);
      return;
    }
    if (found != list.end()) {
      std::string text(command.text);
      if (setup.hasVars != 0) ExpandVariables(text);
      int32_t width = 0, height = 0;
      GetMessageTextSize(width, height, text);
      if (width == found->m_nWidth && height == found->m_nHeight) {
        found->Init(setup, 1);
        shown = found;
      } else {
        shown = list.emplace(PlayScene->EraseMessage(found), setup);
      }
    }
  } else if (remove) {
    return;
  }
  if (shown == list.end()) shown = list.emplace(list.end(), setup);
  if (setup.waiting == 0) return;
  const cJobRequest job = WaitJob(kJobMessage, setup.durationMode, setup.frames, chain);
  if (setup.durationMode != kShowForTime && chain == 0) PlaySystemSound(kSoundMessageOpen);
  PlayScene->HoldGame(job);
  EraseShownMessage(&*shown);
}

void ExecEffect(cGameObj& object, const cFlowCmd& command) {
  if (PlayScene->m_bAbort != 0) return;
  const int16_t n = static_cast<int16_t>(Param(command, kFxParamNo));
  if (n == 0) {
    PlayScene->m_EffectList.clear();
    return;
  }
  const cAnimEffectDef& entry = Database.EffectList[n];
  const int32_t percent = Param(command, kFxParamSize);
  const int32_t width = Scaled(entry.width, percent), height = Scaled(entry.height, percent);
  double x = 0, y = 0;
  PlaceByParams(width, height, object, command, kFxParamPos, x, y);
  const int32_t wait = Param(command, kFxParamWait);
  PlayScene->m_EffectList.emplace_back().InitPos(n, x, y, width, height, wait);
  if (wait == 0) return;
  int64_t frames = 0;
  for (const cEffectFrame& frame : entry.frames) frames += int64_t{frame.time} * kFramesPerTenth;
  cJobRequest job;
  job.Set(kJobEffect, 0, static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX)), 0);
  PlayScene->HoldGame(job);
}

void ExecShowPicture(cGameObj& object, const cFlowCmd& command) {
  if (PlayScene->m_bAbort != 0) return;
  cPlayField& field = *PlayScene;
  const int16_t n = static_cast<int16_t>(Param(command, kPicParamNo));
  const bool hasId = Param(command, kPicParamHasId) != 0;
  if (n == 0 && !hasId) {
    field.ClearPictures();
    return;
  }
  int32_t at = -1;
  if (hasId) {
    at = field.FindPictureById(Param(command, kPicParamId));
    if (at >= 0) field.ErasePicture(at);
  }
  if (n == 0) return;
  const cPictureDef& entry = Database.PictureList[n];
  const int32_t percent = Param(command, kPicParamScale);
  const cPlayField::cShownPicture shown = field.InsertPicture(at);
  const int32_t index = at >= 0 ? at : static_cast<int32_t>(field.m_PictureList.size()) - 1;
  shown.load.SetFile(entry.file.c_str());
  shown.load.bColorKey = 1;
  shown.load.nMemory = PictureMemory(percent);
  const int32_t result = DDCreateSurfaceFromFile(&shown.surface, entry.file.c_str(), 1, DDColorBits,
                                                 shown.load.nMemory, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0);
  if (!DDCheckResult(result)) {
    field.ErasePicture(index);
    ReportPrintf("%s 読み込み失敗！", entry.file.c_str());
    ErrorBoxPrintf("%s 読み込み失敗！", entry.file.c_str());
    PostCloseMessage(hWndMain);
    return;
  }
  const int32_t width = Scaled(shown.surface.nWidth, percent), height = Scaled(shown.surface.nHeight, percent);
  double x = 0, y = 0;
  PlaceByParams(width, height, object, command, kPicParamPos, x, y);
  const int32_t durationMode = Param(command, kPicParamDuration);
  const int32_t frames =
      Param(command, kPicParamOneFrame) != 0 ? 1 : TenthsToFrames(Param(command, kPicParamTime));
  const int32_t wait = Param(command, kPicParamWait);
  shown.picture.Init(n, x, y, width, height, Param(command, kPicParamFixed), Param(command, kPicParamLayer), percent,
                     durationMode, frames, wait, hasId ? 1 : 0, Param(command, kPicParamId));
  if (wait == 0) return;
  field.HoldGame(WaitJob(kJobPicture, durationMode, frames, 0));
  // The picture may have ended by its time during the hold; only the one
  // this command showed is removed.
  int32_t still = 0;
  for (const cPicture& picture : field.m_PictureList) {
    if (&picture == &shown.picture) {
      field.ErasePicture(still);
      break;
    }
    ++still;
  }
}
