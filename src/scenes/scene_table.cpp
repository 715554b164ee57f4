#include "scenes/scene_table.h"

#include "scenes/scene_challenge.h"
#include "scenes/scene_option.h"
#include "scenes/scene_play.h"
#include "scenes/scene_save_slot.h"
#include "scenes/scene_title.h"
#include "scenes/scene_world_map.h"

namespace {

template <class Scene>
std::unique_ptr<cScene> Make() {
  return std::make_unique<Scene>();
}

// A switch deletes the others in the order title, save slots, world map,
// challenge, play, options; Clear deletes them in the order the manager
// kept its scene pointers: title, world map, save slots, challenge,
// options, play.
constexpr cSceneRow kSceneRows[] = {
    {kSceneTitle, &Make<cSceneTitle>, 0, 0, false},
    {kSceneWorldMap, &Make<cSceneWorldMap>, 2, 1, false},
    {kSceneSaveSlot, &Make<cSceneSaveSlot>, 1, 2, false},
    {kSceneChallenge, &Make<cSceneChallenge>, 3, 3, false},
    {kScenePlay, &Make<cScenePlay>, 4, 5, true},
    {kSceneOption, &Make<cSceneOption>, 5, 4, false},
};

}  // namespace

std::span<const cSceneRow> SceneTable() { return kSceneRows; }
