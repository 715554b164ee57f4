/*
 * Builds nested records from the inside out: conditions, key conditions and commands become
 * ByteBuilders first, then go into the lists of a CmdImage or FlowImage, which append those bytes
 * unchanged. The version passed to Build shapes only the outer record, so the inner ones must
 * already be built for that same version. The records built here open with a word counting their
 * fields, then the fields, then a word counting their strings. The layout tables serve records
 * that are filled by field number instead.
 */
#pragma once
// Stored forms of conditions, movement and shot records, flow commands,
// key conditions and flows, written byte by byte from their layouts for
// any data version.

#include <optional>
#include <string>
#include <vector>

#include "data/record_images.h"

namespace testutil {

// Conditions: fields numbered in file order; 101 and 102 are the two int16
// that files before version 110 carry after value.
inline const std::vector<StoredField> kCondLayout = {
    {1, 1},  {2, 4},  {101, 2, 1, 0, 110}, {102, 2, 1, 0, 110},
    {3, 4, 1, 110},  {4, 4, 1, 110},  {5, 1, 1, 110},  {6, 1, 1, 110},  {7, 1, 1, 110},  {8, 1, 1, 110},
    {9, 2, 1, 110},  {10, 1, 1, 110}, {11, 1, 1, 110}, {12, 1, 1, 110}, {13, 1, 1, 110}, {14, 2, 1, 110},
    {15, 1}, {16, 1, 1, 43}, {17, 1},
};

// Movement records: fields numbered in file order.
inline const std::vector<StoredField> kMoveLayout = {
    {1, 1},  {2, 1},  {3, 2},  {4, 2},  {5, 1, 1, 158}, {6, 1},  {7, 1},  {8, 2},  {9, 2},
    {10, 2}, {11, 2}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1},
    {20, 1, 1, 162}, {21, 1}, {22, 2}, {23, 2}, {24, 2}, {25, 2}, {26, 1, 1, 159}, {27, 2},
    {28, 2}, {29, 1}, {30, 2}, {31, 8}, {32, 1, 1, 162}, {33, 1, 1, 767},
};

// Shot records: fields numbered in file order.
inline const std::vector<StoredField> kShotLayout = {
    {1, 1},  {2, 1},  {3, 2, 3}, {4, 1, 1, 671}, {5, 1}, {6, 1}, {7, 1, 1, 767}, {8, 2}, {9, 2},
    {10, 1, 1, 158}, {11, 2}, {12, 1}, {13, 1}, {14, 2}, {15, 2}, {16, 2}, {17, 2}, {18, 1}, {19, 1},
    {20, 2}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 2, 3},
    {30, 1, 1, 767}, {31, 1, 1, 211}, {32, 2}, {33, 2}, {34, 1, 1, 213}, {35, 2, 1, 213}, {36, 2, 1, 213},
    {37, 2}, {38, 1}, {39, 2}, {40, 1}, {41, 1}, {42, 2}, {43, 2}, {44, 1}, {45, 1}, {46, 1, 1, 636},
    {47, 1}, {48, 1}, {49, 4}, {50, 2}, {51, 1}, {52, 2}, {53, 1}, {54, 2}, {55, 1}, {56, 1},
    {57, 1, 1, 197}, {58, 1}, {59, 2}, {60, 1}, {61, 1}, {62, 1}, {63, 1, 1, 762}, {64, 1, 1, 762},
};

// Every stored field of `layout` holding its own number.
inline std::map<int, int64_t> EveryFieldNumbered(const std::vector<StoredField>& layout) {
  std::map<int, int64_t> values;
  // Distinct values make two swapped or misaligned fields show up in a test. The highest number in
  // the tables here is 102, so each value also fits a signed one-byte field.
  for (const StoredField& field : layout) values[field.number] = field.number;
  return values;
}

// A condition list record: on, mode and, from 766, its conditions.
inline ByteBuilder CondListImage(uint32_t version, int8_t on, int8_t mode, const std::vector<ByteBuilder>& conditions = {}) {
  ByteBuilder image;
  image.I32(2).I8(on).I8(mode).I32(0);
  // Older versions get no count word at all, so conditions passed for them are dropped without
  // notice.
  if (version >= 766) {
    image.U32(static_cast<uint32_t>(conditions.size()));
    for (const ByteBuilder& condition : conditions) image.Bytes(condition.bytes());
  }
  return image;
}

