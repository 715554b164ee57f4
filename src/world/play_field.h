#pragma once
// The play field: the state of the running play that the game world and
// the flows read and change every sub-step, and the services of the play
// scene they call. The stage-play scene derives from it and overrides the
// services; a test drives the world with a small field of its own. While
// play runs, PlayScene points at it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "data/block_def.h"
#include "data/chara_def.h"
#include "data/effect_templates.h"
#include "data/item_def.h"
#include "data/shot_params.h"
#include "draw/dd_surface_data.h"
#include "flow/flow_run.h"
#include "support/checked_vector.h"
#include "support/thread.h"
#include "world/chara.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/screen_color.h"
#include "world/scroll_axis.h"
#include "world/shot.h"

// Groups of characters and shots; objects of one group never collide.
constexpr int32_t kGroups = 8;
constexpr int32_t kStageVars = 1000;
// Entries of the table of groups activated in a sub-step.
constexpr int32_t kGroupActiveEntries = 60;

// Values of m_nStopCode.
constexpr int32_t kStopNone = 0;
constexpr int32_t kStopStageEnd = 1;
constexpr int32_t kStopHeroMiss = 2;

class cHero;

class cPlayField {
 public:
  cPlayField();
  virtual ~cPlayField() = default;
  cPlayField(const cPlayField&) = delete;
  cPlayField& operator=(const cPlayField&) = delete;

  // Services of the play scene; here they do nothing.
  // Ends the stage: adds the run to the visit's results.
  virtual void OnStageEnd() {}
  // A defeat ended the stage: OnStageEnd, then the scene goes over to the
  // stage's end.
  virtual void EndStage() { OnStageEnd(); }

  // ---- Placement and summons (placement.cpp). Virtual so that a test may
  // watch what the flows ask for.
  // Creates the copies of a summoned character (definition, group and
  // facing given) with their top-left at x, y (map pixels) in `list`; a
  // copy outside the map or in a wall is dropped.
  virtual void SummonChara(cCheckedList<cChara>& list, int32_t x, int32_t y, int32_t facing, int32_t group,
                           const cEdShot& action, const cCharaDef& definition, int32_t& idCounter,
                           cGameObj* parent);
  // Creates a summoned item at x, y in `list`.
  virtual void SummonItem(cCheckedList<cItem>& list, int32_t x, int32_t y, const cEdShot& action,
                          const cItemDef& definition, int32_t& idCounter);
  // Summons, erases or toggles block cells at x, y by the action's mode.
  virtual void SummonBlocks(int32_t x, int32_t y, const cEdShot& action, const cBlockDef& definition);
  // Places the copies of a stage's character, or a stage's item, on block
  // bx, by.
  virtual void PlaceChara(cCheckedList<cChara>& list, int32_t bx, int32_t by, int32_t& idCounter,
                          const cCharaDef& definition, const cItem* carriedItem);
  virtual void PlaceItem(cCheckedList<cItem>& list, int32_t bx, int32_t by, int32_t& idCounter,
                         const cItemDef& definition);
  // The objects a block newly summoned into cell (cx, cy) covers get their
  // crush grace; 1 when the action forbids covering one of them.
  int32_t CheckSummonOverlap(int32_t cx, int32_t cy, const cEdShot& action);

  // ---- Activation (activation.cpp): which objects are present this
  // sub-step and which characters act.
  void UpdateActivation();

  // ---- The blocks under the hero (foot_blocks.cpp). The special block
  // (spring, jump block, speed factor, push); 0. The item of the block,
  // given once a second while the hero stands there; the item's stop code.
  int32_t SpecialBlockUnderHero(cHero& hero);
  int32_t ItemBlockUnderHero(cHero& hero);

  // ---- The time limit and the play time (time_limit.cpp). Counts the
  // time limit by `delta` seconds once a second (CountSecondFrame); 1 when
  // the time has run out.
  int32_t CountTimeLimit(int32_t delta);
  void CountPlayTime();
  // Counts a frame towards the next second of the time limit: true when a
  // second has passed. The play scene counts with the frame timing's
  // shared counter; here every call is a second.
  virtual bool CountSecondFrame() { return true; }

  // The data version of the replay file being played back; 0 when the
  // play is not a replay. Replays of older versions play back by the rules
  // of their version.
  uint32_t ReplayVersion() const;
  // Holds the game while the pause loop runs `job` (a wait for time or for
  // the decide key) and draws frames: 1 when the job ran to its end, 0 when
  // play is being aborted (the window is closing). Here it returns at once.
  virtual int32_t HoldGame(const cJobRequest& /*job*/) { return m_bAbort != 0 ? 0 : 1; }

