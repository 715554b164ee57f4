#include "scenes/scene_manager.h"

#include <new>

#include "data/stage.h"
#include "data/system_ini.h"
#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_restore.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "input/key_config.h"
#include "platform/input/key_script.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/scene_play.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "world/effect.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/shot.h"

namespace {

// A stage faster than this is presented without waiting for the display.
constexpr int32_t kDisplayRate = 60;

bool OnDirectDraw() { return lpDTCon == nullptr && lpDDCon != nullptr; }

IDirectDrawSurface7* DirectDrawSurface(const DDSURFACEDATA& sd) {
  return sd.lpDDS != nullptr ? sd.lpDDS->lpSurface : nullptr;
}

bool IsLost(const DDSURFACEDATA& sd) {
  const IDirectDrawSurface7* surface = DirectDrawSurface(sd);
  return surface != nullptr && surface->IsLost() == DDERR_SURFACELOST;
}

// Restores one surface of a set: a surface in video memory lost its pixels
// and is flagged; one with a bitmap reloads it, one without stays for its
// owner to draw again. False when a reload fails.
bool RestoreRecord(DDSURFACEDATA& sd) {
  if (!IsLost(sd)) return true;
  sd.lpDDS->lpSurface->Restore();
  if (sd.nMemory != 0) return true;
  sd.bLost = 1;
  return DDIsEmptySurfaceFile(sd) || DDReloadBitmap(&sd, DDColorBits);
}

bool RestoreSurface(cSurfaceVector& surfaces) {
  for (int i = 0; i < surfaces.size(); ++i)
    if (!RestoreRecord(surfaces[i])) return false;
  return true;
}

bool RestoreSurface(cSurfaceList& surfaces) {
  for (DDSURFACEDATA& sd : surfaces)
    if (!RestoreRecord(sd)) return false;
  return true;
}

// The digit strips of the fonts are drawn, not loaded.
void RestoreDigitStrips() {
  for (int32_t i = 0; i < kFontCount; ++i) {
    DDSURFACEDATA& strip = FontSD[i];
    if (!IsLost(strip)) continue;
    strip.lpDDS->lpSurface->Restore();
    if (strip.nMemory == 0) GameFont[i].DrawDigits(&strip);
  }
}

// Whether a stage is played at more frames a second than the display
// shows; its frames are then copied to the screen, not flipped.
bool StageRunsFast(const cSceneManager& manager) { return manager.ScenePlay() != nullptr && Stage.Fps > kDisplayRate; }

}  // namespace

cSceneManager::cSceneManager() = default;

// The scenes release their pictures; the program's exit sequence has
// cleared them by now, while the drawing library was still up.
cSceneManager::~cSceneManager() { Clear(); }

int32_t cSceneManager::Step() {
  WaitFrame();
  ++FrameCounter();
  StartTimeProbe();
  if (OnDirectDraw() && CheckLostSurfaces() == 0) return 0;
  PollInput(PadInput);
  try {
    Switch(m_nCurrentKind);
  } catch (const char* text) {
    ReportThrownText(text);
  }
  if (cScene* scene = SceneOf(m_nCurrentKind)) scene->Run();
  const int32_t fps = CountFps(1);
  const int32_t workTime = StopTimeProbe(1);
  if (cScenePlay* play = ScenePlay()) play->m_nFps = fps;
  if (SystemIni.ShowFps != 0) ShowFps(fps, workTime);
  Present();
  return 1;
}

