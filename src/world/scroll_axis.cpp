#include "world/scroll_axis.h"

#include "data/stage.h"

int32_t cScrollAxis::SetAutoScroll(int32_t on, int32_t value) {
  if (on != 0) {
    m_dAutoSpeed = value * 0.1 / Stage.SubStepsPerFrameF;
    m_bAutoScroll = 1;
  } else {
    m_dAutoSpeed = 0;
    m_bAutoScroll = 0;
  }
  return 0;
}
