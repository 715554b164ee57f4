#pragma once
// The fixture of the game-world tests: a play field of their own as the
// running play, with a map large enough that nothing reaches its edges; the
// data layer's and the world's objects are put back afterwards and the
// objects in play removed.

#include "data/data_state_keeper.h"
#include "data/database.h"
#include "flow/flow_state_keeper.h"
#include "test_util.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace testutil {

// Offsets and a size: of a hit box, current or at giant factor 1, or of an
// object's position box in its picture.
struct BoxValues {
  int32_t ofsX, ofsY, width, height;
  bool operator==(const BoxValues&) const = default;
};
inline BoxValues Current(const cHitBox& box) { return {box.ofsX, box.ofsY, box.width, box.height}; }
inline BoxValues Base(const cHitBox& box) { return {box.baseOfsX, box.baseOfsY, box.baseWidth, box.baseHeight}; }
inline BoxValues Collision(const cObject& object) {
  return {object.m_nPicOfsX, object.m_nPicOfsY, object.m_nWidth, object.m_nHeight};
}

// The play field of the world tests: it counts the stage ends asked of it.
class TestField : public cPlayField {
 public:
  void EndStage() override { ++stageEnds; }
  int32_t stageEnds = 0;
};

class WorldTest : public LoggedTest {
 protected:
  WorldTest() {
    for (cScrollAxis* axis : {&field_.m_ScrollX, &field_.m_ScrollY}) {
      axis->m_nBase = 320;
      axis->m_nMax = axis->m_nStageEnd = 9680;
      axis->m_nEdgeExtent = 10000;
    }
    PlayScene = &field_;
  }

 private:
  DataStateKeeper dataState_;

 protected:
  TestField field_;

 private:
  // After the field, so that the objects in play go before it does.
  FlowStateKeeper flowState_;
};

}  // namespace testutil
