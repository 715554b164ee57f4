/*
 * Expands 16-bit pixels by lookup, in tables built once and kept until exit, so callers never free
 * the pointer.
 */
#include "platform/video/pixel_format.h"

#include <vector>

namespace {

std::vector<uint32_t> MakeTable(PixelFormat format) {
  std::vector<uint32_t> table(65536);
  for (uint32_t v = 0; v < 65536; ++v) table[v] = PixelToArgb(format, v);
  return table;
}

}  // namespace

const uint32_t* ArgbTable16(PixelFormat format) {
  // The first call fills both tables, whichever format it asks for; threads arriving meanwhile
  // wait.
  static const std::vector<uint32_t> r5g6b5 = MakeTable(PixelFormat::R5G6B5);
  static const std::vector<uint32_t> a1r5g5b5 = MakeTable(PixelFormat::A1R5G5B5);
  return format == PixelFormat::R5G6B5 ? r5g6b5.data() : a1r5g5b5.data();
}
