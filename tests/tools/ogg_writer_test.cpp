/*
 * Encodes short sine clips to Ogg Vorbis and reads them back with libvorbisfile, so that a
 * separate decoder judges the result. As the coding is lossy, the round trip compares loudness and
 * phase within a tolerance, while the frame counts of chained links and the bytes of a repeated
 * encoding must match exactly. Clips that cannot be encoded must give empty bytes and no file, and
 * one such clip makes a whole chain fail.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

// A sine of amplitude 0.5, the right channel half a period behind the left.
demo::AudioClip StereoSine(int rate, int frames) {
  // Samples are interleaved, left then right, so each frame adds two.
  demo::AudioClip clip{rate, 2, {}};
  for (int i = 0; i < frames; ++i) {
    const double phase = 2.0 * std::numbers::pi * 440.0 * i / rate;
    clip.samples.push_back(static_cast<float>(0.5 * std::sin(phase)));
    clip.samples.push_back(static_cast<float>(-0.5 * std::sin(phase)));
  }
  return clip;
}

struct Decoded {
  int channels = 0;
  long rate = 0;
  ogg_int64_t totalFrames = 0;
  std::vector<float> left, right;
};

Decoded DecodeFile(const std::filesystem::path& path) {
  Decoded decoded;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) {
    ADD_FAILURE() << "libvorbisfile cannot open " << path;
    return decoded;
  }
  const vorbis_info* info = ov_info(&file, -1);
  decoded.channels = info->channels;
  decoded.rate = info->rate;
  decoded.totalFrames = ov_pcm_total(&file, -1);
  float** pcm = nullptr;
  int section = 0;
  // pcm points into the decoder's own buffers, which the next read may reuse, so the frames are
  // copied at once. The loop ends on 0 at the end of the file and on a negative number after an
  // error; an error leaves the vectors shorter than totalFrames, which the round-trip test
  // compares. Reading pcm[1] needs at least two channels.
  for (long frames; (frames = ov_read_float(&file, &pcm, 4096, &section)) > 0;) {
    decoded.left.insert(decoded.left.end(), pcm[0], pcm[0] + frames);
    decoded.right.insert(decoded.right.end(), pcm[1], pcm[1] + frames);
  }
  // Also closes the file that ov_fopen opened.
  ov_clear(&file);
  return decoded;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(OggWriterTest, RoundTripThroughTheDecoder) {
  testutil::ScratchDir dir;
  const int rate = 22050;
  const int frames = rate * 3 / 2;  // 1.5 seconds
  ASSERT_TRUE(demo::WriteOggVorbis(dir / "tune.ogg", StereoSine(rate, frames), 0.4f));

  const Decoded decoded = DecodeFile(dir / "tune.ogg");
  EXPECT_EQ(decoded.channels, 2);
  EXPECT_EQ(decoded.rate, rate);
  // The slack is 22050 / 100 = 220 frames, about 10 ms.
  EXPECT_NEAR(static_cast<double>(decoded.totalFrames), frames, rate / 100);
  ASSERT_EQ(decoded.left.size(), static_cast<size_t>(decoded.totalFrames));
  // Lossy, but the tone's loudness and the channels' opposite phase survive.
  const double sineRms = 0.5 / std::sqrt(2.0);
  // A sine of amplitude 0.5 has an RMS of about 0.354, so about 0.318 to 0.389 passes.
  EXPECT_NEAR(Rms(decoded.left), sineRms, sineRms * 0.1);
  EXPECT_NEAR(Rms(decoded.right), sineRms, sineRms * 0.1);
  const size_t middle = decoded.left.size() / 2;
  for (size_t i = middle; i < middle + 100; ++i) EXPECT_NEAR(decoded.left[i], -decoded.right[i], 0.05) << i;
}

TEST(OggWriterTest, SameClipGivesSameBytes) {
  const demo::AudioClip clip = StereoSine(44100, 20000);
  const std::vector<uint8_t> first = demo::EncodeOggVorbis(clip, 0.2f);
  ASSERT_FALSE(first.empty());
  // Holds only if nothing in the stream, its serial number included, comes from chance or the
  // clock.
  EXPECT_EQ(demo::EncodeOggVorbis(clip, 0.2f), first);
}

TEST(OggWriterTest, ChainedFileHoldsEveryLinkAsItsOwnStream) {
  // Rate and channels are the same, so the different lengths tell which link is which.
  const demo::AudioClip links[] = {StereoSine(22050, 3000), StereoSine(22050, 5000)};
  testutil::ScratchDir dir;
  const std::vector<uint8_t> bytes = demo::EncodeChainedOggVorbis(links, 0.3f);
  testutil::WriteFileBytes(dir / "chain.ogg", std::string(bytes.begin(), bytes.end()));
  OggVorbis_File file;
  ASSERT_EQ(ov_fopen((dir / "chain.ogg").c_str(), &file), 0);
  ASSERT_EQ(ov_streams(&file), 2);
  EXPECT_NE(ov_serialnumber(&file, 0), ov_serialnumber(&file, 1));
  EXPECT_EQ(ov_pcm_total(&file, 0), 3000);
  EXPECT_EQ(ov_pcm_total(&file, 1), 5000);
  ov_clear(&file);

  const demo::AudioClip withBadLink[] = {StereoSine(22050, 3000), {22050, 2, {}}};
  EXPECT_TRUE(demo::EncodeChainedOggVorbis(withBadLink, 0.3f).empty());
}

TEST(OggWriterTest, UnencodableClipsAreRefusedAndNothingWritten) {
  const demo::AudioClip cases[] = {
      {22050, 2, {}},            // no frames
      {22050, 0, {0.0f}},        // no channels
      {22050, 2, {0.0f}},        // half a frame
      {0, 1, {0.0f, 0.0f}},      // no rate
      {-8000, 1, {0.0f, 0.0f}},  //
  };
  testutil::ScratchDir dir;
  for (const demo::AudioClip& clip : cases) {
    EXPECT_TRUE(demo::EncodeOggVorbis(clip, 0.3f).empty()) << clip.sampleRate << " " << clip.channels;
    EXPECT_FALSE(demo::WriteOggVorbis(dir / "x.ogg", clip, 0.3f));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
