#pragma once
// A small synthesiser for sound effects and tunes: square, sine and noise
// tones with a pitch slide and an attack-decay-sustain-release envelope,
// mixed into a clip at any time.

#include "audio_clip.h"

namespace demo {

enum class Waveform { kSquare, kSine, kNoise };

// Times in seconds. The level rises from 0 to 1 over `attack`, falls to
// `sustainLevel` over `decay`, holds, and fades to 0 over the last
// `release` seconds of the tone.
struct Envelope {
  double attack = 0.0;
  double decay = 0.0;
  double sustainLevel = 1.0;
  double release = 0.0;
};

struct Tone {
  Waveform waveform = Waveform::kSquare;
  double startHz = 440.0;  // the pitch slides linearly from startHz to endHz;
  double endHz = 440.0;    // for noise, how often a new random level is drawn
  double seconds = 0.1;
  double volume = 0.5;  // peak amplitude, 0..1
  Envelope envelope;
  double duty = 0.5;  // square wave: the part of each period spent high
};

// The frequency of a MIDI key number in equal temperament (69 = A 440 Hz).
double KeyFrequency(int key);

// Adds `tone` to every channel of `clip` from `atSeconds` on, lengthening
// the clip with silence where the tone runs past its end. The same tone
// always gives the same samples (noise included).
void MixTone(AudioClip& clip, double atSeconds, const Tone& tone);

}  // namespace demo
