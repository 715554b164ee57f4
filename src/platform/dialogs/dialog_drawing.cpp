/*
 * Paints a dialog, given as a DialogLook, into a buffer of 32-bit pixels. DrawDialog makes one
 * Painter over the canvas and the glyph source, fills the face, then hands the items in their list
 * order to the function for their kind, so that a later item paints over an earlier one. The
 * pixels go through the Painter's clip rectangle, which the item functions set around their text
 * and lift again afterwards. Measuring and wrapping walk the text with the same advances as
 * drawing, so that MeasureDialogText agrees with what DrawStatic shows.
 */
#include "platform/dialogs/dialog_drawing.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightShadow = 0xA0A0A0;
constexpr uint32_t kDarkShadow = 0x696969;
constexpr uint32_t kGreyText = 0x808080;
constexpr int kMarkSize = 13;  // a check box's square and a radio button's circle
constexpr int kMarkGap = 2;    // between the mark and its text
constexpr int kGroupTitleIndent = 8;  // a group box's title from its left edge

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Dialog text is laid out at the face's own advances, in 64ths of a pixel,
// so that a label is as wide as the face makes it; each letter is drawn at
// the whole pixel nearest its place.
int ToPixels(int64_t x64) { return static_cast<int>((x64 + 32) >> 6); }

// Adds the advances in 64ths and rounds once at the end. Three letters of 352/64 (5.5 pixels) give
// 1056, which is 17 pixels; rounding each letter first would give 18.
int TextWidthIn(cGlyphSource& glyphs, std::string_view text) {
  int64_t width = 0;
  for (size_t at = 0; at < text.size();) {
    const cSjisChar c = NextSjisChar(text.data() + at, static_cast<int32_t>(text.size() - at));
    width += glyphs.Glyph(c.code, GlyphMode::Grey).advance64;
    at += static_cast<size_t>(c.bytes);
  }
  return ToPixels(width);
}

// Bytes of `text` that make its first line within `width` (at least one
// character), up to and including a line feed: it breaks after a blank,
// or at a double-byte character (a word longer than a line breaks where
// it reaches the edge).
size_t LineEnd(cGlyphSource& glyphs, std::string_view text, int width) {
  // Stays 0 until a break is found; the line then ends at the character that reached the edge.
  size_t lastBreak = 0;  // the last place the line may end
  int64_t x64 = 0;
  for (size_t at = 0; at < text.size();) {
    const cSjisChar c = NextSjisChar(text.data() + at, static_cast<int32_t>(text.size() - at));
    if (c.code == '\n') return at + static_cast<size_t>(c.bytes);
    // Not at offset 0: an empty line would leave ForEachWrappedLine with the same rest for ever.
    if (IsFullWidthCode(c.code) && at > 0) lastBreak = at;
    x64 += glyphs.Glyph(c.code, GlyphMode::Grey).advance64;
    // A blank may hang over the edge, since the caller strips it. With a width of 20 and 6 pixels
    // a character, "ab cde" reaches 24 at the c and ends after the blank, at 3: the lines are "ab"
    // and "cde".
    if (ToPixels(x64) > width && at > 0 && c.code != ' ') return lastBreak > 0 ? lastBreak : at;
    at += static_cast<size_t>(c.bytes);
    if (c.code == ' ' || IsFullWidthCode(c.code)) lastBreak = at;
  }
  return text.size();
}

// The lines of `text` wrapped within `width`, without their line feeds and
// trailing blanks; calls `line` with each.
template <typename Line>
void ForEachWrappedLine(cGlyphSource& glyphs, std::string_view text, int width, Line line) {
  // LineEnd takes at least one byte of a text that is not empty, so the loop ends. An empty line
  // between two line feeds is still passed on, as an empty text, while a line feed at the very end
  // adds no further line.
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = LineEnd(glyphs, rest, width);
    std::string_view shown = rest.substr(0, end);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r' || shown.back() == ' ')) shown.remove_suffix(1);
    if (!line(shown)) return;
    // The blanks dropped next are those after a line feed, so an indented later line starts at the
    // left edge; the first line keeps its leading blanks.
    rest.remove_prefix(end);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
}