// Nothing marks where one record ends, so a reader that takes a byte too many or too few from one
// record misreads the next.
inline void AppendList(ByteBuilder& image, const std::vector<ByteBuilder>& records) {
  image.U32(static_cast<uint32_t>(records.size()));
  for (const ByteBuilder& record : records) image.Bytes(record.bytes());
}

inline void AppendOptional(ByteBuilder& image, const std::optional<ByteBuilder>& record) {
  image.I32(record ? 1 : 0);
  if (record) image.Bytes(record->bytes());
}

struct CmdImage {
  int8_t set = 0;
  int8_t kind = 0;
  int16_t duration = 0;
  int16_t durationPerClone = 0;
  int8_t zeroTime = 0;
  int16_t sound = 0;
  int8_t onScreenOnly = 1;
  int16_t anime = 0;
  std::string text;
  std::optional<ByteBuilder> move, shot, conditions;
  std::vector<ByteBuilder> flows;
  std::vector<int32_t> params;

  // Without the conditions presence word before version 764.
  ByteBuilder Build(uint32_t version) const {
    ByteBuilder image;
    // The 8 counts the fields from set to anime, 12 bytes in all; a field added here must raise
    // it.
    image.I32(8).I8(set).I8(kind).I16(duration).I16(durationPerClone).I8(zeroTime).I16(sound).I8(onScreenOnly).I16(anime);
    image.I32(1).Str(text);
    AppendOptional(image, move);
    AppendOptional(image, shot);
    if (version >= 764) AppendOptional(image, conditions);
    AppendList(image, flows);
    image.I32(static_cast<int32_t>(params.size()));
    for (int32_t param : params) image.I32(param);
    return image;
  }
};

// A key condition: facingRelative, holdMin, holdMax, anyHold, keyMode, then
// the stored keys.
inline ByteBuilder KeyCondImage(int8_t facingRelative, int16_t holdMin, int16_t holdMax, int8_t anyHold, int8_t keyMode,
                                const std::vector<int8_t>& keys) {
  ByteBuilder image;
  // 5 fields in 7 bytes (1 + 2 + 2 + 1 + 1), then a string count of 0.
  image.I32(5).I8(facingRelative).I16(holdMin).I16(holdMax).I8(anyHold).I8(keyMode).I32(0);
  // The count follows the vector, so a test can store fewer or more than nineteen keys.
  image.I32(static_cast<int32_t>(keys.size()));
  for (int8_t key : keys) image.I8(key);
  return image;
}

struct FlowImage {
  int8_t flowId = 0;
  int8_t group = 0;
  int8_t testPlayOnly = 0;
  int8_t condMode = 0;
  int8_t condOnce = 0;
  int8_t trigger = 0;
  int8_t hitTarget = 0;
  int8_t hitTargetSlot = 0;
  int8_t keyGap = 3;
  int8_t keyRepeat = 0;
  std::string name;
  std::vector<ByteBuilder> conditions, keyConditions, commands;

  ByteBuilder Build(uint32_t version) const {
    // The fields collect in a builder of their own because their count is written before them and
    // depends on the version.
    ByteBuilder fields;
    // 8 is the six fields up to trigger plus keyGap and keyRepeat; version 762 makes it 9 and
    // version 767 makes it 10.
    int32_t stored = 8;
    fields.I8(flowId).I8(group).I8(testPlayOnly).I8(condMode).I8(condOnce).I8(trigger);
    // The comma keeps the count and the write under the same if, so neither happens without the
    // other.
    if (version >= 762) ++stored, fields.I8(hitTarget);
    if (version >= 767) ++stored, fields.I8(hitTargetSlot);
    fields.I8(keyGap).I8(keyRepeat);
    ByteBuilder image;
    image.I32(stored).Bytes(fields.bytes());
    // Before 676 the string count is 0 and name is left out, whatever it holds.
    if (version >= 676)
      image.I32(1).Str(name);
    else
      image.I32(0);
    AppendList(image, conditions);
    AppendList(image, keyConditions);
    AppendList(image, commands);
    return image;
  }
};

}  // namespace testutil
