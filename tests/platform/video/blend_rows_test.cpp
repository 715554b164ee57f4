#include "platform/video/blend_rows.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows as the kernels take them: three rows of `width` pixels in a pitch
// of 80 pixels, widths shorter than, equal to and longer than a vector.
constexpr size_t kRows = 3, kPitch = 80;
constexpr size_t kWidths[] = {1, 15, 16, 17, 31, 32, 33, 70};

template <typename T>
cRows RowsOf(std::vector<T>& out, const std::vector<T>& src, size_t width) {
  return cRows{reinterpret_cast<uint8_t*>(out.data()), static_cast<ptrdiff_t>(sizeof(T) * kPitch),
               reinterpret_cast<const uint8_t*>(src.data()), static_cast<ptrdiff_t>(sizeof(T) * kPitch), width, kRows};
}

// A linear congruential sequence, so that every run sees the same pixels.
struct cPixelSequence {
  uint32_t seed = 2024;
  uint32_t operator()() { return seed = seed * 214013 + 2531011; }
};

// Each colour field of a source pixel through its table, the results
// joined; a keyed source pixel (its bits under the mask equal to the key)
// leaves the target: the same pixels as mapping pixel by pixel, in both
// layouts, for rows shorter than, equal to and longer than the kernel's
// vector, in a pitch wider than the rows.
TEST(BlendRowsTest, FieldMapsGiveWhatMappingEachPixelGives) {
  cPixelSequence next;
  struct Key {
    bool keyed;
    uint16_t mask, key;
  };
  for (const bool is565 : {true, false})
    for (const Key key : {Key{false, 0xFFFF, 0x7C1F}, Key{true, 0xFFFF, 0x7C1F}, Key{true, 0xA000, 0}})
      for (const size_t width : kWidths) {
        const bool keyed = key.keyed;
        SCOPED_TRACE(::testing::Message() << (is565 ? "5-6-5" : "5-5-5") << (keyed ? " keyed" : "") << " mask "
                                          << key.mask << " width " << width);
        cFieldTables16 tables{};
        for (int v = 0; v < 32; ++v) {
          tables.red[v] = static_cast<uint16_t>(next() >> 8);
          tables.blue[v] = static_cast<uint16_t>(next() >> 8);
          tables.greenLow[v] = static_cast<uint16_t>(next() >> 8);
          tables.greenHigh[v] = static_cast<uint16_t>(next() >> 8);
        }
        tables.is565 = is565;
        tables.keyed = keyed;
        tables.keyMask = key.mask;
        tables.key = key.key;
        std::vector<uint16_t> src(kRows * kPitch), out(kRows * kPitch);
        for (uint16_t& p : src) p = next() % 4 == 0 ? 0x7C1F : static_cast<uint16_t>(next() >> 8);
        for (uint16_t& p : out) p = static_cast<uint16_t>(next() >> 8);
        std::vector<uint16_t> expected = out;
        for (size_t y = 0; y < kRows; ++y)
          for (size_t x = 0; x < width; ++x) {
            const uint16_t s = src[y * kPitch + x];
            if (keyed && (s & key.mask) == key.key) continue;
            const unsigned red = is565 ? s >> 11 : (s >> 10) & 31, green = is565 ? (s >> 5) & 63 : (s >> 5) & 31;
            const uint16_t mappedGreen = green < 32 ? tables.greenLow[green] : tables.greenHigh[green - 32];
            expected[y * kPitch + x] = static_cast<uint16_t>(tables.red[red] | mappedGreen | tables.blue[s & 31]);
          }
        MapFields16(RowsOf(out, src, width), tables);
        EXPECT_EQ(out, expected);
      }
}