  // ---- Shown pictures (picture.cpp): m_PictureList, ShowPicSD and
  // ShowPicList hold one element each per picture, at the same index; only
  // these routines add or remove them, so the three stay in step.
  // A new picture with an empty surface and load record at `index` (past
  // the end, or negative: at the end).
  struct cShownPicture {
    cPicture& picture;
    DDSURFACEDATA& surface;
    PICTUREDATA& load;
  };
  cShownPicture InsertPicture(int32_t index);
  // Releases the surface of picture `index` and removes all three.
  void ErasePicture(int32_t index);
  // The index of the first picture with id `id`, or -1.
  int32_t FindPictureById(int32_t id) const;
  void ClearPictures();
  // The time of the pictures of `layer` runs; one whose time has run out
  // goes.
  void StepPictureLayer(int32_t layer, int32_t paused);
  // Draws the pictures of `layer`.
  void DrawPictureLayer(DDSURFACEDATA* target, int32_t layer) const;

  // ---- Message windows. Steps them in list order; one that has ended goes.
  void StepMessageList(int32_t paused);
  // Draws them in list order.
  void DrawMessageList(DDSURFACEDATA* target) const;
  // Removes window `node` with its surface; the node after it.
  cCheckedList<cMessageWnd>::iterator EraseMessage(cCheckedList<cMessageWnd>::iterator node);
  // Empties the list and releases every message surface.
  void ClearMessages();

  // The hero's sight radius changed: its sight surfaces are built again.
  virtual void OnSightChanged() {}
  // The play being run is a replay played back.
  virtual bool PlaysReplay() const { return false; }
  // The running screen effect, once a frame after the effects and
  // messages are drawn; `paused` holds it where it is.
  virtual void RunScreenEffect(int32_t /*paused*/) {}

  // Block collision (block_collision.cpp). The collisions return 0, or 2
  // when the object must die; they push the object out of the blocks it
  // ran into, set its contact flags and raise the block triggers on it.
  // The most relevant cell along the edge (ax, ay)-(bx, by) of the
  // object's box, vertical or horizontal, sampled at its giant factor + 1
  // points: deadly before solid before empty, ties to the top, or on a
  // horizontal edge to the middle and then to the left. Cell 0 for any
  // other segment.
  int32_t PickEdgeBlock(cGameObj& object, int32_t ax, int32_t ay, int32_t bx, int32_t by);
  // The hero's cell under its feet: its bottom row sampled from x1 to x2.
  int32_t PickFootBlock(cGameObj& hero);
  // The most relevant of the four corner cells of `cells` for `group`;
  // ties to the earlier one.
  int32_t PickCornerBlock(const cCellBox& cells, int32_t group);
  int32_t BlockCollideX(cGameObj& object);
  int32_t BlockCollideY(cGameObj& object);
  int32_t BlockCollideLeft(cGameObj& object);
  int32_t BlockCollideRight(cGameObj& object);
  int32_t BlockCollideTop(cGameObj& object);
  int32_t BlockCollideBottom(cGameObj& object);
  // The re-checks after block characters moved the object.
  int32_t BlockCollideXRightLeft(cGameObj& object);
  int32_t BlockCollideFloorCeiling(cGameObj& object);
  // 1 when the object's spot is taken by a block or a block character.
  int32_t TouchesSolid(cObject& object);

  // Keeps the hero inside the view while the screen scrolls by itself
  // along that axis or the hero flies (movement.cpp); the vertical one
  // returns 2 when a walking hero is pushed against the bottom of the view.
  void LimitToScreenX(cHero& hero);
  int32_t LimitToScreenY(cHero& hero);

  // ---- Collision between objects, once per sub-step. Results: 0 go on,
  // 1 the stage ends, 2 the hero dies (from the block characters: the
  // object is crushed or killed). Triggers raised here run flows that may
  // summon objects and mark others for removal; nothing is erased from the
  // character or group lists while these routines walk them.
  //
  // Shots against characters (in the sub-steps the collision schedule
  // marks), characters against characters of other groups, shots against
  // shots (chara_collision.cpp).
  int32_t GroupCollision();

  // Block characters: living ones (not defeated, active, not the object
  // itself) act as moving walls and platforms (block_chara_collision.cpp).
  // Pushes the object out of those it overlaps, lands it on one, raises
  // "ブロックキャラに当たった時" and "ブロックキャラに乗っている時" on it; 2
  // when it is crushed or dies on them.
  int32_t BlockCharaCollision(cGameObj& object, cCheckedList<cChara>& list);
  // Carries a rider along with its platform's move since it was last seen;
  // always 0.
  int32_t RideBlockChara(cGameObj& object, cCheckedList<cChara>& list);
  // 1 when a living block character of `list` overlaps the object's box;
  // the second form also passes over the character `id`.
  int32_t BlockCharaAt(cObject& object, cCheckedList<cChara>& list);
  int32_t BlockCharaAtExcept(cObject& object, cCheckedList<cChara>& list, int32_t id);
  // Pushes the object out sideways (`horizontal`) or vertically from the
  // living block characters it overlaps.
  void PushOutBlockCharas(cGameObj& object, cCheckedList<cChara>& list, int32_t horizontal);
  // Whether the platform the object rides is within 5 pixels under its
  // feet; the first living block character there.
  int32_t IsOnRiddenPlatform(cGameObj& object);
  cChara* FindPlatformBelow(cGameObj& object);
  // 1 when each corner of the object's box, or of `box`, lies in a living
  // block character.
  int32_t IsEnclosedByBlockCharas(cGameObj& object, const ObjectBox& box);

