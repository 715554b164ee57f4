/*
 * Pins the state of a newly built play field: no stop code or current object, empty object lists,
 * tables at their full size, and scroll axes spanning 640 x 480.
 */
#include "world/play_field.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayFieldTest, NewFieldHoldsItsTablesEmptyAndSized) {
  const cPlayField field;
  EXPECT_EQ(field.m_nStopCode, kStopNone);
  EXPECT_EQ(field.m_GroupList.size(), 8u);
  EXPECT_EQ(field.m_GroupShotList.size(), 8u);
  EXPECT_EQ(field.m_StageVars, cCheckedVector<int32_t>(1000, 0));
  EXPECT_EQ(field.m_GroupActive, cCheckedVector<uint8_t>(60, 0));
  EXPECT_TRUE(field.m_ShotList.empty() && field.m_EffectList.empty() && field.m_ToggledCells.empty());
  EXPECT_EQ(field.m_ScrollX.m_nAxis, 0);
  EXPECT_EQ(field.m_ScrollY.m_nAxis, 1);
  EXPECT_EQ(field.m_ScrollX.m_nExtent, 640);
  EXPECT_EQ(field.m_ScrollY.m_nExtent, 480);
  EXPECT_EQ(field.m_ScreenEffect.effectNumber, 0);
  // 255 is the untinted level, from which a first tint fades down.
  EXPECT_EQ(field.m_ScreenColor.prevLevel, 255);
  EXPECT_EQ(field.m_pCurObj, nullptr);
}

}  // namespace