// A keyed copy: source pixels whose bits under the mask differ from the
// key replace their pixel (1-5-5-5 ones turned 5-6-5 when asked), the
// others leave it: a colour key over whole pixels, the alpha bit of
// 1-5-5-5 texels, and a key over the colour bytes of 32-bit pixels, as
// copying pixel by pixel gives.
TEST(BlendRowsTest, KeyedCopiesGiveWhatCopyingEachPixelGives) {
  cPixelSequence next;
  struct Key {
    uint16_t mask, key;
    bool to565;
  };
  for (const Key key : {Key{0xFFFF, 0xF81F, false}, Key{0x8000, 0, false}, Key{0x8000, 0, true}})
    for (const size_t width : kWidths) {
      SCOPED_TRACE(::testing::Message() << "mask " << key.mask << " key " << key.key << (key.to565 ? " to 5-6-5" : "")
                                        << " width " << width);
      std::vector<uint16_t> src(kRows * kPitch), out(kRows * kPitch);
      for (uint16_t& p : src) p = next() % 3 == 0 ? key.key : static_cast<uint16_t>(next() >> 8);
      for (uint16_t& p : out) p = static_cast<uint16_t>(next() >> 8);
      std::vector<uint16_t> expected = out;
      for (size_t y = 0; y < kRows; ++y)
        for (size_t x = 0; x < width; ++x) {
          uint16_t s = src[y * kPitch + x];
          if ((s & key.mask) == key.key) continue;
          if (key.to565) To565(s);
          expected[y * kPitch + x] = s;
        }
      CopyKeyedRows16(RowsOf(out, src, width), key.mask, key.key, key.to565);
      EXPECT_EQ(out, expected);
    }
  // 32 bits: the key compares the colour bytes only, whatever the fourth.
  for (const size_t width : kWidths) {
    SCOPED_TRACE(::testing::Message() << "32 bits, width " << width);
    constexpr uint32_t kMask = 0x00FFFFFF, kKey = 0x00FF00FF;
    std::vector<uint32_t> src(kRows * kPitch), out(kRows * kPitch);
    for (uint32_t& p : src) p = next() % 3 == 0 ? (next() & 0xFF000000u) | kKey : next();
    for (uint32_t& p : out) p = next();
    std::vector<uint32_t> expected = out;
    for (size_t y = 0; y < kRows; ++y)
      for (size_t x = 0; x < width; ++x)
        if (const uint32_t s = src[y * kPitch + x]; (s & kMask) != kKey) expected[y * kPitch + x] = s;
    CopyKeyedRows32(RowsOf(out, src, width), kMask, kKey);
    EXPECT_EQ(out, expected);
  }
}

// 1-5-5-5 texels averaged with 5-6-5 pixels (green doubled) or 1-5-5-5 ones
// (alpha bit set), rounding down; with the key, texels with neither bit 15
// nor bit 13 leave their pixel: as averaging each pixel gives.
TEST(BlendRowsTest, AveragedTexelsGiveWhatAveragingEachPixelGives) {
  cPixelSequence next;
  for (const bool to565 : {true, false})
    for (const bool keyed : {false, true})
      for (const size_t width : kWidths) {
        SCOPED_TRACE(::testing::Message() << (to565 ? "onto 5-6-5" : "onto 1-5-5-5") << (keyed ? " keyed" : "")
                                          << " width " << width);
        std::vector<uint16_t> src(kRows * kPitch), out(kRows * kPitch);
        for (uint16_t& p : src) p = static_cast<uint16_t>(next() >> 8);
        for (uint16_t& p : out) p = static_cast<uint16_t>(next() >> 8);
        std::vector<uint16_t> expected = out;
        for (size_t y = 0; y < kRows; ++y)
          for (size_t x = 0; x < width; ++x) {
            const unsigned t = src[y * kPitch + x], d = out[y * kPitch + x];
            if (keyed && (t & 0xA000) == 0) continue;
            const unsigned red = (t >> 10) & 31, green = (t >> 5) & 31, blue = t & 31;
            expected[y * kPitch + x] = static_cast<uint16_t>(
                to565 ? ((red + (d >> 11)) / 2) << 11 | ((2 * green + ((d >> 5) & 63)) / 2) << 5 | (blue + (d & 31)) / 2
                      : 0x8000 | ((red + ((d >> 10) & 31)) / 2) << 10 | ((green + ((d >> 5) & 31)) / 2) << 5 |
                            (blue + (d & 31)) / 2);
          }
        AverageTexelRows16(RowsOf(out, src, width), to565, keyed);
        EXPECT_EQ(out, expected);
      }
}

