#pragma once
// Stored forms of block, character and item definitions, written byte by
// byte from their layouts for any data version, the raw fields of a saved
// definition read back by number, and a fixture whose common and stage
// palettes match the sizes of its load context.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/def_reference.h"
#include "data/flow_images.h"

namespace testutil {

// Fields numbered in file order.
inline const std::vector<StoredField> kBlockLayout = {
    {1, 1},  {2, 2},  {3, 1},  {4, 1},  {5, 2},  {6, 1},  {7, 2},  {8, 1},  {9, 1},
    {10, 1}, {11, 2}, {12, 1}, {13, 1}, {14, 1}, {15, 4}, {16, 1}, {17, 2}, {18, 1},
};

inline const std::vector<StoredField> kCharaLayout = {
    {1, 1},  {2, 2},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 2},  {8, 2},  {9, 2},
    {10, 2}, {11, 1}, {12, 1}, {13, 2}, {14, 1}, {15, 2}, {16, 2}, {17, 1}, {18, 1},
    {19, 2}, {20, 1, 1, 196}, {21, 1}, {22, 2}, {23, 1, 1, 196}, {24, 1}, {25, 2}, {26, 1}, {27, 1},
    {28, 1}, {29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1, 1, 285}, {34, 1}, {35, 1}, {36, 1, 1, 210},
    {37, 1}, {38, 1}, {39, 4}, {40, 4}, {41, 2}, {42, 1, 1, 201}, {43, 4}, {44, 1}, {45, 2},
    {46, 4, 1, 168}, {47, 1}, {48, 4}, {49, 1}, {50, 1}, {51, 2}, {52, 1}, {53, 1},
};

// showMessage (14) is stored before takeMode (15).
inline const std::vector<StoredField> kItemLayout = {
    {1, 1},  {2, 2},  {3, 1},  {4, 1},  {5, 2},  {6, 2},  {7, 2},  {8, 1},  {9, 2},
    {10, 1}, {11, 1}, {12, 1}, {13, 2}, {14, 1}, {15, 1}, {16, 1}, {17, 2},
};

// A definition's stored form: raw fields by number (0 where none is given),
// the name, the position, a character's carried item, the inherit flags,
// the conditions and a character's flows or an item's commands.
struct DefImage {
  const std::vector<StoredField>* layout;
  std::map<int, int64_t> fields;
  std::string name;
  int16_t posX = 0;
  int16_t posY = 0;
  std::optional<int32_t> carriedItem;
  std::vector<int8_t> flags;
  std::vector<ByteBuilder> conditions;
  std::optional<std::vector<ByteBuilder>> lastList;

  ByteBuilder Build(uint32_t version = CurDataVersion) const {
    ByteBuilder image = RawRun(*layout, version, fields);
    image.I32(1).Str(name).I16(posX).I16(posY);
    if (carriedItem) image.I32(*carriedItem);
    image.I32(static_cast<int32_t>(flags.size()));
    for (int8_t flag : flags) image.I8(flag);
    AppendList(image, conditions);
    if (lastList) AppendList(image, *lastList);
    return image;
  }
};

inline DefImage BlockImage() { return {&kBlockLayout, {}, "", 0, 0, {}, std::vector<int8_t>(11, 0), {}, {}}; }
inline DefImage CharaImage() {
  return {&kCharaLayout, {}, "", 0, 0, 0, std::vector<int8_t>(37, 0), {}, std::vector<ByteBuilder>{}};
}
inline DefImage ItemImage() {
  return {&kItemLayout, {}, "", 0, 0, {}, std::vector<int8_t>(13, 0), {}, std::vector<ByteBuilder>{}};
}

inline DefImage Image(DefImage image, std::map<int, int64_t> fields) {
  image.fields = std::move(fields);
  return image;
}

// A new definition of each type as it is saved after validation.
inline const std::map<int, int64_t> kBlockDefaults = {{13, -1}};
inline const std::map<int, int64_t> kCharaDefaults = {{14, 1}, {17, 3}, {21, 1}, {26, 1}, {28, 1},
                                                      {31, 1}, {35, 1}, {39, 10}, {41, 10}, {49, 1}};
inline const std::map<int, int64_t> kItemDefaults = {{8, 2}, {10, 6}, {14, 1}, {16, 1}};

// The raw fields at the front of a saved record image, by number.
inline std::map<int, int64_t> StoredValues(const std::vector<StoredField>& layout, const std::vector<uint8_t>& bytes) {
  std::map<int, int64_t> values;
  size_t at = 4;  // the field count
  for (const StoredField& field : layout) {
    uint64_t bits = 0;
    for (int i = 0; i < field.width; ++i) bits |= static_cast<uint64_t>(bytes.at(at++)) << (8 * i);
    const int shift = 64 - 8 * field.width;
    values[field.number] = static_cast<int64_t>(bits << shift) >> shift;
  }
  return values;
}

template <size_t Inline>
std::vector<int8_t> FlagsOf(const cInheritFlags<Inline>& flags) {
  return {flags.begin(), flags.end()};
}

// Loads `image` as a definition of a file of `version`; expects the load to
// take every byte.
template <typename Def>
Def LoadDef(const DefImage& image, uint32_t version = CurDataVersion) {
  Def def;
  EXPECT_TRUE(LoadImage(def, image.Build(version).bytes(), version)) << version;
  return def;
}

// Every cut of `image` short of its end fails to load.
template <typename Def>
void ExpectCutImagesFail(const DefImage& image) {
  const std::vector<uint8_t> bytes = image.Build().bytes();
  for (size_t length = 0; length < bytes.size(); ++length) {
    Def def;
    EXPECT_FALSE(LoadImage(def, {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
}

// A flow that validation keeps: its flow number is not 0.
inline ByteBuilder KeptFlow(int8_t flowId) {
  FlowImage flow;
  flow.flowId = flowId;
  return flow.Build(CurDataVersion);
}

// Common and stage palettes of 50 entries per list, as the load context
// says, named by every reference made on the test thread.
class PaletteTest : public LoadContextTest {
 protected:
  PaletteTest() {
    for (cDefPalette* palette : {&common_, &stage_}) {
      palette->BlockDefs.resize(50);
      palette->CharaDefs.resize(50);
      palette->ItemDefs.resize(50);
    }
  }

  cDefPalette common_;
  cDefPalette stage_;

 private:
  PaletteScope scope_{{&common_, &stage_}};
};

}  // namespace testutil
