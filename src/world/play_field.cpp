/*
 * Constructs a play field with its tables at fixed sizes and an axis per screen dimension.
 */
#include "world/play_field.h"

#include "data/replay.h"
#include "platform/screen_size.h"

cPlayField* PlayScene = nullptr;

uint32_t cPlayField::ReplayVersion() const { return PlaysReplay() ? Replay.Version : 0; }

cPlayField::cPlayField()
    : m_GroupList(kGroups), m_GroupShotList(kGroups), m_StageVars(kStageVars), m_GroupActive(kGroupActiveEntries) {
  m_ScrollX.m_nAxis = 0;
  m_ScrollX.m_nExtent = kScreenWidth;
  m_ScrollY.m_nAxis = 1;
  m_ScrollY.m_nExtent = kScreenHeight;
}

// Visible to other files only through the header's extern declaration.
const cScrollAxis RestingAxis;