// The drawing tools the items share. Fill, Dot and Glyph test the clip rectangle before they ask
// At for a pixel; the frames are made of Fill and Dot and so are clipped with them.
class Painter {
 public:
  Painter(const DialogCanvas& canvas, cGlyphSource& glyphs) : canvas_(canvas), glyphs_(glyphs) {}

  // Replaces the clip in force. Clips do not nest: Unclip goes back to the whole canvas, not to an
  // earlier rectangle.
  void Clip(const RECT& clip) { clip_ = clip; }
  void Unclip() { clip_ = RECT{0, 0, canvas_.width, canvas_.height}; }

  // The right and bottom edges are exclusive, and a rectangle without width or height paints
  // nothing.
  void Fill(const RECT& r, uint32_t color) {
    for (int y = std::max(r.top, clip_.top); y < std::min(r.bottom, clip_.bottom); ++y)
      for (int x = std::max(r.left, clip_.left); x < std::min(r.right, clip_.right); ++x) *At(x, y) = color;
  }
  void Dot(int x, int y, uint32_t color) {
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom) *At(x, y) = color;
  }
  // A frame with a lit top-left and a shaded bottom-right (swapped: sunken).
  void Bevel(const RECT& r, uint32_t lit, uint32_t shade) {
    Fill(RECT{r.left, r.top, r.right, r.top + 1}, lit);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, lit);
    // The shaded edges come last and so own the top-right and bottom-left corner pixels.
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, shade);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, shade);
  }
  void Frame(const RECT& r, uint32_t color) { Bevel(r, color, color); }
  void DottedFrame(const RECT& r) {
    for (int x = r.left; x < r.right; x += 2) Dot(x, r.top, kDialogTextColor), Dot(x, r.bottom - 1, kDialogTextColor);
    for (int y = r.top; y < r.bottom; y += 2) Dot(r.left, y, kDialogTextColor), Dot(r.right - 1, y, kDialogTextColor);
  }

  int LineHeight() const { return glyphs_.Metrics().height; }

  int TextWidth(std::string_view text) { return TextWidthIn(glyphs_, text); }

  // Text from (x, y), the top of its line. Returns the pen's x after the text.
  int Text(int x, int y, std::string_view text, uint32_t color) {
    // The pen keeps its 64ths from letter to letter, so that rounding errors do not add up. From x
    // = 10 with advances of 352/64, the letters stand at 10, 16, 21 and 27.
    int64_t pen64 = int64_t{x} * 64;
    for (size_t at = 0; at < text.size();) {
      const cSjisChar c = NextSjisChar(text.data() + at, static_cast<int32_t>(text.size() - at));
      at += static_cast<size_t>(c.bytes);
      // `at` has already moved past the character, so skipping it here cannot stall the loop.
      if (c.code < ' ') continue;  // a line feed or another control code shows nothing
      const cGlyph& glyph = glyphs_.Glyph(c.code, GlyphMode::Grey);
      Glyph(ToPixels(pen64), y, glyph, color);
      pen64 += glyph.advance64;
    }
    return ToPixels(pen64);
  }

  // Text from the top left of `r`, wrapped within its width, the lines
  // that start below its bottom left out.
  void WrappedText(const RECT& r, std::string_view text, uint32_t color) {
    int y = r.top;
    ForEachWrappedLine(glyphs_, text, Width(r), [&](std::string_view line) {
      // Returning false ends the wrapping. A line that starts above the bottom is drawn in full
      // height, and the clip cuts what hangs over.
      if (y >= r.bottom) return false;
      Text(r.left, y, line, color);
      y += LineHeight();
      return true;
    });
  }

 private:
  // The pitch counts pixels, not bytes. The row offset is multiplied as ptrdiff_t, so that it is
  // not limited to the range of int.
  uint32_t* At(int x, int y) const { return canvas_.pixels + static_cast<ptrdiff_t>(y) * canvas_.pitch + x; }

  // Blends a glyph over what is already there, so the background has to be painted before the
  // text.
  void Glyph(int penX, int penY, const cGlyph& glyph, uint32_t color) {
    for (int gy = 0; gy < glyph.height; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        const uint32_t cover = glyph.At(gx, gy);
        const int x = penX + glyph.left + gx;
        const int y = penY + glyph.top + gy;
        if (cover == 0 || x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) continue;
        uint32_t* pixel = At(x, y);
        uint32_t mixed = 0;
        // Mixes the three colour bytes one by one, blue first; the top byte of the pixel becomes
        // 0.
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t under = (*pixel >> shift) & 0xFF;
          const uint32_t over = (color >> shift) & 0xFF;
          // Adding 127 rounds to the nearest value. Black at cover 128 over 0xF0 gives (0 + 240 *
          // 127 + 127) / 255 = 120, and cover 255 gives exactly the text colour.
          mixed |= ((over * cover + under * (255 - cover) + 127) / 255) << shift;
        }
        *pixel = mixed;
      }
    }
  }

  // Has to stay declared before `clip_`, whose initial value reads it. Both references must
  // outlive the painter.
  const DialogCanvas& canvas_;
  cGlyphSource& glyphs_;
  RECT clip_{0, 0, canvas_.width, canvas_.height};
};

