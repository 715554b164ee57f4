#pragma once
// Item definitions: one kind of item, with its picture, how it can be
// taken, what is shown and heard when it is taken and the item commands it
// runs on the hero who takes it. The same record is an entry of the common
// palette and of a stage palette, an item placed in a stage (with its block
// position) and the copy inside every item in play. Blocks and shots give
// items through GetItemDef (def_reference.h); a definition may take
// property groups from a parent.
//
// Stored form: inheritSource, inheritIndex, condMode, condOnce, spare94,
// spare96, graphicNo, graphicType, pattern, spare104, hidden, showMark,
// mark, showMessage, takeMode, giantFactor, sound (24 bytes, the same in
// every version; showMessage comes before takeMode); the name; then posX,
// posY, the inherit flags, the conditions and the commands.

#include <cstdint>
#include <string>
#include <vector>

#include "data/condition.h"
#include "data/flow.h"
#include "data/inherit_flags.h"
#include "data/record.h"

// Property groups of an item definition; one inherit flag each.
constexpr size_t kItemInheritGroups = 13;

class cItemDef : public cRecord {
 public:
  int16_t posX = 0;  // placed item: block column; 0 in palette entries
  int16_t posY = 0;  // placed item: block row
  int8_t inheritSource = 0;  // parent: 0 none, 1 common palette, 2 stage palette
  int16_t inheritIndex = 0;
  // Non-zero: take that property group from the parent. As many as the file
  // stored; only the first kItemInheritGroups mean anything.
  cInheritFlags<kItemInheritGroups> inheritFlags;
  RecordText name;
  std::vector<cCond> conditions;
  int8_t condMode = 0;  // 0 every condition, 1 one or more
  int8_t condOnce = 0;  // 1: once the conditions held, they stay held
  int16_t spare94 = 0;  // carried along; the game does not read it
  int16_t spare96 = 0;  // likewise
  int16_t graphicNo = 0;
  int8_t graphicType = 2;  // 0 block, 1 character, 2 item, 3 shot, 4 dedicated bitmap
  int16_t pattern = 0;
  int8_t spare104 = 6;  // carried along; the game does not read it
  int8_t hidden = 0;
  int8_t showMark = 0;
  int16_t mark = 0;
  // 0 taken once, 1 taken any number of times, 2 cannot be taken. Stored as
  // the editor wrote it and never checked here: the pick-up rules only
  // compare it with 0, 1 and 2, and code that indexes a table by it (the
  // take-mode labels) must treat any other value as naming no entry.
  int8_t takeMode = 0;
  int8_t showMessage = 1;  // 1: taking it shows its picture rising above the hero
  int8_t giantFactor = 1;  // size factor 1 to 10
  int16_t sound = 0;       // Sound database entry played when it is taken; 0 none
  std::vector<cFlowCmd> commands;  // item commands run on the hero who takes it

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the definition, upgrades its shot graphic, inherits from its
  // parent and validates.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: posX, posY and the
  // counts of the inherit flags, conditions and commands.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 16; }
  // Validates, then writes the current form.
  void Save(DataWriter& out) override;

  // The values of a new definition, inherit flags included; the position,
  // the conditions and the commands stay. Palettes reset their fixed entry
  // 0 with it.
  void Reset();
  // Drops a parent beyond its palette, fits the size and the sound, and
  // validates the commands.
  void Validate();
  // Checks the palette references of the commands.
  void ValidateRefs();
  // Takes the flagged property groups from the parent; defined with the
  // inheritance tables beside the palettes (def_reference.cpp).
  void Inherit();
};
