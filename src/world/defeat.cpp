// Defeat and removal of characters in play.
//
// Stand-ins until defeat and removal are built: a defeat ends nothing (the
// hero's gives 2, a character's only marks it defeated), no sweep runs, and
// a character taken out of play leaves with its links and its group entry.

#include "world/chara.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kHeroDies = 2;

}  // namespace

int32_t cPlayField::HandleDefeat(cGameObj& object) {
  object.Defeat();
  return object.m_nKind == kKindHero ? kHeroDies : 0;
}

int32_t cPlayField::RemoveDefeated() { return 0; }

cCheckedList<cChara>::iterator cPlayField::RemoveChara(cCheckedList<cChara>::iterator node) {
  node->RemoveRelations();
  m_GroupList[node->m_nGroup].remove(&*node);
  return CharaList.erase(node);
}
