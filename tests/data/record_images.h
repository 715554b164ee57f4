#pragma once
// Helpers for the tests of flows, commands and their parameter records:
// record images built from a layout table, saving and loading images, and a
// fixture holding a load context with room for every index the tests use.

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "data/byte_builder.h"
#include "data/record_image.h"
#include "data/data_state_keeper.h"
#include "data/load_context.h"
#include "data/record.h"
#include "test_util.h"

namespace testutil {

// One raw field of a stored layout, numbered in file order.
struct StoredField {
  int number;
  int width;  // bytes of one element; 8 is a double
  int count = 1;
  uint32_t from = 0;                                         // first version that stores it
  uint32_t until = std::numeric_limits<uint32_t>::max();     // first version that no longer does
};

// The raw run of a record at `version`: the count of stored fields and their
// bytes. Field n holds values[n] (element i of an array values[n] + i);
// fields without a value are 0. `Value` is int64_t, or double where a
// field holds a fraction.
template <typename Value>
ByteBuilder RawRunOf(const std::vector<StoredField>& layout, uint32_t version, const std::map<int, Value>& values) {
  ByteBuilder fields;
  int32_t stored = 0;
  for (const StoredField& field : layout) {
    if (version < field.from || version >= field.until) continue;
    ++stored;
    const auto given = values.find(field.number);
    for (int i = 0; i < field.count; ++i) {
      const Value element = given == values.end() ? Value{0} : given->second + i;
      switch (field.width) {
        case 1: fields.I8(static_cast<int8_t>(element)); break;
        case 2: fields.I16(static_cast<int16_t>(element)); break;
        case 4: fields.I32(static_cast<int32_t>(element)); break;
        default: fields.F64(static_cast<double>(element)); break;
      }
    }
  }
  return ByteBuilder().I32(stored).Bytes(fields.bytes());
}

inline ByteBuilder RawRun(const std::vector<StoredField>& layout, uint32_t version,
                          const std::map<int, int64_t>& values) {
  return RawRunOf(layout, version, values);
}

// A record image without strings.
inline ByteBuilder RawRecord(const std::vector<StoredField>& layout, uint32_t version,
                             const std::map<int, int64_t>& values) {
  return RawRun(layout, version, values).I32(0);
}

// An old image with some stored fields, and the fields it must load into.
struct UpgradeCase {
  const char* what;
  uint32_t version;
  std::map<int, int64_t> stored;
  std::map<int, int64_t> expected;
};

// Expects each field of `expected` to hold its value in `actual`, both
// keyed by field number.
inline void ExpectFields(const std::map<int, int64_t>& actual, const std::map<int, int64_t>& expected,
                         const char* what) {
  for (const auto& [field, value] : expected) EXPECT_EQ(actual.at(field), value) << what << ", field " << field;
}

// Database sizes of 100 entries, three sword types and palettes of 50
// entries per list; the previous context comes back after the test.
class LoadContextTest : public LoggedTest {
 protected:
  LoadContextTest() {
    LoadContext = cLoadContext{};
    for (uint32_t* count : {&LoadContext.animeCount, &LoadContext.animeSetCount, &LoadContext.charaBmpCount,
                            &LoadContext.effectCount, &LoadContext.charaEffectCount, &LoadContext.scrEffectCount,
                            &LoadContext.pictureCount, &LoadContext.soundCount, &LoadContext.bgmCount})
      *count = 100;
    LoadContext.swordFrameTimes = {{1}, {2, 3}, {4, 5, 6}};
    LoadContext.commonPalette = {50, 50, 50};
    LoadContext.stagePalette = {50, 50, 50};
  }

 private:
  DataStateKeeper dataState_;
};

}  // namespace testutil
