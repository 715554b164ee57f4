#pragma once
// What a character needs beyond cObject: its own copy of its character
// definition with the run states of its flows, the links to targets,
// parent and children, the physics and contact state of collision, HP and
// SP with their gauges, invincibility, the timed sub-animations, the
// current character effect and two hit boxes. cChara and cHero derive from
// it; the block-character collision also makes short-lived copies of it.
//
// A copy (construction or assignment) is a deep copy through CopyGameObj:
// the copied run states point at the copy's own flows, and the copy holds
// the source's targets and parent as links of its own (object_links.cpp
// says which lists mirror which pointers).

#include <array>
#include <cstdint>
#include <vector>

#include "data/chara_def.h"
#include "data/effect_templates.h"
#include "flow/flow_run.h"
#include "support/checked_vector.h"
#include "world/block_map.h"
#include "world/object.h"

class cGameObj;
class cItem;
class cShot;
struct cRenderInfo;
struct DDSURFACEDATA;

// Target slots of a character, and its character variables (v1..v8 of the
// flows are the first eight).
constexpr int32_t kTargetSlots = 4;
constexpr int32_t kCharaVars = 9;
// Entries of each flow-id table: exclusive flow ids 1..26, 0 none.
constexpr int32_t kFlowIdEntries = 27;
// Codes of MoveX and MoveY beyond the clamp's: the character is removed
// (it reached a side of the map, or a flyer its top or bottom), or it fell
// out of the stage and dies.
constexpr int32_t kMoveRemove = 4;
constexpr int32_t kMoveFellOut = 7;
constexpr int32_t kMoveRemoveFlyer = 8;

// A hit-box size of the stage's settings, and whether it stands on the
// cell's bottom.
struct cBoxSize {
  int32_t width;
  int32_t height;
  int32_t feetAligned;

  // Where the box lies in the 32 x 32 cell: centred, or standing on the
  // cell's bottom.
  int32_t CellOffsetX() const { return (32 - width) >> 1; }
  int32_t CellOffsetY() const { return feetAligned != 0 ? 32 - height : (32 - height) >> 1; }
};

// The sizes the body box of a character or hero is chosen from; the shot
// boxes never stand on the feet.
struct cHitBoxSizes {
  cBoxSize body;  // walking
  cBoxSize flyingBody;
  cBoxSize shot;
  cBoxSize shotHit;
};

// A gauge shown over a character for a while after its HP or SP changed.
struct cGauge {
  int32_t timer = 0;  // frames left
  double change = 0;  // pixels of the change shown, positive a gain
  double shrink = 0;  // the change shown shrinks by it per frame
  int32_t bar = 0;    // pixels of the current value, up to 50
};

// What the frame shows of an object, kept by the step before drawing: the
// pattern it chose, and its character effect and gauges as they stood
// before that step advanced them (they are drawn, then advanced).
struct cShownLook {
  int32_t pattern = 0;
  cCharaEffect effect;
  cGauge hpGauge;
  cGauge spGauge;
};

// An edge of an object's box as the block collision last sampled it and
// found it free of blocks: its end pixels, the object's giant factor, base
// sizes and group, and the block map's version before the sampling. The
// same edge sampled again while none of these has changed is free again.
// Version 0 never occurs: no edge is known.
struct cFreeEdge {
  int32_t ax = 0;
  int32_t ay = 0;
  int32_t bx = 0;
  int32_t by = 0;
  int32_t giantFactor = 0;
  int32_t baseWidth = 0;
  int32_t baseHeight = 0;
  int32_t group = 0;
  uint64_t mapVersion = 0;
  bool operator==(const cFreeEdge&) const = default;
};

// Edges of cGameObj::m_FreeEdges.
constexpr int32_t kEdgeLeft = 0;
constexpr int32_t kEdgeRight = 1;
constexpr int32_t kEdgeTop = 2;
constexpr int32_t kEdgeBottom = 3;

// An attacker this object has just been hit by.
struct cHitRecord {
  int32_t attackerId = 0;
  int32_t stepsLeft = 0;
};

