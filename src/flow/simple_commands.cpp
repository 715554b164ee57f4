// The commands that act at once: facing, jump, shot, sword and summons on
// their run entry; graphics, animations, effects, screen colour,
// backgrounds, sound, music, code and arrange bindings on the command.
#include "data/database.h"
#include "data/stage.h"
#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "flow/command_table.h"
#include "flow/executors.h"
#include "flow/expression.h"
#include "sound/sound_requests.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/shot_fire.h"

namespace {

// A command heard only while its object is visible, for an object off
// screen.
bool IsSilenced(const cFlowCmd& command, const cGameObj& object) {
  return command.onScreenOnly != 0 && object.m_bOnScreen == 0;
}

// Whether a once-per-run command acts in this call: only in the first call
// after its entry was reset. Every call is counted.
bool FirstCall(cFlowCmdRun& entry) { return entry.m_nMoveSteps++ == 0; }

// The centre along x that the facing command compares.
double FacingCentreX(const cGameObj& object) { return object.m_Box.x1 + object.m_nWidth / 2; }

// The facing codes of "向き変更".
enum : int32_t {
  kFaceLeft = 0,
  kFaceRight = 1,
  kFaceTarget1 = 2,  // 2, 4, 6, 8: toward target 1..4; 3, 5, 7, 9: away from it
  kFaceAwayTarget4 = 9,
  kFaceLastWall = 10,
  kFaceAwayLastWall = 11,
};

// The facing `code` asks of `object`; its own facing when the code names
// nothing there is to face.
int32_t FacingOf(const cGameObj& object, int32_t code) {
  switch (code) {
    case kFaceLeft:
    case kFaceRight: return code;
    case kFaceLastWall: return object.m_nLastWall >= 0 ? object.m_nLastWall : object.m_nFacing;
    case kFaceAwayLastWall: return object.m_nLastWall >= 0 ? 1 - object.m_nLastWall : object.m_nFacing;
    default: break;
  }
  if (code < kFaceTarget1 || code > kFaceAwayTarget4) return object.m_nFacing;
  const cGameObj* target = object.m_Targets[code / 2 - 1];
  if (target == nullptr) return object.m_nFacing;
  const int32_t toward = FacingCentreX(*target) > FacingCentreX(object) ? 1 : 0;
  return code % 2 == 0 ? toward : 1 - toward;
}

// A firing command's once-per-run action with its start sound; a command
// without shot parameters does nothing.
template <typename Action>
int32_t FireOnce(cGameObj& object, cFlowCmdRun& entry, Action&& action) {
  if (!FirstCall(entry)) return 0;
  const cFlowCmd& command = *entry.m_pCmd;
  if (command.shot == nullptr) return 0;
  if (!IsSilenced(command, object)) PlaySoundEffect(command.sound);
  action(*PlayScene, *command.shot);
  return 0;
}

// A parameter of which only the low 16 bits count.
int16_t ShortParam(const cFlowCmd& command, int32_t index) { return static_cast<int16_t>(CmdParam(command, index)); }

}  // namespace

void ClearDrawLatches(cGameObj& object) { object.m_bHoldScreenX = object.m_bHoldScreenY = 0; }

int32_t ExecFacingCommand(cGameObj& object, cFlowCmdRun& entry) {
  // A character free to turn takes its facing from its moves.
  if (object.m_Def.facingFixed == 0 || !FirstCall(entry)) return 0;
  const cFlowCmd& command = *entry.m_pCmd;
  PlaySoundEffect(command.sound);
  object.m_nFacing = FacingOf(object, CmdParam(command, 0));
  return 0;
}

int32_t ExecJumpCommand(cGameObj& object, cFlowCmdRun& entry) {
  ClearDrawLatches(object);
  object.Jump(entry);
  ++entry.m_nMoveSteps;
  return 0;
}

int32_t ExecShotCommand(cGameObj& object, cFlowCmdRun& entry) {
  return FireOnce(object, entry, [&](cPlayField& field, cEdShot& shot) { ExecShot(field, object, entry, shot); });
}

int32_t ExecSwordCommand(cGameObj& object, cFlowCmdRun& entry) {
  return FireOnce(object, entry, [&](cPlayField& field, cEdShot& shot) { StartSwordSwing(field, object, shot); });
}

