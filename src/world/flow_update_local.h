#pragma once
// What the flow updates of characters and heroes share (cChara::RunFlows,
// cHero::RunFlows): the object is the play field's current one for the
// update, its velocity starts from the screen's own scrolling, and after
// the flow walk it ends the runner pass and falls back to its idle
// animation when nothing moved it.

#include "world/game_obj.h"

// Makes the object the play field's current one and clears the field's
// defeat check; every way out of the update clears the current object,
// flow and command.
class FlowUpdateScope {
 public:
  explicit FlowUpdateScope(cGameObj& object);
  ~FlowUpdateScope();
  FlowUpdateScope(const FlowUpdateScope&) = delete;
  FlowUpdateScope& operator=(const FlowUpdateScope&) = delete;
};

// The start of the update: the velocity the object has before its
// commands move it (the screen's scrolling speeds when `followsScroll`, on
// x and, for a flyer, on y; else 0 on x and, for a flyer, on y: a walker
// keeps its fall), the movement marks cleared, sliding decays on both
// axes, the crush grace counts down, and the due command animations start.
void BeginFlowUpdate(cGameObj& object, bool followsScroll);
// The end of the update after the flow walk: the runner pass ends, and an
// object that no command moved and that does not slide shows its idle
// animation.
void EndFlowUpdate(cGameObj& object);
