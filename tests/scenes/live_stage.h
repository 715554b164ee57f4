#pragma once
// A tiny stage built in code and played by the stage-play scene's own
// frame (cScenePlay::PlayFrame with the live world steps and the real
// command executors), so that a test sees what a player would: where the
// hero or a character is after so many frames, the sounds asked for, the
// score, what is left in the lists.
//
// Positions: stage block (bx, by) starts at map pixel ((bx + 10) x 32,
// (by + 10) x 32). The hero's collision box is the stage's default,
// 16 x 24 standing on the bottom of its cell, so a hero placed on block
// (bx, by) has x1 = (bx + 10) x 32 + 8 and y1 = (by + 10) x 32 + 8, and a
// hero standing on a block of row r has y2 = (r + 10) x 32 - 1.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/command_kinds.h"
#include "data/flow_cmd.h"
#include "data/move_params.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/picture_table.h"
#include "flow/command_table.h"
#include "flow/executor_test_util.h"
#include "scenes/scene_test_util.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"

namespace testutil {

// The first map pixel of stage block column or row `block`.
constexpr int32_t StagePx(int32_t block) { return (block + kMapMarginBlocks) * kBlockPixels; }

// Keys of a key condition.
constexpr size_t kCondKeyLeft = 1;
constexpr size_t kCondKeyRight = 2;
constexpr size_t kCondKeyButton1 = 11;

// Direction codes of a movement part.
constexpr int8_t kMoveLeft = 2;
constexpr int8_t kMoveRight = 3;

// A character command of `kind` whose first parameters are `params`.
inline cFlowCmd CharaCommand(int8_t kind, int16_t tenths, std::initializer_list<int32_t> params = {}) {
  cFlowCmd command;
  command.kind = kind;
  command.duration = tenths;
  command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
  size_t at = 0;
  for (int32_t value : params) command.parameters.at(at++) = value;
  return command;
}

// The item command that runs the executor of character kind `charaKind`,
// with its first parameters `params`.
inline cFlowCmd ItemCommand(int8_t charaKind, std::initializer_list<int32_t> params) {
  cFlowCmd command;
  command.set = 1;
  command.kind = static_cast<int8_t>(charaKind - kItemToCharaKind);
  command.parameters.assign(static_cast<size_t>(FindCmdKind(command.set, command.kind)->paramCount), 0);
  size_t at = 0;
  for (int32_t value : params) command.parameters.at(at++) = value;
  return command;
}

// A movement command with a fresh movement part.
inline cFlowCmd MoveCommand(int8_t kind, int16_t tenths) {
  cFlowCmd command = CharaCommand(kind, tenths);
  command.move = std::make_shared<cEdMove>();
  return command;
}

// A "直線移動" in direction `direction` at `speed` tenths of a pixel a frame.
inline cFlowCmd StraightMove(int8_t direction, int16_t speed, int16_t tenths) {
  cFlowCmd command = MoveCommand(kCmdStraightMove, tenths);
  command.move->direction = direction;
  command.move->speed = speed;
  return command;
}

// A "常時" flow.
inline cFlow AlwaysFlow(std::vector<cFlowCmd> commands) {
  cFlow flow;
  flow.commands = std::move(commands);
  return flow;
}

// A flow that runs while key `key` is down; with `repeat` it starts again
// while the key stays down.
inline cFlow WhileKeyDown(size_t key, bool repeat, std::vector<cFlowCmd> commands) {
  cFlow flow = AlwaysFlow(std::move(commands));
  cKeyCond condition;
  condition.keys[key] = 1;
  condition.anyHold = 1;
  flow.keyConditions = {condition};
  flow.keyRepeat = repeat ? 1 : 0;
  return flow;
}

class LiveStageTest : public SceneTest {
 protected:
  // The hero's walking speed and jump of the usual flows.
  static constexpr int16_t kWalkSpeed = 25;    // tenths of a pixel a frame
  static constexpr int32_t kJumpHalfBlocks = 6;

  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    SaveData.nScore = 0;
    AddHero();
    scene_ = &StartPlayScene(kPlayFrame);
    // The view's size: the camera stands still on the whole stage.
    NewStage(20, 15, 10, 0.5);
  }
  ~LiveStageTest() override { SceneManager.Clear(); }

