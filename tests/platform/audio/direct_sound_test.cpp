/*
 * Plays small hand-made buffers through the DirectSound interface and compares the rendered mix
 * with values worked out from the samples. The fixture creates the device under an offline audio
 * setup, so sound advances only when a test renders frames, and positions can be predicted
 * exactly. Buffers are made, filled through Lock and Unlock, and released by the fixture after the
 * test. The cases cover volume, resampling, looping, duplicates, locking, refused formats and the
 * release order of device and buffers.
 */
#include "platform/audio/direct_sound.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_util.h"

namespace {

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = bits;
  // Bytes per frame: two channels of 16 bits give 4, which at 48000 Hz makes 192000 bytes per
  // second below.
  format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  // Copies the samples in the machine's own byte order, two bytes each.
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

class DirectSoundTest : public ::testing::Test {
 protected:
  DirectSoundTest() { EXPECT_EQ(DirectSoundCreate(nullptr, &device_, nullptr), DS_OK); }
  // Buffers go before the device that made them. The null check allows for a test that has already
  // released the device itself.
  ~DirectSoundTest() override {
    for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
    if (device_ != nullptr) device_->Release();
  }

  // The fixture keeps the returned buffer and releases it at the end, so a test must not release
  // it too. On failure nothing is stored and null comes back.
  IDirectSoundBuffer* Make(const WAVEFORMATEX& format, const std::vector<uint8_t>& bytes) {
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (buffer == nullptr) return nullptr;
    Write(buffer, bytes);
    buffers_.push_back(buffer);
    return buffer;
  }

  // Returns void because GoogleTest's ASSERT macros leave the function with a plain return. A
  // failed assertion here ends only this helper, not the calling test.
  static void Write(IDirectSoundBuffer* buffer, const std::vector<uint8_t>& bytes) {
    void* memory = nullptr;
    DWORD size = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &memory, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(size, bytes.size());
    std::memcpy(memory, bytes.data(), size);
    buffer->Unlock(memory, size, nullptr, 0);
  }

