/*
 * Replaces the play frame's steps with overrides that do no work of their own, so a test sees the
 * order and arguments of the calls. Each override turns its call into a text entry and hands it to
 * Log. That whole text is also the key under which Script and OnStep have stored results and
 * effects beforehand. Log appends the entry, runs its effect and then takes the next scripted
 * result, which steps with a return value pass on and void steps drop.
 */
#pragma once
// A recording stand-in for the world and drawing steps of the play frame:
// every step the frame runs is written to a log as "Step" or "Step who"
// (objects by the names a test gives them, numbers after them), and
// answers with the results the test scripts for that entry, 0 otherwise.
// A test may also hang an effect on an entry (a contact flag set by a
// move, a defeat marking its object).

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenes/play_steps.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"

namespace testutil {

// Keys for Script and OnStep must be the complete entry, with object name and numbers. For an
// object named "hero" that is "RunFlows hero"; a plain "RunFlows" would never match.
class RecordingSteps : public cPlaySteps {
 public:
  // Objects are logged by these names.
  void Name(const cObject& object, std::string name) { names_[&object] = std::move(name); }
  // The results entry `entry` gives, one per call in order; 0 after them.
  void Script(const std::string& entry, std::deque<int32_t> results) { results_[entry] = std::move(results); }
  // Runs when entry `entry` is logged, before it answers.
  void OnStep(const std::string& entry, std::function<void()> effect) { effects_[entry] = std::move(effect); }

  // Every entry so far; Starting gives those that start with `prefix`.
  std::vector<std::string> log;
  // The search is tied to position 0, so text further inside an entry does not count. A prefix may
  // catch more than one step: "BlockCollideX" also finds "BlockCollideXRightLeft". An empty prefix
  // gives the whole log.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }

  void ResetFlowLatches(cGameObj& object) override { Log("ResetFlowLatches", &object); }
  void BeginSubStep(cGameObj& object) override { Log("BeginSubStep", &object); }
  void BeginHeroSubStep(cHero& hero) override { Log("BeginHeroSubStep", &hero); }
  // The kind is joined to the word without a space, so kind 3 on "hero" is logged as "Trigger3
  // hero".
  void Trigger(cGameObj& object, int32_t kind) override { Log("Trigger" + std::to_string(kind), &object); }
  int32_t RunFlows(cGameObj& object) override { return Log("RunFlows", &object); }
  int32_t MoveX(cGameObj& object) override { return Log("MoveX", &object); }
  int32_t MoveY(cGameObj& object) override { return Log("MoveY", &object); }
  void ApplyGravity(cGameObj& object) override { Log("ApplyGravity", &object); }
  void DecayKnockback(cGameObj& object) override { Log("DecayKnockback", &object); }
  void RestorePos(cGameObj& object) override { Log("RestorePos", &object); }
  int32_t Defeat(cGameObj& object) override { return Log("Defeat", &object); }

  void UpdateActivation() override { Log("UpdateActivation"); }
  int32_t HandleDefeat(cGameObj& object) override { return Log("HandleDefeat", &object); }
  int32_t RemoveDefeated() override { return Log("RemoveDefeated"); }
  int32_t BlockCollideX(cGameObj& object) override { return Log("BlockCollideX", &object); }
  int32_t BlockCollideY(cGameObj& object) override { return Log("BlockCollideY", &object); }
  int32_t BlockCollideXRightLeft(cGameObj& object) override { return Log("BlockCollideXRightLeft", &object); }
  int32_t BlockCollideFloorCeiling(cGameObj& object) override { return Log("BlockCollideFloorCeiling", &object); }
  void LimitToScreenX(cHero& hero) override { Log("LimitToScreenX", &hero); }
  int32_t LimitToScreenY(cHero& hero) override { return Log("LimitToScreenY", &hero); }
  int32_t BlockCharaCollision(cGameObj& object) override { return Log("BlockCharaCollision", &object); }
  void RideBlockChara(cGameObj& object) override { Log("RideBlockChara", &object); }
  int32_t SpecialBlockUnderHero(cHero& hero) override { return Log("SpecialBlockUnderHero", &hero); }
  int32_t ItemBlockUnderHero(cHero& hero) override { return Log("ItemBlockUnderHero", &hero); }
  void MoveShots(bool firstSubStep) override { Log("MoveShots " + std::to_string(firstSubStep ? 1 : 0)); }
  int32_t GroupCollision() override { return Log("GroupCollision"); }
  int32_t TakeItems(cHero& hero) override { return Log("TakeItems", &hero); }

