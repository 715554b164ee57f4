#pragma once
// The scenes the scene manager can make: one row per scene kind, naming the
// function that creates a scene object of that kind, where the kind stands
// in the orders in which the manager deletes scenes, and whether it is the
// play scene. Adding a scene is one row here and the scene's own files; the
// manager reports a kind without a row when it is switched to.

#include <cstdint>
#include <memory>
#include <span>

class cScene;

struct cSceneRow {
  int32_t kind;  // kScene..., 0..kSceneKinds - 1
  std::unique_ptr<cScene> (*make)();
  int32_t switchOrder;  // place among the scenes a switch deletes
  int32_t clearOrder;   // place among the scenes Clear deletes
  bool isPlay;          // a cScenePlay: the play field (PlayScene) while it is current
};

// The rows of the program's scenes.
std::span<const cSceneRow> SceneTable();
