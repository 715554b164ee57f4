#include "demo_content.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/command_kinds.h"
#include "data/data_paths.h"
#include "data/effect_records.h"
#include "data/shot_params.h"
#include "data/sword_type.h"
#include "data/stage_settings.h"
#include "demo_media.h"
#include "demo_palette.h"
#include "flow/command_table.h"
#include "scenes/scene_option.h"
#include "support/report_log.h"

namespace demo {
namespace {

// ---- Words of the data model used below ------------------------------------------

// Command kinds of the character set (set byte 0) and the item set (1).
constexpr int8_t kCharaSet = 0;
constexpr int8_t kItemSet = 1;
constexpr int8_t kItemCmdStatus = kCmdStatusOp - kItemToCharaKind;  // "ステータスの操作"

// Flow triggers.
constexpr int8_t kTriggerAlways = 0;  // "常時"

// Keys of a key condition.
constexpr size_t kKeyLeft = 1;
constexpr size_t kKeyRight = 2;
constexpr size_t kKeyButton1 = 11;

// Direction codes of movements and shots.
constexpr int8_t kDirForward = 0;
constexpr int8_t kDirLeft = 2;
constexpr int8_t kDirRight = 3;

// Character controllers and sides.
constexpr int8_t kPlayer = 0;
constexpr int8_t kComputer = 1;
constexpr int8_t kHeroGroup = 0;
constexpr int8_t kEnemyGroup = 1;
constexpr int8_t kFacingLeft = 0;
constexpr int8_t kFacingRight = 1;

// Play modes of the character and screen effects.
constexpr int8_t kEffectRoundTrip = 2;  // "往復"

// Block hit types.
constexpr int8_t kHitKillsHero = 2;

// Status operation: parameters and values (what "ステータスの操作" reads).
constexpr size_t kStatusSubject = 3, kStatusItem = 4, kStatusOperation = 5, kStatusConstant = 7;
constexpr int32_t kSubjectSystem = 5;
constexpr int32_t kSystemScore = 3, kSystemLives = 4;
constexpr int32_t kOperationAdd = 1;

// "ステージクリア" with parameter 0 = 3: no next stage; the stage is cleared
// and play goes back to where it came from (the world map in story mode).
constexpr int32_t kClearNoNextStage = 3;

// "向き変更" toward the object in target slot 1, which holds the hero.
constexpr int32_t kTurnToTarget1 = 2;

// Jump height adjustable by holding the key.
constexpr int32_t kJumpHeldHeight = 1;

// ---- Texts --------------------------------------------------------------------------

constexpr const char* kGameTitle = "ちいさなぼうけん";

constexpr const char* kTitleMenu[kTitleMenuCount] = {"はじめから", "つづきから", "チャレンジ", "フリープレイ",
                                                     "リプレイ",   "オプション", "おわる"};
constexpr std::string_view kTitleMenuLatin[kTitleMenuCount] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY",
                                                               "REPLAY",   "OPTIONS",  "QUIT"};
constexpr const char* kSaveMenu[kSaveMenuCount] = {"セーブする", "オートセーブ", "もどる", "タイトルへ"};

// System texts that differ from a new project's.
constexpr std::pair<SystemTextIndex, const char*> kSystemTexts[] = {
    {kTextWorld, "ちいさなせかい"},
    {kTextEnterStage, "ステージにいどむ"},
    {kTextPauseToMap, "マップへもどる"},
    {kTextRetryPromptToMap, "マップへもどる"},
};

// The system sounds 0 to 16: cursor, decide, cancel, refusal, pause, save
// done, ranking kind switch, a hit, the hero's miss, a defeated character,
// spring block, message opening, message window, time-limit count, stage
// end, extra life, ranking registration.
constexpr std::string_view kSystemSounds[kSystemSoundCount] = {
    media::kCursorWav,  media::kDecideWav, media::kCancelWav, media::kBuzzerWav, media::kPauseWav,  media::kSaveWav,
    media::kCursorWav,  media::kHitWav,    media::kMissWav,   media::kDefeatWav, media::kSpringWav, media::kMessageWav,
    media::kMessageWav, media::kCountWav,  media::kClearWav,  media::kOneUpWav,  media::kSaveWav,
};

// ---- Databases ------------------------------------------------------------------------

template <typename Def>
Def NamedFile(const char* name, std::string_view file) {
  Def def;
  def.name = name;
  def.file = std::string(file);
  return def;
}

cAnimeFrame Frame(int32_t picture, int32_t tenths, int32_t holdStart = 0) {
  cAnimeFrame frame;
  frame.picture = picture;
  frame.time = tenths;
  frame.holdStart = holdStart;
  return frame;
}

cAnimeDef Animation(const char* name, std::initializer_list<cAnimeFrame> frames) {
  cAnimeDef anime(name);
  anime.frames.assign(frames);
  return anime;
}

// Standing, walking, jumping: the pictures of kCharaPictures frames.
cAnimeSetDef WalkerAnimeSet() {
  cAnimeSetDef set;
  set.name = "歩くキャラ";
  set.invincibleOffset = kInvincibleOffset;
  set.slots = {Animation("立ち", {Frame(0, 1)}), Animation("立ち移動", {Frame(1, 2), Frame(2, 2)}),
               Animation("飛行", {Frame(kPictureJump, 1)}), Animation("飛行移動", {Frame(kPictureJump, 1)})};
  return set;
}

cAnimEffectDef HitEffect() {
  cAnimEffectDef effect;
  effect.name = "ヒット";
  effect.file = std::string(media::kHitEffectBmp);
  effect.width = 32;
  effect.height = 32;
  for (int32_t cell = 0; cell < kHitEffectFrames; ++cell) {
    cEffectFrame frame;
    frame.pattern = cell;
    frame.time = 1;
    effect.frames.push_back(frame);
  }
  return effect;
}

template <typename Effect>
Effect EffectOf(const char* name, int32_t kind, std::array<int32_t, 5> params) {
  Effect effect;
  effect.name = name;
  effect.kind = kind;
  std::copy(params.begin(), params.end(), effect.params);
  return effect;
}

// One effect of every kind of a family, with the defaults the editor gives
// a new one, named by its kind.
template <typename Effect, size_t Kinds>
void AddEveryKind(cCheckedVector<Effect>& list, const std::array<EffectParamRow, Kinds>& params,
                  const std::array<const char*, Kinds>& labels) {
  for (size_t kind = 1; kind < Kinds; ++kind) {
    std::array<int32_t, 5> values{};
    for (size_t i = 0; i < values.size(); ++i) values[i] = params[kind][i].defaultValue;
    list.push_back(EffectOf<Effect>(labels[kind - 1], static_cast<int32_t>(kind), values));
  }
}

// A sword of fire: three tenths of a second of the fireball picture held
// in front of its owner, a little higher, then level, then lower.
cSwordTypeDef FlameSword() {
  cSwordTypeDef sword;
  sword.name = "ほのおの剣";
  sword.fileLeft = sword.fileRight = std::string(media::kShotBmp);
  sword.frames.clear();
  for (int32_t offsetY : {-12, 0, 12}) {
    cSwordFrame frame;
    frame.offsetY = offsetY;
    frame.width = 32;
    frame.height = 32;
    frame.time = 1;
    sword.frames.push_back(frame);
  }
  return sword;
}

// ---- Flows and commands -----------------------------------------------------------------

cFlowCmd Command(int8_t set, int8_t kind, int16_t tenths = 0) {
  cFlowCmd command;
  command.set = set;
  command.kind = kind;
  command.duration = tenths;
  return command;
}

cFlowCmd WithParameters(cFlowCmd command, std::initializer_list<std::pair<size_t, int32_t>> values) {
  const CmdKindInfo* info = FindCmdKind(command.set, command.kind);
  command.parameters.assign(static_cast<size_t>(info->paramCount), 0);
  for (const auto& [index, value] : values) command.parameters.at(index) = value;
  return command;
}

// A walking step of `tenths` in a fixed direction, at `speed` tenths of a
// pixel per frame.
cFlowCmd Walk(int8_t direction, int16_t speed, int16_t tenths) {
  cFlowCmd command = Command(kCharaSet, kCmdStraightMove, tenths);
  command.move = std::make_shared<cEdMove>();
  command.move->direction = direction;
  command.move->speed = speed;
  return command;
}

// Walks along the ground, turning at walls and before ledges.
cFlowCmd WalkAndTurn(int16_t speed, int16_t tenths) {
  cFlowCmd command = Command(kCharaSet, kCmdTurnBackMove, tenths);
  command.move = std::make_shared<cEdMove>();
  command.move->speed = speed;
  return command;
}

cFlowCmd Jump(int32_t heightHalfBlocks) {
  cFlowCmd command = WithParameters(Command(kCharaSet, kCmdJump), {{0, kJumpHeldHeight}, {2, heightHalfBlocks}});
  command.sound = kSoundJump;
  command.anime = kAnimeJump;
  return command;
}

cFlowCmd TurnToHero() {
  cFlowCmd command = WithParameters(Command(kCharaSet, kCmdFacing), {{0, kTurnToTarget1}});
  command.zeroTime = 1;
  return command;
}

// One fireball straight ahead, harming what it hits, for `rangeHalfBlocks`.
cFlowCmd Fire(int16_t rangeHalfBlocks) {
  cFlowCmd command = Command(kCharaSet, kCmdShot, 3);
  command.sound = kSoundShot;
  command.anime = kAnimeFire;
  command.shot = std::make_shared<cEdShot>();
  cEdShot& shot = *command.shot;
  shot.count = 1;
  shot.direction = kDirForward;
  shot.graphic = kShotGraphicFireball;
  shot.speed = 30;
  shot.power = 1;
  shot.impact = 4;
  shot.hitEffect = kEffectHit;
  shot.rangeOn = 1;
  shot.range = rangeHalfBlocks;
  return command;
}

// Starts screen effect `effect` once in play mode `mode`.
cFlowCmd ScreenEffect(int16_t effect, int8_t mode) {
  return WithParameters(Command(kCharaSet, kCmdScreenEffect), {{0, effect}, {1, mode}});
}

cFlowCmd StatusAdd(int32_t systemValue, int32_t amount) {
  return WithParameters(Command(kItemSet, kItemCmdStatus), {{kStatusSubject, kSubjectSystem},
                                                            {kStatusItem, systemValue},
                                                            {kStatusOperation, kOperationAdd},
                                                            {kStatusConstant, amount}});
}

// A "常時" flow: it starts whenever it is not running and its conditions
// and key conditions hold.
cFlow AlwaysFlow(std::vector<cFlowCmd> commands) {
  cFlow flow;
  flow.trigger = kTriggerAlways;
  flow.commands = std::move(commands);
  return flow;
}

// Runs while `key` is down; with `repeat` it starts again as long as the
// key stays down, without it the key must be let go first.
cFlow WhileKeyDown(size_t key, bool repeat, std::vector<cFlowCmd> commands) {
  cFlow flow = AlwaysFlow(std::move(commands));
  cKeyCond condition;
  condition.keys[key] = 1;
  condition.anyHold = 1;
  flow.keyConditions = {condition};
  flow.keyRepeat = repeat ? 1 : 0;
  return flow;
}

// Runs while the hero (player 1) is within `halfBlocks` of the character,
// horizontally.
cFlow WhileHeroNear(int32_t halfBlocks, std::vector<cFlowCmd> commands) {
  cFlow flow = AlwaysFlow(std::move(commands));
  cCond condition;
  condition.kind = kCondDistance;
  condition.value = halfBlocks;
  flow.conditions = {condition};
  return flow;
}

// ---- Definitions ------------------------------------------------------------------------

cBlockDef Block(const char* name, int16_t graphic, int8_t hitType = 1) {
  cBlockDef block;
  block.name = name;
  block.graphicNo = graphic;
  block.hitType = hitType;
  return block;
}

cCharaDef Character(const char* name, int16_t graphic) {
  cCharaDef chara;
  chara.name = name;
  chara.graphicNo = graphic;
  chara.animeSet = kAnimeSetWalker;
  chara.hitEffect = kEffectHit;
  chara.defeatEffect = kCharaEffectBurst;
  return chara;
}

// Walks with the direction keys, jumps with button 1: higher the longer it
// is held.
cCharaDef Hero() {
  cCharaDef hero = Character("主人公", kCharaGraphicHero);
  hero.controller = kPlayer;
  hero.group = kHeroGroup;
  hero.initialFacing = kFacingRight;
  hero.facingFixed = 0;  // walking turns it
  hero.maxHP = 3;
  hero.flows = {
      WhileKeyDown(kKeyLeft, true, {Walk(kDirLeft, 25, 1)}),
      WhileKeyDown(kKeyRight, true, {Walk(kDirRight, 25, 1)}),
      WhileKeyDown(kKeyButton1, false, {Jump(6)}),
  };
  return hero;
}

// An enemy: a computer character of the other side that a touch of it
// hurts, one hit defeats and defeating gives `score` points.
cCharaDef Enemy(const char* name, int16_t graphic, int32_t score, std::vector<cFlow> flows) {
  cCharaDef enemy = Character(name, graphic);
  enemy.controller = kComputer;
  enemy.group = kEnemyGroup;
  enemy.initialFacing = kFacingLeft;
  enemy.maxHP = 1;
  enemy.bodyPower = 1;
  enemy.bodyImpact = 4;
  enemy.score = score;
  enemy.flows = std::move(flows);
  return enemy;
}

// Walks to and fro, turning at walls and ledges.
cCharaDef Walker() { return Enemy("歩く敵", kCharaGraphicWalker, 100, {AlwaysFlow({WalkAndTurn(10, 10)})}); }

// Stands still and, while the hero is near, turns to it and fires.
cCharaDef Shooter() {
  return Enemy("撃つ敵", kCharaGraphicShooter, 300,
               {WhileHeroNear(16, {TurnToHero(), Fire(20), Command(kCharaSet, kCmdWait, 15)})});
}

cItemDef Item(const char* name, int16_t graphic, int16_t sound, std::vector<cFlowCmd> commands) {
  cItemDef item;
  item.name = name;
  item.graphicNo = graphic;
  item.sound = sound;
  item.commands = std::move(commands);
  return item;
}

// ---- Stages ----------------------------------------------------------------------------

// Stage layouts, one character per block: ' ' nothing, '#' dirt, '=' grass,
// 'B' bricks, '^' spikes; '@' the hero, 'w' a walking enemy, 'W' the stage
// palette's runner, 's' a shooting enemy, 'T' the turret stage's turret,
// 'G' and 'M' the phantom woods' ghost and wizard, 'I' the sign, '1' to '9'
// the feature stages' own characters (stage palette entries 2 to 10); 'o' a
// coin, '+' an extra life, 'F' the goal, 'a' to 'd' the feature stages' own
// items; 'j' to 'r' (but 'o' and 'p') their own blocks. Characters and items stand in the cell above the
// ground.
// The hero jumps three blocks high and about three blocks far, so every
// ledge is at most two blocks up and every spike pit two blocks wide.
constexpr std::string_view kStage1Rows[] = {
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                                                        ",
    "                                  ooo                                   ",
    "                                 BBBBB                  +               ",
    "              ooo                                      BBB              ",
    "             BBBBB             B              B                         ",
    "  @    o o o        w          B o o o o o ow B     BB    o o       F   ",
    "========================  ====================================  ========",
    "########################^^####################################^^########",
};

constexpr std::string_view kStage2Rows[] = {
    "                                                                                    ",
    "                                                                                    ",
    "                                                                                    ",
    "                                                                                    ",
    "                                                                                    ",
    "                                                                                    ",
    "                                                                                    ",
    "                                                                 +                  ",
    "                                              ooo               BBB                 ",
    "               o                    s        BBBBB                                  ",
    "              BBB                 BBBBB                      BB                     ",
    "             BBBBB         B     BBBBBBB   B         B                              ",
    "  @   o o   BBBBBBB   w    B    BBBBBBBBB  B o o ow  B    BB          s  o o o  F   ",
    "====================================================================================",
    "####################################################################################",
};

constexpr std::string_view kStage3Rows[] = {
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                      ooo                                        +              ",
    "                                     BBBBB                                      BBB             ",
    "       ooo                                                               o o o                  ",
    "      BBBBB                        B                       BBB          BBBBBBB                 ",
    "  @                s      o o  W   B      o o W   B      s BBB       w               W       F  ",
    "=============  ========  =============  ============  ==========  ======================  ======",
    "#############^^########^^#############^^############^^##########^^######################^^######",
};

// The phantom woods: shimmering ghosts, and wizards that ripple the screen
// when the hero comes near.
constexpr std::string_view kStage4Rows[] = {
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                          ooo                                   +               ",
    "                         BBBBB                                 BBB              ",
    "                                          o o o                                 ",
    "                 B                       BBBBBBB        B                       ",
    "  @   G  M       B   o o   G       M               G    B   W  M     o o   F    ",
    "=============================  ==================================  =============",
    "#############################^^##################################^^#############",
};

void AddPhantomCharas(cStage& stage, const cCommonPalette& common);

// The stages, in the order of play.
constexpr DemoStage kStages[] = {
    {"はじめての草原", "data\\stg4\\stage1.stg4_000", 1, 0, kStage1Rows},
    {"レンガの丘", "data\\stg4\\stage2.stg4_000", 2, 0, kStage2Rows},
    {"トゲの谷", "data\\stg4\\stage3.stg4_000", 3, 0, kStage3Rows},
    {"まぼろしの森", "data\\stg4\\stage4.stg4_000", 4, 2, kStage4Rows, AddPhantomCharas},  // the last: back to the title
};

enum class PlacedKind { kBlock, kChara, kItem };

// What a layout character places: the palette (kRefCommon or kRefStage) and
// the entry in its list of the kind.
struct LayoutSymbol {
  char symbol;
  PlacedKind kind;
  int8_t source;
  int16_t index;
};

constexpr char kEmptySymbol = ' ';
constexpr LayoutSymbol kLayoutSymbols[] = {
    {'#', PlacedKind::kBlock, kRefCommon, kBlockDirt},
    {'=', PlacedKind::kBlock, kRefCommon, kBlockGrass},
    {'B', PlacedKind::kBlock, kRefCommon, kBlockBrick},
    {'^', PlacedKind::kBlock, kRefCommon, kBlockSpikes},
    {'@', PlacedKind::kChara, kRefCommon, kCharaHero},
    {'w', PlacedKind::kChara, kRefCommon, kCharaWalker},
    {'W', PlacedKind::kChara, kRefStage, kStageCharaRunner},
    {'s', PlacedKind::kChara, kRefCommon, kCharaShooter},
    {'T', PlacedKind::kChara, kRefStage, kStageCharaTurret},
    {'G', PlacedKind::kChara, kRefStage, kStageCharaGhost},
    {'M', PlacedKind::kChara, kRefStage, kStageCharaWizard},
    {'I', PlacedKind::kChara, kRefStage, kStageCharaSign},
    {'1', PlacedKind::kChara, kRefStage, kStageCharaOwn + 0},
    {'2', PlacedKind::kChara, kRefStage, kStageCharaOwn + 1},
    {'3', PlacedKind::kChara, kRefStage, kStageCharaOwn + 2},
    {'4', PlacedKind::kChara, kRefStage, kStageCharaOwn + 3},
    {'5', PlacedKind::kChara, kRefStage, kStageCharaOwn + 4},
    {'6', PlacedKind::kChara, kRefStage, kStageCharaOwn + 5},
    {'7', PlacedKind::kChara, kRefStage, kStageCharaOwn + 6},
    {'8', PlacedKind::kChara, kRefStage, kStageCharaOwn + 7},
    {'9', PlacedKind::kChara, kRefStage, kStageCharaOwn + 8},
    {'j', PlacedKind::kBlock, kRefStage, 1},
    {'k', PlacedKind::kBlock, kRefStage, 2},
    {'l', PlacedKind::kBlock, kRefStage, 3},
    {'m', PlacedKind::kBlock, kRefStage, 4},
    {'n', PlacedKind::kBlock, kRefStage, 5},
    {'q', PlacedKind::kBlock, kRefStage, 6},
    {'r', PlacedKind::kBlock, kRefStage, 7},
    {'a', PlacedKind::kItem, kRefStage, 1},
    {'b', PlacedKind::kItem, kRefStage, 2},
    {'c', PlacedKind::kItem, kRefStage, 3},
    {'d', PlacedKind::kItem, kRefStage, 4},
    {'o', PlacedKind::kItem, kRefCommon, kItemCoin},
    {'+', PlacedKind::kItem, kRefCommon, kItemOneUp},
    {'F', PlacedKind::kItem, kRefCommon, kItemGoal},
};

// Property groups of a character definition that the runner sets itself.
constexpr size_t kCharaGroupName = 0;
constexpr size_t kCharaGroupStartEffect = 13;
constexpr size_t kCharaGroupScore = 34;
constexpr size_t kCharaGroupFlows = 36;

// Throws std::logic_error for a symbol the legend lacks, a fault of the
// layouts above.
const LayoutSymbol& SymbolOf(char symbol) {
  for (const LayoutSymbol& entry : kLayoutSymbols)
    if (entry.symbol == symbol) return entry;
  throw std::logic_error("a stage layout uses a symbol its legend lacks");
}

// Makes `def` take every property group from entry `index` of palette
// `source`.
template <typename Def>
void InheritAllFrom(Def& def, int8_t source, int16_t index) {
  def.inheritSource = source;
  def.inheritIndex = index;
  std::fill(def.inheritFlags.begin(), def.inheritFlags.end(), int8_t{1});
}

// A stage palette entry made from entry `index` of the common palette: it
// inherits every property group but its name and `ownGroups`, which the
// caller sets.
cCharaDef Variant(const cCommonPalette& common, int16_t index, const char* name,
                  std::initializer_list<size_t> ownGroups) {
  cCharaDef variant = common.CharaDefs[index];
  InheritAllFrom(variant, kRefCommon, index);
  variant.name = name;
  variant.inheritFlags[kCharaGroupName] = 0;
  for (size_t group : ownGroups) variant.inheritFlags[group] = 0;
  return variant;
}

// The walker of the common palette, running and worth more.
cCharaDef Runner(const cCommonPalette& common) {
  cCharaDef runner = Variant(common, kCharaWalker, "走る敵", {kCharaGroupScore, kCharaGroupFlows});
  runner.score = kRunnerScore;
  runner.flows = {AlwaysFlow({WalkAndTurn(20, 10)})};  // twice the walker's pace
  return runner;
}

// A walker of the common palette that shimmers as it walks: its start
// effect, a horizontal wave, swells and fades for as long as it lives.
cCharaDef Ghost(const cCommonPalette& common) {
  cCharaDef ghost = Variant(common, kCharaWalker, "ゆうれい", {kCharaGroupStartEffect, kCharaGroupFlows});
  ghost.startEffect = kCharaEffectShimmer;
  ghost.startEffectMode = kEffectRoundTrip;
  ghost.startEffectFlag = 1;
  ghost.flows = {AlwaysFlow({WalkAndTurn(5, 10)})};  // half the walker's pace
  return ghost;
}

// A shooter of the common palette that, when the hero comes near, ripples
// the whole screen before it fires.
cCharaDef Wizard(const cCommonPalette& common) {
  cCharaDef wizard = Variant(common, kCharaShooter, "まほうつかい", {kCharaGroupFlows});
  wizard.flows = {WhileHeroNear(16, {TurnToHero(), ScreenEffect(kScrEffectRipple, kEffectRoundTrip), Fire(20),
                                     Command(kCharaSet, kCmdWait, 40)})};
  return wizard;
}

// The stage palette of the phantom woods: the runner, a ghost, a wizard.
void AddPhantomCharas(cStage& stage, const cCommonPalette& common) {
  stage.CharaDefs.push_back(Ghost(common));   // entry kStageCharaGhost
  stage.CharaDefs.push_back(Wizard(common));  // entry kStageCharaWizard
}

// A copy of the palette entry `symbol` names, at block (column, row).
template <typename Def>
Def PlacedCopy(const PaletteSources& palettes, const LayoutSymbol& symbol, int16_t column, int16_t row) {
  Def placed = palettes.Of(symbol.source)->List<Def>()[symbol.index];
  InheritAllFrom(placed, symbol.source, symbol.index);
  placed.posX = column;
  placed.posY = row;
  return placed;
}

void Place(cStage& stage, const PaletteSources& palettes, char symbol, int16_t column, int16_t row) {
  if (symbol == kEmptySymbol) return;
  const LayoutSymbol& entry = SymbolOf(symbol);
  switch (entry.kind) {
    case PlacedKind::kBlock:
      stage.PlacedBlocks.push_back(PlacedCopy<cBlockDef>(palettes, entry, column, row));
      break;
    case PlacedKind::kChara:
      stage.PlacedCharas.push_back(PlacedCopy<cCharaDef>(palettes, entry, column, row));
      stage.PlacedCharas.back().carriedItem = kNoCarriedItem;
      break;
    case PlacedKind::kItem:
      stage.PlacedItems.push_back(PlacedCopy<cItemDef>(palettes, entry, column, row));
      break;
  }
}

// Size, music, background, physics, time and banners.
void ApplyStageSettings(cStage& stage, const DemoStage& demoStage) {
  stage.Name = demoStage.name;
  stage.Height = static_cast<int32_t>(demoStage.rows.size());
  stage.Width = static_cast<int32_t>(demoStage.rows.front().size());
  stage.PixelWidth = stage.Width * kBlockPixels;
  stage.PixelHeight = stage.Height * kBlockPixels;
  stage.StageBgm = kBgmStage;
  stage.BgmLoop = 1;
  stage.BgmKeep = 1;  // the same tune runs on from stage to stage
  stage.HitLevel = kStageHitLevel;
  stage.TimeLimitOn = 1;
  stage.TimeLimit = kStageTimeLimit;
  stage.TimeWarning = 30;  // the count sounds for the last 30 seconds
  stage.ShowStageBanner = 1;
  stage.HeroInvincibleFrames = kHeroInvincibleFrames;
  cBackground& sky = stage.Backgrounds[0];
  sky.ColorFill = 0;
  sky.PictureFile = std::string(media::kSkyBackBmp);
  sky.ScrollFactorX = 0.25;  // far behind: a quarter of the stage's scroll
  sky.ScrollFactorY = 0;
}

// Places what the layout of `demoStage` shows.
void PlaceLayout(cStage& stage, const DemoStage& demoStage, const cCommonPalette& common) {
  const PaletteSources palettes{&common, &stage};
  for (int16_t row = 0; row < stage.Height; ++row) {
    const std::string_view cells = demoStage.rows[static_cast<size_t>(row)];
    if (cells.size() != static_cast<size_t>(stage.Width))
      throw std::logic_error("the rows of a stage layout differ in width");
    for (int16_t column = 0; column < stage.Width; ++column)
      Place(stage, palettes, cells[static_cast<size_t>(column)], column, row);
  }
}

// ---- The turret stage: arrange bindings and code ---------------------------------------

// Played by naming its file on the command line; the world map and the
// challenges leave it out. A turret in its middle turns its aim by 30
// degrees a volley: a code keeps the angle in stage variable 1 and counts
// the volleys in the score, and an arrange binding hands the angle to the
// shot that follows.
constexpr int32_t kShotAngleParam = 7;  // "角度のズレ" in the shot's parameter table
constexpr int32_t kArrangeSet = 0;      // "＝"
constexpr int32_t kFromStageVariable = 1;

constexpr std::string_view kTurretStageRows[] = {
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "                    ",
    "  @       T       F ",
    "====================",
    "####################",
};

cFlowCmd RunCode(const char* code) {
  cFlowCmd command = Command(kCharaSet, kCmdRunCode);
  command.text = code;
  command.zeroTime = 1;
  return command;
}

// The next shot's angle becomes stage variable 1.
cFlowCmd AimShotByStageVariable() {
  cFlowCmd command = WithParameters(
      Command(kCharaSet, kCmdArrange),
      {{0, kCmdShot}, {1, kShotAngleParam}, {2, kArrangeSet}, {3, kFromStageVariable}, {4, 1}});
  command.zeroTime = 1;
  return command;
}

cCharaDef Turret(const cCommonPalette& common) {
  cCharaDef turret = Variant(common, kCharaShooter, "回る砲台", {kCharaGroupFlows});
  cFlowCmd fire = Fire(16);
  fire.shot->passBlocks = 1;
  turret.flows = {AlwaysFlow({RunCode("S1 = (S1 + 30) % 360 score = score + 1"), AimShotByStageVariable(), fire,
                              Command(kCharaSet, kCmdWait, 2)})};
  return turret;
}

// The stage palette of the turret stage: the runner and the turret.
void AddTurret(cStage& stage, const cCommonPalette& common) {
  stage.CharaDefs.push_back(Turret(common));  // entry kStageCharaTurret
}

constexpr DemoStage kTurretStage = {"回る砲台", "data\\stg4\\turret.stg4_000", 0, 0, kTurretStageRows, AddTurret};

// ---- The sign stage: messages and a picture ----------------------------------------------

// Played by naming its file on the command line, as the turret stage. A
// sign by the start counts each reading in stage variable 1 and shows the
// count in a message that holds the game until button 1, then the help
// picture for two seconds; the coins' pictures rise over the hero as they
// are taken.
constexpr int32_t kHelpPicture = 1;     // Picture.dat entry

constexpr std::string_view kSignStageRows[] = {
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "  @   I  o o o o o o o     F  ",
    "==============================",
    "##############################",
};

// At the screen's centre in a window box, '#' variables expanded, until
// button 1 is pressed, holding the game meanwhile.
cFlowCmd KeyMessage(const char* text) {
  cFlowCmd command =
      WithParameters(Command(kCharaSet, kCmdMessage), {{5, 1}, {6, 0}, {8, 1}, {9, 1}, {14, 1}});
  command.text = text;
  return command;
}

// Picture `number` at the screen's centre for `tenths`, holding the game.
cFlowCmd HeldPicture(int32_t number, int32_t tenths) {
  return WithParameters(Command(kCharaSet, kCmdShowPicture),
                        {{0, number}, {7, 100}, {8, 2}, {9, tenths}, {10, 1}, {11, 1}});
}

cCharaDef Sign() {
  cCharaDef sign = Character("看板", kCharaGraphicShooter);
  sign.controller = kComputer;
  sign.group = kHeroGroup;
  sign.initialFacing = kFacingLeft;
  sign.maxHP = 1;
  cFlowCmd count = RunCode("S1 = S1 + 1");
  sign.flows = {WhileHeroNear(4, {count, KeyMessage("看板を読んだ回数：#S1_3回\nボタン1で閉じる"),
                                  HeldPicture(kHelpPicture, 20), Command(kCharaSet, kCmdWait, 50)})};
  return sign;
}

// The stage palette of the sign stage: the runner and the sign.
void AddSign(cStage& stage, const cCommonPalette&) {
  stage.CharaDefs.push_back(Sign());  // entry kStageCharaSign
}

constexpr DemoStage kSignStage = {"看板の広場", "data\\stg4\\sign.stg4_000", 0, 0, kSignStageRows, AddSign};

// ---- Feature stages: every command, trigger and effect -----------------------------

// Three flat stages, played by naming their files, that show what the
// stages of the world map leave out: every command kind of both sets, every
// flow trigger, every kind of character and screen effect, special blocks,
// a block character, summons, a sword, every shot formation and movement
// and items of every take mode. Their own characters are on the hero's side
// and their shots harm only enemies, so walking right reaches the goal.

constexpr size_t kKeyButton2 = 12;
constexpr int8_t kDirUp = 1;
constexpr int8_t kTakeOnce = 0, kTakeEveryTouch = 1, kTakeNever = 2;

// The same command in the item set, which numbers the shared kinds lower.
cFlowCmd ForItems(cFlowCmd command) {
  command.set = kItemSet;
  command.kind = static_cast<int8_t>(command.kind - kItemToCharaKind);
  return command;
}

// A command of the kind `charaKind` numbers in the character set, in `set`.
cFlowCmd Shared(int8_t set, int8_t charaKind, std::initializer_list<std::pair<size_t, int32_t>> values = {}) {
  cFlowCmd command = WithParameters(Command(kCharaSet, charaKind), values);
  command.zeroTime = 1;
  return set == kCharaSet ? command : ForItems(std::move(command));
}

cFlowCmd Wait(int16_t tenths) { return Command(kCharaSet, kCmdWait, tenths); }

cFlowCmd Moving(int8_t kind, int16_t speed, int16_t tenths) {
  cFlowCmd command = Command(kCharaSet, kind, tenths);
  command.move = std::make_shared<cEdMove>();
  command.move->speed = speed;
  return command;
}

// Circles its place at a radius of `halfBlocks`.
cFlowCmd Circle(int16_t halfBlocks, int16_t tenths) {
  cFlowCmd command = Moving(kCmdCircleMove, 40, tenths);
  command.move->homingLag = halfBlocks;
  return command;
}

// Jumps `halfBlocks` in `direction` at once; into a wall it stays.
cFlowCmd Warp(int8_t set, int8_t direction, int16_t halfBlocks) {
  cFlowCmd command = Shared(set, kCmdWarp);
  command.move = std::make_shared<cEdMove>();
  command.move->direction = direction;
  command.move->distance = halfBlocks;
  return command;
}

// Target slot 1 becomes the hero (every parameter 0).
cFlowCmd TargetHero(int8_t set = kCharaSet) { return Shared(set, kCmdSetTarget); }

// A shot of `formation` and `movement`, each with its first parameters at
// the defaults the editor offers, from the hero's side.
cFlowCmd FriendlyShot(int8_t formation, int8_t movement) {
  cFlowCmd command = Fire(12);
  cEdShot& shot = *command.shot;
  shot.count = 3;
  shot.formation = formation;
  shot.movement = movement;
  for (size_t i = 0; i < 3; ++i) {
    shot.formationParams[i] = static_cast<int16_t>(ShotFormationParamRanges[static_cast<size_t>(formation)][i].defaultValue);
    shot.movementParams[i] = static_cast<int16_t>(ShotMovementParamRanges[static_cast<size_t>(movement)][i].defaultValue);
  }
  shot.refObject = 2;  // formations around a point: around the firer
  shot.passBlocks = 1;
  command.anime = 0;
  return command;
}

// A summon of entry `index` of the common palette's list of the kind.
cFlowCmd Summon(int8_t kind, int16_t index, int16_t offsetY) {
  cFlowCmd command = Command(kCharaSet, kind, 1);
  command.shot = std::make_shared<cEdShot>();
  cEdShot& shot = *command.shot;
  shot.count = 1;
  shot.summonSource = 0;
  shot.summonIndex = index;
  shot.summonGroupMode = 1;  // on the summoner's side
  shot.offsetY = offsetY;
  shot.rangeOn = 1;
  shot.range = 50;  // a summoned character lives five seconds
  shot.lifetimeOn = 1;
  shot.lifetime = 50;
  return command;
}

cFlowCmd Sword() {
  cFlowCmd command = Command(kCharaSet, kCmdSword);
  command.shot = std::make_shared<cEdShot>();
  command.shot->movement = kSwordTypeFlame;
  command.shot->power = 1;
  command.shot->hitEffect = kEffectHit;
  command.sound = kSoundShot;
  return command;
}

cFlowCmd CharaEffect(int8_t set, int16_t effect) { return Shared(set, kCmdCharaEffect, {{0, effect}}); }
cFlowCmd PlaySe(int8_t set, int16_t sound) { return Shared(set, kCmdPlaySe, {{0, sound}}); }
// Screen effect `effect` from a command of `set`.
cFlowCmd ScreenEffectOf(int8_t set, int16_t effect) { return Shared(set, kCmdScreenEffect, {{0, effect}}); }
// A flash of red that fades back.
cFlowCmd RedFlash(int8_t set) {
  return Shared(set, kCmdScreenColor, {{0, 255}, {1, 64}, {2, 64}, {3, 60}, {5, 3}, {6, 1}, {7, 2}});
}
// The hit spark on the object, holding the game while it plays.
cFlowCmd Spark(int8_t set) { return Shared(set, kCmdEffect, {{0, kEffectHit}, {6, 100}, {7, 1}}); }
// Repeats the next `length` commands `count` times.
cFlowCmd Loop(int8_t set, int32_t count, int32_t length) {
  return Shared(set, kCmdLoop, {{0, count}, {1, length}});
}
// Shows the sky's second layer, or hides it again.
cFlowCmd ToggleStars(int8_t set) { return Shared(set, kCmdChangeBack, {{0, 2}, {1, 2}}); }

// A message of the item or character set at the screen's centre for
// `tenths`, '#' variables expanded, holding the game.
cFlowCmd TimedMessage(int8_t set, const char* text, int32_t tenths) {
  cFlowCmd command = Shared(set, kCmdMessage, {{5, 1}, {6, 2}, {7, tenths}, {8, 1}, {9, 1}, {14, 1}});
  command.text = text;
  return command;
}

cFlow Triggered(int8_t trigger, std::vector<cFlowCmd> commands) {
  cFlow flow = AlwaysFlow(std::move(commands));
  flow.trigger = trigger;
  return flow;
}

// A character on the hero's side that a touch does not hurt.
cCharaDef Friend(const char* name, int16_t graphic, std::vector<cFlow> flows) {
  cCharaDef chara = Character(name, graphic);
  chara.controller = kComputer;
  chara.group = kHeroGroup;
  chara.initialFacing = kFacingLeft;
  chara.maxHP = 1;
  chara.invincible = 2;  // shots pass through it
  chara.flows = std::move(flows);
  return chara;
}

cCharaDef Flying(cCharaDef chara) {
  chara.flying = 1;
  return chara;
}

// ---- The gadget road: movements, summons, a sword, block triggers ----------------------

constexpr std::string_view kGadgetRoadRows[] = {
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "                                                                      ",
    "           1                        3                                 ",
    "                                                                      ",
    "                                                                      ",
    "                                          5            B              ",
    "  @     2       7   r  6    8   4             qqq   8  B    9     F   ",
    "=======================jj====kkk==mm===lll========nnnn================",
    "######################################################################",
};

void AddGadgetRoadEntries(cStage& stage, const cCommonPalette& common) {
  // '1' circles in the air; a shot or an item that touches it sparkles.
  stage.CharaDefs.push_back(Flying(Friend("まわる光", kCharaGraphicShooter,
                                          {AlwaysFlow({Circle(3, 30)}),
                                           Triggered(kTriggerHitShot, {CharaEffect(kCharaSet, kCharaEffectBlink)}),
                                           Triggered(kTriggerHitItem, {PlaySe(kCharaSet, kSoundCoin)})})));
  // '2' charges at the hero and bounces off the walls it meets.
  stage.CharaDefs.push_back(Friend(
      "とっしん", kCharaGraphicWalker,
      {WhileHeroNear(10, {TargetHero(), Moving(kCmdChargeMove, 30, 10), Wait(10)}),
       Triggered(kTriggerHitBlock, {PlaySe(kCharaSet, kSoundJump)}),
       Triggered(kTriggerBlockSide, {TurnToHero()}),
       Triggered(kTriggerBlockLeft, {CharaEffect(kCharaSet, kCharaEffectBlink)}),
       Triggered(kTriggerBlockRight, {CharaEffect(kCharaSet, kCharaEffectBlink)}),
       Triggered(kTriggerHitChara, {PlaySe(kCharaSet, kSoundJump)}),
       Triggered(kTriggerHitBlockChara, {PlaySe(kCharaSet, kSoundJump)}),
       Triggered(kTriggerOnBlockChara, {PlaySe(kCharaSet, kSoundJump)})}));
  // '3' follows the hero through the air, then hides off the screen.
  stage.CharaDefs.push_back(Flying(Friend(
      "ついてくる鳥", kCharaGraphicShooter,
      {WhileHeroNear(12, {TargetHero(), Moving(kCmdHomingMove, 25, 20), Moving(kCmdAvoidMove, 25, 10),
                          Command(kCharaSet, kCmdDisableMove, 10)}),
       Triggered(kTriggerBlockVertical, {PlaySe(kCharaSet, kSoundJump)}),
       Triggered(kTriggerBlockAbove, {PlaySe(kCharaSet, kSoundJump)}),
       Triggered(kTriggerBlockBelow, {PlaySe(kCharaSet, kSoundJump)})})));
  // '4' blinks from place to place.
  stage.CharaDefs.push_back(Friend("まぼろし", kCharaGraphicWalker,
                                   {WhileHeroNear(8, {Warp(kCharaSet, kDirUp, 4), Wait(5), Warp(kCharaSet, 4, 4),
                                                      Wait(5)})}));
  // '5' a platform that carries the hero to and fro.
  cCharaDef platform = Flying(Friend("うごく足場", kCharaGraphicWalker,
                                     {AlwaysFlow({Walk(kDirRight, 10, 20), Walk(kDirLeft, 10, 20)}),
                                      Triggered(kTriggerRiddenByHero, {PlaySe(kCharaSet, kSoundCoin)}),
                                      Triggered(kTriggerRiddenByChara, {PlaySe(kCharaSet, kSoundCoin)})}));
  platform.blockChara = 1;
  platform.invincible = 1;
  stage.CharaDefs.push_back(platform);
  // '6' swings a flaming sword at whatever comes near; its hits sparkle.
  stage.CharaDefs.push_back(Friend("剣の騎士", kCharaGraphicHero,
                                   {WhileHeroNear(6, {TurnToHero(), Sword(), Wait(10)}),
                                    Triggered(kTriggerDamageDealt, {Spark(kCharaSet)}),
                                    Triggered(kTriggerImpactDealt, {PlaySe(kCharaSet, kSoundShot)}),
                                    Triggered(kTriggerAttackHit, {PlaySe(kCharaSet, kSoundShot)})}));
  // '7' summons a brick overhead, a friendly walker and a coin, then takes
  // its children back; at the start of the stage it greets the player,
  // and the greeting starts a flow of its own that only a command runs.
  cFlow onCall = Triggered(kTriggerNone, {RedFlash(kCharaSet), Wait(5)});
  onCall.flowId = 5;
  stage.CharaDefs.push_back(Friend(
      "しょうかんし", kCharaGraphicShooter,
      {WhileHeroNear(12, {Summon(kCmdSummonBlock, kBlockBrick, -96), Summon(kCmdSummonChara, kCharaWalker, -32),
                          Summon(kCmdSummonItem, kItemCoin, -64), Wait(30), Shared(kCharaSet, kCmdVanish, {{0, 2}}),
                          Wait(10)}),
       Triggered(kTriggerStageStart,
                 {TimedMessage(kCharaSet, "しかけの道へようこそ！\n右へすすもう", 15),
                  Shared(kCharaSet, kCmdFlowOp, {{0, 0}, {1, 2}, {2, 5}})}),
       onCall}));
  // '8' an enemy that drops a coin when defeated.
  cCharaDef dropper = Variant(common, kCharaWalker, "コインもち", {kCharaGroupFlows});
  dropper.flows = {AlwaysFlow({WalkAndTurn(10, 10)}),
                   Triggered(kTriggerDamaged, {CharaEffect(kCharaSet, kCharaEffectBlink)}),
                   Triggered(kTriggerImpacted, {PlaySe(kCharaSet, kSoundShot)}),
                   Triggered(kTriggerDeath, {Summon(kCmdSummonItem, kItemCoin, -32)})};
  stage.CharaDefs.push_back(dropper);
  // '9' grows and shrinks and goes to the hero's side of the goal.
  stage.CharaDefs.push_back(Friend(
      "のびるキャラ", kCharaGraphicWalker,
      {WhileHeroNear(8, {Shared(kCharaSet, kCmdStatusOp2, {{1, 5}, {2, 2}}), Wait(10),
                         Shared(kCharaSet, kCmdStatusOp2, {{1, 5}, {2, 1}}), Wait(10)})}));
  // Special blocks: 'j' a spring, 'k' mud that forbids jumping, 'l' ice
  // that speeds the hero up, 'm' and 'n' ground that pushes it left and
  // right, 'q' bushes it walks through, 'r' a block that gives a coin.
  cBlockDef spring = Block("ばね", kBlockGraphicGrass);
  spring.footEffect = 1;
  spring.footValue = 8;
  cBlockDef mud = Block("ぬかるみ", kBlockGraphicDirt);
  mud.footEffect = 2;
  cBlockDef ice = Block("こおり", kBlockGraphicBrick);
  ice.footEffect = 3;
  ice.footValue = 150;
  cBlockDef pushLeft = Block("ひだりへ流れる床", kBlockGraphicGrass);
  pushLeft.footEffect = 4;
  pushLeft.footValue = 3;
  cBlockDef pushRight = Block("みぎへ流れる床", kBlockGraphicGrass);
  pushRight.footEffect = 5;
  pushRight.footValue = 10;
  cBlockDef bush = Block("しげみ", kBlockGraphicGrass, 0);
  bush.frontLayer = 1;
  cBlockDef coinBlock = Block("コインの台", kBlockGraphicBrick);
  coinBlock.itemSource = kRefCommon;
  coinBlock.itemIndex = kItemCoin;
  for (cBlockDef* block : {&spring, &mud, &ice, &pushLeft, &pushRight, &bush, &coinBlock})
    stage.BlockDefs.push_back(*block);
}

// ---- The wonder room: effects, pictures, colours, items -----------------------------------

constexpr std::string_view kWonderRoomRows[] = {
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "  @  a    1        2         b   3    c     d   4    w   F  ",
    "============================================================",
    "############################################################",
};

// Every character effect of the gallery in turn, or every screen effect.
std::vector<cFlowCmd> EveryEffect(bool screen) {
  std::vector<cFlowCmd> commands;
  const int32_t kinds = screen ? kScrEffectKindCount : kCharaEffectKindCount;
  const int16_t first = screen ? kScrEffectGallery : kCharaEffectGallery;
  for (int32_t kind = 1; kind < kinds; ++kind) {
    const auto effect = static_cast<int16_t>(first + kind - 1);
    commands.push_back(screen ? ScreenEffectOf(kCharaSet, effect) : CharaEffect(kCharaSet, effect));
    commands.push_back(Wait(12));
  }
  return commands;
}

// An item of the stage palette, taken in `takeMode`.
cItemDef OwnItem(const char* name, int16_t graphic, int8_t takeMode, std::vector<cFlowCmd> commands) {
  cItemDef item = Item(name, graphic, 0, std::move(commands));
  item.takeMode = takeMode;
  return item;
}

void AddWonderRoomEntries(cStage& stage, const cCommonPalette&) {
  // A second, hidden layer of the sky that the background command shows.
  cBackground& stars = stage.Backgrounds.emplace_back(stage.Backgrounds.front());
  stars.PictureFile = std::string(media::kWorldBackBmp);
  stars.Shown = 0;
  // '1' shows every character effect on itself, '2' every screen effect.
  stage.CharaDefs.push_back(Friend("へんしん名人", kCharaGraphicWalker, {WhileHeroNear(8, EveryEffect(false))}));
  stage.CharaDefs.push_back(Friend("空の魔法使い", kCharaGraphicShooter, {WhileHeroNear(6, EveryEffect(true))}));
  // '3' a puppet that changes its looks, its animations, the sky, the
  // colour of the screen and the music.
  std::vector<cFlowCmd> tricks = {
      Shared(kCharaSet, kCmdGameWait, {{0, 5}}),
      Shared(kCharaSet, kCmdChangeGraphic, {{0, 1}, {1, kCharaGraphicShooter}}),
      Shared(kCharaSet, kCmdRunAnime, {{0, kAnimeFire}}),
      Wait(10),
      Shared(kCharaSet, kCmdChangeGraphic, {{0, 1}, {1, kCharaGraphicWalker}}),
      Shared(kCharaSet, kCmdChangeAnimeSet, {{0, kAnimeSetWalker}}),
      Loop(kCharaSet, 3, 2),
      Spark(kCharaSet),
      PlaySe(kCharaSet, kSoundCoin),
      Shared(kCharaSet, kCmdGetItem, {{1, kItemCoin}}),
      RedFlash(kCharaSet),
      ToggleStars(kCharaSet),
      Shared(kCharaSet, kCmdPlayBgm, {{0, kBgmStage}, {1, 1}}),
      Wait(30),
      ToggleStars(kCharaSet),
  };
  stage.CharaDefs.push_back(Friend("からくり人形", kCharaGraphicWalker, {WhileHeroNear(6, tricks)}));
  // '4' counts the hero's visits in stage variable 2 and shows the count
  // with the score, then the help picture.
  stage.CharaDefs.push_back(Friend(
      "ものしり", kCharaGraphicShooter,
      {WhileHeroNear(4, {RunCode("S2 = S2 + 1 C1 = score"),
                         KeyMessage("ここは #S2_2 回目。スコアは #C1_6 点\nボタン1で閉じる"),
                         HeldPicture(kHelpPicture, 15), Wait(60)})}));
  // Items: 'a' (taken once) teaches the hero to throw fireballs with
  // button 2; 'b' (taken at every touch) is a fountain of effects; 'c'
  // (never taken) a statue; 'd' (taken once) a feather that lifts the
  // hero, clears the enemies' shots and hands it a coin.
  cFlowCmd learn = WithParameters(Command(kItemSet, kItemCmdChangeFlows), {{0, 0}, {1, 0}});
  cFlowCmd throwFire = Fire(16);
  throwFire.anime = 0;
  learn.flows = {WhileKeyDown(kKeyButton2, false, {throwFire, Wait(3)})};
  stage.ItemDefs.push_back(OwnItem(
      "ほのおの実", kItemGraphicHeart, kTakeOnce,
      {learn, PlaySe(kItemSet, kSoundOneUp), TimedMessage(kItemSet, "ボタン2で ほのおを投げられる！", 15)}));
  // The ripple's number comes from stage variable 3, which the code sets.
  cFlowCmd aimNextEffect = Shared(kItemSet, kCmdArrange,
                                  {{0, kCmdScreenEffect}, {1, 0}, {2, kArrangeSet}, {3, kFromStageVariable}, {4, 3}});
  stage.ItemDefs.push_back(OwnItem(
      "ふしぎな泉", kItemGraphicCoin, kTakeEveryTouch,
      {Shared(kItemSet, kCmdGameWait, {{0, 3}}), Spark(kItemSet), CharaEffect(kItemSet, kCharaEffectBlink),
       ForItems(RunCode("S3 = 2")), aimNextEffect, ScreenEffectOf(kItemSet, kScrEffectRipple), RedFlash(kItemSet),
       ToggleStars(kItemSet), Shared(kItemSet, kCmdPlayBgm, {{0, kBgmStage}, {1, 1}}), Loop(kItemSet, 2, 1),
       StatusAdd(kSystemScore, kCoinScore)}));
  stage.ItemDefs.push_back(OwnItem(
      "石像", kItemGraphicFlag, kTakeNever,
      {Shared(kItemSet, kCmdRunAnime, {{0, kAnimeJump}}), Shared(kItemSet, kCmdChangeGraphic, {{0, 1}, {1, kCharaGraphicHero}}),
       Shared(kItemSet, kCmdChangeAnimeSet, {{0, kAnimeSetWalker}})}));
  stage.ItemDefs.push_back(OwnItem(
      "ふわふわの羽", kItemGraphicCoin, kTakeOnce,
      {Warp(kItemSet, kDirUp, 2), TargetHero(kItemSet), Shared(kItemSet, kCmdStatusOp2, {{1, 2}}),
       Shared(kItemSet, kCmdVanish, {{0, 1}, {1, kEnemyGroup}, {2, 1}}), Shared(kItemSet, kCmdGetItem, {{1, kItemCoin}}),
       ForItems(HeldPicture(kHelpPicture, 10))}));
}

// ---- The shot plaza: every formation and movement ---------------------------------------

constexpr std::string_view kShotPlazaRows[] = {
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "                                                  ",
    "  @      1     w      2      w      3       w  F  ",
    "==================================================",
    "##################################################",
};

constexpr int8_t kShotFormations = 6;
constexpr int8_t kShotMovements = 10;

void AddShotPlazaEntries(cStage& stage, const cCommonPalette&) {
  // '1' fires every formation straight, '2' every movement in a line; '3'
  // is a goal keeper that, touched, clears the stage as the flag does.
  std::vector<cFlowCmd> formations = {TargetHero()};
  for (int8_t formation = 0; formation < kShotFormations; ++formation) {
    formations.push_back(FriendlyShot(formation, 0));
    formations.push_back(Wait(8));
  }
  std::vector<cFlowCmd> movements = {TargetHero()};
  for (int8_t movement = 0; movement < kShotMovements; ++movement) {
    movements.push_back(FriendlyShot(0, movement));
    movements.push_back(Wait(8));
  }
  stage.CharaDefs.push_back(Friend("はなびの塔", kCharaGraphicShooter, {WhileHeroNear(14, formations)}));
  stage.CharaDefs.push_back(Friend("まだんの塔", kCharaGraphicShooter, {WhileHeroNear(14, movements)}));
  stage.CharaDefs.push_back(Friend(
      "ゴールの番人", kCharaGraphicHero,
      {WhileHeroNear(1, {Shared(kCharaSet, kCmdStatusOp, {{kStatusSubject, kSubjectSystem},
                                                        {kStatusItem, kSystemScore},
                                                        {kStatusOperation, kOperationAdd},
                                                        {kStatusConstant, 100}}),
                         Shared(kCharaSet, kCmdStageClear, {{0, kClearNoNextStage}})})}));
}

constexpr DemoStage kGadgetRoad = {"しかけの道", "data\\stg4\\gadgets.stg4_000", 0, 0, kGadgetRoadRows,
                                   AddGadgetRoadEntries};
constexpr DemoStage kWonderRoom = {"ふしぎな部屋", "data\\stg4\\wonders.stg4_000", 0, 0, kWonderRoomRows,
                                   AddWonderRoomEntries};
constexpr DemoStage kShotPlaza = {"弾の広場", "data\\stg4\\shots.stg4_000", 0, 0, kShotPlazaRows,
                                  AddShotPlazaEntries};

constexpr DemoStage kTestPlayStages[] = {kTurretStage, kSignStage, kGadgetRoad, kWonderRoom, kShotPlaza};

// Which stage shows which part of the game.
constexpr DemoFeature kFeatures[] = {
    {"歩く・ジャンプ・ショット・向き変更・ウエイト", "はじめての草原, レンガの丘"},
    {"ステータスの操作・ステージクリア（アイテム）", "はじめての草原"},
    {"ステージパレットの継承", "トゲの谷"},
    {"キャラエフェクト・画面エフェクト（開始時・コマンド）", "まぼろしの森"},
    {"ワールドマップ・関所・進行フラグ", "ワールドマップ"},
    {"チャレンジステージ", "はじめての草原〜まぼろしの森（チャレンジ）"},
    {"コード・アレンジ", "回る砲台"},
    {"メッセージ（変数）・ピクチャー", "看板の広場, ふしぎな部屋"},
    {"円・突撃・誘導・画面外回避移動・移動の無効化・ワープ", "しかけの道"},
    {"ソード・ブロック召喚・キャラ召喚・アイテム召喚・消滅", "しかけの道"},
    {"ブロックキャラ・特殊ブロック（ばね・ジャンプ禁止・速度・流れる床・通り抜け・アイテム）", "しかけの道"},
    {"すべてのトリガー・フローの操作・ステータスの操作2", "しかけの道"},
    {"すべてのキャラエフェクト・画面エフェクト", "ふしぎな部屋"},
    {"ゲームウエイト・グラフィック・アニメ・エフェクト・画面の色・背景・効果音・BGM・ループ", "ふしぎな部屋"},
    {"アイテムの取得モード（一度・触れるたび・取れない）・アイテムのコマンド", "ふしぎな部屋"},
    {"すべてのショット配置・ショット移動・ステージクリア（キャラ）", "弾の広場"},
    {"MIDI・Ogg の音楽・効果音", "タイトル（MIDI）、はじめての草原ほか全ステージ（Ogg）"},
};

// The challenges: the world map's stages, then the sign square, short and
// flat, for a quick round.
constexpr DemoStage kChallengeStages[] = {kStages[0], kStages[1], kStages[2], kStages[3], kSignStage};
static_assert(std::size(kStages) == 4, "every world map stage is a challenge");

// ---- World map ------------------------------------------------------------------------

// The map, one character per cell: '~' sea, '^' mountains, 'T' forest,
// '.' grass (none of them walkable), '=' road, 'H' a bridge; 'S' is the
// start and '1' to '4' are the stages, all on the road; 'G' is a gate on
// the bridge that opens once stage 2 is cleared.
constexpr std::string_view kWorldMapRows[] = {
    "~~~~~~~~~~~~~~~~~~~~",
    "~~~~^^^^~~~~~~~~~~~~",
    "~~~^^^^^^....TTT~~~~",
    "~~^^^^^^...~~TTTTT~~",
    "~~^^^^^....~~TTTTT~~",
    "~~~^^^.....~~..TTT~~",
    "~~~^^...2==GH==3TT~~",
    "~~~~....=..~~..=TT~~",
    "~~~.....=..~~..4TT~~",
    "~~~TT...=...~~...~~~",
    "~~TTT...=....~~..~~~",
    "~~TTS===1.....~~.~~~",
    "~~~TTT........~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~",
};

struct ChipSpec {
  char symbol;
  const char* name;
  int32_t picture;
  int32_t blocked;
};

constexpr ChipSpec kChips[] = {
    {'~', "海", kChipPictureSea, 1},     {'^', "山", kChipPictureMountain, 1}, {'T', "森", kChipPictureForest, 1},
    {'.', "草原", kChipPictureGrass, 1}, {'=', "道", kChipPictureRoad, 0},     {'H', "橋", kChipPictureBridge, 0},
};
constexpr char kStartSymbol = 'S';
constexpr char kRoadSymbol = '=';  // the chip under the start and the stages
constexpr char kGateSymbol = 'G';
constexpr char kBridgeSymbol = 'H';  // the chip under the gate

// How the map offers the stages: the first may be walked past before it is
// played; the gate opens, and the last stage shows, once the stage before
// each has been cleared.
constexpr int32_t kWalkPastFlag = 1;
constexpr int32_t kGateOpenFlag = 2;
constexpr int32_t kLastStageFlag = 4;
constexpr int32_t kLastStageNeedsFlag = 3;

bool IsStageSymbol(char symbol) { return symbol >= '1' && symbol < '1' + static_cast<int>(std::size(kStages)); }

// Throws std::logic_error for a symbol the chip table lacks, a fault of
// the map above.
int32_t ChipOf(char symbol) {
  if (symbol == kStartSymbol || IsStageSymbol(symbol)) symbol = kRoadSymbol;
  if (symbol == kGateSymbol) symbol = kBridgeSymbol;
  for (size_t chip = 0; chip < std::size(kChips); ++chip)
    if (kChips[chip].symbol == symbol) return static_cast<int32_t>(chip);
  throw std::logic_error("the world map uses a symbol its chip table lacks");
}

cWorldMapPoint MapPoint(int32_t x, int32_t y, const char* name, cWorldMapStage entry) {
  cWorldMapPoint point;
  point.PointX = x;
  point.PointY = y;
  point.PointName = name;
  entry.EntryName = name;
  point.Stages = {std::move(entry)};
  return point;
}

cWorldMapPoint StartPoint(int32_t x, int32_t y) {
  cWorldMapStage road;
  road.EntryKind = cWorldMapStage::kRoad;
  road.EventPicture = kEventPictureHouse;
  return MapPoint(x, y, "スタート", road);
}

cWorldMapPoint StagePoint(int32_t x, int32_t y, const DemoStage& stage) {
  cWorldMapStage entry;
  entry.EntryKind = cWorldMapStage::kStage;
  entry.EventPicture = kEventPictureStage;
  entry.ClearFlag = stage.clearFlag;
  entry.Replayable = 1;
  entry.AlwaysOpen = stage.clearFlag == kWalkPastFlag ? 1 : 0;
  entry.NeedFlag = stage.clearFlag == kLastStageFlag ? kLastStageNeedsFlag : 0;
  entry.AfterClear = stage.afterClear;
  entry.StageFile = stage.file;
  return MapPoint(x, y, stage.name, entry);
}

// A closed gate (a wall) until its flag is set, then an open one (a road).
cWorldMapPoint GatePoint(int32_t x, int32_t y) {
  cWorldMapStage open;
  open.EntryKind = cWorldMapStage::kRoad;
  open.EventPicture = kEventPictureGateOpen;
  open.NeedFlag = kGateOpenFlag;
  cWorldMapStage closed;
  closed.EntryKind = cWorldMapStage::kWall;
  closed.EventPicture = kEventPictureGateClosed;
  cWorldMapPoint point = MapPoint(x, y, "関所", open);
  point.Stages.push_back(closed);
  return point;
}

}  // namespace

