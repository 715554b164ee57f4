#pragma once
// Stored forms of the player's progress for any data version, written byte
// by byte, and a fixture that gives the progress a known project and world
// map to fit itself to.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/def_images.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "data/world_map.h"

namespace testutil {

// The 35 raw fields of the progress, numbered in file order, with the
// version each one first appears in.
inline const std::vector<StoredField> kSaveDataLayout = {
    {1, 4},  {2, 4},  {3, 4},  {4, 4},  {5, 4},  {6, 4, 1, 758}, {7, 4, 1, 758}, {8, 4, 1, 758}, {9, 4},
    {10, 4}, {11, 4}, {12, 4}, {13, 4}, {14, 4}, {15, 4},        {16, 4},        {17, 4},        {18, 4, 1, 182},
    {19, 4, 1, 182}, {20, 4}, {21, 4}, {22, 4, 1, 166}, {23, 4, 1, 194}, {24, 4, 1, 190}, {25, 4, 1, 191},
    {26, 4, 1, 191}, {27, 4}, {28, 4}, {29, 4, 1, 169}, {30, 4}, {31, 4}, {32, 4, 1, 678}, {33, 4, 1, 678},
    {34, 4, 1, 678}, {35, 4, 1, 679},
};

// A character definition that validation leaves as it is: size factor 1.
inline DefImage CarriedDef() {
  DefImage def = CharaImage();
  def.fields[35] = 1;
  return def;
}

// A carried hero: the five values, no strings, then a whole definition.
inline ByteBuilder CarriedImage(uint32_t version, const std::vector<int32_t>& values,
                                const DefImage& def = CarriedDef()) {
  ByteBuilder image;
  image.I32(5);
  for (int32_t value : values) image.I32(value);
  image.I32(0).Bytes(def.Build(version).bytes());
  return image;
}

// A stage result: preset, index and value from 759, the best result; the
// name and, from 759, the key.
inline ByteBuilder StageResultImage(uint32_t version, const std::string& name, const std::string& key,
                                    std::vector<int32_t> preset, int32_t best) {
  ByteBuilder image;
  if (version >= 759) {
    image.I32(4).I32(preset.at(0)).I32(preset.at(1)).I32(preset.at(2));
  } else {
    image.I32(1);
  }
  image.I32(best);
  if (version >= 759) return image.I32(2).Str(name).Str(key);
  return image.I32(1).Str(name);
}

inline ByteBuilder ChallengeResultImage(int32_t cleared, int32_t best) {
  return ByteBuilder().I32(2).I32(cleared).I32(best).I32(0);
}

// The stored progress of a file of some version.
struct SaveDataImage {
  std::map<int, int64_t> fields;
  std::string stageBase, stageKey, rankingName = "aaa";
  std::vector<uint16_t> savedTime = std::vector<uint16_t>(8, 0);
  std::vector<int32_t> carryFlags = std::vector<int32_t>(25, 0);  // stored from version 501
  std::vector<ByteBuilder> carried, stageResults, challengeResults;
  std::vector<int32_t> clearFlags = std::vector<int32_t>(1000, 0);
  std::vector<int32_t> commonVars = std::vector<int32_t>(1001, 0);

  ByteBuilder Record(uint32_t version) const {
    ByteBuilder image = RawRun(kSaveDataLayout, version, fields);
    image.I32(version >= 724 ? 3 : 2).Str(stageBase);
    if (version >= 724) image.Str(stageKey);
    image.Str(rankingName);
    for (uint16_t part : savedTime) image.I16(static_cast<int16_t>(part));
    if (version > 500) Values(image, carryFlags);
    AppendList(image, carried);
    AppendList(image, stageResults);
    AppendList(image, challengeResults);
    Values(image, clearFlags);
    Values(image, commonVars);
    return image;
  }
  // The data file: the version word, then the record.
  ByteBuilder File(uint32_t version) const { return ByteBuilder().U32(version).Bytes(Record(version).bytes()); }

 private:
  static void Values(ByteBuilder& image, const std::vector<int32_t>& values) {
    image.I32(static_cast<int32_t>(values.size()));
    for (int32_t value : values) image.I32(value);
  }
};

// A project of `kChallenges` challenges and the default 20 x 15 world map
// with its start cell at (9, 7); the real settings come back afterwards.
class SaveDataTest : public LoadContextTest {
 protected:
  static constexpr int32_t kChallenges = 2;

  SaveDataTest() {
    SystemData = cSystemData{};
    SystemData.nChallengeStages = kChallenges;
    WorldMap = cWorldMap{};
  }
};

}  // namespace testutil