// A timed animation played over a character's base animation.
struct cSubAnime {
  cAnime anime;
  int32_t priority = 0;  // 1 for every sub-animation started by a command
  int32_t remain = 0;    // frames left; may go below 0
  int32_t count = 0;
  int32_t key = 0;      // the flow run that started it
  int32_t stopped = 0;  // frozen and not shown
};

// The members of a game object, copied member by member; cGameObj says
// how a whole object is copied.
class cGameObjMembers : public cObject {
 public:
  // Members are ordered by use, so that the walks over every character in
  // every sub-step touch few cache lines: first, beside cObject's activity
  // flags, what every walk reads and writes, then the flow runner's and the
  // collisions' state, then the rest.
  int32_t m_bDefeated = 0;     // skipped by every collision
  int32_t m_bActs = 0;         // acts in this sub-step
  int32_t m_nInvincible = 0;   // sub-steps of invincibility left
  int32_t m_bContactLeft = 0;  // cleared at the start of each sub-step
  int32_t m_bContactRight = 0;
  int32_t m_bContactTop = 0;
  int32_t m_bContactBottom = 0;
  // A bit for each trigger kind 0..31 that some flow listens to (at least
  // those: a flow erased since may leave its bit), so that an event no flow
  // listens to passes the flows by.
  uint32_t m_nFlowTriggers = 0;
  cCheckedList<cHitRecord> m_RecentHits;
  ObjectBox m_SavedBox{};  // the position box at the start of the sub-step
  cCheckedVector<cFlowRun> m_FlowRuns;  // one per flow of m_Def
  // Trigger walks and runner passes over the flows now under way (they
  // nest): flows erased meanwhile are only marked, and removed at the end
  // of the outermost runner pass.
  int32_t m_nFlowPassDepth = 0;
  int32_t m_bIdsEnded = 0;
  int32_t m_bFlowDeletePending = 0;
  int32_t m_bRemove = 0;  // marked for removal by a command
  int32_t m_nHP = 0;
  cCharaDef m_Def;  // the object's own definition, flows included
  cHitBox m_HitA;  // body box, between characters
  cHitBox m_HitB;  // box hit by shots and swords
  double m_dMoveRefX = 0;     // reference point of the movement commands
  double m_dMoveRefY = 0;
  int32_t m_bMoving = 0;         // a movement command moved the object this sub-step
  int32_t m_bMoveCancelled = 0;  // "移動の無効化" ran this sub-step
  double m_dKnockX = 0;          // knock-back speed, pixels per sub-step
  double m_dKnockY = 0;
  int32_t m_bKnockedBack = 0;
  double m_dPrevKnockY = 0;   // knock-back y applied in the last sub-step
  int32_t m_bGravityOff = 0;  // set by a movement command for the sub-step
  int32_t m_nLastWall = -1;   // 0 left, 1 right, -1 none yet
  int32_t m_bAirborne = 1;    // the air counter reached its limit
  int32_t m_bJumpLocked = 0;
  int32_t m_bJumping = 0;
  int32_t m_bCeilingBumped = 0;
  int32_t m_nAirSteps = 0;         // sub-steps without ground below
  int32_t m_nCellUnder = kNoCell;  // block-map cell index
  int32_t m_nLandedCell = kNoCell;
  int32_t m_nSavedJumpState = 0;
  int32_t m_nCrushGrace = 0;   // frames a crushed hero survives
  int32_t m_bHoldScreenX = 0;  // the drawing keeps the held view position
  int32_t m_bHoldScreenY = 0;
  int32_t m_nHeldScreenX = 0;
  int32_t m_nHeldScreenY = 0;
  int32_t m_nDyingFrames = 0;  // frames drawn dying
  int32_t m_bPushedAside = 0;
  int32_t m_bRiding = 0;  // stands on a block character
  int32_t m_nRidingId = 0;
  ObjectBox m_RidingBox{};  // the platform's box as last seen
  std::array<cFreeEdge, 4> m_FreeEdges{};  // by kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom
  int32_t m_bTempCopy = 0;                    // a short-lived copy: its end leaves the links alone
  cCheckedVector<cGameObj*> m_Targets;        // target slots 1..4
  cGameObj* m_pParent = nullptr;              // the summoning object
  cCheckedVector<cRelation> m_Relations;      // who points here: {holder, slot 0..3}, {child, 4}
  cCheckedVector<cRelation> m_ShotRelations;  // {shot, 0} follows this object, {shot, 4} owned by it
  int32_t m_bActsForParent = 0;               // a body hit counts as the parent's attack
  int8_t m_cParentFlow = 0;                   // flow number raised on the parent with its attack triggers
  cCheckedVector<uint8_t> m_RunningIds;       // per exclusive flow id
  cCheckedVector<uint8_t> m_EndedIds;
  cCheckedVector<uint8_t> m_StartedIds;
  int32_t m_nNextRunKey = 0;  // serial of the next flow run
  int16_t m_nAnimeSet = 0;    // animation set of the animation player
  cGauge m_HPGauge;
  int32_t m_nSP = 0;
  cGauge m_SPGauge;
  cCheckedVector<int32_t> m_Vars;  // the character variables
  cCheckedList<cSubAnime> m_SubAnimes;
  cCharaEffect m_CharaEffect;
  cShownLook m_Shown;         // set by the step before drawing, read by the drawing
  int32_t m_nSightRange = 0;  // pixels
  double m_dStartX = 0;       // the placed position
  double m_dStartY = 0;