std::span<const std::string_view> TitleMenuCaptionsLatin() { return kTitleMenuLatin; }

std::span<const DemoStage> DemoStages() { return kStages; }

std::span<const DemoStage> ChallengeStages() { return kChallengeStages; }

std::string ChallengeStageFile(int number) {
  std::string file;
  FormatString(file, "%s%02d-1.%s_000", DataPathTable[DataPath::kChallengeStagePrefix].c_str(), number,
               FileExtTable[FileExt::kStage].c_str());
  return file;
}

cDatabase BuildDemoDatabase() {
  cDatabase database;
  database.AnimeSetList.push_back(WalkerAnimeSet());
  database.AnimeList = {cAnimeDef("なし"), Animation("ジャンプ", {Frame(kPictureJump, 1, 1)}),
                        Animation("発射", {Frame(kPictureJump, 3)})};
  database.CharaBmpList.resize(1);  // only "none": no dedicated bitmaps
  database.EffectList = {cAnimEffectDef(), HitEffect()};
  database.CharaEffectList = {cCharaEffectDef(), EffectOf<cCharaEffectDef>("点滅", 6, {10, 2}),
                              EffectOf<cCharaEffectDef>("破裂", 1, {5, 0, 32}),
                              EffectOf<cCharaEffectDef>("ゆらめき", 4, {10, 0, 6, 2, 2})};
  AddEveryKind(database.CharaEffectList, CharaEffectParams, CharaEffectKindLabels);
  database.ScrEffectList = {cScrEffectDef(), EffectOf<cScrEffectDef>("ゆれ", 2, {5, 4, 4}),
                            EffectOf<cScrEffectDef>("うねり", 6, {10, 0, 24, 3, 8})};
  AddEveryKind(database.ScrEffectList, ScrEffectParams, ScrEffectKindLabels);
  database.SwordTypeList.push_back(FlameSword());
  database.PictureList = {cPictureDef(), NamedFile<cPictureDef>("あそびかた", media::kHelpPictureBmp)};
  database.SoundList = {cSoundDef(), NamedFile<cSoundDef>("ジャンプ", media::kJumpWav),
                        NamedFile<cSoundDef>("コイン", media::kCoinWav), NamedFile<cSoundDef>("1UP", media::kOneUpWav),
                        NamedFile<cSoundDef>("ショット", media::kShotWav)};
  database.BgmList = {cBgmDef(), NamedFile<cBgmDef>("タイトル", media::kTitleMid),
                      NamedFile<cBgmDef>("ステージ", media::kStageOgg)};
  return database;
}

