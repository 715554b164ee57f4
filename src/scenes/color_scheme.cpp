/*
 * Recolours the 8-bit DirectDraw palette for a chosen scheme. The blend table is loaded first,
 * then the base palette, which ApplyScheme alters in place in DDPalette. The result goes to
 * DDFadePalette and the display, so a failed load returns before either changes.
 */
#include "scenes/color_scheme.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/user_option.h"
#include "draw/dd_blend.h"
#include "draw/dd_fade.h"
#include "draw/dd_palette.h"
#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "support/message_box.h"
#include "support/report_log.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kGroupSize = 16;
constexpr int32_t kFirstGroupEntry = 16;
constexpr int32_t kLastGroupEntry = 207;
constexpr int32_t kSchemeGroups = 12;
constexpr int32_t kRotatedSchemes = 12;

// Schemes 0..11 turn the twelve groups; later ones repeat one group over
// all of them.
void ApplyScheme(int32_t scheme) {
  if (scheme < kRotatedSchemes) {
    // Scheme 3, for example, turns entries 16..207 by 48, three whole groups; scheme 0 turns them
    // by none.
    DDPalRotate(DDPalette, kFirstGroupEntry, kLastGroupEntry, scheme * kGroupSize, 1, DDPalette);
    return;
  }
  std::array<PALETTEENTRY, kGroupSize> group;
  // Scheme 12 takes entries 16..31 and scheme 23 entries 192..207. The group is copied out first
  // because the loop also writes over its source.
  const PALETTEENTRY* source = &DDPalette[(scheme - (kRotatedSchemes - 1)) * kGroupSize];
  std::copy_n(source, kGroupSize, group.begin());
  for (int32_t g = 0; g < kSchemeGroups; ++g) std::copy(group.begin(), group.end(), &DDPalette[kFirstGroupEntry + g * kGroupSize]);
}

}  // namespace

int32_t LoadColorSchemePalette(int32_t scheme) {
  if (lpDTCon != nullptr || lpDDCon == nullptr || DDColorBits != 8) return 1;
  // Option.dat is clamped when it is read; a scheme from anywhere else
  // must not reach past the palette either.
  scheme = std::clamp(scheme, 0, cUserOption::kColorSchemes - 1);
  std::string number;
  FormatNumber(number, scheme, 2, 1, 0);
  const std::string path = "bmp\\hbt\\hbt" + number + ".dat";
  if (!DDLoadBlendTable(BlendTable, path.c_str())) {
    ErrorBoxPrintf("%s の読み込みに失敗！", path.c_str());
    return 0;
  }
  // Reading the file afresh keeps one scheme's changes from piling onto the last.
  if (!DDLoadPaletteFromFile(DDPalette, PictureTable[kPicturePalette].szFile, 0)) {
    ECLogPrintf("DDLoadPaletteFromFile失敗");
    return 0;
  }
  ApplyScheme(scheme);
  std::copy(std::begin(DDPalette), std::end(DDPalette), std::begin(DDFadePalette));
  lpDDPal->SetEntries(0, 0, 255, DDPalette);
  return 1;
}
