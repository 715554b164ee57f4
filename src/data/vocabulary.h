#pragma once
// The vocabulary of the project's editing tool: display labels for the
// choices that data files store as small integers. The label at index i
// names the stored value i, and other code and messages use these words for
// those values. Apart from the status-operation-2 table, which takes its
// value labels from six of the label tables, nothing in the game reads them;
// they are kept as data, with exactly these texts, so that the meaning of
// every stored value stays written down next to the code that loads it.
//
// Every table is a compile-time array, so it exists before any code runs and
// needs no order of initialisation. The arrays carry their own size: no table
// ends in an empty marker entry.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// OFF/ON switches (also values of the status-operation-2 table).
inline constexpr auto OnOffLabels = std::to_array<std::string_view>({"OFF", "ON"});
// Palette choice in the order stage, common.
inline constexpr auto PaletteChoiceLabels = std::to_array<std::string_view>({
    "ステージパレット", "コモンパレット"});
// Inheritance source of a stage-palette definition: 0 none, 1 common palette, 2 stage palette.
inline constexpr auto InheritSourceLabels = std::to_array<std::string_view>({
    "継承しない", "コモンパレット", "ステージパレット"});
// Inheritance source of a common-palette definition: 0 none, 1 common palette.
inline constexpr auto CommonInheritSourceLabels = std::to_array<std::string_view>({
    "継承しない", "コモンパレット"});
// Inheritance source offered as none or stage palette.
inline constexpr auto StageInheritSourceLabels = std::to_array<std::string_view>({
    "継承しない", "ステージパレット"});
// Inheritance source offering only no inheritance.
inline constexpr auto NoInheritLabels = std::to_array<std::string_view>({"継承しない"});
// Picture sheet of a definition: block, character, item, shot, dedicated bitmap.
inline constexpr auto SheetKindLabels = std::to_array<std::string_view>({
    "ブロック", "キャラ", "アイテム", "ショット", "専用bmp"});
// The same list as SheetKindLabels.
inline constexpr auto SheetKindLabels2 = std::to_array<std::string_view>({
    "ブロック", "キャラ", "アイテム", "ショット", "専用bmp"});
// OFF/ON switches (also values of the status-operation-2 table).
inline constexpr auto OnOffLabels2 = std::to_array<std::string_view>({"OFF", "ON"});
// Display of a block: hidden, shown, shown only in the editor.
inline constexpr auto BlockShowLabels = std::to_array<std::string_view>({
    "表示しない", "表示する", "エディターでのみ表示"});
// Hit type of a block: 0 not solid, 1 solid, 2 kills the hero (the block map's hit types).
inline constexpr auto BlockHitLabels = std::to_array<std::string_view>({
    "当たらない", "当たる", "主人公が当たると即死"});
// Group a block lets through: none, groups 0 to 7.
inline constexpr auto BlockGroupLabels = std::to_array<std::string_view>({
    "なし", "0", "1", "2", "3", "4", "5", "6", "7"});
// Special block effects with their parameter X: none, jump (height in hbl), no jumping, speed change
// (percent), move left, move right.
inline constexpr auto BlockSpecialLabels = std::to_array<std::string_view>({
    "なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％", "左移動 X=移動速度",
    "右移動 X=移動速度"});
// Source of a block's item: 0 none, 1 common palette, 2 stage palette.
inline constexpr auto ItemSourceLabels = std::to_array<std::string_view>({
    "なし", "コモンパレット", "ステージパレット"});
// Item source offered as none or common palette.
inline constexpr auto CommonItemSourceLabels = std::to_array<std::string_view>({"なし", "コモンパレット"});
// Condition kinds 0..7 (0 is no condition).
inline constexpr auto CondKindLabels = std::to_array<std::string_view>({
    "", "コモン変数条件", "ステージ変数条件", "キャラ変数条件", "ステータス条件", "ステータス条件2",
    "ステータス条件3", "距離条件"});
// Condition list mode: 0 all conditions, 1 at least one.
inline constexpr auto CondListModeLabels = std::to_array<std::string_view>({
    "全ての条件が真なら成立", "1つ以上の条件が真なら成立"});