void cSceneManager::ShowFps(int32_t fps, int32_t workTime) {
  const int32_t average = AverageWorkTime(workTime);
  if (SystemIni.ShowFps == 2)
    GameFont[kSmallFont].DrawF(&BackBuffer, 549, 469, "FPS%2d(%2d)", fps, average);
  else
    GameFont[kTextFont].DrawInBoxF(&BackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", fps, average);
}

void cSceneManager::Switch(int32_t kind) {
  if (m_bKeepScenes == 0) DeleteScenes(&cSceneRow::switchOrder, kind);
  if (kind == kNoScene) return;
  const cSceneRow* row = RowOf(kind);
  if (row == nullptr) {
    ReportPrintf("シーン %d は作れません：シーンの表にありません", kind);
    return;
  }
  std::unique_ptr<cScene>& scene = m_Scenes[static_cast<size_t>(kind)];
  if (scene == nullptr) {
    try {
      scene = row->make();
    } catch (const std::bad_alloc&) {
      OutOfMemoryClose();
    }
  }
  if (row->isPlay) PlayScene = static_cast<cScenePlay*>(scene.get());
}

const cSceneRow* cSceneManager::RowOf(int32_t kind) const {
  for (const cSceneRow& row : m_SceneTable)
    if (row.kind == kind && kind >= 0 && kind < kSceneKinds) return &row;
  return nullptr;
}

void cSceneManager::DeleteScenes(int32_t cSceneRow::*order, int32_t kept) {
  const auto rows = static_cast<int32_t>(m_SceneTable.size());
  for (int32_t place = 0; place < rows; ++place) {
    for (const cSceneRow& row : m_SceneTable) {
      if (row.*order != place || row.kind == kept) continue;
      std::unique_ptr<cScene>& scene = m_Scenes[static_cast<size_t>(row.kind)];
      // Nothing may reach the play field once the play has been left.
      if (row.isPlay && scene != nullptr && PlayScene == static_cast<cScenePlay*>(scene.get())) PlayScene = nullptr;
      scene.reset();
    }
  }
  // Then any scene of a kind without a row.
  for (int32_t kind = 0; kind < kSceneKinds; ++kind)
    if (kind != kept) m_Scenes[static_cast<size_t>(kind)].reset();
}

void cSceneManager::Clear() { DeleteScenes(&cSceneRow::clearOrder, kNoScene); }

cScene* cSceneManager::SceneOf(int32_t kind) const {
  return kind >= 0 && kind < kSceneKinds ? m_Scenes[static_cast<size_t>(kind)].get() : nullptr;
}

cScenePlay* cSceneManager::ScenePlay() const {
  for (const cSceneRow& row : m_SceneTable)
    if (row.isPlay) return static_cast<cScenePlay*>(SceneOf(row.kind));
  return nullptr;
}

void cSceneManager::Present() {
  if (FrameHost.present) {
    FrameHost.present();
    return;
  }
  if (lpDTCon != nullptr) {
    // A lost device is restored by the window thread; in full screen its
    // activation does it.
    if (DDPresent(m_nFps, 0, 0) == 0 && DDWindowMode != 0) SendMessage(hWndMain, kReqRestoreDevice, 0, 0);
    return;
  }
  IDirectDrawSurface7* primary = DirectDrawSurface(PrimarySD);
  IDirectDrawSurface7* back = DirectDrawSurface(BackBuffer);
  if (primary == nullptr || back == nullptr) return;
  // The frame limiter paces DirectDraw frames; the display is not waited
  // for in a window.
  if (DDWindowMode != 0)
    primary->Blt(&rcClient, back, nullptr, DDBLT_WAIT, nullptr);
  else if (bTimerPacing == 0 && !StageRunsFast(*this))
    primary->Flip(nullptr, DDFLIP_WAIT);
  else
    DDBlt(&PrimarySD, 0, 0, kScreenWidth, kScreenHeight, &BackBuffer, 0, 0, 0);
}

int32_t cSceneManager::CheckLostSurfaces() {
  if (lpDTCon != nullptr || !IsLost(PrimarySD)) return 1;
  if (!DDRestore() || !RestoreSurface(CharaSpSD) || !RestoreSurface(EffectSD) || !RestoreSurface(SwordSD) ||
      !RestoreSurface(ShowPicSD) || !RestoreSurface(MenuSD) || !RestoreSurface(Off_Msg))
    return 0;
  RestoreDigitStrips();
  if (!Off_Msg.empty()) ECLogPrintf("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = %d", Off_Msg[0].bLost);
  return 1;
}

void cSceneManager::PollInput(cCheckedVector<cInputState>& input) {
  if (KeyScriptNextFrame()) {
    // The scripted run should have ended by now: it strayed from its road.
    const cScenePlay* play = ScenePlay();
    ReportPrintf("KeyScript : ended in scene %d, play state %d, stage %s", m_nCurrentKind,
                 play != nullptr ? play->m_nState : -1, Stage.FilePath.c_str());
    PostOrderlyClose(hWndMain);
  }
  if (KeyConfig.nMode != 0)
    input[0].PollConfig(1, 60);
  else
    input[0].PollFixed(0, 3, 60);
}

void WaitFrame() {
  if (!OnDirectDraw()) return;
  WaitFrameLimit(SceneManager.m_nFps);
}
