#include "scenes/scene_table.h"

#include <memory>

#include "scenes/scene_challenge.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_option.h"
#include "scenes/scene_play.h"
#include "scenes/scene_save_slot.h"
#include "scenes/scene_title.h"
#include "scenes/scene_world_map.h"

namespace {

void MakeSceneTitle(cSceneManager& manager) { manager.m_pSceneTitle = std::make_unique<cSceneTitle>(); }
void MakeSceneWorldMap(cSceneManager& manager) { manager.m_pSceneWorldMap = std::make_unique<cSceneWorldMap>(); }
void MakeSceneSaveSlot(cSceneManager& manager) { manager.m_pSceneSaveSlot = std::make_unique<cSceneSaveSlot>(); }
void MakeSceneChallenge(cSceneManager& manager) { manager.m_pSceneChallenge = std::make_unique<cSceneChallenge>(); }
void MakeSceneOption(cSceneManager& manager) { manager.m_pSceneOption = std::make_unique<cSceneOption>(); }

// The play field is the play scene while it lives.
void MakeScenePlay(cSceneManager& manager) {
  manager.m_pScenePlay = std::make_unique<cScenePlay>();
  PlayScene = manager.m_pScenePlay.get();
}

constexpr cSceneRow kSceneRows[] = {
    {kSceneTitle, &MakeSceneTitle},
    {kSceneWorldMap, &MakeSceneWorldMap},
    {kSceneSaveSlot, &MakeSceneSaveSlot},
    {kSceneChallenge, &MakeSceneChallenge},
    {kScenePlay, &MakeScenePlay},
    {kSceneOption, &MakeSceneOption},
};

}  // namespace

std::span<const cSceneRow> SceneTable() { return kSceneRows; }
