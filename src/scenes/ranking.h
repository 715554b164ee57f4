#pragma once
// The rankings of a stage: five tables per play mode and stage, loaded when
// play starts and shown with a result.

#include <cstdint>
#include <string>

#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"

// Loads the ranking tables of the play mode and stage.
void LoadRanking(int32_t playMode, const std::string& stageBase, int32_t presetFlag, int32_t presetIndex,
                 int32_t presetValue);
// The result panel of the result screen at (x, y), marking where the
// result enters each table.
void DrawResultPanel(DDSURFACEDATA* target, int32_t x, int32_t y, const cCheckedVector<int32_t>& rankPos);