cSystemData BuildDemoSystemData() {
  cSystemData system;
  system.GameTitle = kGameTitle;
  system.bTitleMenuPicture = 0;  // the menu shows the Japanese captions
  system.bScoreExtraLife = 1;
  system.nExtraLifeScore = 300;
  system.nChallengeStages = static_cast<int32_t>(std::size(kChallengeStages));
  system.StartLives = {3, 3, 3, 3};
  system.UnlimitedLives = {0, 0, 1, 1};  // free play and replays never run out
  for (int i = 0; i < kTitleMenuCount; ++i) system.TitleMenu[i].label = kTitleMenu[i];
  for (int i = 0; i < kSaveMenuCount; ++i) system.SaveMenu[i].label = kSaveMenu[i];
  // A new project leaves the colour scheme's option uncaptioned.
  system.OptionMenu[kOptionColorScheme].label = "カラー";
  for (const auto& [index, text] : kSystemTexts) system.SystemTexts[index] = text;
  for (int i = 0; i < kSystemSoundCount; ++i) system.SystemSounds[i] = std::string(kSystemSounds[i]);
  system.ScreenBgm.Fill(kBgmTitle);
  // Start in a window with Direct3D, without asking and without the frame rate.
  system.IniEntries[kIniDirect3D].nIniValue = 1;
  system.IniEntries[kIniWindowMode].nIniValue = 1;
  system.IniEntries[kIniShowFps].nIniValue = 0;
  return system;
}

