#pragma once
// Writes the player's files of a project made from the demo's pieces, as a
// player who has played it a while has them: Window.dat, Boot.dat,
// KeyConfig.dat and Option.dat, two story slots, Challenge.dat, rankings of
// a story stage, a challenge and a stage file, and a replay of the first
// story stage. Every file but KeyConfig.dat (which the program only reads)
// is written by the data model's own save routines.

#include <span>

#include "data/common_palette.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "demo_content.h"

namespace demo {

// What the player's files are made for: the project's System.dat and world
// map (which a progress is fitted to as it is saved), its palette and the
// stages the story and the challenges play.
struct PlayerFilesProject {
  const cSystemData& system;
  const cWorldMap& worldMap;
  const cCommonPalette& commonPalette;
  std::span<const DemoStage> mapStages;
  std::span<const DemoStage> challenges;
  std::span<const DemoStage> testPlayStages;
};

// Writes the files under user_data in the current directory, creating its
// folders. The project's data files must have been written first, with
// LoadContext holding their sizes. False when a folder or a file cannot be
// written.
bool WritePlayerFiles(const PlayerFilesProject& project);

}  // namespace demo
