#pragma once
// The fixture of the condition and status tests: the world fixture's play
// field with two sub-steps a frame, a hero in Player[0] and characters set
// up from plain definitions, fresh common variables, score and lives.

#include <list>

#include "data/save_data.h"
#include "data/stage.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world_test_util.h"

namespace testutil {

class PlayTest : public WorldTest {
 protected:
  PlayTest() {
    Stage.SetHitLevel(2);
    Stage.OnScreenCollisionOnly = 0;
    SaveData.CommonVars.assign(1001, 0);
    SaveData.nScore = 0;
    SaveData.nLives = 3;
    Player.resize(1);
    SetUp(hero(), kKindHero);
  }

  cHero& hero() { return Player[0]; }

  // A new character of `def` (maximum HP 100, maximum SP 50 unless the
  // definition says otherwise), kept for the test's length.
  cChara& AddChara(cCharaDef def = Plain()) {
    cChara& chara = charas_.emplace_back();
    SetUp(chara, kKindChara, def);
    return chara;
  }

  static cCharaDef Plain() {
    cCharaDef def;
    def.maxHP = 100;
    def.maxSP = 50;
    return def;
  }

 private:
  static void SetUp(cGameObj& object, int32_t kind, const cCharaDef& def = Plain()) {
    object.Init(0, kind, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
    object.InitFlows(&def, 0, 0, 0);
  }

  std::list<cChara> charas_;
};

}  // namespace testutil
