// Defeat and removal of characters in play, and what the play field
// forgets of an object that is destroyed.

#include <vector>

#include "data/system_data.h"
#include "sound/sound_requests.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kHeroDies = 2;

}  // namespace

int32_t cPlayField::DefeatObject(cGameObj& object) {
  if (object.m_nKind == kKindHero) return kHeroDies;
  if (object.m_bDefeated != 0) return 0;
  return object.Defeat();
}

int32_t cPlayField::HandleDefeat(cGameObj& object) {
  const int32_t result = DefeatObject(object);
  if (result == kStopStageEnd) {
    EndStage();
  } else if (result == kHeroDies) {
    PlaySystemSound(kSoundHeroDefeated);
    if (object.Defeat() == 1) EndStage();
  }
  return result;
}

int32_t cPlayField::RemoveDefeated() {
  if (!Player.empty() && Player[0].m_nHP <= 0) {
    PlaySystemSound(kSoundHeroDefeated);
    if (Player[0].Defeat() == 1) EndStage();
    return 1;
  }
  for (auto node = CharaList.begin(); node != CharaList.end();) {
    cChara& chara = *node;
    if (chara.m_bRemove != 0) {
      node = RemoveChara(node);
      continue;
    }
    // One kept on the list after its defeat plays its death effect out;
    // its defeat sound was heard once.
    const bool dying = SystemData.bKeepDefeated != 0 && chara.m_bDefeated != 0;
    if (chara.m_nHP > 0 || dying) {
      ++node;
      continue;
    }
    const int32_t result = HandleDefeat(chara);
    if (SystemData.bKeepDefeated == 0 || result == kStopStageEnd) {
      node = RemoveChara(node);
      if (result != 0) return 1;
      continue;
    }
    PlaySystemSound(kSoundCharaDefeated);
    ++node;
  }
  return 0;
}

cCheckedList<cChara>::iterator cPlayField::RemoveChara(cCheckedList<cChara>::iterator node) {
  // The destructor takes it out of the group lists (ForgetObject).
  node->RemoveRelations();
  return CharaList.erase(node);
}

void cPlayField::ForgetObject(const cGameObj& object) {
  const auto isObject = [&](const cGameObj* other) { return other == &object; };
  for (cCheckedList<cGameObj*>& group : m_GroupList) group.remove_if(isObject);
  for (cShot& shot : m_ShotList) std::erase_if(shot.m_HitList, isObject);
  if (m_pCurObj == &object) {
    m_pCurObj = nullptr;
    m_pCurFlowRun = nullptr;
    m_pCurCmd = nullptr;
  }
  m_BlockCharaIndex.list = nullptr;
}