  // Defeat and removal (defeat.cpp). DefeatObject: the hero gives 2, a
  // character not yet defeated the result of its Defeat. HandleDefeat also
  // ends the stage on 1 and defeats the hero on 2. RemoveDefeated (after a
  // command may have brought some HP to 0): the hero's defeat, or the
  // removal of the characters marked for removal or out of HP; 1 when it
  // ended the pass for a defeat.
  int32_t DefeatObject(cGameObj& object);
  int32_t HandleDefeat(cGameObj& object);
  int32_t RemoveDefeated();
  // Takes a character out of play: its links, its group list, the list;
  // the node after it.
  cCheckedList<cChara>::iterator RemoveChara(cCheckedList<cChara>::iterator node);
  // A game object is destroyed: it leaves the group lists, the shots' hit
  // lists and the current object (called by its destructor).
  void ForgetObject(const cGameObj& object);

  // The hero takes the items it touches, by their take modes
  // (item_pickup.cpp); the first non-zero result of their commands.
  int32_t TakeItems(cHero& hero);

  int32_t m_nStopCode = kStopNone;  // written by commands: kStopStageEnd, kStopHeroMiss
  cScrollAxis m_ScrollX;
  cScrollAxis m_ScrollY;
  cCheckedList<cShot> m_ShotList;                        // shots and sword swings
  cCheckedVector<cCheckedList<cGameObj*>> m_GroupList;   // the hero and characters, by group
  cCheckedVector<cCheckedList<cShot*>> m_GroupShotList;  // shots, by group
  cCheckedList<cEffect> m_EffectList;
  cCheckedList<cPicture> m_PictureList;  // shown pictures; their surfaces in ShowPicSD
  cCheckedList<cMessageWnd> m_MessageList;
  // Set (never cleared) by a close that comes while the game thread waits
  // for a loop or a dialog, or by the game thread when the close's WM_QUIT
  // reaches it there; read by the game, pause and ranking threads.
  std::atomic<int32_t> m_bAbort{0};
  cScreenEffect m_ScreenEffect;  // effect number 0: none running
  cScreenColor m_ScreenColor;
  cGameObj* m_pCurObj = nullptr;  // object, flow run and command being executed
  cFlowRun* m_pCurFlowRun = nullptr;
  cFlowCmdRun* m_pCurCmd = nullptr;
  int32_t m_bItemMsg = 0;  // item-message flag of the item commands
  int32_t m_nHeroCount = 0;
  int32_t m_nSubStep = 0;                    // sub-step of the running frame, from 1; 0 outside
  int32_t m_nSubStepTotal = 0;               // sub-steps since the stage was set up
  cCheckedVector<int32_t> m_CollisionSteps;  // per sub-step: shots meet characters
  int32_t m_bInCollision = 0;                // the group collision is running
  int32_t m_bShotsFinished = 0;              // shots marked finished since the pass last took them out
  int32_t m_nTime = 0;                       // seconds of the time limit left
  int32_t m_nPlayFrames = 0;                 // frames played, and that time in hundredths of a second
  int32_t m_nPlayTime = 0;
  int32_t m_bTimeStopped = 0;
  int32_t m_bCheckDefeat = 0;  // a command may have brought some HP to 0
  cCheckedVector<int32_t> m_StageVars;
  cCheckedVector<uint8_t> m_GroupActive;  // groups activated this sub-step
  int32_t m_nNextCharaId = 0;             // ids of placed and summoned objects
  int32_t m_nNextItemId = 0;
  int32_t m_nNextShotId = 0;
  cCheckedVector<int32_t> m_ToggledCells;  // block-map cells a toggle summon changed
  int32_t m_nBlockToggle = 0;              // the block-summon toggle value
  int32_t m_nBlockToggleWork = 0;          // its copy, taken by every toggling block summon
  DDSURFACEDATA* m_pSightSurface = nullptr;  // the darkness with the hero's sight hole at its centre
  int32_t m_nFrame = 0;                    // play frames since the stage was set up
  int32_t m_nNextStage = 0;                // next stage of a numbered series; 0 none
  std::string m_strNextStage;              // file name of the next stage

  // The block characters of a character list in list order, gathered once
  // a sub-step and again whenever the list grows or an object is destroyed.
  struct cBlockCharaIndex {
    std::vector<cChara*> charas;
    const cCheckedList<cChara>* list = nullptr;
    size_t listSize = 0;
    int32_t subStep = -1;
  };
  cBlockCharaIndex m_BlockCharaIndex;
};

// The running play, or null.
extern cPlayField* PlayScene;

// The axis read when no play runs: at rest at 0.
extern const cScrollAxis RestingAxis;

// The scroll axes of the running play, or the resting axes when no play
// runs.
inline const cScrollAxis& PlayAxisX() { return PlayScene != nullptr ? PlayScene->m_ScrollX : RestingAxis; }
inline const cScrollAxis& PlayAxisY() { return PlayScene != nullptr ? PlayScene->m_ScrollY : RestingAxis; }