// Each colour byte weighed and shifted, the target's alpha byte kept, the
// key's pixels left: as weighing each pixel gives, for a fade's weights
// (level 0, 100 and 256 out of 256 toward a colour) and for halvings
// toward a colour (a weight of 1, shifts 0 to 8).
TEST(BlendRowsTest, WeighedColoursGiveWhatWeighingEachPixelGives) {
  cPixelSequence next;
  const uint32_t colour[3] = {30, 60, 200};
  std::vector<cWeighedColour32> cases;
  for (const uint32_t level : {0u, 100u, 256u})
    cases.push_back({{colour[0] * (256 - level), colour[1] * (256 - level), colour[2] * (256 - level)},
                     level, 8, false, 0});
  for (const int shift : {0, 1, 3, 8})
    for (const bool keyed : {false, true}) {
      const uint32_t weight = (1u << shift) - 1;
      cases.push_back({{colour[0] * weight, colour[1] * weight, colour[2] * weight}, 1, shift, keyed, 0x00FF00FF});
    }
  for (const cWeighedColour32& w : cases)
    for (const size_t width : kWidths) {
      SCOPED_TRACE(::testing::Message() << "weight " << w.weight << " shift " << w.shift << (w.keyed ? " keyed" : "")
                                        << " width " << width);
      std::vector<uint32_t> src(kRows * kPitch), out(kRows * kPitch);
      for (uint32_t& p : src) p = next() % 4 == 0 ? 0x12FF00FF : next();
      for (uint32_t& p : out) p = next();
      std::vector<uint32_t> expected = out;
      for (size_t y = 0; y < kRows; ++y)
        for (size_t x = 0; x < width; ++x) {
          const uint32_t s = src[y * kPitch + x];
          if (w.keyed && (s & 0xFFFFFF) == w.key) continue;
          uint32_t weighed = out[y * kPitch + x] & 0xFF000000u;
          for (int c = 0; c < 3; ++c) weighed |= ((w.term[c] + ((s >> (8 * c)) & 0xFF) * w.weight) >> w.shift) << (8 * c);
          expected[y * kPitch + x] = weighed;
        }
      WeighRows32(RowsOf(out, src, width), w);
      EXPECT_EQ(out, expected);
    }
}

// Each colour byte times a scale plus its channel's term, in single
// precision and truncated, under an alpha of 255; with the key, texels of
// alpha 0 leave their pixel: as mixing each pixel gives. The scales are a
// colour blit's (averaging, and weights of 64, 32, 16 and 0 in 1/255 with
// the colour weighed by the rest), and every byte is mixed with every
// colour at each of them.
TEST(BlendRowsTest, ScaledColoursGiveWhatScalingEachPixelGives) {
  auto mixOf = [](uint32_t weight, const uint32_t (&colour)[3], bool keyed) {
    const float k = static_cast<float>(weight) * 0.003921569f;
    cScaledColour32 scaled{k, {}, keyed};
    for (int c = 0; c < 3; ++c)
      scaled.term[c] = weight == 128 ? static_cast<float>(colour[c]) * 0.5f : static_cast<float>(colour[c]) * (1.0f - k);
    if (weight == 128) scaled.scale = 0.5f;
    return scaled;
  };
  auto mixed = [](const cScaledColour32& m, uint32_t texel) {
    uint32_t channel[3];
    for (int c = 0; c < 3; ++c)
      channel[c] = static_cast<uint32_t>(static_cast<float>((texel >> (8 * c)) & 0xFF) * m.scale + m.term[c]);
    return MakeArgb(255, channel[2], channel[1], channel[0]);
  };
  cPixelSequence next;
  for (const uint32_t weight : {128u, 64u, 32u, 16u, 0u}) {
    for (uint32_t c = 0; c < 256; ++c) {
      const cScaledColour32 m = mixOf(weight, {c, 255 - c, c ^ 0x5A}, false);
      std::vector<uint32_t> src(256), out(256), expected(256);
      for (uint32_t v = 0; v < 256; ++v) {
        src[v] = 0x01000000u | v << 16 | (255 - v) << 8 | v;
        expected[v] = mixed(m, src[v]);
      }
      ScaleColourRows32(cRows{reinterpret_cast<uint8_t*>(out.data()), 1024, reinterpret_cast<const uint8_t*>(src.data()),
                              1024, 256, 1},
                        m);
      ASSERT_EQ(out, expected) << "weight " << weight << " colour " << c;
    }
    for (const bool keyed : {false, true})
      for (const size_t width : kWidths) {
        SCOPED_TRACE(::testing::Message() << "weight " << weight << (keyed ? " keyed" : "") << " width " << width);
        const cScaledColour32 m = mixOf(weight, {30, 60, 200}, keyed);
        std::vector<uint32_t> src(kRows * kPitch), out(kRows * kPitch);
        for (uint32_t& p : src) p = next() % 4 == 0 ? next() & 0xFFFFFF : next();
        for (uint32_t& p : out) p = next();
        std::vector<uint32_t> expected = out;
        for (size_t y = 0; y < kRows; ++y)
          for (size_t x = 0; x < width; ++x) {
            const uint32_t t = src[y * kPitch + x];
            if (!keyed || t >> 24 != 0) expected[y * kPitch + x] = mixed(m, t);
          }
        ScaleColourRows32(RowsOf(out, src, width), m);
        EXPECT_EQ(out, expected);
      }
  }
}

}  // namespace