  // Declared first, so it is in place before the constructor creates the device and outlives the
  // releases in the destructor.
  testutil::OfflineAudio offline_;
  IDirectSound* device_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(DirectSoundTest, PlaysItsSamplesOnceAtItsVolume) {
  // The loudest stay under the mixer's limit, which has tests of its own.
  const std::vector<int16_t> samples{1000, -1000, 2000, -2000, 29000, -29000};
  for (const LONG volume : {0, -600, -10000}) {
    SCOPED_TRACE(volume);
    IDirectSoundBuffer* buffer = Make(Pcm(2, 48000, 16), Pcm16(samples));
    ASSERT_EQ(buffer->SetVolume(volume), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Five stereo frames are ten floats: the first six hold the three source frames, and the other
    // four must be silent.
    const std::vector<float> mix = testutil::RenderMix(5);
    // Volume is in hundredths of a decibel, so -600 gives 10 to the power -0.3, about 0.501. The
    // floor of -10000 is exactly zero, where the formula alone would leave 0.00001.
    const float gain = volume == -10000 ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(mix[i], samples[i] / 32768.0f * gain) << i;
    for (size_t i = samples.size(); i < mix.size(); ++i) EXPECT_EQ(mix[i], 0.0f);
    EXPECT_FALSE(buffer->IsPlaying()) << "a buffer played once stops at its end";
  }
}

TEST_F(DirectSoundTest, LowerRatesAreInterpolatedAndMonoPlaysOnBothSides) {
  // 8-bit PCM is unsigned around 128, so these samples are 0.5, -0.5 and 0.
  IDirectSoundBuffer* buffer = Make(Pcm(1, 24000, 8), {128 + 64, 128 - 64, 128});
  buffer->Play(0, 0, 0);
  const std::vector<float> mix = testutil::RenderMix(7);
  // At half the output rate each source frame covers two output frames, the second halfway to the
  // next sample: 0.5, then 0, then -0.5, then -0.25. The last sample has no successor to blend
  // with and is held until the buffer ends.
  const std::vector<float> left{0.5f, 0.0f, -0.5f, -0.25f, 0.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < left.size(); ++i) {
    EXPECT_EQ(mix[2 * i], left[i]) << i;
    EXPECT_EQ(mix[2 * i + 1], left[i]) << i;
  }
}

TEST_F(DirectSoundTest, LoopsUntilStoppedAndResumesWhereItStopped) {
  IDirectSoundBuffer* buffer = Make(Pcm(1, 48000, 16), Pcm16({3000, 6000, 9000}));
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  std::vector<float> left;
  auto renderLeft = [&](size_t frames) {
    const std::vector<float> mix = testutil::RenderMix(frames);
    for (size_t i = 0; i < frames; ++i) left.push_back(mix[2 * i] * 32768.0f);
  };
  // Seven frames of a three-frame loop end after two full rounds and one frame, so the buffer
  // stops with its second frame next.
  renderLeft(7);
  buffer->Stop();
  renderLeft(2);
  // Play does not rewind: it goes on with 6000 and 9000, then falls silent because this time it
  // does not loop.
  buffer->Play(0, 0, 0);
  renderLeft(3);
  buffer->SetCurrentPosition(2);  // bytes: the second frame
  buffer->Play(0, 0, 0);
  renderLeft(2);
  EXPECT_EQ(left, (std::vector<float>{3000, 6000, 9000, 3000, 6000, 9000, 3000, 0, 0, 6000, 9000, 0, 6000, 9000}));
}

// At any rate, looping or not, mono or stereo, and however the mix is cut
// into blocks, output frame i is the source interpolated at i source frames
// per 48000 Hz frame (32.32 fixed point), a looping buffer's last frame
// leading back to its first and any other buffer falling silent at its end.
TEST_F(DirectSoundTest, EveryOutputFrameIsTheSourceInterpolatedAtItsPosition) {
  // Seven samples make seven mono frames but only three stereo ones; the odd sample left over is
  // not a whole frame and is not played.
  const std::vector<int16_t> source{3000, -7000, 12000, 500, -16000, 9000, -2500};
  struct Case {
    DWORD rate;
    WORD channels;
    bool looping;
    size_t block;
  };
  const Case cases[] = {{22050, 1, true, 5}, {22050, 1, false, 64}, {44100, 2, true, 3}, {11025, 1, true, 1},
                        {96000, 1, true, 4}, {96000, 2, false, 7}, {48000, 1, true, 6}, {130000, 1, true, 9}};
  constexpr size_t kFrames = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, looping " << c.looping
                                    << ", blocks of " << c.block);
    IDirectSoundBuffer* buffer = Make(Pcm(c.channels, c.rate, 16), Pcm16(source));
    buffer->Play(0, 0, c.looping ? DSBPLAY_LOOPING : 0);
    std::vector<float> mix;
    // Whole blocks are rendered, so the mix may run past kFrames: blocks of 7 give 63 frames, of
    // which the first 60 are compared.
    for (size_t done = 0; done < kFrames; done += c.block) {
      const std::vector<float> block = testutil::RenderMix(c.block);
      mix.insert(mix.end(), block.begin(), block.end());
    }
    // Without this a looping buffer would still sound in the next case's mix, since buffers are
    // released only at the end of the test.
    buffer->Stop();
    const uint64_t count = source.size() / c.channels;
    const uint64_t end = count << 32;
    // Adding 24000, half the divisor, rounds the step to the nearest unit instead of down. A rate
    // of 96000 gives exactly two source frames per output frame.
    const uint64_t step = ((uint64_t{c.rate} << 32) + 24000) / 48000;
    uint64_t position = 0;
    bool playing = true;
    for (size_t i = 0; i < kFrames; ++i) {
      for (int side = 0; side < 2; ++side) {
        float expected = 0.0f;
        if (playing) {
          const uint64_t frame = position >> 32;
          const uint64_t next = frame + 1 < count ? frame + 1 : (c.looping ? 0 : frame);
          const int channel = c.channels == 2 ? side : 0;
          const float a = source[frame * c.channels + channel] / 32768.0f;
          const float b = source[next * c.channels + channel] / 32768.0f;
          // The low 32 bits of the position, divided by 2 to the power 32, are the fraction of the
          // way from a to b.
          expected = a + (b - a) * (static_cast<float>(position & 0xFFFFFFFFu) / 4294967296.0f);
        }
        EXPECT_NEAR(mix[2 * i + side], expected, 1e-6f) << "frame " << i << " side " << side;
      }
      position += step;
      if (playing && position >= end) {
        playing = c.looping;
        // The remainder keeps the distance run past the end, so a loop does not drift: stepping by
        // 2 through seven frames goes 0, 2, 4, 6, then 1.
        position = c.looping ? position % end : 0;
      }
    }
  }
}

TEST_F(DirectSoundTest, DuplicatesShareTheSamplesButNotTheirStateOrVolume) {
  IDirectSoundBuffer* original = Make(Pcm(1, 48000, 16), Pcm16({100, 100}));
  original->SetVolume(-2000);
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(original, &copy), DS_OK);
  buffers_.push_back(copy);
  LONG volume = 0;
  copy->GetVolume(&volume);
  EXPECT_EQ(volume, -2000) << "a duplicate starts with its original's volume";
  copy->SetVolume(0);
  // Written after the duplicate was made, so hearing these values from the copy proves that both
  // use the same memory.
  Write(original, Pcm16({8192, 16384}));
  copy->Play(0, 0, 0);
  std::vector<float> mix = testutil::RenderMix(2);
  EXPECT_EQ(mix[0], 0.25f) << "the copy plays what was written into the original";
  EXPECT_EQ(mix[2], 0.5f);
  EXPECT_FALSE(original->IsPlaying());

