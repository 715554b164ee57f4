#include "data/flow_cmd.h"

#include <algorithm>
#include <initializer_list>

#include "data/command_kinds.h"
#include "data/field_math.h"
#include "data/flow.h"
#include "data/load_context.h"
#include "support/report_log.h"

namespace {

// A kind number that no stored int8 kind equals: the command does not
// exist in that set.
constexpr int kNoKind = 0x100;

// Whether `command` is the command numbered `charaKind` in the character
// set and `itemKind` in the item set.
bool IsKind(const cFlowCmd& command, int charaKind, int itemKind) {
  return command.kind == (command.set == 0 ? charaKind : itemKind);
}

template <typename T>
std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& part) {
  return part ? std::make_shared<T>(*part) : nullptr;
}

// ---- Parameter lists during upgrades -------------------------------------
// Older versions stored some lists shorter than their kinds use. A parameter
// an upgrade needs that the list lacks reads as 0: the list grows to reach
// it. Validation gives every list its kind's count afterwards.

int32_t& Param(std::vector<int32_t>& params, size_t index) {
  if (index >= params.size()) params.resize(index + 1);
  return params[index];
}

// Makes the list `size` long, then moves p[index] and every later parameter
// up one place, dropping the last, and stores `value` in p[index].
void InsertParam(std::vector<int32_t>& params, size_t size, size_t index, int32_t value) {
  params.resize(size);
  std::shift_right(params.begin() + static_cast<ptrdiff_t>(index), params.end(), 1);
  params[index] = value;
}

void AddParam(std::vector<int32_t>& params, size_t index, int32_t amount) { AddInWidth(Param(params, index), amount); }

// "ステータスの操作" before versions 168 and 203: a status numbered
// `threshold` or above moved up one place, on either side, unless the
// subject is the system (2 in those versions).
void ShiftStatusOpItems(std::vector<int32_t>& p, int32_t threshold) {
  if (Param(p, 0) == 0 && Param(p, 3) != 2 && Param(p, 4) >= threshold) AddParam(p, 4, 1);
  if (Param(p, 6) == 2 && Param(p, 12) != 2 && Param(p, 13) >= threshold) AddParam(p, 13, 1);
}

// ---- Upgrade steps --------------------------------------------------------

// Applies to every command, whatever its kind.
constexpr int kEveryKind = -0x100;

struct UpgradeStep {
  uint32_t before;  // applies to files older than this version
  int charaKind;    // the kind as stored in files of that age, per set
  int itemKind;
  void (*apply)(cFlowCmd& command);
};

