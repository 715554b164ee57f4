#pragma once
// The fixture of the collision, damage and item tests: the world fixture's
// play field at one sub-step a frame, bodies placed by group with their hit
// boxes on their boxes, shots in the field's lists, a hero in Player[0], a
// log of the triggers raised ("victim kind by other"), the sounds asked for
// and the stage, System.dat and score put back afterwards.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/save_data.h"
#include "data/stage.h"
#include "sound/sound_request_recorder.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world_test_util.h"

namespace testutil {

// A character as the collision routines see it: its hit boxes lie on its
// box, its moves keep it on the map, its flows run as a character's do.
class Body : public cGameObj {
 public:
  int32_t OnMoveX() override { return ClampX(2); }
  int32_t OnMoveY() override { return ClampY(2); }
  int32_t RunFlows(int32_t deathOnly) override {
    const int32_t leave = StepFlows(deathOnly);
    EndFlowPass();
    return leave;
  }
};

// Gives `object` the w x h box at (x, y) with both hit boxes on it; it is
// active and on screen, walking (flyMode 0) or flying.
inline void PlaceBody(cGameObj& object, double x, double y, int32_t w, int32_t h, int32_t flyMode = 1) {
  object.Init(object.m_nId, object.m_nKind, 0, object.m_nGroup, 1, nullptr, 0, 0, 0, w, h, w, h, 0, flyMode, 0);
  object.m_Box = {x, y, x + w - 1, y + h - 1};
  object.ClampX(2);
  object.ClampY(2);
  object.m_HitA.rect = object.m_HitB.rect = object.m_Box;
  object.m_SavedBox = object.m_Box;
  object.m_bActive = object.m_bOnScreen = 1;
}

class CollisionTest : public WorldTest {
 protected:
  CollisionTest() {
    Stage.SetHitLevel(1);
    Stage.OnScreenCollisionOnly = 0;
    SaveData.nScore = 0;
    Player.resize(1);
    cHero& hero = Player[0];
    hero.InitFlows(&def_, 0, 0, 0);
    hero.m_nId = 1;
    hero.m_nKind = kKindHero;
    hero.m_nGroup = 0;
    PlaceBody(hero, 5000, 5000, 32, 32);
    hero.m_HitC.rect = hero.m_Box;
    names_[&hero] = "hero";
    TriggerWatch = [](cGameObj& object, int32_t kind, cGameObj* other, int32_t flowNo) {
      std::string entry = Log().name(&object) + " " + std::to_string(kind);
      if (other != nullptr) entry += " by " + Log().name(other);
      if (flowNo != 0) entry += " for " + std::to_string(flowNo);
      if (Log().note) entry += " | " + Log().note();
      Log().entries.push_back(entry);
    };
    Log().name = [this](const cGameObj* object) { return names_.count(object) != 0 ? names_.at(object) : "?"; };
  }
  ~CollisionTest() override {
    Log() = {};
    ShotList::Clear(field_);
    field_.m_EffectList.clear();
    for (auto& group : field_.m_GroupList) group.clear();
    Player.clear();
    CharaList.clear();
    bodies_.clear();
  }

  cHero& hero() { return Player[0]; }

  static cCharaDef Def() {
    cCharaDef def;
    def.maxHP = 100;
    return def;
  }

  // A body of `group` named `name` with a 32 x 32 box at (x, y), in its
  // group's list; `def` its definition (HP 100 unless it says otherwise).
  Body& AddBody(const std::string& name, int32_t group, double x, double y, cCharaDef def = Def()) {
    Body& body = bodies_.emplace_back();
    Enter(body, name, group, x, y, def);
    return body;
  }

  // The same for a character of CharaList.
  cChara& AddChara(const std::string& name, int32_t group, double x, double y, cCharaDef def = Def()) {
    cChara& chara = CharaList.emplace_back();
    Enter(chara, name, group, x, y, def);
    return chara;
  }

  // A shot of `group` fired by `owner` (or none), its 8 x 8 box and hit box
  // at (x, y).
  cShot& AddShot(int32_t group, double x, double y, const cEdShot& params, cGameObj* owner = nullptr) {
    cShot shot;
    shot.cObject::Init(nextId_++, 0, 0, group, 1, nullptr, 0, 0, 0, 8, 8, 8, 8, 0, 1, 0);
    shot.m_Box = shot.m_Hit.rect = {x, y, x + 7, y + 7};
    shot.m_bProjectile = 1;
    shot.m_Params = params;
    cShot& placed = ShotList::Insert(field_, shot);
    if (owner != nullptr) {
      placed.m_pOwner = owner;
      LinkShot(*owner, placed, 4);
    }
    return placed;
  }

  static cEdShot Power(int32_t power, int8_t impact = 0) {
    cEdShot params;
    params.power = power;
    params.impact = impact;
    return params;
  }

  // The triggers raised since the last call.
  static std::vector<std::string> TakeTriggers() { return std::exchange(Log().entries, {}); }
  std::vector<int64_t> TakeSounds() { return sounds_.Take(); }

  void Name(const cGameObj& object, const std::string& name) { names_[&object] = name; }
  // Each trigger logged from now on carries `note()`.
  static void NoteWithEachTrigger(std::function<std::string()> note) { Log().note = std::move(note); }

 private:
  struct TriggerLog {
    std::vector<std::string> entries;
    std::function<std::string(const cGameObj*)> name;
    std::function<std::string()> note;
  };
  static TriggerLog& Log() {
    static TriggerLog log;
    return log;
  }

  void Enter(cGameObj& object, const std::string& name, int32_t group, double x, double y, const cCharaDef& def) {
    object.InitFlows(&def, 0, 0, 0);
    object.LoadFlows(object.m_Def.flows, 0, -1);
    object.m_nId = nextId_++;
    object.m_nKind = kKindChara;
    object.m_nGroup = group;
    PlaceBody(object, x, y, 32, 32);
    field_.m_GroupList[group].push_back(&object);
    names_[&object] = name;
  }

  cCharaDef def_ = Def();
  int32_t nextId_ = 10;
  std::list<Body> bodies_;
  std::map<const cGameObj*, std::string> names_;
  SoundRequestRecorder sounds_;
};

}  // namespace testutil