  // Both sound together, each at its own volume.
  copy->Play(0, 0, 0);
  original->Play(0, 0, 0);
  mix = testutil::RenderMix(1);
  // Each buffer adds 0.25 times its own gain; -2000 is a gain of 0.1, so the sum is 0.275.
  EXPECT_FLOAT_EQ(mix[0], 0.25f + 0.25f * GainOfVolume(-2000));
}

TEST_F(DirectSoundTest, LockWrapsAroundTheEndOfTheBuffer) {
  IDirectSoundBuffer* buffer = Make(Pcm(1, 48000, 16), Pcm16({1, 2, 3, 4}));
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  // The buffer holds 8 bytes, so 4 bytes from offset 6 split into bytes 6 and 7, the fourth
  // sample, and bytes 0 and 1, the first.
  ASSERT_EQ(buffer->Lock(6, 4, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
  EXPECT_EQ(firstBytes, 2u);
  EXPECT_EQ(secondBytes, 2u);
  EXPECT_EQ(*static_cast<int16_t*>(first), 4);
  EXPECT_EQ(*static_cast<int16_t*>(second), 1);
  // Offset 8 is the buffer's size, one past its last byte, and so the first offset to be refused.
  EXPECT_EQ(buffer->Lock(8, 2, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    DWORD bytes;
    HRESULT result;
  };
  WAVEFORMATEX misaligned = Pcm(2, 22050, 16);
  misaligned.nBlockAlign = 0;
  WAVEFORMATEX compressed = Pcm(1, 22050, 16);
  compressed.wFormatTag = 2;
  // The format cases have room for at least one frame, so only the format can be at fault. The
  // last case has a valid format, but its 3 bytes are less than one 4-byte frame, hence the
  // different error.
  const Case cases[] = {
      {"no channels", Pcm(0, 22050, 16), 4, DSERR_BADFORMAT},
      {"three channels", Pcm(3, 22050, 16), 6, DSERR_BADFORMAT},
      {"12 bits", Pcm(1, 22050, 12), 4, DSERR_BADFORMAT},
      {"block align 0", misaligned, 4, DSERR_BADFORMAT},
      {"rate 0", Pcm(1, 0, 8), 4, DSERR_BADFORMAT},
      {"not PCM", compressed, 4, DSERR_BADFORMAT},
      {"no whole frame", Pcm(2, 22050, 16), 3, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = c.bytes;
    desc.lpwfxFormat = &c.format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.what;
    EXPECT_EQ(buffer, nullptr) << c.what;
  }
}

TEST_F(DirectSoundTest, ThePrimaryBufferKeepsItsFormatAndPlaysNothing) {
  DSBUFFERDESC desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(device_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  const WAVEFORMATEX format = Pcm(1, 22050, 8);
  EXPECT_EQ(primary->SetFormat(&format), DS_OK);
  EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDCALL);
  // This buffer was not created through Make, so the fixture does not know it and the test
  // releases it.
  primary->Release();
}

TEST_F(DirectSoundTest, ReleasingTheDeviceSilencesItsBuffers) {
  IDirectSoundBuffer* buffer = Make(Pcm(1, 48000, 16), Pcm16({1000, 1000}));
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  device_->Release();
  // Keeps the destructor from releasing the device a second time.
  device_ = nullptr;
  for (float sample : testutil::RenderMix(4)) EXPECT_EQ(sample, 0.0f);
  // The buffer outlives its device: it can still be called here, and the destructor releases it
  // afterwards.
  EXPECT_EQ(buffer->Stop(), DS_OK);
}

TEST(DirectSoundVolumeTest, GainFollowsHundredthsOfADecibelWithTheFloorSilent) {
  EXPECT_EQ(GainOfVolume(DSBVOLUME_MAX), 1.0f);
  EXPECT_FLOAT_EQ(GainOfVolume(-2000), 0.1f);
  EXPECT_FLOAT_EQ(GainOfVolume(-600), 0.50118723f);
  EXPECT_EQ(GainOfVolume(DSBVOLUME_MIN), 0.0f);
}

}  // namespace
