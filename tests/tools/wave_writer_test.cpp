/*
 * Compares encoded WAVE files byte for byte with a header and samples built by hand, in 8 and 16
 * bits. Further tests feed single sample values through both depths to pin down rounding and
 * clipping, and check that clips the format cannot hold give empty bytes and no file. The last one
 * ties WriteWave to EncodeWave by comparing the file with the encoded bytes.
 */
#include "wave_writer.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "byte_builder.h"
#include "test_util.h"

namespace {

using testbytes::AsString;
using testbytes::Bytes;
using testbytes::Le;

// Builds the 44 bytes before the samples, which is why the tests below read the first sample at
// offset 44.
std::string Header(uint32_t riffSize, int channels, uint32_t rate, int bits, uint32_t dataSize) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  return "RIFF" + Le(riffSize, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(static_cast<uint32_t>(channels), 2) +
         Le(rate, 4) + Le(rate * blockAlign, 4) + Le(blockAlign, 2) + Le(static_cast<uint32_t>(bits), 2) + "data" +
         Le(dataSize, 4);
}

TEST(WaveWriterTest, MonoEightBitWithOddLengthIsPadded) {
  const demo::AudioClip clip{22050, 1, {-1.0f, 0.0f, 1.0f}};
  // The RIFF size counts "WAVE" (4), the fmt chunk (24), the data chunk's head (8) and 3 samples
  // with their pad byte (4), but the data size stays 3.
  const std::string expected = Header(4 + 24 + 8 + 4, 1, 22050, 8, 3) + Bytes({1, 128, 255}) + Bytes({0});
  EXPECT_EQ(AsString(demo::EncodeWave(clip, 8)), expected);
}

TEST(WaveWriterTest, StereoSixteenBit) {
  const demo::AudioClip clip{44100, 2, {0.0f, -1.0f, 1.0f, 0.5f}};
  const std::string expected =
      Header(4 + 24 + 8 + 8, 2, 44100, 16, 8) + Le(0, 2) + Le(0x8001, 2) + Le(0x7FFF, 2) + Le(16384, 2);
  EXPECT_EQ(AsString(demo::EncodeWave(clip, 16)), expected);
}

TEST(WaveWriterTest, SamplesAreRoundedAndClipped) {
  struct Case {
    float sample;
    int eightBit;
    uint32_t sixteenBit;
  };
  // Eight-bit samples are centred on 128 and halves round away from zero: 0.5 * 127 = 63.5 gives
  // 128 + 64 = 192, and -0.5 gives 64. In 16 bits -0.5 * 32767 = -16383.5 becomes -16384, 0xC000.
  const Case cases[] = {
      {0.5f, 192, 16384},     {-0.5f, 64, 0xC000},     {0.25f, 160, 8192},
      {2.0f, 255, 0x7FFF},    {-7.0f, 1, 0x8001},      {std::numeric_limits<float>::quiet_NaN(), 128, 0},
      {1e-6f, 128, 0},        {-std::numeric_limits<float>::infinity(), 1, 0x8001},
  };
  for (const Case& c : cases) {
    // Two equal samples keep the 8-bit data even, so no pad byte is added.
    const demo::AudioClip clip{8000, 1, {c.sample, c.sample}};
    const std::string eight = AsString(demo::EncodeWave(clip, 8));
    const std::string sixteen = AsString(demo::EncodeWave(clip, 16));
    ASSERT_EQ(eight.size(), 46u);
    ASSERT_EQ(sixteen.size(), 48u);
    EXPECT_EQ(eight.substr(44, 1), Bytes({c.eightBit})) << c.sample;
    EXPECT_EQ(sixteen.substr(44, 2), Le(c.sixteenBit, 2)) << c.sample;
  }
}

TEST(WaveWriterTest, UnstorableClipsAreRefusedAndNothingWritten) {
  struct Case {
    demo::AudioClip clip;
    int bits;
  };
  // With the largest int as rate, the bytes per second, rate * 4, do not fit the header's 32 bits.
  const Case cases[] = {
      {{22050, 3, {0, 0, 0}}, 8},  {{22050, 0, {}}, 16},        {{0, 1, {0}}, 8},  {{-5, 1, {0}}, 16},
      {{22050, 1, {0}}, 12},       {{22050, 2, {0, 0, 0}}, 16}, {{22050, 1, {0}}, 0},
      {{std::numeric_limits<int>::max(), 2, {0, 0}}, 16}, {{22050, 1, {}}, 16},
  };
  testutil::ScratchDir dir;
  for (const Case& c : cases) {
    EXPECT_TRUE(demo::EncodeWave(c.clip, c.bits).empty()) << c.clip.channels << " " << c.bits;
    EXPECT_FALSE(demo::WriteWave(dir / "x.wav", c.clip, c.bits));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(WaveWriterTest, WritesTheEncodedFile) {
  testutil::ScratchDir dir;
  const demo::AudioClip clip{22050, 2, {0.1f, 0.2f}};
  ASSERT_TRUE(demo::WriteWave(dir / "s.wav", clip, 16));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "s.wav"), AsString(demo::EncodeWave(clip, 16)));
}

}  // namespace
