// Damage and defeat: invincibility after a hit and the per-attacker
// immunity, the blows of bodies and shots, the hit triggers, the defeat of
// an object, and the timed sub-animations of a flow that is ended, paused
// or resumed.

#include <algorithm>
#include <cstdint>

#include "data/flow.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "world/chara.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"
#include "world/shot.h"

namespace {

constexpr int32_t kMaxDamage = 999999;
constexpr int32_t kMaxScore = 999999;

// Sub-steps of `frames` frames.
int32_t Steps(int32_t frames) {
  const int64_t steps = int64_t{frames} * Stage.SubStepsPerFrame;
  return static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
}

// The immunities count down a sub-step, and those that ran out go. Kept
// apart from AgeInvincible, which every object runs in every sub-step and
// which mostly finds no immunity.
[[gnu::noinline]] void AgeRecentHits(cCheckedList<cHitRecord>& hits) {
  for (cHitRecord& record : hits) --record.stepsLeft;
  hits.remove_if([](const cHitRecord& record) { return record.stepsLeft <= 0; });
}

// The HP change of a blow of `power`: a positive power less the defence,
// within 0..999999, is lost; a negative one is gained in full.
int32_t HPChangeOf(int32_t power, int32_t defence) {
  if (power <= 0) return static_cast<int32_t>(std::min<int64_t>(-int64_t{power}, INT32_MAX));
  return -static_cast<int32_t>(std::clamp<int64_t>(int64_t{power} - defence, 0, kMaxDamage));
}

void AddHitSpark(int32_t effect, const ObjectBox& victim, const ObjectBox& attacker, int32_t sizeFactor) {
  if (effect == 0) return;
  PlayScene->m_EffectList.emplace_back().InitHit(effect, victim, attacker, sizeFactor);
}

// Who hears of a blow: the victim's triggers name `source`; `reportTo`
// (or none) hears that it struck, for its flow `flowNo`.
struct cBlowReport {
  cGameObj* source;
  cGameObj* reportTo;
  int32_t flowNo;
};

void RaiseHitTriggers(cGameObj& victim, const cBlowReport& report, int32_t power, int32_t impact) {
  if (power != 0) {
    victim.RunTriggeredFlows(kTriggerDamaged, report.source, 0);
    if (report.reportTo != nullptr) report.reportTo->RunTriggeredFlows(kTriggerDamageDealt, &victim, report.flowNo);
  }
  if (impact != 0) {
    victim.RunTriggeredFlows(kTriggerImpacted, report.source, 0);
    if (report.reportTo != nullptr) report.reportTo->RunTriggeredFlows(kTriggerImpactDealt, &victim, report.flowNo);
  }
}

}  // namespace

void cGameObj::StartInvincible() {
  m_nInvincible = Steps(m_nKind == kKindHero ? Stage.HeroInvincibleFrames : Stage.CharaInvincibleFrames);
}

void cGameObj::StartInvincibleFrom(int32_t attackerId) {
  StartInvincible();
  m_RecentHits.push_back({attackerId, Steps(m_nKind == kKindHero ? Stage.HeroReHitFrames : Stage.CharaReHitFrames)});
}

void cGameObj::AgeInvincible() {
  m_nInvincible = std::max(m_nInvincible - 1, 0);
  if (!m_RecentHits.empty()) AgeRecentHits(m_RecentHits);
}

int32_t cGameObj::IsInvincible() const { return m_nInvincible > 0 ? 1 : 0; }

int32_t cGameObj::IsInvincibleTo(int32_t attackerId) const {
  if (m_nInvincible > 0) return 1;
  return std::ranges::any_of(m_RecentHits, [&](const cHitRecord& record) { return record.attackerId == attackerId; })
             ? 1
             : 0;
}

int32_t cGameObj::TakeCharaDamage(cGameObj& attacker) {
  const int32_t result = ChangeHP(HPChangeOf(attacker.m_Def.bodyPower, m_Def.defense), 0, 1);
  AddHitSpark(attacker.m_Def.hitEffect, m_HitA.rect, attacker.m_HitA.rect, attacker.m_Def.giantFactor);
  ApplyBodyImpact(attacker);
  return result;
}

int32_t cGameObj::TakeShotDamage(const cShot& shot) {
  const int32_t result = ChangeHP(HPChangeOf(shot.m_Params.power, m_Def.defense), 0, 1);
  AddHitSpark(shot.m_Params.hitEffect, m_HitB.rect, shot.m_Hit.rect, shot.m_Params.sizeFactor);
  ApplyAttackImpact(shot);
  return result;
}

void cGameObj::RaiseCharaHitTriggers(cGameObj& attacker) {
  // An attacker that strikes for its parent strikes in the parent's name.
  const bool forParent = attacker.m_pParent != nullptr && attacker.m_bActsForParent != 0;
  const cBlowReport report =
      forParent ? cBlowReport{attacker.m_pParent, attacker.m_pParent, static_cast<uint8_t>(attacker.m_cParentFlow)}
                : cBlowReport{&attacker, nullptr, 0};
  RaiseHitTriggers(*this, report, attacker.m_Def.bodyPower, attacker.m_Def.bodyImpact);
}

void cGameObj::RaiseShotHitTriggers(const cShot& shot) {
  cGameObj* owner = shot.m_pOwner;
  const bool reports = owner != nullptr && shot.m_bAttackTriggers != 0;
  const cBlowReport report{owner, reports ? owner : nullptr, static_cast<uint8_t>(shot.m_cAttackFlow)};
  RaiseHitTriggers(*this, report, shot.m_Params.power, shot.m_Params.impact);
}

int32_t cGameObj::Defeat() {
  Trigger(kTriggerDeath);
  RunFlows(1);
  SaveData.nScore = static_cast<int32_t>(std::clamp<int64_t>(int64_t{SaveData.nScore} + m_Def.score, 0, kMaxScore));
  int32_t itemResult = 0;
  if (cItem* item = GetCarriedItem(); item != nullptr && !Player.empty())
    itemResult = ApplyItemToHero(*item, Player[0]);
  if (PlayScene->m_nStopCode == kStopStageEnd || itemResult == 1) return 1;
  RemoveRelations();
  m_bDefeated = 1;
  m_CharaEffect.Start(m_Def.defeatEffect, m_Def.defeatEffectMode, 0);
  return 0;
}

void cGameObj::EndSubAnime(int32_t key) {
  m_SubAnimes.remove_if([key](const cSubAnime& sub) { return sub.key == key; });
}

void cGameObj::StopSubAnime(int32_t key) {
  m_SubAnimes.remove_if(
      [key](const cSubAnime& sub) { return sub.key == key && int64_t{sub.remain} + sub.count - 1 < 0; });
  for (cSubAnime& sub : m_SubAnimes)
    if (sub.key == key) sub.stopped = 1;
}

void cGameObj::ResumeSubAnime(int32_t key) {
  for (cSubAnime& sub : m_SubAnimes)
    if (sub.key == key) sub.stopped = 0;
}