 protected:
  cGameObjMembers() = default;
  cGameObjMembers(const cGameObjMembers&) = default;
  cGameObjMembers& operator=(const cGameObjMembers&) = default;
};

class cGameObj : public cGameObjMembers {
 public:
  cGameObj();
  cGameObj(const cGameObj& source);
  cGameObj& operator=(const cGameObj& source);
  // Unless this is a temporary copy, every link to and from the object goes.
  ~cGameObj() override;

  void ReCenterY(int32_t newFactor, int32_t oldFactor) override;
  void SetCenter(int32_t cx, int32_t cy) override;
  void SetCenterStop(int32_t cx, int32_t cy, cFlowCmdRun& entry) override;
  void SetCenterX(int32_t cx) override;
  void SetCenterXStop(int32_t cx, cFlowCmdRun& entry) override;
  void SetCenterY(int32_t cy) override;
  void SetCenterYStop(int32_t cy, cFlowCmdRun& entry) override;

  // Copies every cObject and cGameObj member but the temporary-copy and
  // gravity-suspended flags and the depth of flow walks under way; the flow
  // run states are rebound to the copy's own flows.
  virtual void CopyGameObj(const cGameObj& source);
  // The item the object carries; none.
  virtual cItem* GetCarriedItem() { return nullptr; }
  // Follow-ups of every change of x or y.
  virtual int32_t OnMoveX() { return 0; }
  virtual int32_t OnMoveY() { return 0; }
  // One sub-step of movement; a code telling the play frame what happened.
  virtual int32_t MoveX() { return 0; }
  virtual int32_t MoveY() { return 0; }
  // One sub-step of the flows; 1 when the object must be taken out.
  virtual int32_t RunFlows(int32_t /*deathOnly*/) { return 0; }
  // The jump command, once per sub-step while it runs.
  virtual void Jump(cFlowCmdRun& /*entry*/) {}

  // Readies the object for its flows: links, flow-id tables, physics,
  // contacts, HP and SP, variables and lists start afresh; `definition`
  // (when given) becomes the object's own copy with full HP and SP; then
  // the copy's values take effect (auto-scroll sync, sight range,
  // deceleration, start effect, animation set). `startX`, `startY` is the
  // placed position.
  void InitFlows(const cCharaDef* definition, double startX, double startY, int16_t clone);
  // Hit box A of w x h centred on the 32 x 32 cell, or standing on its
  // bottom when `feetAligned`, as base and current values.
  void SetHitBoxA(int32_t feetAligned, int32_t w, int32_t h);
  // Hit box A by the definition's hit-range choice: 0 the body box (its
  // flying size when flying), 1 the shot box, 2 the shot hit box (neither
  // on the feet), 3 the 32 x 32 cell.
  void SetHitBoxAByChoice(const cHitBoxSizes& sizes);