uint32_t TextColor(const DialogItemLook& item) { return item.enabled ? kDialogTextColor : kGreyText; }

// The top of a line of text centred in `r`.
int CentredTop(Painter& painter, const RECT& r) { return r.top + (Height(r) - painter.LineHeight()) / 2; }

void DrawButton(Painter& painter, const DialogItemLook& item) {
  RECT r = item.rect;
  painter.Fill(r, kDialogFaceColor);
  // The default button spends its outermost pixel on a dark outline; its bevels, text and focus
  // frame then use the smaller rectangle.
  if (item.kind == DialogItemKind::kDefaultButton) {
    painter.Frame(r, kDialogTextColor);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  painter.Bevel(r, kWhite, kDarkShadow);
  painter.Bevel(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kDialogFaceColor, kLightShadow);
  painter.Clip(r);
  // A label wider than the button starts left of it, and the clip cuts both ends alike: 60 pixels
  // of text in 50 start at -5.
  painter.Text(r.left + (Width(r) - painter.TextWidth(item.text)) / 2, CentredTop(painter, r), item.text,
               TextColor(item));
  painter.Unclip();
  if (item.focused) painter.DottedFrame(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

// A check box's or radio button's text, on one line right of its mark, cut
// at the item's edge.
void DrawMarkText(Painter& painter, const DialogItemLook& item) {
  const RECT& r = item.rect;
  const int x = r.left + kMarkSize + kMarkGap;
  const int top = CentredTop(painter, r);
  painter.Clip(r);
  const int end = painter.Text(x, top, item.text, TextColor(item));
  painter.Unclip();
  // `end` is where the pen stopped, even when the clip hid the last letters, so the focus frame is
  // held to the item's right edge.
  if (item.focused) painter.DottedFrame(RECT{x - 1, top, std::min(end + 1, r.right), top + painter.LineHeight()});
}

void DrawCheckBox(Painter& painter, const DialogItemLook& item) {
  const int top = item.rect.top + (Height(item.rect) - kMarkSize) / 2;
  const RECT box{item.rect.left, top, item.rect.left + kMarkSize, top + kMarkSize};
  painter.Fill(box, item.enabled ? kWhite : kDialogFaceColor);
  painter.Frame(box, kDarkShadow);
  if (item.checked) {
    // A tick: down from the left, then up to the right.
    for (int i = 0; i < 7; ++i) {
      const int x = box.left + 3 + i;
      // The seven columns start 6, 7, 8, 7, 6, 5 and 4 pixels below the box's top, each two pixels
      // high: the turn is at the third.
      const int y = i < 3 ? box.top + 6 + i : box.top + 8 - (i - 2);
      painter.Fill(RECT{x, y, x + 1, y + 2}, kDialogTextColor);
    }
  }
  DrawMarkText(painter, item);
}

void DrawRadioButton(Painter& painter, const DialogItemLook& item) {
  const int top = item.rect.top + (Height(item.rect) - kMarkSize) / 2;
  const double centre = (kMarkSize - 1) / 2.0;
  for (int y = 0; y < kMarkSize; ++y) {
    for (int x = 0; x < kMarkSize; ++x) {
      // Squared distances from the middle pixel (6, 6) spare the square root. The radii are tested
      // from the inside out: the dot, the white disc, then the ring. The pixel (0, 6) has 36 and
      // falls on the ring; the corner (0, 0) has 72 and keeps the face colour.
      const double d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      const int px = item.rect.left + x;
      const int py = top + y;
      if (d2 <= 2.5 * 2.5 && item.checked)
        painter.Dot(px, py, kDialogTextColor);
      else if (d2 <= 5.0 * 5.0)
        painter.Dot(px, py, kWhite);
      else if (d2 <= 6.5 * 6.5)
        painter.Dot(px, py, kDarkShadow);
    }
  }
  DrawMarkText(painter, item);
}

// The two bevels take two pixels on each side, which is why the callers clip their contents two
// pixels further in.
void DrawSunkenField(Painter& painter, const RECT& r) {
  painter.Fill(r, kWhite);
  painter.Bevel(r, kLightShadow, kWhite);
  painter.Bevel(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kDarkShadow, kDialogFaceColor);
}

void DrawEdit(Painter& painter, const DialogItemLook& item) {
  const RECT& r = item.rect;
  DrawSunkenField(painter, r);
  const RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  painter.Clip(inside);
  const int top = CentredTop(painter, r);
  const std::string_view text = item.text;
  // The selection may run either way, so its ends are sorted, and they are held within the text
  // because substr throws for a start past its end.
  const size_t start = static_cast<size_t>(std::clamp(std::min(item.selStart, item.selEnd), 0, static_cast<int>(text.size())));
  const size_t end = static_cast<size_t>(std::clamp(std::max(item.selStart, item.selEnd), 0, static_cast<int>(text.size())));
  const uint32_t color = TextColor(item);
  // The text is drawn in three parts, before, inside and after the selection, each starting where
  // the pen left the one before.
  int x = painter.Text(r.left + 4, top, text.substr(0, start), color);
  // An empty selection is the caret, one pixel wide. Without the focus, neither caret nor
  // selection is shown.
  if (item.focused && end == start) painter.Fill(RECT{x, top, x + 1, top + painter.LineHeight()}, kDialogTextColor);
  if (item.focused && end > start) {
    const std::string_view selected = text.substr(start, end - start);
    painter.Fill(RECT{x, top, x + painter.TextWidth(selected), top + painter.LineHeight()}, kDialogHighlightColor);
    x = painter.Text(x, top, selected, kWhite);
  } else {
    x = painter.Text(x, top, text.substr(start, end - start), color);
  }
  painter.Text(x, top, text.substr(end), color);
  painter.Unclip();
}

void DrawListBox(Painter& painter, const DialogItemLook& item) {
  const RECT& r = item.rect;
  DrawSunkenField(painter, r);
  const RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  painter.Clip(inside);
  for (int line = item.topLine; line < static_cast<int>(item.lines.size()); ++line) {
    // Rows are counted from the item's outer top edge, as DialogClick counts them to find the
    // clicked line; the two must change together.
    const int top = r.top + (line - item.topLine) * kListLineHeight;
    if (top >= r.bottom) break;
    const RECT row{inside.left, top, inside.right, top + kListLineHeight};
    const bool chosen = line == item.currentLine;
    if (chosen) painter.Fill(row, item.focused ? kDialogHighlightColor : kLightShadow);
    painter.Text(row.left + 2, top + (kListLineHeight - painter.LineHeight()) / 2,
                 item.lines[static_cast<size_t>(line)], chosen ? kWhite : TextColor(item));
    if (chosen && item.focused) painter.DottedFrame(row);
  }
  painter.Unclip();
}

void DrawScrollBar(Painter& painter, const DialogItemLook& item) {
  const RECT& r = item.rect;
  painter.Fill(r, 0xE0E0E0);
  const SCROLLINFO& s = item.scroll;
  // The longer side gives the direction, by the same test as in DialogClick; a square bar is
  // horizontal.
  const bool vertical = Height(r) > Width(r);
  const int length = vertical ? Height(r) : Width(r);
  const int span = std::max(1, s.nMax - s.nMin + 1);
  // The thumb takes the page's share of the bar. With a length of 200, a range of 0 to 99 and a
  // page of 10, it is 200 * 10 / 100 = 20 pixels.
  const int thumb = std::clamp(s.nPage > 0 ? static_cast<int>(length * static_cast<int>(s.nPage) / span) : 12, 8, length);
  // Scales the position so that the last one, where the page touches the end of the range, puts
  // the thumb at the end of the bar. In the same example position 45 gives 180 * 45 / 90 = 90, and
  // position 90 gives 180.
  const int offset = (length - thumb) * std::max(0, s.nPos - s.nMin) / std::max(1, span - std::max(1, static_cast<int>(s.nPage)));
  const RECT knob = vertical ? RECT{r.left, r.top + offset, r.right, r.top + offset + thumb}
                             : RECT{r.left + offset, r.top, r.left + offset + thumb, r.bottom};
  painter.Fill(knob, kDialogFaceColor);
  painter.Bevel(knob, kWhite, kDarkShadow);
}

// A static text wraps within its item; what does not fit below is cut.
void DrawStatic(Painter& painter, const DialogItemLook& item) {
  painter.Clip(item.rect);
  painter.WrappedText(item.rect, item.text, TextColor(item));
  painter.Unclip();
}

// An etched frame around the items of a group, its title on the top edge.
void DrawGroupBox(Painter& painter, const DialogItemLook& item) {
  const RECT& r = item.rect;
  // The top edge runs through the middle of the title's line.
  const RECT frame{r.left, r.top + painter.LineHeight() / 2, r.right, r.bottom};
  painter.Frame(RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kLightShadow);
  // The white frame, one pixel right of and below the grey one, makes the line look engraved.
  painter.Frame(RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, kWhite);
  if (item.text.empty()) return;
  const int titleLeft = r.left + kGroupTitleIndent;
  painter.Clip(RECT{r.left, r.top, r.right - kGroupTitleIndent, r.bottom});
  // Wipes the frame behind the title, with two pixels to spare at either side, before the text is
  // blended over it.
  painter.Fill(RECT{titleLeft - 2, r.top, titleLeft + painter.TextWidth(item.text) + 2, r.top + painter.LineHeight()},
               kDialogFaceColor);
  painter.Text(titleLeft, r.top, item.text, TextColor(item));
  painter.Unclip();
}

}  // namespace

void DrawDialog(const DialogLook& look, cGlyphSource& glyphs, const DialogCanvas& canvas) {
  Painter painter(canvas, glyphs);
  // Static texts, marks and group boxes leave much of their area unpainted, so the face has to be
  // there first.
  painter.Fill(RECT{0, 0, canvas.width, canvas.height}, kDialogFaceColor);
  for (const DialogItemLook& item : look.items) {
    switch (item.kind) {
      case DialogItemKind::kStatic: DrawStatic(painter, item); break;
      case DialogItemKind::kGroupBox: DrawGroupBox(painter, item); break;
      case DialogItemKind::kButton:
      case DialogItemKind::kDefaultButton: DrawButton(painter, item); break;
      case DialogItemKind::kCheckBox: DrawCheckBox(painter, item); break;
      case DialogItemKind::kRadioButton: DrawRadioButton(painter, item); break;
      case DialogItemKind::kEdit: DrawEdit(painter, item); break;
      case DialogItemKind::kListBox: DrawListBox(painter, item); break;
      case DialogItemKind::kScrollBar: DrawScrollBar(painter, item); break;
    }
  }
}

std::shared_ptr<cGlyphSource> OpenDialogGlyphSource() { return OpenGlyphSource(cFontRequest{"ＭＳ Ｐゴシック", 10, 0}); }

// An empty text measures 0 by 0. Trailing blanks do not widen a line, as the wrapping has already
// removed them.
DialogTextSize MeasureDialogText(cGlyphSource& glyphs, std::string_view text, int maxWidth) {
  DialogTextSize size;
  ForEachWrappedLine(glyphs, text, maxWidth, [&](std::string_view line) {
    size.width = std::max(size.width, TextWidthIn(glyphs, line));
    size.height += glyphs.Metrics().height;
    return true;
  });
  return size;
}
