#pragma once
// Windows bitmap files: 8-bit with a 256-colour table, or 24-bit. Rows are
// stored bottom-up and padded to four bytes, behind a 14-byte file header
// and a 40-byte information header.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "image.h"

namespace demo {

// The whole file; empty when the image is empty or too large for the format.
std::vector<uint8_t> EncodeBmp8(const IndexedImage& image, const Palette& palette);
std::vector<uint8_t> EncodeBmp24(const RgbImage& image);

// Write the file atomically; false when it cannot be encoded or written.
bool WriteBmp8(const std::filesystem::path& path, const IndexedImage& image, const Palette& palette);
bool WriteBmp24(const std::filesystem::path& path, const RgbImage& image);

}  // namespace demo
