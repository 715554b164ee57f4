#pragma once
// The fixture of the sound tests: a project folder as the current
// directory with a report log in it, a main window for the bounds guard's
// close requests, the audio output off while the tests render the mixer,
// and the sound layer put back afterwards.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio_test_util.h"
#include "platform/message_box.h"
#include "project_dir.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_state_keeper.h"
#include "support/report_log.h"
#include "test_util.h"
#include "tools/byte_builder.h"

namespace testutil {

class SoundTest : public ProjectDirTest {
 protected:
  SoundTest() { ReportInit("Report_Game.txt"); }

  // The report log's lines, without their line ends.
  static std::vector<std::string> ReportLines() {
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes("Report_Game.txt");
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }

  // The left channel of the next `frames` frames of the mixer.
  static std::vector<float> RenderLeft(size_t frames) {
    const std::vector<float> mix = RenderMix(frames);
    std::vector<float> left(frames);
    for (size_t i = 0; i < frames; ++i) left[i] = mix[2 * i];
    return left;
  }

  static float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
  }

  OfflineAudio offline_;
  MainWindowStandIn mainWindow_;
  SoundStateKeeper soundState_;  // put back first, while the audio output is still off
};

// A RIFF WAVE file: a "fmt " chunk of the given bytes and a "data" chunk.
inline std::string WaveFile(const std::string& format, const std::string& data) {
  using testbytes::Le;
  std::string chunks = "fmt " + Le(static_cast<uint32_t>(format.size()), 4) + format;
  if (format.size() % 2 != 0) chunks += '\0';
  chunks += "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// The 16 bytes of a PCM format.
inline std::string PcmFormat(int channels, int rate, int bits, int tag = 1) {
  using testbytes::Le;
  const int align = channels * bits / 8;
  return Le(static_cast<uint32_t>(tag), 2) + Le(static_cast<uint32_t>(channels), 2) +
         Le(static_cast<uint32_t>(rate), 4) + Le(static_cast<uint32_t>(rate * align), 4) +
         Le(static_cast<uint32_t>(align), 2) + Le(static_cast<uint32_t>(bits), 2);
}

inline std::string Samples16(const std::vector<int16_t>& samples) {
  std::string bytes;
  for (int16_t sample : samples) bytes += testbytes::Le(static_cast<uint16_t>(sample), 2);
  return bytes;
}

}  // namespace testutil
