#include "world/item.h"

#include "data/stage_settings.h"
#include "flow/arrange.h"
#include "flow/command_table.h"
#include "world/hero.h"
#include "world/play_field.h"

// Stand-ins until items are built: an item is a 32 x 32 box that flies
// through blocks, placed on its cell; it is drawn nowhere.
cItem::~cItem() = default;

void cItem::ReCenterY(int32_t /*newFactor*/, int32_t /*oldFactor*/) {}

void cItem::Init(int32_t id, cItemDef& definition, int32_t carried) {
  m_Def = definition;
  m_bCarried = carried;
  cObject::Init(id, 0, 0, 0, definition.graphicNo, nullptr, 0, 0, 0, kBlockPixels, kBlockPixels, kBlockPixels,
                kBlockPixels, 0, 1, 0);
  m_bActive = carried;
}

void cItem::PlaceOnGrid(int32_t column, int32_t row) {
  m_Box.x1 = static_cast<double>((int64_t{column} + kMapMarginBlocks) * kBlockPixels);
  m_Box.y1 = static_cast<double>((int64_t{row} + kMapMarginBlocks) * kBlockPixels);
  ClampX(2);
  ClampY(2);
}

void cItem::Draw(DDSURFACEDATA* /*target*/, int32_t /*paused*/) {}

// Stand-in until the items are built: the flows stay as they are.
int32_t ChangeFlows(cGameObj& /*object*/, cFlowCmd& /*command*/, int32_t /*fromQueue*/) { return 0; }

int32_t cHero::RunItemCommands(std::vector<cFlowCmd>& commands) {
  PlayScene->m_bItemMsg = 0;
  for (cFlowCmd& command : commands) {
    if (command.kind != kItemCmdArrange) {
      ApplyHeroArrange(command, *this);
      m_ArrangeList.clear();
    }
    const int32_t result = ExecItemCommand(*this, command);
    if (m_nHP <= 0) return kStopHeroMiss;
    if (result != kStopNone) return result;
  }
  return m_nHP <= 0 ? kStopHeroMiss : kStopNone;
}