  // Adds delta to HP within 0..maximum HP; returns 1 when HP is 0. Unless
  // forced, a loss (or 0) is ignored while the definition says invincible.
  // With `showGauge` the HP gauge shows a change that leaves HP above 0.
  int32_t ChangeHP(int32_t delta, int32_t forced, int32_t showGauge);
  // Adds delta to SP within 0..maximum SP; returns 1 when the object has
  // no SP (maximum below 1), else 0.
  int32_t ChangeSP(int32_t delta, int32_t showGauge);
  // Shows a change of the value for 120 frames; nothing for a change of 0
  // or a maximum of 0 or less.
  void StartHPGauge(int32_t delta);
  void StartSPGauge(int32_t delta);

  // Plays animation set `set` of the animation-set database: one sequence
  // per animation of the set, each looping. Without force the set playing
  // keeps playing.
  void SetAnimeSet(int16_t set, int32_t force);
  // Target slot 1 becomes the hero (player 1) and the parent `parent` (or
  // none); the hero and the parent note the object in their relation lists
  // once.
  void SetParent(cGameObj* parent);
  // Puts `object` into target slot `slot` (0..3) and keeps the relation
  // lists in step; a null object clears the slot when `allowClear` is set
  // and changes nothing otherwise. 1 when the slot was changed.
  int32_t SetTarget(int32_t slot, cGameObj* object, int32_t allowClear);

  // ---- Flows
  // Builds run states for `flows`. With `add` 0 the list is the object's
  // own flow list (copied in when it is another) and every run is new; with
  // `add` 1 copies of the flows are inserted into the object's list before
  // position `index` (appended for -1 or a position beyond the list). Loop
  // commands are unrolled in `flows` first. Returns the number of flows in
  // `flows`.
  int32_t LoadFlows(std::vector<cFlow>& flows, int32_t add, int32_t index);
  // Copies the run states of another object and binds them to this
  // object's flows.
  void CopyFlowRuns(const cCheckedVector<cFlowRun>& source);
  // Points every run state at the flow, key conditions and commands at its
  // own position in the flow list.
  void BindFlowRuns();
  // Notes the trigger kinds the flows listen to (m_nFlowTriggers).
  void NoteFlowTriggers();
  // Stops flow `index`, ends its sub-animations and removes it with its run
  // state; while a walk over the flows is under way it is only marked for
  // removal at the end of the runner pass.
  void EraseFlow(int32_t index);
  // Stops and removes every flow of flow number `flowNo` (1..255), or every
  // flow for 0, with their sub-animations. Returns the first position
  // removed, -1 when none matched, 0 for number 0.
  int32_t RemoveFlowsByNo(int32_t flowNo);

  // Clears the once-per-frame latches: called once a frame, before the
  // first sub-step.
  void ResetFlowLatches();
  // Raises trigger `kind` with no other object for every flow.
  void Trigger(int32_t kind);
  // Starts the idle flows of trigger `kind` that may start: the
  // once-per-frame latch, the exclusive ids of always-flows, the flow
  // number `flowNo` (1..255; 0 any), then the conditions and the key
  // sequence. `other` (or null) is the object that caused the event; a
  // flow that takes it as its target keeps it only when it starts.
  void RunTriggeredFlows(int32_t kind, cGameObj* other, int32_t flowNo);
  // Whether the flow's key sequence lets it start now (player 1's input).
  int32_t CheckFlowKeyConds(cFlowRun& run);
  // The runner's pass over the flows in one sub-step: steps every running,
  // unpaused flow (with `deathOnly` only those of trigger "死亡した時") and
  // stops those that finish. 1 when the caller must return at once: the
  // object is marked for removal, or outside a defeat its HP fell to 0.
  int32_t StepFlows(int32_t deathOnly);
  // The end of a runner pass: the play field's current object, flow and
  // command are cleared, flows marked for removal go (after the outermost
  // pass) and the exclusive ids stopped flows released become free.
  void EndFlowPass();
  // Executes one command entry of this object by the executor of its kind
  // (command_table.h); the executor's result.
  int32_t ExecCommand(cFlowCmdRun& entry);
  // Starts, as timed sub-animations, the lead-in animations of the
  // running, unpaused flows that are due at their flow's step count
  // (sub_anime.cpp); first in every flow update of a character or hero.
  void StartCommandAnimes();

