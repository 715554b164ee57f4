#include "scenes/scene_table.h"

#include <memory>

#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "scenes/scene_title.h"

namespace {

void MakeSceneTitle(cSceneManager& manager) { manager.m_pSceneTitle = std::make_unique<cSceneTitle>(); }

// The play field is the play scene while it lives.
void MakeScenePlay(cSceneManager& manager) {
  manager.m_pScenePlay = std::make_unique<cScenePlay>();
  PlayScene = manager.m_pScenePlay.get();
}

constexpr cSceneRow kSceneRows[] = {
    {kSceneTitle, &MakeSceneTitle},
    {kScenePlay, &MakeScenePlay},
};

}  // namespace

std::span<const cSceneRow> SceneTable() { return kSceneRows; }
