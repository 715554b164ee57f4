/*
 * Folds positions, HP, SP, list sizes, score, frame number and random state into one 64-bit value.
 * Each step multiplies what came before, so the order of the folds and of the lists is part of the
 * result.
 */
#include "world/world_checksum.h"

#include <bit>

#include "data/save_data.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"
#include "world/random.h"

uint64_t WorldChecksum(const cPlayField& field) {
  // FNV-1a over 64-bit words.
  uint64_t sum = 1469598103934665603ULL;
  const auto fold = [&sum](int64_t value) { sum = (sum ^ static_cast<uint64_t>(value)) * 1099511628211ULL; };
  const auto foldPlace = [&fold](const cObject& object) {
    // The bit pattern is folded rather than a rounded number, so a difference in the last bit of a
    // position counts too.
    fold(std::bit_cast<int64_t>(object.m_Box.x1));
    fold(std::bit_cast<int64_t>(object.m_Box.y1));
  };
  const auto foldObject = [&](const cGameObj& object) {
    foldPlace(object);
    fold(object.m_nHP);
    fold(object.m_nSP);
  };
  for (const cHero& hero : Player) foldObject(hero);
  for (const cChara& chara : CharaList) foldObject(chara);
  fold(static_cast<int64_t>(CharaList.size()));
  // Items left in play show how they were taken (once, at every touch, never).
  for (const cItem& item : ItemList) foldPlace(item);
  fold(static_cast<int64_t>(ItemList.size()));
  fold(SaveData.nScore);
  fold(field.m_nFrame);
  fold(GameRandState());
  return sum;
}
