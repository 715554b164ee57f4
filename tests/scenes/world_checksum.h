#pragma once
// What a run of a stage leaves behind, folded into one value: every
// object's position, HP and SP, the score, the frame count and the next
// random number. Taking it draws that random number, so a run is compared
// at its end (or where both runs take it at the same frame).

#include <bit>
#include <cstdint>

#include "data/save_data.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/random.h"

namespace testutil {

inline uint64_t WorldChecksum(const cScenePlay& scene) {
  uint64_t sum = 1469598103934665603ULL;
  const auto fold = [&sum](int64_t value) { sum = (sum ^ static_cast<uint64_t>(value)) * 1099511628211ULL; };
  const auto foldObject = [&fold](const cGameObj& object) {
    fold(std::bit_cast<int64_t>(object.m_Box.x1));
    fold(std::bit_cast<int64_t>(object.m_Box.y1));
    fold(object.m_nHP);
    fold(object.m_nSP);
  };
  for (const cHero& hero : Player) foldObject(hero);
  for (const cChara& chara : CharaList) foldObject(chara);
  fold(static_cast<int64_t>(CharaList.size()));
  fold(SaveData.nScore);
  fold(scene.m_nFrame);
  fold(GameRand());
  return sum;
}

}  // namespace testutil