// In the order they apply. Until the renumbering step (734), character
// kinds from 24 and item kinds from 9 are stored one lower than today.
constexpr UpgradeStep kUpgradeSteps[] = {
    // "ステージクリア"
    {145, 17, 2, [](cFlowCmd& c) { c.parameters.resize(9); }},
    // "BGMの再生"
    {166, 35, 20, [](cFlowCmd& c) {
       c.parameters.resize(2);
       c.parameters[1] = 1;
     }},
    // "ステータスの操作"
    {168, 22, 7, [](cFlowCmd& c) { ShiftStatusOpItems(c.parameters, 10); }},
    // "ターゲットの設定"
    {189, 21, 6, [](cFlowCmd& c) { InsertParam(c.parameters, 16, 2, 0); }},
    // "ピクチャーの表示"
    {194, 31, 16, [](cFlowCmd& c) { InsertParam(c.parameters, 15, 6, 1); }},
    // "キャラエフェクトの実行", "画面エフェクトの実行"
    {195, 29, 14, [](cFlowCmd& c) { InsertParam(c.parameters, 3, 1, 0); }},
    {195, 30, 15, [](cFlowCmd& c) { InsertParam(c.parameters, 3, 1, 0); }},
    // "キャラ召喚", "アイテム召喚"
    {203, 14, kNoKind, [](cFlowCmd& c) { c.parameters.clear(); }},
    {203, 15, kNoKind, [](cFlowCmd& c) { c.parameters.clear(); }},
    // "フローの操作"
    {203, 16, kNoKind, [](cFlowCmd& c) { c.parameters.resize(4); }},
    // "ステータスの操作"
    {203, 22, 7, [](cFlowCmd& c) { ShiftStatusOpItems(c.parameters, 5); }},
    // "ステータスの操作2"
    {210, 23, 8, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) != 2 && Param(c.parameters, 1) >= 6) AddParam(c.parameters, 1, 1);
     }},
    // "グラフィックの変更"
    {219, 25, 10, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) == 3) NextShotGraphic(Param(c.parameters, 1));
     }},
    // "ショット"
    {220, 11, kNoKind, [](cFlowCmd& c) {
       if (c.shot) NextShotGraphic(c.shot->graphic);
     }},
    // "突撃移動"
    {514, 5, kNoKind, [](cFlowCmd& c) {
       if (!c.move) return;
       c.move->angle = 0;
       c.move->anglePerClone = 0;
       c.move->angleMirror = 1;
     }},
    // "メッセージ", "ピクチャーの表示"
    {545, 19, 4, [](cFlowCmd& c) {
       c.parameters.resize(18);
       c.parameters[10] = 1;
     }},
    {545, 31, 16, [](cFlowCmd& c) {
       c.parameters.resize(15);
       c.parameters[11] = 0;
     }},
    // "メッセージ"
    {546, 19, 4, [](cFlowCmd& c) {
       const int32_t position = Param(c.parameters, 0);
       Param(c.parameters, 10) = position == 0 || position == 7 ? 1 : 0;
     }},
    // "メッセージ", "ピクチャーの表示"
    {547, 19, 4, [](cFlowCmd& c) {
       c.parameters.resize(18);
       c.parameters[11] = 0;
       c.parameters[12] = 0;
       c.parameters[13] = 0;
       c.parameters[14] = 1;
       c.parameters[15] = 0;
     }},
    {547, 31, 16, [](cFlowCmd& c) {
       c.parameters.resize(15);
       c.parameters[12] = 0;
       c.parameters[13] = 0;
     }},
    // "メッセージ"
    {556, 19, 4, [](cFlowCmd& c) {
       c.parameters.resize(18);
       c.parameters[16] = 1;
     }},
    // "ステージクリア"
    {722, 17, 2, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) >= 2) AddParam(c.parameters, 0, 1);
     }},
    // "メッセージ", "ピクチャーの表示"
    {723, 19, 4, [](cFlowCmd& c) {
       c.parameters.resize(18);
       c.parameters[17] = 0;
     }},
    {723, 31, 16, [](cFlowCmd& c) {
       c.parameters.resize(15);
       c.parameters[14] = 0;
     }},
    // "アレンジ": it only ever arranged "ショット" (11).
    {726, 37, 22, [](cFlowCmd& c) {
       c.parameters.resize(5);
       c.parameters[0] = 11;
     }},
    // "アレンジ" of a shot: new shot fields were numbered in between.
    {727, 37, 22, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) != 11) return;
       for (int32_t inserted : {2, 3, 4, 14, 15, 16, 17})
         if (Param(c.parameters, 1) >= inserted) AddParam(c.parameters, 1, 1);
     }},
    // "消滅" took character kind 24 and item kind 9.
    {734, kEveryKind, kEveryKind, [](cFlowCmd& c) {
       if (c.kind >= (c.set == 0 ? 24 : 9)) AddInWidth(c.kind, 1);
     }},
    // "アレンジ", renumbered: the kind it arranges moved too.
    {734, 38, 23, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) >= 24) AddParam(c.parameters, 0, 1);
     }},
    // "ターゲットの設定"
    {747, 21, 6, [](cFlowCmd& c) {
       c.parameters.resize(16);
       c.parameters[10] = 0;
       c.parameters[11] = 1;
       c.parameters[14] = 0;
     }},
    // "フローの操作"
    {760, 16, kNoKind, [](cFlowCmd& c) {
       c.parameters.resize(4);
       c.parameters[3] = 0;
     }},
    {764, 16, kNoKind, [](cFlowCmd& c) { c.conditions = std::make_shared<cCondList>(); }},
    // Target slots 2 to 4 arrived, and the system moved from subject 2 to 5.
    // "向き変更": new facing choices for targets 2 to 4.
    {767, 9, kNoKind, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) >= 4) AddParam(c.parameters, 0, 6);
     }},
    // "ワープ"
    {767, 20, 5, [](cFlowCmd& c) {
       if (c.move && c.move->destMode >= 2) AddInWidth(c.move->destMode, 3);
     }},
    // "ターゲットの設定"
    {767, 21, 6, [](cFlowCmd& c) { InsertParam(c.parameters, 16, 0, 0); }},
    // "ステータスの操作"
    {767, 22, 7, [](cFlowCmd& c) {
       std::vector<int32_t>& p = c.parameters;
       if (Param(p, 0) == 0 && Param(p, 3) >= 2) AddParam(p, 3, 3);
       if (Param(p, 6) == 2 && Param(p, 12) >= 2) AddParam(p, 12, 3);
     }},
    // "ステータスの操作2"
    {767, 23, 8, [](cFlowCmd& c) {
       if (Param(c.parameters, 0) >= 2) AddParam(c.parameters, 0, 3);
     }},
};

