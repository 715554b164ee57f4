#pragma once
// Fixtures of the block-map tests: a block map drawn as rows of text, a
// character whose moves keep it on the map as a character's do, and a log
// of the triggers raised.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/stage.h"
#include "world/block_map.h"
#include "world/game_obj.h"
#include "world_test_util.h"

namespace testutil {

// The first map pixel of stage block column or row `block`.
constexpr int32_t Px(int32_t block) { return (block + 10) * 32; }

// A character as the block collision sees it.
class Mover : public cGameObj {
 public:
  // A w x h box at (x1, y1) of `kind`, `group` and flying mode `flyMode`,
  // with its picture on the box.
  Mover(double x1, double y1, int32_t w, int32_t h, int32_t kind = kKindChara, int32_t flyMode = 0, int32_t group = 0) {
    Init(1, kind, 0, group, 1, nullptr, 0, 0, 0, w, h, w, h, 0, flyMode, 0);
    m_Def.giantFactor = 1;
    MoveTo(x1, y1);
  }
  void MoveTo(double x1, double y1) {
    m_Box.x1 = x1;
    m_Box.y1 = y1;
    ClampX(2);
    ClampY(2);
  }
  int32_t OnMoveX() override { return ClampX(2); }
  int32_t OnMoveY() override { return ClampY(2); }
};

// A block of `hitType`; with `whenStageVarIsOne` it stands only while
// stage variable 0 is 1 (its conditions are asked about the hero).
inline cBlockDef TestBlock(int8_t hitType, bool whenStageVarIsOne = false) {
  cBlockDef block;
  block.graphicNo = 1;
  block.hitType = hitType;
  if (whenStageVarIsOne) {
    cCond condition;
    condition.kind = kCondStageVar;
    condition.value = 1;
    block.conditions = {condition};
  }
  return block;
}

// Builds the block map from rows of text: '#' a solid block, 'X' a deadly
// one, 'g' a solid one that group 1 passes, anything else none.
inline void DrawBlockMap(const std::vector<std::string>& rows) {
  cStage stage;
  stage.Height = static_cast<int32_t>(rows.size());
  stage.Width = static_cast<int32_t>(rows.front().size());
  for (int32_t by = 0; by < stage.Height; ++by)
    for (int32_t bx = 0; bx < stage.Width; ++bx) {
      const char c = rows[static_cast<size_t>(by)][static_cast<size_t>(bx)];
      if (c != '#' && c != 'X' && c != 'g') continue;
      cBlockDef block;
      block.posX = static_cast<int16_t>(bx);
      block.posY = static_cast<int16_t>(by);
      block.graphicNo = 1;
      block.hitType = c == 'X' ? kHitDeadly : kHitSolid;
      block.passGroup = c == 'g' ? 1 : -1;
      stage.PlacedBlocks.push_back(block);
    }
  BlockMap.Build(stage);
}

// A world test over a block map drawn row by row (DrawBlockMap).
class BlockWorldTest : public WorldTest {
 protected:
  BlockWorldTest() {
    Raised() = &raised_;
    TriggerWatch = [](cGameObj& /*object*/, int32_t kind, cGameObj* /*other*/, int32_t /*flowNo*/) {
      Raised()->push_back(kind);
    };
  }
  ~BlockWorldTest() override { Raised() = nullptr; }

  // The triggers raised since the last call, in order.
  std::vector<int32_t> TakeRaised() { return std::exchange(raised_, {}); }

 private:
  static std::vector<int32_t>*& Raised() {
    static std::vector<int32_t>* raised = nullptr;
    return raised;
  }
  std::vector<int32_t> raised_;
};

}  // namespace testutil
