#pragma once
// Stage files written byte by byte from their layout for any data version,
// and the image of a new stage as the game saves it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/def_images.h"

namespace testutil {

// The raw fields of a stage, numbered in file order; 8 bytes are a double.
inline const std::vector<StoredField> kStageLayout = {
    {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4},
    {8, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}, {13, 4}, {14, 4},
    {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 4}, {20, 4}, {21, 8},
    {22, 4}, {23, 4}, {24, 4}, {25, 4, 1, 166}, {26, 4, 1, 199}, {27, 4}, {28, 4},
    {29, 4}, {30, 4, 1, 183}, {31, 4, 1, 184}, {32, 4}, {33, 4, 1, 225}, {34, 4}, {35, 4},
    {36, 4, 1, 200}, {37, 4, 1, 200}, {38, 4, 1, 200}, {39, 4, 1, 200}, {40, 4}, {41, 4}, {42, 4, 1, 155},
    {43, 4, 1, 155}, {44, 4}, {45, 4}, {46, 4}, {47, 4}, {48, 4, 1, 200}, {49, 4, 1, 200},
    {50, 4, 1, 155}, {51, 4, 1, 155}, {52, 4, 1, 200}, {53, 4}, {54, 4}, {55, 4}, {56, 4, 1, 200},
    {57, 4}, {58, 4}, {59, 4}, {60, 4, 1, 200}, {61, 4, 1, 200}, {62, 4, 1, 200}, {63, 4, 1, 200},
    {64, 4}, {65, 4}, {66, 4, 1, 155}, {67, 4, 1, 155}, {68, 4}, {69, 4}, {70, 4, 1, 200},
    {71, 4, 1, 200}, {72, 4, 1, 155}, {73, 4, 1, 155}, {74, 4}, {75, 4}, {76, 4}, {77, 4},
    {78, 4}, {79, 4}, {80, 4}, {81, 4}, {82, 4}, {83, 4}, {84, 4},
    {85, 4}, {86, 4}, {87, 4}, {88, 8}, {89, 8}, {90, 8}, {91, 8},
    {92, 8}, {93, 4}, {94, 4}, {95, 4}, {96, 4}, {97, 4}, {98, 4},
};

// Rows of the stage layout by name, where the tests need them.
namespace StageRows {
enum : int {
  kWidth = 1,
  kHeight = 4,
  kScrollLimitLeft = 9,
  kScrollLimitRight = 10,
  kScrollLimitTop = 11,
  kScrollLimitBottom = 12,
  kGravity = 21,
  kHitLevel = 22,
  kStageBgm = 24,
  kBgmLoop = 25,
  kBgmKeep = 26,
  kShowStatus = 30,
  kSkipResult = 31,
  kShowStartBanner = 33,
  kHeroCharaW = 40,
  kHeroFlyCharaW = 42,
  kHeroCharaAlign = 50,
  kHeroBodyColor = 56,
  kCharaBlockH = 61,
  kCharaFlyBlockAlign = 71,
  kSubStepsPerFrame = 87,
  kAirborneSteps = 93,
};
}  // namespace StageRows

// LeftOn, then RightOn, TopOn and BottomOn from version 125, then the margins.
inline const std::vector<StoredField> kIntSet8Layout = {
    {1, 4}, {2, 4, 1, 125}, {3, 4, 1, 125}, {4, 4, 1, 125}, {5, 4}, {6, 4}, {7, 4}, {8, 4},
};

// Shown (62), ColorFill, FillColor, Front, the scroll factors and switches
// (61), two int32 read and dropped before 62 (rows 11, 12), the offsets (62).
inline const std::vector<StoredField> kBackgroundLayout = {
    {1, 4, 1, 62}, {2, 4}, {3, 4}, {4, 4}, {5, 8, 1, 61}, {6, 8, 1, 61}, {7, 4, 1, 61}, {8, 4, 1, 61},
    {11, 4, 1, 0, 62}, {12, 4, 1, 0, 62}, {9, 8, 1, 62}, {10, 8, 1, 62},
};

struct BackgroundImage {
  std::map<int, double> fields;
  std::string picture;
};

// A new background as it is saved.
inline BackgroundImage NewBackground() { return {{{1, 1}, {3, 16}, {5, 0.1}, {6, 0.1}}, ""}; }

// A stage file's image: raw fields by row (0 where none is given), then
// the lists. Placed records follow their marker; the terminator is written
// from version 173 on.
struct StageImage {
  std::map<int, double> fields;
  std::string name;
  std::vector<int32_t> rankings;
  std::array<std::array<int32_t, 8>, 5> ranges{};
  std::vector<DefImage> blockDefs, charaDefs, itemDefs;
  std::vector<DefImage> placedBlocks, placedCharas, placedItems;
  int32_t placedMarker = 0;
  std::vector<BackgroundImage> backgrounds;
  std::vector<std::string> varNames;
  int32_t terminator = 123456789;

