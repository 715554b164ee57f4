/*
 * Holds the two command kind tables and looks entries up by set and kind. Only the character table
 * is written out in full; the item table is built from it at compile time, so an edit to a shared
 * character entry reaches both sets.
 */
#include "data/command_kinds.h"

#include <span>

// Both tables are constants, ready before any static initialiser runs.
constexpr std::array<CmdKindInfo, 40> CharaCmdKinds = {{
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 4},
    {"ステージクリア", 9},
    {"ゲームウエイト", 1},
    {"メッセージ", 18},
    {"ワープ", 0},
    {"ターゲットの設定", 16},
    {"ステータスの操作", 18},
    {"ステータスの操作2", 3},
    {"消滅", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 1},
    {"エフェクトの実行", 8},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 15},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
}};

namespace {

// Item kinds 2 and up are the character kinds from this one on.
constexpr int kFirstSharedCharaKind = 17;

// Item kind 2 copies character kind 17 and kind 24 copies 24 - 2 + 17 = 39, the last one. The
// offset and both array sizes therefore have to change together.
constexpr std::array<CmdKindInfo, 25> BuildItemCmdKinds() {
  std::array<CmdKindInfo, 25> kinds{{{"", 0}, {"フローの変更", 2}}};
  for (size_t kind = 2; kind < kinds.size(); ++kind) kinds[kind] = CharaCmdKinds[kind - 2 + kFirstSharedCharaKind];
  return kinds;
}

}  // namespace

constexpr std::array<CmdKindInfo, 25> ItemCmdKinds = BuildItemCmdKinds();

const CmdKindInfo* FindCmdKind(int set, int kind) {
  const std::span<const CmdKindInfo> table = set == 0 ? std::span<const CmdKindInfo>(CharaCmdKinds) : ItemCmdKinds;
  // The tables differ in length: kind 30 has an entry in set 0 but gives null in any other set.
  if (kind < 0 || static_cast<size_t>(kind) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(kind)];
}