cCommonPalette BuildDemoCommonPalette() {
  cCommonPalette palette;
  palette.BlockDefs.push_back(Block("土", kBlockGraphicDirt));
  palette.BlockDefs.push_back(Block("草地", kBlockGraphicGrass));
  palette.BlockDefs.push_back(Block("レンガ", kBlockGraphicBrick));
  palette.BlockDefs.push_back(Block("トゲ", kBlockGraphicSpikes, kHitKillsHero));
  palette.CharaDefs.push_back(Hero());
  palette.CharaDefs.push_back(Walker());
  palette.CharaDefs.push_back(Shooter());
  palette.ItemDefs.push_back(Item("コイン", kItemGraphicCoin, kSoundCoin, {StatusAdd(kSystemScore, kCoinScore)}));
  palette.ItemDefs.push_back(Item("1UP", kItemGraphicHeart, kSoundOneUp, {StatusAdd(kSystemLives, 1)}));
  palette.ItemDefs.push_back(Item("ゴール", kItemGraphicFlag, 0,
                                  {WithParameters(Command(kItemSet, kItemCmdStageClear), {{0, kClearNoNextStage}})}));
  return palette;
}

cWorldMap BuildDemoWorldMap() {
  cWorldMap map;
  map.WorldName = "ちいさなせかい";
  map.BackColor = kSea;
  map.Chips.clear();
  for (const ChipSpec& demoStage : kChips) {
    cWorldMapChip chip;
    chip.ChipName = demoStage.name;
    chip.ChipPicture = demoStage.picture;
    chip.Blocked = demoStage.blocked;
    map.Chips.push_back(chip);
  }
  const auto height = static_cast<int32_t>(std::size(kWorldMapRows));
  map.SetSize(static_cast<int32_t>(kWorldMapRows[0].size()), height);
  map.Points.clear();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const char symbol = kWorldMapRows[y][x];
      map.Cells[x + (y << map.PitchShift)] = ChipOf(symbol);
      if (symbol == kStartSymbol) {
        map.StartX = x;
        map.StartY = y;
        map.Points.push_back(StartPoint(x, y));
      } else if (IsStageSymbol(symbol)) {
        map.Points.push_back(StagePoint(x, y, kStages[symbol - '1']));
      } else if (symbol == kGateSymbol) {
        map.Points.push_back(GatePoint(x, y));
      }
    }
  }
  return map;
}

cStage BuildDemoStage(const DemoStage& demoStage, const cCommonPalette& common) {
  cStage stage;
  ApplyStageSettings(stage, demoStage);
  stage.CharaDefs.push_back(Runner(common));  // entry kStageCharaRunner
  if (demoStage.addOwnEntries != nullptr) demoStage.addOwnEntries(stage, common);
  PlaceLayout(stage, demoStage, common);
  return stage;
}

std::span<const DemoStage> TestPlayStages() { return kTestPlayStages; }

std::span<const DemoFeature> DemoFeatures() { return kFeatures; }

const DemoStage& TurretStage() { return kTestPlayStages[0]; }

const DemoStage& SignStage() { return kTestPlayStages[1]; }

}  // namespace demo