int32_t ExecSummonBlockCommand(cGameObj& object, cFlowCmdRun& entry) {
  return FireOnce(object, entry,
                  [&](cPlayField& field, cEdShot& shot) { ExecSummonBlock(field, object, entry, shot); });
}

int32_t ExecSummonCharaCommand(cGameObj& object, cFlowCmdRun& entry) {
  return FireOnce(object, entry,
                  [&](cPlayField& field, cEdShot& shot) { ExecSummonChara(field, object, entry, shot); });
}

int32_t ExecSummonItemCommand(cGameObj& object, cFlowCmdRun& entry) {
  return FireOnce(object, entry,
                  [&](cPlayField& field, cEdShot& shot) { ExecSummonItem(field, object, entry, shot); });
}

void ExecChangeGraphic(cGameObj& object, const cFlowCmd& command) {
  cCharaDef& def = object.m_Def;
  def.graphicType = static_cast<int8_t>(CmdParam(command, 0));
  def.graphicNo = ShortParam(command, 1);
  object.m_nGraphicNo = def.graphicNo;
  def.picture = ShortParam(command, 2);
}

void ExecChangeAnimeSet(cGameObj& object, const cFlowCmd& command) { object.SetAnimeSet(ShortParam(command, 0), 0); }

void ExecRunAnime(cGameObj& object, const cFlowCmd& command) {
  // Without the databases there is no animation to play.
  if (AnimeStepTable.empty()) return;
  const cFlowRun* run = PlayScene->m_pCurFlowRun;
  cSubAnime& sub = object.m_SubAnimes.emplace_front();
  sub.key = run != nullptr ? run->m_nKey : -1;
  sub.priority = 1;
  sub.anime.BuildSingle(AnimeStepTable, CmdParam(command, 0));
  sub.anime.Start(0, 1);
}

void ExecCharaEffect(cGameObj& object, const cFlowCmd& command) {
  object.m_CharaEffect.Start(ShortParam(command, 0), CmdParam(command, 1), CmdParam(command, 2));
}

void ExecScreenEffect(cGameObj& /*object*/, const cFlowCmd& command) {
  cScreenEffect& effect = PlayScene->m_ScreenEffect;
  effect.Start(ShortParam(command, 0), CmdParam(command, 1), CmdParam(command, 2));
  // With no screen effect running, Direct3D draws straight to the back
  // buffer again.
  if (effect.effectNumber == 0 && lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0) DDSetVirBackBuffer(0);
}

void ExecScreenColor(cGameObj& /*object*/, const cFlowCmd& command) { PlayScene->m_ScreenColor.Set(command); }

void ExecChangeBack(cGameObj& /*object*/, const cFlowCmd& command) {
  // Backgrounds are numbered from 1.
  const int32_t index = CmdParam(command, 0) - 1;
  if (index < 0 || static_cast<size_t>(index) >= Stage.Backgrounds.size()) return;
  int32_t& shown = Stage.Backgrounds[index].Shown;
  switch (CmdParam(command, 1)) {
    case 0: shown = 1; break;
    case 1: shown = 0; break;
    case 2: shown = shown == 0 ? 1 : 0; break;
    default: break;
  }
}

void ExecPlaySe(const cFlowCmd& command, cGameObj& object) {
  if (!IsSilenced(command, object)) PlaySoundEffect(ShortParam(command, 0));
}

void ExecPlayBgm(cGameObj& /*object*/, const cFlowCmd& command) { PlayBgm(CmdParam(command, 0), CmdParam(command, 1)); }

void ExecRunCode(cGameObj& object, const cFlowCmd& command) { RunCode(command.text, object); }

void ExecArrange(cGameObj& /*object*/, const cFlowCmd& command) {
  cCheckedVector<int32_t> binding(command.parameters.begin(), command.parameters.end());
  if (command.set != 0) {
    // An item's binding waits for the next command of the item's list.
    if (!Player.empty()) Player[0].m_ArrangeList.push_back(std::move(binding));
    return;
  }
  cFlowRun* run = PlayScene->m_pCurFlowRun;
  if (run != nullptr) run->m_Arrange.push_back(std::move(binding));
}
