/*
 * Supplies the constant tables that describe the character and screen effects, and moves the
 * effect records between files and memory. Both effect families load through LoadFamily, which
 * receives its parameter rows, kind count and specially treated kinds in a Family. A stored kind
 * indexes the parameter rows directly, while the label and note tables sit one place lower.
 * Animated effects carry their frames as a list after the plain fields, so loading and saving must
 * keep the same order.
 */
#include "data/effect_records.h"

#include "support/report_log.h"

namespace {

// Fills the places a kind leaves unused, so that p0 to p4 keep their positions in the row.
constexpr cParamRange kNoParam = {"", 0, 0, 0};

// A default of 5 is half a second, which the run templates spread over 5 x 6 = 30 frames.
constexpr cParamRange Duration(int32_t defaultValue) { return {"実行時間(1/10s)", 1, 9999, defaultValue}; }

// Rows shared by the horizontal and vertical (or A and B) character kinds.
constexpr EffectParamRow kCharaSplitRow = {
    Duration(5), cParamRange{"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, kNoParam};
// The p4 default of 2 is also what LoadFamily stores in waves of files up to version 510.
constexpr EffectParamRow kCharaWaveRow = {Duration(5), cParamRange{"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32},
                                          {"波の数", 2, 16, 2}, {"波の粗さ(dot)", 1, 4, 2}};
// With these defaults the angle changes by 1440 / (10 x 6) = 24 per frame.
constexpr EffectParamRow kCharaRotateRow = {Duration(10), cParamRange{"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440},
                                            kNoParam, kNoParam};

}  // namespace

// The row number is the kind number stored in the files, so reordering rows changes what saved
// effects mean. The kind numbers written out in cCharaEffectDef::Load and cCharaEffect::Prepare
// depend on this order too.
const std::array<EffectParamRow, kCharaEffectKindCount> CharaEffectParams = {{
    {kNoParam, kNoParam, kNoParam, kNoParam, kNoParam},
    {Duration(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, kNoParam, kNoParam},
    kCharaSplitRow,
    kCharaSplitRow,
    kCharaWaveRow,
    kCharaWaveRow,
    {Duration(10), {"点滅間隔(1/60s)", 1, 9999, 2}, kNoParam, kNoParam, kNoParam},
    kCharaRotateRow,
    kCharaRotateRow,
    {Duration(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, kNoParam, kNoParam},
    {Duration(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, kNoParam},
    {Duration(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, kNoParam, kNoParam},
    {Duration(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0}, {"ズレY(dot)", -16, 16, 0}},
    {Duration(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, kNoParam},
    {Duration(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, kNoParam, kNoParam, kNoParam},
    {Duration(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, kNoParam, kNoParam},
    {Duration(10), {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, kNoParam, kNoParam},
}};

// Kind 1 holds two pairs, start x and y in p1 and p2 and end x and y in p3 and p4. The later kinds
// with a start and an end keep them in p1 and p2, which is why the reversed templates swap
// different places.
const std::array<EffectParamRow, kScrEffectKindCount> ScrEffectParams = {{
    {kNoParam, kNoParam, kNoParam, kNoParam, kNoParam},
    {Duration(10), {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0}, {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},
    {Duration(10), {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, kNoParam, kNoParam},
    {Duration(10), {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, kNoParam, kNoParam},
    {Duration(10), {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, kNoParam},
    {Duration(10), {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, kNoParam},
    {Duration(10), {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4}, {"波の粗さ(dot)", 1, 48, 8}},
    {Duration(10), {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4}, {"波の粗さ(dot)", 1, 64, 10}},
    {Duration(10), {"点滅間隔(1/60s)", 1, 9999, 10}, kNoParam, kNoParam, kNoParam},
    {Duration(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kNoParam, kNoParam},
    {Duration(10), {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}, kNoParam},
    {Duration(10), {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, kNoParam, kNoParam},
    {Duration(10), {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0}, {"ズレY(dot)", -240, 240, 0}},
    {Duration(10), {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, kNoParam, kNoParam},
}};

// Kind 4 is found at index 3, "波（横）"; indexing with the kind itself would give the name of the
// next kind.
const std::array<const char*, kCharaEffectKindCount> CharaEffectKindLabels = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B", "回転（奥）",
    "円",   "拡大",       "レンズ",     "色変化",   "半透明",   "モザイク", "ぼかし", ""};

const std::array<const char*, kScrEffectKindCount> ScrEffectKindLabels = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転",       "円",         "拡大",       "レンズ",     "モザイク", ""};

// The two lines of a speed note: with Direct3D, then without.
#define SPEED_NOTE(withDirect3D, withoutDirect3D) "Direct3D有効時：" withDirect3D "\nDirect3D無効時：" withoutDirect3D

// The macro joins its arguments by literal concatenation, so they must be string literals.
const std::array<const char*, kCharaEffectKindCount> CharaEffectSpeedNotes = {
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("速い", "速い"),
    SPEED_NOTE("回転Aと回転Bは同じ", "巨大キャラには実行速度重視"),
    SPEED_NOTE("回転Aと回転Bは同じ", "やや遅い。巨大キャラには描画精度重視"),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("", ""),
    SPEED_NOTE("遅過ぎ", "遅い"),
    SPEED_NOTE("", "画面が8bit色→精度悪い、16bit色以上→やや遅い"),
    SPEED_NOTE("", "画面が8bit色→精度悪い、16bit色以上→遅過ぎ"),
    SPEED_NOTE("遅い", "画面が16bit色以上だと遅い"),
    SPEED_NOTE("遅い", "画面が16bit色以上でのみ有効。遅い"),
    "",
};

// Follows the order of ScrEffectKindLabels: index 7 is the note for kind 8, "点滅".
const std::array<const char*, kScrEffectKindCount> ScrEffectSpeedNotes = {
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("速い", "速い"),
    SPEED_NOTE("", "遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("", "やや遅い"),
    SPEED_NOTE("遅過ぎ", "遅過ぎ"),
    SPEED_NOTE("遅過ぎ", "画面が16bit色以上だと遅過ぎ"),
    "",
};

#undef SPEED_NOTE

// The version is ignored because the same fields are registered for every file; LoadFamily
// corrects the parameters of older ones.
void cEffectDef::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.String(name);
  r.Field(kind);
  r.Field(params);
}

void cEffectDef::LoadFamily(DataReader& in, const Family& family) {
  cRecord::Load(in);
  // After a failed read the kind may not be what the file meant, so it is neither upgraded nor
  // reported.
  if (!in.ok()) return;
  if (in.version() <= 510) {
    // The range check comes later, but a kind equal to a wave kind is already a valid row number.
    // An old character wave gets 2 here, an old screen wave of kind 7 gets 10.
    if (kind == family.waveKinds[0] || kind == family.waveKinds[1]) params[4] = family.params[kind][4].defaultValue;
    if (kind == family.circleKind) params[3] = family.params[kind][3].defaultValue;
  }
  // For characters 16 passes and 17 does not; for screen effects the last valid kind is 13.
  if (kind >= 0 && kind < family.kindCount) return;
  // Reported before the reset so that the line shows the stored number. The parameters stay as
  // read.
  ReportPrintf("%s「%s」の種類 %d は不明なため、なしとして扱います", family.what, name.c_str(), kind);
  kind = 0;
}

// Kinds 4 and 5 are the wave rows of CharaEffectParams and 10 is its circle row.
void cCharaEffectDef::Load(DataReader& in) {
  LoadFamily(in, {"キャラエフェクト", kCharaEffectKindCount, CharaEffectParams.data(), {4, 5}, 10});
}

// The circle is kind 10 here as well, but the waves are 6 and 7.
void cScrEffectDef::Load(DataReader& in) {
  LoadFamily(in, {"画面エフェクト", kScrEffectKindCount, ScrEffectParams.data(), {6, 7}, 10});
}

void cEffectFrame::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(pattern);
  r.Field(time);
}

void cAnimEffectDef::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.String(name);
  // Reading this field from a file older than 151 would take bytes that belong to the file name.
  if (version >= 151) r.Field(value);
  r.String(file);
  r.Field(width);
  r.Field(height);
  r.Field(scalable);
}

void cAnimEffectDef::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, frames);
  // Versions 151 and 152 do store a value, which has to be read to reach the next field but is
  // then dropped.
  if (in.version() < 153) value = 0;
}

void cAnimEffectDef::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, frames);
}
