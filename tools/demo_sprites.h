#pragma once
// The sprites of the demo project as rows of characters, 16 x 16 each; the
// sheets draw them doubled into the runtime's 32-pixel cells (shots and
// icons at their own size). Every sprite faces left, as the character
// sheets do: the runtime mirrors them for a character facing right.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "image.h"

namespace demo {

constexpr int kSpriteSize = 16;
using Sprite = std::array<std::string_view, kSpriteSize>;

// The colour each character of a sprite stands for.
std::span<const PatternColour<uint8_t>> SpriteLegend();

// Draws `sprite` with its top-left corner at (x, y), each of its pixels a
// scale x scale square; `mirrored` turns it to face right. Throws
// std::logic_error for a sprite whose characters the legend lacks, a fault
// of this program's tables.
void DrawSprite(IndexedImage& image, int x, int y, const Sprite& sprite, int scale = 1, bool mirrored = false);

// The frames of a character on its sheet row: standing, two walking
// frames, and jumping (for the shooter: firing).
struct CharacterFrames {
  Sprite stand, walkA, walkB, jump;
};
extern const CharacterFrames kHeroFrames;
extern const CharacterFrames kWalkerFrames;
extern const CharacterFrames kShooterFrames;

// Two frames each: items on the item sheet, shots on the shot sheet.
struct SpritePair {
  Sprite first, second;
};
extern const SpritePair kCoinFrames;
extern const SpritePair kHeartFrames;
extern const SpritePair kFlagFrames;
extern const SpritePair kFireballFrames;

// Small pictures of the menus, the status bar and the world map.
extern const Sprite kArrowIcon;
extern const Sprite kStarIcon;
extern const Sprite kCoinIcon;
extern const Sprite kHeartIcon;
extern const Sprite kBoltIcon;
extern const Sprite kHeadIcon;
extern const Sprite kSlotIcon;
extern const Sprite kNewRecordIcon;
extern const Sprite kExclamationMark;
extern const Sprite kQuestionMark;
extern const Sprite kHouseIcon;
extern const Sprite kStageIcon;
extern const Sprite kGateClosedIcon;
extern const Sprite kGateOpenIcon;

}  // namespace demo
