#include "platform/audio/midi_synth.h"

#include <link.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

const std::vector<std::string> kMissing{"/nonexistent/a.sf2"};

bool SoundFontInstalled() {
  const std::span<const std::string> system = SystemSoundFonts();
  return std::any_of(system.begin(), system.end(), [](const std::string& path) { return std::filesystem::exists(path); });
}

int ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Whether a library whose file name holds `name` is loaded.
bool LibraryLoaded(const char* name) {
  const auto named = [](dl_phdr_info* info, size_t, void* wanted) {
    return std::strstr(info->dlpi_name, static_cast<const char*>(wanted)) != nullptr ? 1 : 0;
  };
  return dl_iterate_phdr(named, const_cast<char*>(name)) != 0;
}

// Lets this process take `bytes` more of address space than it holds.
bool LimitAddressSpaceToMore(uint64_t bytes) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  unsigned long kib = 0;
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmSize: %lu kB", &kib) == 1) break;
  if (status != nullptr) std::fclose(status);
  const rlimit limit{uint64_t{kib} * 1024 + bytes, RLIM_INFINITY};
  return kib != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

bool Silent(cMidiSynth& synth) {
  synth.ShortMessage(0x7F3C90);  // note on, middle C, loud
  std::vector<float> mix(2048, 0.0f);
  synth.MixInto(mix.data(), 1024);
  return std::all_of(mix.begin(), mix.end(), [](float sample) { return sample == 0.0f; });
}

// Without a soundfont FluidSynth and the many libraries it brings are not
// even loaded.
TEST(MidiSynthLibraryTest, IsNotLoadedWithoutASoundfont) {
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        MakeMidiSynth(nullptr, kMissing);
        std::_Exit(LibraryLoaded("libfluidsynth") ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "MIDI soundfont: none found");
}

// FluidSynth would load the samples on a thread a processor, through
// OpenMP, which ends the process when one cannot be started: they load on
// the calling thread alone, and no thread is left behind.
TEST(MidiSynthLibraryTest, LoadsTheSamplesOnTheCallingThreadAlone) {
  ASSERT_TRUE(SoundFontInstalled()) << "setup installs a General MIDI soundfont";
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        const int threads = ThreadCount();
        auto synth = MakeMidiSynth(nullptr, SystemSoundFonts());
        std::_Exit(Silent(*synth) ? 2 : ThreadCount() - threads);
      },
      ::testing::ExitedWithCode(0), "");
}

// FluidSynth and the libraries it brings end the process, or crash, when
// their memory runs out: a synthesiser whose memory cannot be had is not
// made. The report log and the terminal say so, and MIDI music plays
// silently.
TEST(MidiSynthLibraryTest, WithoutTheMemoryItTakesIsSilentAndSaysSo) {
  ASSERT_TRUE(SoundFontInstalled()) << "setup installs a General MIDI soundfont";
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        if (!LimitAddressSpaceToMore(16 << 20)) std::_Exit(3);
        auto synth = MakeMidiSynth(nullptr, SystemSoundFonts());
        std::_Exit(Silent(*synth) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "MIDI synthesiser: not enough memory for /usr/share/sounds/sf2/[^ ]+ \\([0-9]+ MiB\\); MIDI music plays "
      "silently");
}

}  // namespace
