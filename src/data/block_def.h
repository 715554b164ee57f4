#pragma once
// Block definitions: one kind of map block, with its picture, how objects
// collide with it, what it does to a hero standing on it and the
// conditions under which it acts. The same record is an entry of the
// common palette and of a stage palette, a block placed in a stage (with
// its block position) and the block map's copy of a block in a cell.
// A definition may take property groups from a parent (def_reference.h).
//
// Stored form: inheritSource, inheritIndex, condMode, condOnce, graphicNo,
// graphicType, pattern, frontLayer, hidden, showMark, mark, hitType,
// passGroup, footEffect, footValue, itemSource, itemIndex, summonProof
// (26 bytes, the same in every version); the name; then posX, posY, the
// inherit flags and the conditions.

#include <cstdint>
#include <string>
#include <vector>

#include "data/condition.h"
#include "data/inherit_flags.h"
#include "data/record.h"

// Property groups of a block definition; one inherit flag each.
constexpr size_t kBlockInheritGroups = 11;

class cBlockDef : public cRecord {
 public:
  int16_t posX = 0;  // placed block: block column; 0 in palette entries
  int16_t posY = 0;  // placed block: block row
  int8_t inheritSource = 0;  // parent: 0 none, 1 common palette, 2 stage palette
  int16_t inheritIndex = 0;
  // Non-zero: take that property group from the parent. As many as the file
  // stored; only the first kBlockInheritGroups mean anything.
  cInheritFlags<kBlockInheritGroups> inheritFlags;
  RecordText name;
  std::vector<cCond> conditions;  // while they do not hold, the block lets everything through
  int8_t condMode = 0;            // 0 every condition, 1 one or more
  int8_t condOnce = 0;            // 1: once the conditions held, they stay held
  int16_t graphicNo = 0;          // 0: no picture (and then never solid)
  int8_t graphicType = 0;         // 0 block, 1 character, 2 item, 3 shot, 4 dedicated bitmap
  int16_t pattern = 0;
  int8_t frontLayer = 0;  // 1: drawn after the objects
  int8_t hidden = 0;
  int8_t showMark = 0;
  int16_t mark = 0;
  // The next three are stored as the editor wrote them and never checked
  // here. Code that indexes a table by hitType or footEffect must treat any
  // other value as the neutral one (0: passable, no effect); passGroup is
  // only ever compared with an object's group.
  int8_t hitType = 1;     // 0 passable, 1 solid, 2 kills a hero that touches it
  int8_t passGroup = -1;  // objects of this group pass through; -1 none, else 0 to 7
  int8_t footEffect = 0;  // 0 none, 1 jump, 2 no jump, 3 speed %, 4 push left, 5 push right
  int32_t footValue = 0;  // the amount of footEffect
  int8_t itemSource = 0;  // item given to a hero standing on it: 0 none, 1 common, 2 stage palette
  int16_t itemIndex = 0;
  int8_t summonProof = 0;  // non-zero: a block summon leaves this block's cell alone

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the definition, upgrades its shot graphic, inherits from its
  // parent and validates.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: posX, posY and the
  // counts of the inherit flags and the conditions.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 12; }
  // Validates, then writes the current form.
  void Save(DataWriter& out) override;

  // The values of a new definition, inherit flags included; the position
  // and the conditions stay. Palettes reset their fixed entry 0 with it.
  void Reset();
  // Drops a parent beyond its palette; a block without a picture becomes
  // passable and summonable.
  void Validate();
  // Drops an item reference beyond its palette.
  void ValidateItemRef();
  // Takes the flagged property groups from the parent; defined with the
  // inheritance tables beside the palettes (def_reference.cpp).
  void Inherit();
};
