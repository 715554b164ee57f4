#pragma once
// The scenes the scene manager can make: one row per scene kind, naming
// the function that creates the scene object of that kind in its slot of
// the manager. Adding a scene is one row here and the scene's own files;
// a kind without a row cannot be switched to yet.

#include <cstdint>
#include <span>

class cSceneManager;

struct cSceneRow {
  int32_t kind;  // kScene...
  void (*make)(cSceneManager& manager);
};

// The rows of the program's scenes.
std::span<const cSceneRow> SceneTable();
