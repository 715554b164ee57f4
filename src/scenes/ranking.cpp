#include "scenes/ranking.h"

// Stand-ins until the rankings are built: no tables, no panel.

void LoadRanking(int32_t /*playMode*/, const std::string& /*stageBase*/, int32_t /*presetFlag*/,
                 int32_t /*presetIndex*/, int32_t /*presetValue*/) {}

void DrawResultPanel(DDSURFACEDATA* /*target*/, int32_t /*x*/, int32_t /*y*/,
                     const cCheckedVector<int32_t>& /*rankPos*/) {}
