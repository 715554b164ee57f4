#include "platform/video/blend_rows.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each colour field of a source pixel through its table, the results
// joined; a keyed source pixel leaves the target: the same pixels as
// mapping pixel by pixel, in both layouts, for rows shorter than, equal to
// and longer than the kernel's vector, in a pitch wider than the rows.
TEST(BlendRowsTest, FieldMapsGiveWhatMappingEachPixelGives) {
  uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const bool is565 : {true, false})
    for (const bool keyed : {false, true})
      for (const size_t width : {1u, 31u, 32u, 33u, 70u}) {
        SCOPED_TRACE(::testing::Message() << (is565 ? "5-6-5" : "5-5-5") << (keyed ? " keyed" : "") << " width "
                                          << width);
        cFieldTables16 tables{};
        for (int v = 0; v < 32; ++v) {
          tables.red[v] = static_cast<uint16_t>(next() >> 8);
          tables.blue[v] = static_cast<uint16_t>(next() >> 8);
          tables.greenLow[v] = static_cast<uint16_t>(next() >> 8);
          tables.greenHigh[v] = static_cast<uint16_t>(next() >> 8);
        }
        tables.is565 = is565;
        tables.keyed = keyed;
        tables.key = 0x7C1F;
        constexpr size_t kRows = 3, kPitch = 80;
        std::vector<uint16_t> src(kRows * kPitch), out(kRows * kPitch);
        for (uint16_t& p : src) p = next() % 4 == 0 ? 0x7C1F : static_cast<uint16_t>(next() >> 8);
        for (uint16_t& p : out) p = static_cast<uint16_t>(next() >> 8);
        std::vector<uint16_t> expected = out;
        for (size_t y = 0; y < kRows; ++y)
          for (size_t x = 0; x < width; ++x) {
            const uint16_t s = src[y * kPitch + x];
            if (keyed && s == tables.key) continue;
            const unsigned red = is565 ? s >> 11 : (s >> 10) & 31, green = is565 ? (s >> 5) & 63 : (s >> 5) & 31;
            const uint16_t mappedGreen = green < 32 ? tables.greenLow[green] : tables.greenHigh[green - 32];
            expected[y * kPitch + x] = static_cast<uint16_t>(tables.red[red] | mappedGreen | tables.blue[s & 31]);
          }
        MapFields16(cRows{reinterpret_cast<uint8_t*>(out.data()), 2 * kPitch,
                          reinterpret_cast<const uint8_t*>(src.data()), 2 * kPitch, width, kRows},
                    tables);
        EXPECT_EQ(out, expected);
      }
}

}  // namespace
