#include "world/game_obj.h"
#include "world/shot.h"

// Stand-in until damage and defeat are built: of every link to and from
// the object only those of its shots go.
void cGameObj::RemoveRelations() { ForgetShotRelations(*this); }

void cGameObj::EndSubAnime(int32_t key) {
  m_SubAnimes.remove_if([key](const cSubAnime& sub) { return sub.key == key; });
}

void cGameObj::StopSubAnime(int32_t key) {
  m_SubAnimes.remove_if([key](const cSubAnime& sub) { return sub.key == key && int64_t{sub.remain} + sub.count - 1 < 0; });
  for (cSubAnime& sub : m_SubAnimes)
    if (sub.key == key) sub.stopped = 1;
}

void cGameObj::ResumeSubAnime(int32_t key) {
  for (cSubAnime& sub : m_SubAnimes)
    if (sub.key == key) sub.stopped = 0;
}

// Stand-ins until damage and defeat are built: invincibility does not wear
// off, and a defeat only marks the object, never ending the stage.
void cGameObj::AgeInvincible() {}

int32_t cGameObj::Defeat() {
  m_bDefeated = 1;
  return 0;
}
