#pragma once
// Draws a dialog in software, the same on every display: the face, then
// each item (static texts, group boxes, buttons, check boxes, radio buttons, edit boxes,
// list boxes, scroll bars) with its text in the glyphs of `glyphs`. Every
// item keeps to its rectangle: a static text wraps within it, after a
// blank or at a double-byte character, and what does not fit is cut. The
// focused item shows its focus: a dotted frame, an edit box's caret or
// selection.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dialogs/dialog_window.h"
#include "platform/text/glyph_source.h"

// 32-bit pixels 0x00RRGGBB, `pitch` pixels from one row to the next.
struct DialogCanvas {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

constexpr uint32_t kDialogFaceColor = 0xF0F0F0;
constexpr uint32_t kDialogTextColor = 0x000000;
constexpr uint32_t kDialogHighlightColor = 0x3399FF;  // a chosen list line, selected text

void DrawDialog(const DialogLook& look, cGlyphSource& glyphs, const DialogCanvas& canvas);

// The dialogs' font: a 10-pixel Gothic, with which the layouts' texts fit their items.
std::shared_ptr<cGlyphSource> OpenDialogGlyphSource();

// The room a static text takes, wrapped within `maxWidth` as it is drawn:
// its widest line and the height of its lines.
struct DialogTextSize {
  int width = 0;
  int height = 0;
};
DialogTextSize MeasureDialogText(cGlyphSource& glyphs, std::string_view text, int maxWidth);
