#pragma once
// Choosing a character: the target commands pick one from a group list or
// from a character's relations, and homing shots aim at the nearest one.
// Defeated characters are never chosen; the other tests of a filter are
// each switched on by the command.

#include <cstdint>
#include <vector>

#include "support/checked_vector.h"

class cGameObj;
class cObject;

// The centre of an object's picture on screen, wrapping as its rectangle
// does.
int32_t ScreenCentreX(const cObject& object);
int32_t ScreenCentreY(const cObject& object);

// Which characters a search may choose.
struct cCharaFilter {
  bool byCharaId = false;  // the definition's character id equals charaId
  int32_t charaId = 0;
  bool excludeId = false;  // not the object with id excludedId
  int32_t excludedId = 0;
  bool skipInvincible1 = false;  // not invincible in mode 1 (shots still hit)
  bool skipInvincible2 = false;  // not invincible in mode 2 (shots pass)
  bool skipBlockChara = false;
  bool byVar = false;  // character variable varIndex compared with varValue by varOp (CompareValues)
  int32_t varIndex = 0;
  int32_t varValue = 0;
  int32_t varOp = 0;

  bool Passes(cGameObj& chara) const;
};

// Where the nearest search looks.
enum : int32_t {
  kSearchOnScreenFirst = 0,  // on-screen characters, and only when none passes the others
  kSearchAll = 1,
  kSearchOnScreen = 2,
};

// The first character of `list` that passes, in list order.
cGameObj* FindCharaInList(const cCheckedList<cGameObj*>& list, const cCharaFilter& filter);
// The newest entry of `chara`'s relations of `kind` whose object passes.
cGameObj* FindCharaInRelations(cGameObj& chara, int32_t kind, const cCharaFilter& filter);
// The active character of `list` that passes and whose picture centre on
// screen is nearest to x, y (view pixels) by |dx| + |dy|; on a tie the
// earlier one. `mode` is a kSearch value; any other finds none.
cGameObj* FindNearestChara(int32_t x, int32_t y, const cCheckedList<cGameObj*>& list, int32_t mode,
                           const cCharaFilter& filter);
// The hero or character with `id`, heroes first; null when none has it.
cGameObj* FindObjectById(int32_t id);
// The nearest character shots can hit: on-screen ones only when the stage
// collides on screen only, else on-screen ones first.
cGameObj* FindNearestCharaFrom(int32_t x, int32_t y, const cCheckedList<cGameObj*>& list);

// The characters of one list that the nearest search of shots can choose,
// with their picture centres: taken once for the many searches of one
// sub-step's shots, while no character moves. Find answers what
// FindNearestCharaFrom answers for the list as it was when built.
class cNearestCharaIndex {
 public:
  void Build(const cCheckedList<cGameObj*>& list);
  cGameObj* Find(int32_t x, int32_t y) const;

 private:
  // A character by its centre, in order of x and then of the list.
  struct Entry {
    int32_t x;
    int32_t y;
    int32_t order;  // place in the list
    cGameObj* chara;
  };
  static void Sort(std::vector<Entry>& entries);
  // The nearest entry, ties to the earliest in the list, searched outward
  // from x until the distance along x alone is beyond the nearest found.
  static cGameObj* Nearest(const std::vector<Entry>& entries, int32_t x, int32_t y);

  std::vector<Entry> onScreen_;
  std::vector<Entry> offScreen_;  // none when the stage collides on screen only
};
