// The sounds of the demo project: short synthesised effects (WAVE), the
// menus' tune as a Standard MIDI File and the stages' tune rendered by the
// synthesiser into an Ogg Vorbis file. Both tunes loop: each ends exactly
// where it starts again.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "demo_media.h"
#include "midi_writer.h"
#include "ogg_writer.h"
#include "platform/host_path.h"
#include "synth.h"
#include "wave_writer.h"

namespace demo {
namespace {

constexpr int kEffectRate = 22050;
constexpr int kEffectBits = 16;

// ---- Sound effects ---------------------------------------------------------------

// A tone of the effects: a square wave unless said otherwise, with a short
// fade at both ends so that it never clicks.
Tone Beep(double fromHz, double toHz, double seconds, double volume = 0.35, Waveform waveform = Waveform::kSquare) {
  Tone tone;
  tone.waveform = waveform;
  tone.startHz = fromHz;
  tone.endHz = toHz;
  tone.seconds = seconds;
  tone.volume = volume;
  tone.envelope = {0.003, 0.0, 1.0, seconds / 4};
  return tone;
}

struct TimedTone {
  double at;  // seconds from the start of the effect
  Tone tone;
};

AudioClip Mix(const std::vector<TimedTone>& tones) {
  AudioClip clip;
  clip.sampleRate = kEffectRate;
  for (const TimedTone& part : tones) MixTone(clip, part.at, part.tone);
  return clip;
}

// Notes of an arpeggio, `step` seconds apart, the last one held longer.
std::vector<TimedTone> Arpeggio(std::initializer_list<int> keys, double step) {
  std::vector<TimedTone> tones;
  for (int key : keys) {
    const double at = step * static_cast<double>(tones.size());
    const double f = KeyFrequency(key);
    tones.push_back({at, Beep(f, f, step * 0.9, 0.3)});
  }
  tones.back().tone.seconds = step * 4;
  return tones;
}

Tone WithDuty(Tone tone, double duty) {
  tone.duty = duty;
  return tone;
}

struct EffectFile {
  std::string_view path;
  std::vector<TimedTone> tones;
};

std::vector<EffectFile> EffectFiles() {
  constexpr Waveform kNoise = Waveform::kNoise;
  return {
      {media::kCursorWav, {{0, Beep(1320, 1320, 0.035)}}},
      {media::kDecideWav, {{0, Beep(880, 880, 0.06)}, {0.06, Beep(1320, 1320, 0.1)}}},
      {media::kCancelWav, {{0, Beep(660, 330, 0.12)}}},
      {media::kBuzzerWav, {{0, Beep(110, 110, 0.25, 0.3)}}},
      {media::kPauseWav, {{0, Beep(988, 988, 0.07)}, {0.09, Beep(1319, 1319, 0.12)}}},
      {media::kSaveWav, Arpeggio({72, 76, 79, 84}, 0.06)},
      {media::kHitWav, {{0, Beep(4000, 4000, 0.12, 0.3, kNoise)}, {0, Beep(400, 120, 0.15, 0.25)}}},
      {media::kMissWav, {{0, Beep(880, 110, 0.7)}}},
      {media::kDefeatWav, {{0, Beep(2500, 600, 0.25, 0.35, kNoise)}, {0, Beep(300, 60, 0.2, 0.25)}}},
      {media::kSpringWav, {{0, Beep(220, 1200, 0.22)}}},
      {media::kMessageWav, {{0, Beep(1760, 1760, 0.025, 0.25)}}},
      {media::kCountWav, {{0, Beep(1000, 1000, 0.12, 0.4, Waveform::kSine)}}},
      {media::kClearWav, Arpeggio({72, 76, 79, 84, 79, 84, 88}, 0.11)},
      {media::kOneUpWav, Arpeggio({76, 79, 88, 84, 86, 91}, 0.07)},
      {media::kJumpWav, {{0, WithDuty(Beep(300, 750, 0.16), 0.25)}}},
      {media::kCoinWav, {{0, Beep(988, 988, 0.06)}, {0.06, Beep(1319, 1319, 0.25)}}},
      {media::kShotWav, {{0, Beep(900, 250, 0.14)}, {0, Beep(3000, 3000, 0.08, 0.2, kNoise)}}},
  };
}

// ---- Tunes --------------------------------------------------------------------------

constexpr uint16_t kTicksPerQuarter = 480;
constexpr uint32_t kEighth = kTicksPerQuarter / 2;
constexpr uint32_t kBar = 4 * kTicksPerQuarter;

// A note of a score: start and length in eighths, the MIDI key.
struct ScoreNote {
  uint32_t start, length;
  uint8_t key;
};

std::vector<MidiNote> NotesOf(std::initializer_list<ScoreNote> score, uint8_t velocity) {
  std::vector<MidiNote> notes;
  for (const ScoreNote& note : score)
    notes.push_back({note.start * kEighth, note.length * kEighth, note.key, velocity});
  return notes;
}

// A bass line: the root and the fifth of each bar's chord, in quarters.
std::vector<MidiNote> BassLine(std::initializer_list<uint8_t> roots) {
  std::vector<MidiNote> notes;
  uint32_t bar = 0;
  for (uint8_t root : roots) {
    for (uint32_t beat = 0; beat < 4; ++beat) {
      const auto key = static_cast<uint8_t>(beat % 2 == 0 ? root : root + 7);
      notes.push_back({bar * kBar + beat * kTicksPerQuarter, kTicksPerQuarter - 40, key, 96});
    }
    ++bar;
  }
  return notes;
}

// General MIDI drums: bass drum on beats 1 and 3, snare on 2 and 4, closed
// hi-hat on every eighth.
constexpr uint8_t kBassDrum = 36, kSnare = 38, kClosedHat = 42;
constexpr uint8_t kDrumChannel = 9;

std::vector<MidiNote> DrumLoop(uint32_t bars) {
  std::vector<MidiNote> notes;
  for (uint32_t eighth = 0; eighth < bars * 8; ++eighth) {
    const uint32_t at = eighth * kEighth;
    notes.push_back({at, 60, kClosedHat, 60});
    if (eighth % 4 == 0) notes.push_back({at, 120, kBassDrum, 110});
    if (eighth % 4 == 2) notes.push_back({at, 120, kSnare, 100});
  }
  return notes;
}

// A tune of eight bars: a square lead, a bass on the given roots (one a
// bar) and a drum loop.
MidiSong Tune(uint32_t microsecondsPerQuarter, std::initializer_list<ScoreNote> lead,
              std::initializer_list<uint8_t> bassRoots) {
  constexpr uint32_t kBars = 8;
  constexpr uint8_t kSquareLead = 80, kElectricBass = 33;  // General MIDI programs
  MidiSong song;
  song.ticksPerQuarter = kTicksPerQuarter;
  song.microsecondsPerQuarter = microsecondsPerQuarter;
  song.lengthTicks = kBars * kBar;
  song.tracks = {
      {0, kSquareLead, NotesOf(lead, 100)},
      {1, kElectricBass, BassLine(bassRoots)},
      {kDrumChannel, 0, DrumLoop(kBars)},
  };
  return song;
}

// The menus' tune, in C major at 120 beats a minute.
MidiSong TitleSong() {
  return Tune(500000,
              {{0, 2, 76},  {2, 2, 79},  {4, 4, 84},  {8, 2, 83},  {10, 2, 79}, {12, 4, 76}, {16, 2, 77}, {18, 2, 81},
               {20, 4, 84}, {24, 2, 83}, {26, 2, 81}, {28, 4, 79}, {32, 2, 76}, {34, 2, 79}, {36, 2, 84}, {38, 2, 88},
               {40, 4, 86}, {44, 4, 83}, {48, 2, 84}, {50, 2, 81}, {52, 2, 77}, {54, 2, 74}, {56, 8, 72}},
              {48, 43, 41, 43, 48, 43, 41, 48});
}

// The stages' tune: livelier, in G major at 140 beats a minute.
MidiSong StageSong() {
  return Tune(428571,
              {{0, 1, 79},  {1, 1, 83},  {2, 2, 86},  {4, 2, 83},  {6, 2, 79},  {8, 3, 81},  {11, 1, 83},
               {12, 4, 84}, {16, 1, 83}, {17, 1, 81}, {18, 2, 79}, {20, 2, 76}, {22, 2, 79}, {24, 6, 81},
               {30, 2, 78}, {32, 1, 79}, {33, 1, 83}, {34, 2, 86}, {36, 2, 91}, {38, 2, 88}, {40, 3, 86},
               {43, 1, 84}, {44, 4, 83}, {48, 2, 84}, {50, 2, 81}, {52, 2, 78}, {54, 2, 74}, {56, 8, 79}},
              {43, 38, 36, 38, 43, 36, 38, 43});
}

// ---- Rendering a tune with the synthesiser ----------------------------------------------

constexpr int kMusicRate = 22050;

double SecondsOf(const MidiSong& song, uint32_t ticks) {
  return static_cast<double>(ticks) * song.microsecondsPerQuarter / 1e6 / song.ticksPerQuarter;
}

// How the synthesiser voices a note: melodic tracks by their index (lead,
// then bass), drums by their key.
Tone VoiceOf(size_t track, const MidiNote& note, double seconds, uint8_t channel) {
  if (channel == kDrumChannel) {
    switch (note.key) {
      case kBassDrum:
        return Beep(160, 45, 0.14, 0.35, Waveform::kSine);
      case kSnare:
        return Beep(6000, 6000, 0.10, 0.18, Waveform::kNoise);
      default:
        return Beep(11000, 11000, 0.03, 0.08, Waveform::kNoise);
    }
  }
  const double f = KeyFrequency(note.key);
  Tone tone = track == 0 ? Beep(f, f, seconds, 0.12) : Beep(f, f, seconds, 0.25, Waveform::kSine);
  tone.envelope = {0.005, 0.08, 0.7, 0.03};
  return tone;
}

// The tune as sound, exactly as long as the song, so that it loops.
AudioClip Render(const MidiSong& song) {
  AudioClip clip;
  clip.sampleRate = kMusicRate;
  for (size_t track = 0; track < song.tracks.size(); ++track) {
    for (const MidiNote& note : song.tracks[track].notes)
      MixTone(clip, SecondsOf(song, note.start),
              VoiceOf(track, note, SecondsOf(song, note.length), song.tracks[track].channel));
  }
  clip.samples.resize(static_cast<size_t>(SecondsOf(song, song.lengthTicks) * kMusicRate), 0.0f);
  return clip;
}

constexpr float kOggQuality = 0.3f;

}  // namespace

bool WriteDemoSounds() {
  for (const EffectFile& effect : EffectFiles()) {
    const std::string host = ResolveHostPathForWrite(effect.path);
    if (host.empty() || !WriteWave(host, Mix(effect.tones), kEffectBits)) return false;
  }
  const std::string midi = ResolveHostPathForWrite(media::kTitleMid);
  const std::string ogg = ResolveHostPathForWrite(media::kStageOgg);
  return !midi.empty() && WriteMidi(midi, TitleSong()) && !ogg.empty() &&
         WriteOggVorbis(ogg, Render(StageSong()), kOggQuality);
}

}  // namespace demo