  // An empty stage of width x height blocks with a new stage's settings.
  static void NewStage(int32_t width, int32_t height, int32_t hitLevel, double gravity) {
    Stage.Reset();
    Stage.Width = width;
    Stage.Height = height;
    Stage.PixelWidth = width * kBlockPixels;
    Stage.PixelHeight = height * kBlockPixels;
    Stage.HitLevel = hitLevel;
    Stage.Gravity = gravity;
    Stage.SetHitLevel(hitLevel);
  }

  // A solid block at stage block (bx, by); a whole row of them.
  static cBlockDef& AddBlock(int32_t bx, int32_t by) {
    cBlockDef& block = Stage.PlacedBlocks.emplace_back();
    block.posX = static_cast<int16_t>(bx);
    block.posY = static_cast<int16_t>(by);
    block.graphicNo = 1;
    return block;
  }
  static void AddFloor(int32_t by) {
    for (int32_t bx = 0; bx < Stage.Width; ++bx) AddBlock(bx, by);
  }

  // The hero on stage block (bx, by), facing right, with the usual flows:
  // walking left and right while the keys are down, jumping on button 1
  // (higher the longer it is held).
  static cCharaDef& PlaceHero(int32_t bx, int32_t by) {
    cCharaDef& hero = Stage.PlacedCharas.emplace_back();
    hero.controller = 0;
    hero.group = 0;
    hero.graphicNo = 1;
    hero.maxHP = 10;
    hero.initialFacing = 1;
    hero.facingFixed = 0;
    hero.posX = static_cast<int16_t>(bx);
    hero.posY = static_cast<int16_t>(by);
    cFlowCmd jump = CharaCommand(kCmdJump, 0, {kJumpHeld, 0, kJumpHalfBlocks});
    hero.flows = {WhileKeyDown(kCondKeyLeft, true, {StraightMove(kMoveLeft, kWalkSpeed, 1)}),
                  WhileKeyDown(kCondKeyRight, true, {StraightMove(kMoveRight, kWalkSpeed, 1)}),
                  WhileKeyDown(kCondKeyButton1, false, {jump})};
    return hero;
  }

  // A computer character of group 1 on stage block (bx, by), facing left.
  static cCharaDef& PlaceChara(int32_t bx, int32_t by, std::vector<cFlow> flows = {}) {
    cCharaDef& chara = Stage.PlacedCharas.emplace_back();
    chara.graphicNo = 2;
    chara.maxHP = 5;
    chara.posX = static_cast<int16_t>(bx);
    chara.posY = static_cast<int16_t>(by);
    chara.flows = std::move(flows);
    return chara;
  }

  // An item on stage block (bx, by).
  static cItemDef& PlaceItem(int32_t bx, int32_t by) {
    cItemDef& item = Stage.PlacedItems.emplace_back();
    item.graphicNo = 1;
    item.posX = static_cast<int16_t>(bx);
    item.posY = static_cast<int16_t>(by);
    return item;
  }

  // Starts the stage as built; the time limit stays still.
  void Start() {
    scene().SetStage(0, 1);
    scene().m_bTimeStopped = 1;
    RequestedSounds().clear();
  }

  // Plays `frames` frames with the direction and button words held.
  void Play(int32_t frames, int16_t dir = 0, int16_t buttons = 0) {
    for (int32_t frame = 0; frame < frames; ++frame) {
      Hold(dir, buttons);
      scene().PlayFrame();
    }
  }

  // Plays `frames` frames and gives the smallest y1 the hero reached.
  double PlayAndTrackTop(int32_t frames, int16_t dir = 0, int16_t buttons = 0) {
    double top = hero().m_Box.y1;
    for (int32_t frame = 0; frame < frames; ++frame) {
      Play(1, dir, buttons);
      top = std::min(top, hero().m_Box.y1);
    }
    return top;
  }

  static int CountSound(WPARAM entry) {
    const std::vector<WPARAM>& sounds = RequestedSounds();
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), entry));
  }

  cScenePlay& scene() { return *scene_; }
  static cHero& hero() { return Player[0]; }
  static cChara& chara(size_t index = 0) {
    auto node = CharaList.begin();
    std::advance(node, static_cast<std::ptrdiff_t>(index));
    return *node;
  }

  ExecutorTables executors_;

 private:
  cScenePlay* scene_ = nullptr;
};

}  // namespace testutil