  // ---- What the movement commands ask of their mover (direction.cpp,
  // move_setup.cpp). Speeds and velocities are pixels per sub-step; a
  // facing request is 0 none, 1 face left, 2 face right, and is written
  // only while the definition lets moves turn the object (facingFixed 0).
  // `code` (0..12, direction.h) resolved against the facing; code 12 takes
  // player 1's input direction now (`useLiveInput`) or the one the running
  // flow started with. A mover that does not fly (`flying` 0) cannot go
  // diagonally by input: 8 and 9 become 2, 10 and 11 become 3.
  int32_t ResolveDirection(int32_t code, int32_t useLiveInput, int32_t keepIndexNine, int32_t flying) const;
  // The command's angle (degrees): the base angle and its increase per
  // clone, mirrored to 360 - angle when the record asks and the object
  // first faced right, and brought below 360 (a negative one stays).
  void GetCommandAngle(cFlowCmdRun& entry) const;
  // The command's target offset in pixels, each axis mirrored when the
  // record asks and the object first faced right.
  void GetCommandOffset(cFlowCmdRun& entry) const;
  // A move along direction `code`: diagonals at speed / sqrt(2) per axis;
  // vertical parts only for a flying mover. A code without a direction
  // leaves the request alone.
  void SetupDirMove(double& vx, double& vy, int32_t& request, double speed, int32_t code) const;
  // A move at the angle of `code` turned by `angle` (its low 16 bits).
  void SetupAngleMove(double& vx, double& vy, int32_t& request, double speed, int32_t code, int32_t angle) const;
  // A move toward the point the record names, offset by (offsetX,
  // offsetY); with the record's stop-at-target switch `frames` becomes the
  // sub-steps to reach it.
  void SetupPointMove(double& vx, double& vy, int32_t& request, double speed, int32_t offsetX, int32_t offsetY,
                      const cEdMove& move, int32_t& frames) const;
  // A move back toward the screen for a mover off screen on the side
  // opposite the record's direction.
  void SetupAvoidMove(cFlowCmdRun& entry, const cEdMove& move) const;
  // A walk along the ground at the entry's speed that turns round after
  // being pushed against a side (clearing that mark) and asks to turn
  // before a ledge.
  void SetupTurnBackMove(cFlowCmdRun& entry, const cEdMove& move);
  // A move toward the view point (x, y) on the axes the record's locks
  // leave (a vertical lock moves along x alone, a horizontal one along y
  // alone), arriving when the record stops at its target. `target` is the
  // object chased, if any.
  int32_t ApproachTarget(cFlowCmdRun& entry, const cEdMove& move, const cObject* target, double x, double y);
  // The movement commands' integrator (flow/movement_commands.cpp): turns
  // the object by the direction type (1 left, 2 right) unless its facing
  // is fixed (and `force` is clear) or the record keeps the facing; adds
  // the velocity to this sub-step's move, or with the record's
  // acceleration feeds it into the inertia, within the entry's speed
  // limit; starts the moving animation unless the record plays its own.
  void ApplyMoveVelocity(double vx, double vy, int32_t dirType, cFlowCmdRun& entry, const cEdMove& move,
                         int32_t force);

  // Removes the object's sub-animations started by flow run `key`.
  void EndSubAnime(int32_t key);
  // Pausing flow run `key` freezes its sub-animations (one with no time and
  // no repeat left goes); resuming it lets them run on.
  void StopSubAnime(int32_t key);
  void ResumeSubAnime(int32_t key);
  // Clears every link to and from the object (object_links.cpp).
  void RemoveRelations();