// Subject of a distance condition: hero, targets 1 to 4.
inline constexpr auto DistanceSubjectLabels = std::to_array<std::string_view>({
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"});
// Range shape of a distance condition 0..6: horizontal, front, back, vertical, front Y, back Y,
// circle.
inline constexpr auto DistanceShapeLabels = std::to_array<std::string_view>({
    "横", "前", "後", "縦", "前Y", "後Y", "円"});
// Inside or outside the range.
inline constexpr auto InsideOutsideLabels = std::to_array<std::string_view>({"以内", "外"});
// Display of a range guide: hidden, shown, shown in test play only.
inline constexpr auto RangeGuideLabels = std::to_array<std::string_view>({
    "表示しない", "表示する", "テストプレイ時のみ表示"});
// Kind of a character: 0 player, 1 computer.
inline constexpr auto CharaKindLabels = std::to_array<std::string_view>({"プレイヤー", "コンピューター"});
// Player number (a single entry, 1).
inline constexpr auto PlayerNumberLabels = std::to_array<std::string_view>({"1"});
// Flying mode 0..3: off, on passing blocks, on hitting blocks, on dying on blocks.
inline constexpr auto FlyModeLabels = std::to_array<std::string_view>({
    "OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"});
// Invincibility 0..2: off, on but shots hit, on and shots pass.
inline constexpr auto InvincibleLabels = std::to_array<std::string_view>({
    "OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"});
// OFF/ON switch (a third copy).
inline constexpr auto OnOffLabels3 = std::to_array<std::string_view>({"OFF", "ON"});
// Giant factor 1..10 shown as area: none, x4 .. x100.
inline constexpr auto GiantLabels = std::to_array<std::string_view>({
    "しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"});
// Giant factor 2..10: x4 .. x100.
inline constexpr auto GiantLabels2 = std::to_array<std::string_view>({
    "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"});
// Sight area: whole screen, circle around the character, circle ahead, square around, square ahead.
inline constexpr auto SightShapeLabels = std::to_array<std::string_view>({
    "画面内全て", "キャラを中心とした円形", "キャラの前方に円形", "キャラを中心とした正方形",
    "キャラの前方に正方形"});
// Hit-range choice of a definition: character vs character (recommended), character vs shot, shot vs
// character, 32x32.
inline constexpr auto HitRangeLabels = std::to_array<std::string_view>({
    "キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
    "ショット対キャラの当たり判定範囲", "32×32"});
// Range in which a character acts: on screen, x on screen only, y on screen only, everywhere.
inline constexpr auto ActiveRangeLabels = std::to_array<std::string_view>({
    "画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲"});
// Activation rule: range or group true, once true then always, range and group false.
inline constexpr auto ActiveCondLabels = std::to_array<std::string_view>({
    "範囲かグループが真なら成立", "一度範囲かグループが真になると、以後無条件で成立",
    "範囲とグループが偽なら成立"});
// Flow id: none, A to Z.
inline constexpr auto FlowIdLabels = std::to_array<std::string_view>({
    "-", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z"});
// Flow id selection: all, A to Z.
inline constexpr auto FlowIdAllLabels = std::to_array<std::string_view>({
    "全て", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z"});
// Second flow id: none, a to z.
inline constexpr auto FlowSubIdLabels = std::to_array<std::string_view>({
    "-", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z"});
// Flow trigger kinds 0..22.
inline constexpr auto TriggerLabels = std::to_array<std::string_view>({
    "常時", "ダメージを受けた時", "衝撃を受けた時", "死亡した時", "キャラに当たった時",
    "ブロックキャラに当たった時", "ブロックキャラに乗っている時", "ショットに当たった時",
    "アイテムに当たった時", "ブロックに当たった時", "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時", "自分の右にブロックが当たった時", "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時", "自分の下にブロックが当たった時", "主人公に乗られている時",
    "キャラに乗られている時", "アタックでダメージを与えた時", "アタックで衝撃を与えた時",
    "アタックを当てた時", "ステージ開始前", "なし（フローの操作コマンドで実行）"});
// Subject of a flow operation: self, targets 1 to 4.
inline constexpr auto FlowSubjectLabels = std::to_array<std::string_view>({
    "自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"});
// Flow operations 0..5: start, end, pause, resume, delete, stop for good.
inline constexpr auto FlowOpLabels = std::to_array<std::string_view>({
    "開始", "終了", "一時停止", "再開", "削除", "永久停止"});
// Scope of a flow operation: this flow, all other flows, flows of a given id.
inline constexpr auto FlowScopeLabels = std::to_array<std::string_view>({
    "このフロー", "このフロー以外全て", "指定IDのフロー"});
// Self, targets 1 to 4.
inline constexpr auto SelfTargetLabels = std::to_array<std::string_view>({
    "自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"});
// Subject of a status operation: self, targets 1 to 4, system.
inline constexpr auto StatusSubjectLabels = std::to_array<std::string_view>({
    "自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"});
// Hero, targets 1 to 4.
inline constexpr auto HeroTargetLabels = std::to_array<std::string_view>({
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"});
// Hero, targets 1 to 4, system.
inline constexpr auto HeroTargetSystemLabels = std::to_array<std::string_view>({
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"});
// Status or variable.
inline constexpr auto StatusOrVarLabels = std::to_array<std::string_view>({"ステータス", "変数"});
// Operand source: constant, random, status, variable.
inline constexpr auto OperandLabels = std::to_array<std::string_view>({"定数", "乱数", "ステータス", "変数"});
// Common or stage variable.
inline constexpr auto VarScopeLabels = std::to_array<std::string_view>({"コモン変数", "ステージ変数"});
// HP/SP operation mode: plain, percent of the maximum, percent of the current value.
inline constexpr auto PercentModeLabels = std::to_array<std::string_view>({
    "通常の計算", "最大値に対する％で指定", "現在値に対する％で指定"});
// A single ON (the label of the vanish entry of the status-operation-2 table).
inline constexpr auto OnLabel = std::to_array<std::string_view>({"ON"});
// State conditions: facing left, facing right, standing on a block (block characters included), on
// screen, existing.
inline constexpr auto StateCondLabels = std::to_array<std::string_view>({
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "存在している"});
// Key condition mode: all keys, at least one, exactly one.
inline constexpr auto KeyCondModeLabels = std::to_array<std::string_view>({
    "全てのキーが真なら成立", "1つ以上のキーが真なら成立", "1つだけキーが真なら成立"});
// Key state: none, pressed, released.
inline constexpr auto KeyStateLabels = std::to_array<std::string_view>({"--", "押", "離"});
// Stage clear modes 0..3: next stage, by number, by path, world clear.
inline constexpr auto StageClearModeLabels = std::to_array<std::string_view>({
    "次のステージへ", "番号で指定", "パスで指定", "ワールドクリア"});
// Facing at the next stage: left, right, as at stage clear.
inline constexpr auto NextFacingLabels = std::to_array<std::string_view>({
    "左向き", "右向き", "ステージクリア時の向きと同じ"});
// Message window position: screen centre, above/below/centre of self, above/below/centre of the hero,
// screen coordinates, stage coordinates.
inline constexpr auto MessagePosLabels = std::to_array<std::string_view>({
    "画面中央に表示", "自分の上に表示", "自分の下に表示", "自分の中心に表示", "主人公の上に表示",
    "主人公の下に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定"});
// Message duration: until the advance key, until stage end, timed.
inline constexpr auto ShowDurationLabels = std::to_array<std::string_view>({
    "進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定"});
// Target choice: hero, self, nearest character, character by id, parent, last child, child with
// condition (later summoned first), targets 1 to 4.
inline constexpr auto TargetChoiceLabels = std::to_array<std::string_view>({
    "主人公", "自分", "最も近いキャラ", "キャラ（キャラIDで指定）", "親キャラ（自分を召喚したキャラ）",
    "子キャラ（最後に召喚したキャラ）", "子キャラ（条件付き。後で召喚したキャラ優先)", "ターゲット1",
    "ターゲット2", "ターゲット3", "ターゲット4"});
// Target search range: everywhere with on-screen characters first, everywhere, on screen.
inline constexpr auto TargetRangeLabels = std::to_array<std::string_view>({
    "全範囲（画面内のキャラ優先）", "全範囲", "画面内"});
// When no target is found: no target, keep the target.
inline constexpr auto NoTargetLabels = std::to_array<std::string_view>({
    "ターゲット無し", "ターゲットを変更しない"});
// What vanishes: character, shot, children characters, child shots, children characters and shots,
// children characters and grandchildren shots.
inline constexpr auto VanishScopeLabels = std::to_array<std::string_view>({
    "キャラ", "ショット", "子以下のキャラ", "子のショット", "子以下のキャラと子以下のショット",
    "子以下のキャラと孫以下のショット"});
// On screen, everywhere.
inline constexpr auto ScreenRangeLabels = std::to_array<std::string_view>({"画面内", "全範囲"});
// Common or stage palette.
inline constexpr auto PaletteChoiceLabels2 = std::to_array<std::string_view>({
    "コモンパレット", "ステージパレット"});
// Common palette only.
inline constexpr auto CommonPaletteLabel = std::to_array<std::string_view>({"コモンパレット"});
// Picture position: screen centre, centre of the character, centre of the hero, screen coordinates,
// stage coordinates.
inline constexpr auto PicturePosLabels = std::to_array<std::string_view>({
    "画面中央に表示", "キャラの中心に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定"});
// Picture duration: until the advance key, until stage end, timed.
inline constexpr auto PictureDurationLabels = std::to_array<std::string_view>({
    "進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定"});
// Effect play mode: normal, reverse, round trip.
inline constexpr auto PlayModeLabels = std::to_array<std::string_view>({"通常実行", "反転実行", "往復実行"});
// Background change: show, hide, toggle.
inline constexpr auto BackChangeLabels = std::to_array<std::string_view>({
    "表示", "非表示", "反転(表示⇔非表示)"});
// Variable kind: common, stage, character.
inline constexpr auto VarKindLabels = std::to_array<std::string_view>({
    "コモン変数", "ステージ変数", "キャラ変数"});
// Operation of the item command of kind 1: add, change, delete.
inline constexpr auto FlowChangeOpLabels = std::to_array<std::string_view>({"追加", "変更", "削除"});
// Flow id to change: delete all, A to Z.
inline constexpr auto FlowDeleteLabels = std::to_array<std::string_view>({
    "全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z"});
// ScrollModeX/ScrollModeY: follow the hero, auto-scroll.
inline constexpr auto ScrollModeLabels = std::to_array<std::string_view>({
    "主人公の位置に合わせてスクロール", "オートスクロール"});
// Resizing a stage horizontally: extend or cut on the right, extend or cut on the left.
inline constexpr auto WidthChangeLabels = std::to_array<std::string_view>({
    "右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）"});
// Resizing a stage vertically: extend or cut at the bottom, extend or cut at the top.
inline constexpr auto HeightChangeLabels = std::to_array<std::string_view>({
    "下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）"});
// HitLevel 1..19 with the speed limit in tenths of a pixel.
inline constexpr auto HitLevelLabels = std::to_array<std::string_view>({
    "レベル1 (速度制限=60)", "レベル2 (速度制限=120)", "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)", "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)", "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)", "レベル9 (速度制限=600)"});
// CollisionChecksPerFrame 0..5 with the speed each handles.
inline constexpr auto CollisionCheckLabels = std::to_array<std::string_view>({
    "最大 (当たり判定レベルと同じ)", "1 (対応速度=60)", "2 (対応速度=最大120)", "3 (対応速度=最大180)",
    "4 (対応速度=最大240)", "5 (対応速度=最大300)"});
// Alignment of a block-collision box: centre, bottom.
inline constexpr auto BlockAlignLabels = std::to_array<std::string_view>({"中央", "下"});
// Alignment of a box against characters: middle, bottom.
inline constexpr auto BoxAlignLabels = std::to_array<std::string_view>({"中", "下"});
// Display of the hero boxes: hidden, shown, outline only.
inline constexpr auto BoxShowLabels = std::to_array<std::string_view>({
    "表示しない", "表示する", "枠のみ表示"});
// Colours 0..7 of the hero boxes: red, green, blue, yellow, magenta, purple, black, rainbow.
inline constexpr auto BoxColorLabels = std::to_array<std::string_view>({
    "赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹"});
// Horizontal or vertical.
inline constexpr auto DirectionLabels = std::to_array<std::string_view>({"水平方向", "垂直方向"});
// EntryKind of a world-map entry: 0 stage, 1 road (a point without a stage), 2 wall.
inline constexpr auto WorldEntryKindLabels = std::to_array<std::string_view>({"ワールド", "道", "壁"});
// AfterClear of a world-map stage entry: 0 nothing, 1 enter the second round, 2 back to the title.
inline constexpr auto AfterWorldClearLabels = std::to_array<std::string_view>({
    "しない", "2周目へ突入", "タイトルへ戻る"});
// The eight character variables.
inline constexpr auto CharaVarLabels = std::to_array<std::string_view>({
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4", "5 キャラ変数-5",
    "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8"});
// Operations 0..6: =, +, -, x, /, remainder, percent.
inline constexpr auto OperatorLabels = std::to_array<std::string_view>({
    "＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％"});
// Comparison operators 0..7 of conditions: equal, not equal, at least, at most, above, below, multiple
// of, not multiple of.
inline constexpr auto CompareLabels = std::to_array<std::string_view>({
    "である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない"});
// If, if not.
inline constexpr auto IfLabels = std::to_array<std::string_view>({"なら", "でないなら"});

// A character status or system value as the status commands and conditions
// offer it: its allowed values, the operands an operation may use on it,
// and three editor flags.
struct StatusLabel {
  std::string_view name;
  int32_t valueMin;
  int32_t valueMax;
  int32_t operandMin;
  int32_t operandMax;
  std::array<int32_t, 3> flags;
};

// The character statuses 0..14.
inline constexpr auto StatusLabels = std::to_array<StatusLabel>({
    {"キャラ変数", -999999, 999999, -999999, 999999, {0, 0, 1}},
    {"HP", 0, 999999, -999999, 999999, {0, 1, 1}},
    {"SP", 0, 999999, -999999, 999999, {0, 1, 1}},
    {"最大HP", 0, 999999, -999999, 999999, {0, 0, 1}},
    {"最大SP", 0, 999999, -999999, 999999, {0, 0, 1}},
    {"キャラID", 0, 99, -99, 99, {0, 0, 0}},
    {"Z座標", 0, 8, -8, 8, {0, 0, 0}},
    {"マーク番号", 0, 119, -121, 119, {0, 0, 0}},
    {"視界範囲(hbl)", 0, 40, -40, 40, {0, 0, 1}},
    {"体当たりの威力", -999999, 999999, -999999, 999999, {0, 0, 1}},
    {"体当たりの衝撃", -20, 20, -20, 20, {0, 0, 1}},
    {"防御力", 0, 999999, -999999, 999999, {0, 0, 1}},
    {"衝撃耐性", 0, 20, -20, 20, {0, 0, 1}},
    {"止まりやすさ", 0, 200, -200, 200, {0, 0, 1}},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, {0, 0, 1}},
});

// The system values: time, horizontal and vertical scroll speed, score, lives.
inline constexpr auto SystemValueLabels = std::to_array<StatusLabel>({
    {"時間", 0, 999, -999, 999, {0, 0, 1}},
    {"横スクロール速度", -480, 480, -480, 480, {0, 0, 1}},
    {"縦スクロール速度", -480, 480, -480, 480, {0, 0, 1}},
    {"スコア", 0, 999999, -999999, 999999, {0, 0, 1}},
    {"残り人数", 0, 99, -99, 99, {0, 0, 1}},
});

// A switch of the command "ステータスの操作2": its range, its default and
// the labels of its values.
struct StatusOp2Label {
  std::string_view name;
  int32_t min;
  int32_t max;
  int32_t defaultValue;
  std::span<const std::string_view> valueLabels;
};

// The seven switches of "ステータスの操作2".
inline constexpr auto StatusOp2Labels = std::to_array<StatusOp2Label>({
    {"消滅", 0, 0, 0, OnLabel},
    {"透明", 0, 1, 0, OnOffLabels2},
    {"向き固定", 0, 1, 0, OnOffLabels},
    {"飛行", 0, 3, 0, FlyModeLabels},
    {"無敵", 0, 2, 0, InvincibleLabels},
    {"巨大化", 1, 10, 1, GiantLabels},
    {"オートスクロールとシンクロ", 0, 1, 0, OnOffLabels},
});