bool Applies(const UpgradeStep& step, const cFlowCmd& command, uint32_t version) {
  return version < step.before && (step.charaKind == kEveryKind || IsKind(command, step.charaKind, step.itemKind));
}

// ---- Validation -----------------------------------------------------------

// p[0] of these kinds names an entry of a database.
struct DatabaseIndexCheck {
  int charaKind;
  int itemKind;
  uint32_t cLoadContext::*count;
  bool toNone;  // out of range: entry 0; otherwise the first real entry
};

constexpr DatabaseIndexCheck kDatabaseIndexChecks[] = {
    {27, 12, &cLoadContext::animeSetCount, true},      // "基本アニメセットの変更"
    {28, 13, &cLoadContext::animeCount, false},        // "アニメの実行"
    {29, 14, &cLoadContext::effectCount, false},       // "エフェクトの実行"
    {30, 15, &cLoadContext::charaEffectCount, false},  // "キャラエフェクトの実行"
    {31, 16, &cLoadContext::scrEffectCount, false},    // "画面エフェクトの実行"
    {32, 17, &cLoadContext::pictureCount, false},      // "ピクチャーの表示"
    {35, 20, &cLoadContext::soundCount, false},        // "効果音の再生"
    {36, 21, &cLoadContext::bgmCount, false},          // "BGMの再生"
};

constexpr int kSwordKind = 12;      // "ソード", character set
constexpr int16_t kMaxSwordDuration = 9999;

// Summoned definitions: 0 common palette, 1 stage palette.
void ValidateSummonRef(cEdShot& shot, uint32_t PaletteSizes::*list) {
  const PaletteSizes* palette = PaletteSizesOf(shot.summonSource, 0);
  if (palette && !IndexBelow(shot.summonIndex, palette->*list))
    shot.summonIndex = static_cast<int16_t>(FirstEntryOr0(palette->*list));
}

// Nested flows hold commands that may hold flows again. The editor nests
// one level; a damaged file could nest until the stack runs out.
constexpr int kMaxCommandNesting = 16;
thread_local int commandNesting = 0;

class NestingScope {
 public:
  NestingScope() { ++commandNesting; }
  ~NestingScope() { --commandNesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  bool TooDeep() const { return commandNesting > kMaxCommandNesting; }
};

}  // namespace

cFlowCmd::cFlowCmd() = default;

cFlowCmd::cFlowCmd(const cFlowCmd& source)
    : cRecord(source),
      set(source.set),
      kind(source.kind),
      duration(source.duration),
      durationPerClone(source.durationPerClone),
      zeroTime(source.zeroTime),
      sound(source.sound),
      onScreenOnly(source.onScreenOnly),
      anime(source.anime),
      text(source.text),
      move(CopyOf(source.move)),
      shot(CopyOf(source.shot)),
      conditions(CopyOf(source.conditions)),
      flows(source.flows),
      parameters(source.parameters) {}

cFlowCmd::cFlowCmd(cFlowCmd&& source) noexcept = default;

cFlowCmd& cFlowCmd::operator=(const cFlowCmd& source) {
  if (this != &source) *this = cFlowCmd(source);
  return *this;
}

cFlowCmd& cFlowCmd::operator=(cFlowCmd&& source) noexcept = default;
cFlowCmd::~cFlowCmd() = default;