  ByteBuilder Body(uint32_t version = CurDataVersion) const {
    ByteBuilder image = RawRunOf(kStageLayout, version, fields);
    image.I32(1).Str(name);
    image.U32(static_cast<uint32_t>(rankings.size()));
    for (int32_t value : rankings) image.I32(value);
    for (const auto& range : ranges) {
      std::map<int, double> values;
      for (int i = 0; i < 8; ++i) values[i + 1] = range[static_cast<size_t>(i)];
      image.Bytes(RawRunOf(kIntSet8Layout, version, values).I32(0).bytes());
    }
    for (const auto* list : {&blockDefs, &charaDefs, &itemDefs}) {
      image.U32(static_cast<uint32_t>(list->size()));
      for (const DefImage& def : *list) image.Bytes(def.Build(version).bytes());
    }
    for (const auto* list : {&placedBlocks, &placedCharas, &placedItems}) {
      image.U32(static_cast<uint32_t>(list->size()));
      for (const DefImage& def : *list) image.I32(placedMarker).Bytes(def.Build(version).bytes());
    }
    image.U32(static_cast<uint32_t>(backgrounds.size()));
    for (const BackgroundImage& layer : backgrounds)
      image.Bytes(RawRunOf(kBackgroundLayout, version, layer.fields).I32(1).Str(layer.picture).bytes());
    image.U32(static_cast<uint32_t>(varNames.size()));
    for (const std::string& varName : varNames) image.I32(0).I32(1).Str(varName);
    if (version >= 173) image.I32(terminator);
    return image;
  }

  // The version word and the body.
  std::string File(uint32_t version = CurDataVersion) const {
    return ByteBuilder().U32(version).Bytes(Body(version).bytes()).text();
  }
};

// A new stage as it is saved: the defaults, hit level 10 with its derived
// values, two default entries per palette list, one filled background.
inline StageImage NewStageImage() {
  StageImage stage;
  // Normalize lowers the scroll limits of a stage 0 blocks wide.
  stage.fields = {{9, -20}, {10, -1}, {11, -15}, {12, -1}, {13, 60}, {15, 200}, {16, 20}, {21, 0.4},
                  {22, 10}, {27, 1}, {30, 1}, {33, 1}, {34, 1}, {35, 1}, {36, 16}, {37, 24},
                  {38, 16}, {39, 16}, {40, 16}, {41, 24}, {42, 16}, {43, 16}, {44, 12}, {45, 8},
                  {46, 16}, {47, 16}, {48, 1}, {50, 1}, {60, 16}, {61, 24}, {62, 16}, {63, 16},
                  {64, 12}, {65, 24}, {66, 12}, {67, 16}, {68, 30}, {69, 30}, {70, 1}, {72, 1},
                  {74, 28}, {75, 28}, {76, 16}, {77, 16}, {78, 16}, {79, 16}, {80, 16}, {81, 16},
                  {82, 16}, {83, 16}, {84, 1}, {87, 10}, {88, 10}, {89, 100}, {90, 60}, {91, 0.4 / 100.0},
                  {92, 6}, {93, 80}, {94, 1}, {95, 30}, {97, 30}};
  stage.rankings = {1, 1, 1, 1, 1};
  stage.ranges[3] = {1, 1, 1, 1, 0, 0, 0, 0};
  stage.ranges[4] = {1, 1, 1, 1, 10, 10, 10, 10};
  stage.blockDefs = {Image(BlockImage(), kBlockDefaults), Image(BlockImage(), kBlockDefaults)};
  stage.charaDefs = {Image(CharaImage(), kCharaDefaults), Image(CharaImage(), kCharaDefaults)};
  stage.itemDefs = {Image(ItemImage(), kItemDefaults), Image(ItemImage(), kItemDefaults)};
  BackgroundImage filled = NewBackground();
  filled.fields[2] = 1;
  stage.backgrounds = {filled};
  return stage;
}

// A placed hero: a player character with a picture.
inline DefImage HeroImage() {
  DefImage hero = Image(CharaImage(), kCharaDefaults);
  hero.fields[26] = 0;  // controller: player
  hero.fields[13] = 5;  // graphicNo
  return hero;
}

// A playable stage `width` blocks wide.
inline StageImage PlayableStageImage(int width = 40) {
  StageImage stage = NewStageImage();
  stage.fields[StageRows::kWidth] = width;
  stage.fields[StageRows::kHeight] = 15;
  stage.placedCharas = {HeroImage()};
  stage.varNames = {"v"};
  return stage;
}

// A playable stage's file whose hero stores 1,000,000 raw fields: its load
// meets the bounds guard, which asks for a close, on the loader thread.
inline std::string BadIndexStageFile() {
  std::string file = PlayableStageImage().File();
  const std::string count = ByteBuilder().I32(1000000).text();
  file.replace(file.find(HeroImage().Build().text()), count.size(), count);
  return file;
}

}  // namespace testutil
