#pragma once
// Where the shared mixer's samples go, and where the audio stand-ins report.
//
// The output starts with the first user of sound (a DirectSound object, an
// Ogg player or a MIDI stream, each holding a cAudioOutputUse while it
// lives), the shared mixer starting a new stream then, and stops when the
// last one goes:
// - the SDL output: an SDL audio device pulls the mixer from its own thread;
// - the null output, when no audio device opens: nothing pulls the mixer, so
//   every sound stays silent and its time stands still, and the game plays
//   on. Its start is reported once.
// Offline (tests, benchmarks) no output starts at all; whoever wants the
// samples renders SharedMixer() itself.

enum class AudioOutputKind { kStopped, kDevice, kNull };

// Holds the output open for its lifetime.
class cAudioOutputUse {
 public:
  cAudioOutputUse();
  ~cAudioOutputUse();
  cAudioOutputUse(const cAudioOutputUse&) = delete;
  cAudioOutputUse& operator=(const cAudioOutputUse&) = delete;
};

AudioOutputKind CurrentAudioOutput();

// Call it while no sound is in use.
void SetAudioOffline(bool offline);

// The report lines of the audio stand-ins go to the routine installed (the
// report log installs its own when it is set up); before that they go
// nowhere.
using AudioReportRoutine = void (*)(const char* line);
void SetAudioReport(AudioReportRoutine routine);
void AudioReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
