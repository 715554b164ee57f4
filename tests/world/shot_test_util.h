#pragma once
// The fixture of the shot tests: the play fixture at one sub-step a frame,
// a firer standing with its 32 x 32 picture on its box at (1000, 1000) of
// an unscrolled view, a shot command to fire with, and the stage settings,
// databases and random state put back afterwards.

#include <vector>

#include "data/database.h"
#include "data/flow_cmd.h"
#include "data/stage.h"
#include "flow/flow_run.h"
#include "play_test_util.h"
#include "world/random.h"
#include "world/shot.h"
#include "world/shot_fire.h"

namespace testutil {

class ShotTest : public PlayTest {
 protected:
  ShotTest() {
    Stage.SetHitLevel(1);
    Stage.PixelWidth = Stage.PixelHeight = 10000 - 640;  // the fixture's map
    Stage.HeroShotHitW = Stage.HeroShotHitH = 8;
    Stage.CharaShotHitW = Stage.CharaShotHitH = 8;
    command_.kind = kCmdShot;
    entry_.m_pCmd = &command_;
    params_.count = 1;
    params_.speed = 20;  // 2 pixels per frame
    params_.angleMirror = 0;
    params_.mirrorX = 0;
    firer_ = &AddChara();
    firer_->m_nId = 1;
    firer_->m_nFacing = 0;
    Place(*firer_, 1000, 1000);
  }
  ~ShotTest() override {
    ShotList::Clear(field_);
    field_.m_EffectList.clear();
    GameSrand(1);
  }

  // Puts an object's 32 x 32 box (and picture) at (x, y) and refreshes its
  // screen rectangle.
  static void Place(cObject& object, double x, double y) {
    object.m_Box = {x, y, x + object.m_nWidth - 1, y + object.m_nHeight - 1};
    object.UpdateScreenRect();
  }

  void Fire() { ExecShot(field_, *firer_, entry_, params_); }

  std::vector<cShot*> Shots() {
    std::vector<cShot*> shots;
    for (cShot& shot : field_.m_ShotList) shots.push_back(&shot);
    return shots;
  }

  // The only shot fired.
  cShot& Shot() {
    EXPECT_EQ(field_.m_ShotList.size(), 1u);
    return field_.m_ShotList.front();
  }

  cFlowCmd command_;
  cFlowCmdRun entry_;
  cEdShot params_;
  cChara* firer_ = nullptr;
};

}  // namespace testutil