void cFlowCmd::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(set);
  r.Field(kind);
  r.Field(duration);
  r.Field(durationPerClone);
  r.Field(zeroTime);
  r.Field(sound);
  r.Field(onScreenOnly);
  r.Field(anime);
  r.String(text);
}

void cFlowCmd::Load(DataReader& in) {
  const NestingScope nesting;
  if (nesting.TooDeep()) {
    in.Fail("フローの入れ子が深すぎます");
    return;
  }
  cRecord::Load(in);
  ReadOptional(in, move);
  ReadOptional(in, shot);
  if (in.version() >= 764)
    ReadOptional(in, conditions);
  else
    conditions.reset();
  ReadRecordList(in, flows);
  ReadValueList(in, parameters);
  if (in.version() < CurDataVersion) Upgrade(in.version());
  if (!LoadContext.KeepsTestPlayFlows()) DropTestPlayFlows(flows);
  Validate();
}

void cFlowCmd::Save(DataWriter& out) {
  Validate();
  cRecord::Save(out);
  WriteOptional(out, move);
  WriteOptional(out, shot);
  WriteOptional(out, conditions);
  WriteRecordList(out, flows);
  WriteValueList(out, parameters);
}

void cFlowCmd::Upgrade(uint32_t version) {
  for (const UpgradeStep& step : kUpgradeSteps)
    if (Applies(step, *this, version)) step.apply(*this);
}

void cFlowCmd::Validate() {
  ResetBeyond(anime, LoadContext.animeCount);
  ResetBeyond(sound, LoadContext.soundCount);

  const CmdKindInfo* info = FindCmdKind(set, kind);
  if (!info) {
    ReportPrintf("コマンドの種類が範囲外です（セット %d 種類 %d）：空のコマンドにします", set, kind);
    kind = 0;
    info = FindCmdKind(set, kind);
  }
  parameters.resize(static_cast<size_t>(info->paramCount));

  for (const DatabaseIndexCheck& check : kDatabaseIndexChecks) {
    if (!IsKind(*this, check.charaKind, check.itemKind)) continue;
    const uint32_t count = LoadContext.*check.count;
    if (!IndexBelow(parameters[0], count)) parameters[0] = check.toNone ? 0 : FirstEntryOr0(count);
  }
  if (IsKind(*this, kSwordKind, kNoKind)) ValidateSword();

  for (cFlow& flow : flows) flow.Validate();
}

// The sword type is the shot record's movement field; the sword lasts as
// long as its type's frames together.
void cFlowCmd::ValidateSword() {
  if (!shot) return;
  const std::vector<std::vector<int32_t>>& swords = LoadContext.swordFrameTimes;
  ResetBeyond(shot->movement, static_cast<uint32_t>(swords.size()));
  int16_t total = 0;
  if (!swords.empty()) {
    for (int32_t time : swords[static_cast<uint8_t>(shot->movement)]) {
      AddInWidth(total, static_cast<int16_t>(time));
      total = std::min(total, kMaxSwordDuration);
    }
  }
  duration = total;
}

void cFlowCmd::ValidateRefs() {
  if (set == 0 && shot) {
    switch (kind) {
      case 11:  // "ショット"
      case 12:  // "ソード"
        DropRefBeyond(shot->itemSource, shot->itemIndex, &PaletteSizes::items);
        break;
      case 13:  // "ブロック召喚"
        ValidateSummonRef(*shot, &PaletteSizes::blocks);
        break;
      case 14:  // "キャラ召喚"
        ValidateSummonRef(*shot, &PaletteSizes::charas);
        break;
      case 15:  // "アイテム召喚"
        ValidateSummonRef(*shot, &PaletteSizes::items);
        break;
      default:
        break;
    }
  }
  // "アイテムの取得": p[0] 0 common palette, 1 stage palette; p[1] the item.
  if (IsKind(*this, 25, 10)) {
    const PaletteSizes* palette = PaletteSizesOf(Param(parameters, 0), 0);
    if (palette && !IndexBelow(Param(parameters, 1), palette->items)) parameters[1] = FirstEntryOr0(palette->items);
  }
  for (cFlow& flow : flows) flow.ValidateRefs();
}
