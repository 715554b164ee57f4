#pragma once
// In-memory pictures drawn by code: an indexed image (palette numbers) or an
// RGB image, with filled rectangles, outlines and sprites drawn from rows of
// characters. Everything drawn outside the image is clipped away.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace demo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The 256 colours of an indexed image.
using Palette = std::array<Rgb, 256>;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Pixels stored row by row, the top row first.
template <typename Pixel>
class Image {
 public:
  Image(int width, int height, Pixel background = {})
      : width_(std::max(width, 0)),
        height_(std::max(height, 0)),
        pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), background) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Throws std::out_of_range for a point outside the image.
  Pixel At(int x, int y) const { return pixels_.at(IndexOf(x, y)); }
  // A point outside the image is ignored.
  void Set(int x, int y, Pixel pixel) {
    if (Contains(x, y)) pixels_[IndexOf(x, y)] = pixel;
  }

 private:
  size_t IndexOf(int x, int y) const {
    if (!Contains(x, y)) return pixels_.size();
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};

using IndexedImage = Image<uint8_t>;
using RgbImage = Image<Rgb>;

template <typename Pixel>
void FillRect(Image<Pixel>& image, Rect rect, Pixel pixel) {
  const int left = std::max(rect.x, 0);
  const int top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, image.width());
  const int bottom = std::min(rect.y + rect.height, image.height());
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) image.Set(x, y, pixel);
}

// A one-pixel border just inside `rect`.
template <typename Pixel>
void DrawOutline(Image<Pixel>& image, Rect rect, Pixel pixel) {
  if (rect.width <= 0 || rect.height <= 0) return;
  FillRect(image, {rect.x, rect.y, rect.width, 1}, pixel);
  FillRect(image, {rect.x, rect.y + rect.height - 1, rect.width, 1}, pixel);
  FillRect(image, {rect.x, rect.y, 1, rect.height}, pixel);
  FillRect(image, {rect.x + rect.width - 1, rect.y, 1, rect.height}, pixel);
}

// One character of a sprite pattern and the pixel it stands for.
template <typename Pixel>
struct PatternColour {
  char symbol;
  Pixel pixel;
};

// The character that leaves a pixel of a pattern as it is.
inline constexpr char kPatternClear = '.';

// Draws a sprite given as rows of characters with its top-left corner at
// (x, y); `mirrored` flips it left to right across its widest row (a sprite
// facing the other way).
// Returns false, drawing nothing, when a character other than kPatternClear
// is missing from `legend`.
template <typename Pixel>
bool DrawPattern(Image<Pixel>& image, int x, int y, std::span<const std::string_view> rows,
                 std::type_identity_t<std::span<const PatternColour<Pixel>>> legend,
                 bool mirrored = false) {
  auto find = [&legend](char symbol) {
    return std::find_if(legend.begin(), legend.end(),
                        [symbol](const PatternColour<Pixel>& c) { return c.symbol == symbol; });
  };
  for (std::string_view row : rows)
    for (char symbol : row)
      if (symbol != kPatternClear && find(symbol) == legend.end()) return false;
  size_t patternWidth = 0;
  for (std::string_view row : rows) patternWidth = std::max(patternWidth, row.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    const std::string_view line = rows[row];
    for (size_t column = 0; column < line.size(); ++column) {
      if (line[column] == kPatternClear) continue;
      const size_t drawnColumn = mirrored ? patternWidth - 1 - column : column;
      image.Set(x + static_cast<int>(drawnColumn), y + static_cast<int>(row), find(line[column])->pixel);
    }
  }
  return true;
}

}  // namespace demo