  // ---- Damage and defeat (damage.cpp). Timers count sub-steps; a hero
  // takes the stage's hero settings, anything else the character ones.
  // Invincibility for the stage's invincible frames.
  void StartInvincible();
  // The same, and immunity to `attackerId` for the re-hit frames.
  void StartInvincibleFrom(int32_t attackerId);
  // One sub-step of the invincibility and the immunities.
  void AgeInvincible();
  int32_t IsInvincible() const;
  int32_t IsInvincibleTo(int32_t attackerId) const;
  // The blow of `attacker`'s body or of `shot`: a positive power less the
  // defence (0..999999) is taken from HP, a negative one heals even through
  // invincibility; then the hit spark and the knock-back. 1 when HP reached
  // 0.
  int32_t TakeCharaDamage(cGameObj& attacker);
  int32_t TakeShotDamage(const cShot& shot);
  // The triggers of a blow with power ("ダメージを受けた時" and the attacker's
  // "アタックでダメージを与えた時"), then of one with impact; a negative value
  // counts.
  void RaiseCharaHitTriggers(cGameObj& attacker);
  void RaiseShotHitTriggers(const cShot& shot);
  // The object is defeated: its death flows start and take their first
  // step, the score takes its score value, its carried item goes to the
  // hero; then its links go, it is marked defeated and its death effect
  // starts. 1 (and nothing after the item changed) when the stage ends.
  int32_t Defeat();

  // Steps off a block character; `push` marks the object pushed aside
  // (block_chara_collision.cpp).
  void LeaveRide(int32_t push);

  // Condition kinds that look at a character, this object asking
  // (chara_conditions.h): a status switch ("ステータス条件2"), a state
  // ("ステータス条件3") and a range ("距離条件").
  bool CheckSwitchCond(const cCond& condition);
  bool CheckStateCond(const cCond& condition);
  bool CheckRangeCond(const cCond& condition);

  // Block contact (block_collision.cpp). Land puts the feet on the last
  // row above the block row they are in, stops the fall and ends a jump;
  // HitCeiling puts the head on the first row below the block row it is
  // in and ends the rise. Both raise the block triggers.
  void Land();
  void HitCeiling();
  // Stands on a block that is not empty for its group, or rides a block
  // character.
  bool IsOnGround();
  void ClearContacts();
  // The position box at the start of a sub-step is kept, and a crushed
  // hero is put back on it (its hit boxes and cells follow).
  void SavePos() { m_SavedBox = m_Box; }
  void RestorePos();

  // Movement (movement.cpp). Gravity of a character: none while it
  // flies, rides, has gravity suspended or is knocked upward.
  void ApplyGravity();
  // Places the box on stage block column bx (centred in it, grown from
  // the centre by the giant factor) or row by, as the stage set-up and the
  // warp do.
  void SetBlockX(int32_t bx);
  void SetBlockY(int32_t by);
  void SetBlockPos(int32_t bx, int32_t by);

  // Knock-back (knockback.cpp). ApplyImpact turns `impact` points, lowered
  // by the object's impact resistance and kept within 20, into knock-back
  // speeds along (dx, dy), and clears what pushes against them.
  void ApplyImpact(int32_t impact, double dx, double dy);
  // The knock-back of a body hit, along the attacker's velocity.
  void ApplyBodyImpact(const cGameObj& attacker);
  // The knock-back of a shot, along its velocity, or of a sword swing,
  // along its facing.
  void ApplyAttackImpact(const cShot& shot);
  // Applies the vertical knock-back to vy before a vertical move.
  void KnockbackYStep();
  // The knock-back speeds fall toward 0 by 1 / N per sub-step.
  void DecayKnockbackX();
  void DecayKnockbackY();

  // Jumps (jump.cpp). The upward speed (negative) that rises `height`
  // pixels with gravity added before each step; 0 without gravity.
  double JumpSpeed(double height) const;
  double JumpSpeedHbl(int8_t halfBlocks) const;
  // The sub-steps to the top of a jump at `speed`, plus N.
  int32_t JumpApexTime(double speed) const;
  // The rise of a jump of `halfBlocks` in tenths of a second, at least 1.
  int32_t JumpFrames(int8_t halfBlocks) const;

