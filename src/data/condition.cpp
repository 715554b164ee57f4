#include "data/condition.h"

#include <cstdlib>

#include "data/field_math.h"

void cCond::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(kind);
  r.Field(value);
  if (version >= 110) {
    r.Field(randomMin);
    r.Field(randomMax);
    r.Field(subject);
    r.Field(item);
    r.Field(leftKind);
    r.Field(leftScope);
    r.Field(index);
    r.Field(rightKind);
    r.Field(rightSubject);
    r.Field(rightItem);
    r.Field(rightScope);
    r.Field(rightIndex);
  } else {
    r.DroppedInt16();
    r.DroppedInt16();
  }
  r.Field(op);
  if (version >= 43) r.Field(clampRight);
  r.Field(shape);
}

void cCond::Load(DataReader& in) {
  cRecord::Load(in);
  if (in.version() < CurDataVersion) Upgrade(in.version());
}

namespace {

// The subject number of the system before version 767.
constexpr int8_t kOldSystemSubject = 2;

// A status numbered `threshold` or above moved up one place, unless the
// subject is the system, whose values did not move.
void ShiftStatusItems(cCond& c, int8_t threshold) {
  if (c.leftKind == 0 && c.subject != kOldSystemSubject && c.item >= threshold) AddInWidth(c.item, 1);
  if (c.rightKind == 2 && c.rightSubject != kOldSystemSubject && c.rightItem >= threshold) AddInWidth(c.rightItem, 1);
}

}  // namespace

// Each step works on the values the steps before it left.
void cCond::Upgrade(uint32_t version) {
  if (version < 160 && kind >= 5) AddInWidth(kind, 2);
  if (version < 161 && kind == kCondStatus3 && item == 2) op = static_cast<int8_t>(op ^ 1);
  if (version < 168 && kind == kCondStatus) ShiftStatusItems(*this, 10);
  if (version < 203 && kind == kCondStatus) ShiftStatusItems(*this, 5);
  if (version < 210 && kind == kCondStatus2 && subject != kOldSystemSubject && item >= 6) AddInWidth(item, 1);
  if (kind == kCondDistance) {
    if (version < 657) subject = 0;
    if (version < 745) leftKind = 0;
    if (version < 746) {
      rightKind = 1;
      rightSubject = 1;
    }
  }
  // Targets 2 to 4 kept their numbers; the system moved from 2 to 5.
  if (version < 767 && (kind == kCondStatus || kind == kCondStatus2)) {
    if (subject >= kOldSystemSubject) AddInWidth(subject, 3);
    if (rightSubject >= kOldSystemSubject) AddInWidth(rightSubject, 3);
  }
}

void cCondList::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(on);
  r.Field(mode);
}

void cCondList::Load(DataReader& in) {
  cRecord::Load(in);
  if (in.version() >= 766) ReadRecordList(in, conditions);
}

void cCondList::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, conditions);
}

bool CompareValues(int32_t value, int32_t reference, int8_t op) {
  // In 64 bits, so that |INT32_MIN| and INT32_MIN % -1 are defined.
  const int64_t v = value;
  const int64_t r = reference;
  switch (op) {
    case 0: return v == r;
    case 1: return v != r;
    case 2: return v >= r;
    case 3: return v <= r;
    case 4: return v > r;
    case 5: return v < r;
    case 6: return r == 0 || std::llabs(v) % r == 0;
    case 7: return r != 0 && std::llabs(v) % r != 0;
    default: return false;
  }
}