  void StepBackgroundScroll() override { Log("StepBackgroundScroll"); }
  // Layer first, then advance: layer 2 with advance 1 is "StepPictures 2 1".
  void StepPictures(int32_t layer, int32_t advance) override {
    Log("StepPictures " + std::to_string(layer) + " " + std::to_string(advance));
  }
  int32_t StepHeroLook(int32_t paused) override { return Log("StepHeroLook " + std::to_string(paused)); }
  // The paused argument is left out of the entry here and in StepCharaLook and StepShots, so a
  // test cannot tell from these three whether the frame was paused.
  void StepItemLook(cItem& item, int32_t /*paused*/) override { Log("StepItemLook", &item); }
  int32_t StepCharaLook(cChara& chara, int32_t /*paused*/) override { return Log("StepCharaLook", &chara); }
  void StepShots(int32_t zLayer, int32_t /*paused*/) override { Log("StepShots " + std::to_string(zLayer)); }
  void StepRangeGuides() override { Log("StepRangeGuides"); }
  void StepEffects(int32_t paused) override { Log("StepEffects " + std::to_string(paused)); }
  void StepMessages(int32_t paused) override { Log("StepMessages " + std::to_string(paused)); }

  void DrawBackgrounds(int32_t key) override { Log("DrawBackgrounds " + std::to_string(key)); }
  void DrawPictures(int32_t layer) override { Log("DrawPictures " + std::to_string(layer)); }
  void DrawBlockLayer(int32_t layer) override { Log("DrawBlockLayer " + std::to_string(layer)); }
  void DrawHero() override { Log("DrawHero"); }
  void DrawItem(const cItem& item) override { Log("DrawItem", &item); }
  void DrawChara(const cChara& chara) override { Log("DrawChara", &chara); }
  void DrawShots(int32_t zLayer) override { Log("DrawShots " + std::to_string(zLayer)); }
  void DrawRangeGuides() override { Log("DrawRangeGuides"); }
  void DrawSight(cHero& hero) override { Log("DrawSight", &hero); }
  void DrawEffects() override { Log("DrawEffects"); }
  void DrawMessages() override { Log("DrawMessages"); }
  void RunScreenEffect(int32_t paused) override { Log("RunScreenEffect " + std::to_string(paused)); }
  void DrawStatusBar() override { Log("DrawStatusBar"); }
  void DrawTimeLimit(int32_t sound) override { Log("DrawTimeLimit " + std::to_string(sound)); }
  void DrawCaption() override { Log("DrawCaption"); }
  void AnimateFlashColors() override { Log("AnimateFlashColors"); }
  void DrawScreenColor(int32_t hold) override { Log("DrawScreenColor " + std::to_string(hold)); }

 private:
  // Steps without an object leave `who` null and get no name; their numbers are already part of
  // `step`.
  int32_t Log(const std::string& step, const cObject* who = nullptr) {
    std::string entry = step;
    if (who != nullptr) {
      // Looked up with find, so an unnamed object is logged as "?" and leaves names_ unchanged.
      const auto name = names_.find(who);
      entry += " " + (name != names_.end() ? name->second : std::string("?"));
    }
    // Appended before the effect runs, so an effect finds its own entry at the end of the log, and
    // steps it calls are logged after it.
    log.push_back(entry);
    if (const auto effect = effects_.find(entry); effect != effects_.end()) effect->second();
    // Looked up only after the effect, so an effect can still script the answer to the very call
    // that set it off.
    const auto scripted = results_.find(entry);
    // An entry without a script and one whose results are used up both answer 0.
    if (scripted == results_.end() || scripted->second.empty()) return 0;
    const int32_t result = scripted->second.front();
    // Each result serves one call: a script of {1, 0, 2} answers 1, 0, 2 and then 0 for good.
    scripted->second.pop_front();
    return result;
  }

  // Keyed by address, so a named object must stay where it is while steps are recorded; a copy of
  // it, or an element moved by a growing vector, is logged as "?".
  std::map<const cObject*, std::string> names_;
  // Scripting an entry again replaces the results still waiting.
  std::map<std::string, std::deque<int32_t>> results_;
  std::map<std::string, std::function<void()>> effects_;
};

}  // namespace testutil