  // Approach (aim.cpp). The velocity along one axis from `position`
  // toward `target` at `speed`, and the side code (1 left, 2 right; 0 for
  // y); 1 on arrival (only with `arrival`). A synced mover moving by its
  // own rule (relative 0) adds the screen's scroll speed under Compat214.
  static int32_t ApproachAxis(double& vx, double& vy, int32_t& side, const cObject* mover, double position,
                              double target, double speed, int32_t relative, int32_t arrival);
  static int32_t ApproachAxisY(double& vx, double& vy, int32_t& side, const cObject* mover, double position,
                               double target, double speed, int32_t relative, int32_t arrival);
  // A move command's velocity toward a view point from the centre of the
  // object's picture, into the command's entry; on arrival a command that
  // stops at its target puts the centre on the target and ends its move.
  int32_t ApproachTargetX(cFlowCmdRun& entry, const cObject* mover, double targetX, int32_t relative,
                          int32_t arrival);
  int32_t ApproachTargetY(cFlowCmdRun& entry, const cObject* mover, double targetY, int32_t relative,
                          int32_t arrival);
  int32_t ApproachTargetXY(cFlowCmdRun& entry, const cObject* mover, double targetX, double targetY,
                           int32_t relative, int32_t arrival);
  // The view point a move command aims at on this object: the centre of
  // its picture plus the command's offset, on the axes its locks leave.
  void GetMoveTargetPoint(double& x, double& y, const cFlowCmdRun& entry) const;

  // Drawing (chara_draw.h). Each frame a step before drawing advances what
  // the drawing shows (StepLook, StepDying, StepGauges); the drawing then
  // only reads the object. Paused, while a wait holds the game, neither
  // the animations nor the effect advance.
  // The pattern to draw: the animation's, or the chosen sub-animation's
  // (the soonest-ending of those started by commands); unless paused, every
  // animation advances one frame first and ended sub-animations go.
  int32_t ChooseAnime(int32_t paused);
  // The picture number of the definition with the offsets of the
  // animation set for flying, block characters and invincibility; fills
  // the tint of `info`.
  int32_t GetPicture(cRenderInfo& info) const;
  // The living object's step before drawing: the pattern is chosen, the
  // screen box refreshed (a visible object's), the effect kept as shown
  // and run.
  void StepLook(int32_t paused);
  // Draws the living object as StepLook left it, through its shown
  // character effect, with its mark; a transparent object draws nothing.
  void Draw(DDSURFACEDATA* target) const;
  // The defeated object's step before drawing: a dying effect that runs
  // is kept as shown and runs a frame; without one a hero counts its dying
  // frames. 1 once the dying display is over.
  int32_t StepDying(int32_t paused);
  // The dying display as StepDying left it: the shown effect, if one ran.
  void DrawDying(DDSURFACEDATA* target) const;
  // Runs the character effect without drawing; 1 (and the effect cleared)
  // when it ended.
  int32_t RunCharaEffect(int32_t paused);
  // The gauges' step before drawing: each is kept as shown, then a shown
  // change counts down.
  void StepGauges();
  // The HP and SP gauges over the object while a change shows.
  void DrawHPGauge(DDSURFACEDATA* target) const;
  void DrawSPGauge(DDSURFACEDATA* target) const;
  // The guide of one distance condition on `target`, in the shade of
  // `counter`; 1 when drawn.
  int32_t DrawRangeGuide(DDSURFACEDATA* target, const cCond& condition, int32_t counter);

 private:
  // After a copy: the copied targets and parent become the copy's own
  // links (a temporary copy keeps none), and no one points at it yet.
  void LinkCopiedTargets();
};

// Watches every trigger raised on an object (with the object that caused
// it and the flow number asked for) before the object's flows see it; null
// when nothing watches. Tests read trigger sequences through it.
extern void (*TriggerWatch)(cGameObj& object, int32_t kind, cGameObj* other, int32_t flowNo);
