#pragma once
// MIDI stream output in the manner of winmm's midiStream functions, played
// by the MIDI synthesiser into the shared mixer.
//
// A stream takes buffers (MIDIHDR) of timed events (MIDIEVENT: delta ticks,
// stream id, event, and for long messages their bytes padded to 4). It
// opens stopped; midiStreamOut queues prepared buffers, midiStreamRestart
// plays them in order, midiStreamPause holds the position, midiStreamStop
// and midiOutReset return every buffer and start again from the next one
// queued. Ticks become time by the time division (MIDIPROP_TIMEDIV; ticks
// per quarter note, or SMPTE frames) and the tempo (MEVT_TEMPO, 500000
// microseconds a quarter note to begin with and after a stop). Events are
// timed to the sample. The callback thread (CALLBACK_THREAD) is posted
// MM_MOM_OPEN and MM_MOM_CLOSE, MM_MOM_POSITIONCB (lParam the buffer, its
// dwOffset the event) for each event flagged MEVT_F_CALLBACK, and
// MM_MOM_DONE for each buffer returned.
//
// A buffer is returned (MHDR_INQUEUE cleared, MHDR_DONE set) as its last
// event plays, before that event's callback is posted, so the callback can
// fill and queue the same buffer again. When the queue runs dry right after
// a callback, the stream waits until the
// callback thread has handled it (a few milliseconds at most when an audio
// device pulls in real time): a player that queues the next buffer, or the
// song again, from its callback continues within the same audio block,
// without a gap.
//
// The time the stream keeps runs only while it plays, so with the null
// output (or offline, until rendered) nothing advances; on a device it also
// stands still while the synthesiser's soundfont loads, so that a song
// starts from its beginning once it can be heard. One stream is open at a
// time: the synthesiser is the process's one.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/mm_types.h"

struct HMIDISTRM__;
using HMIDISTRM = HMIDISTRM__*;
// The midiOut functions take a stream's handle as it is.
using HMIDIOUT = HMIDISTRM;

constexpr UINT MIDI_MAPPER = 0xFFFFFFFF;
constexpr DWORD CALLBACK_THREAD = 0x00020000;

constexpr UINT MM_MOM_OPEN = 0x3C7;
constexpr UINT MM_MOM_CLOSE = 0x3C8;
constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;

constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

constexpr DWORD MHDR_DONE = 0x1;
constexpr DWORD MHDR_PREPARED = 0x2;
constexpr DWORD MHDR_INQUEUE = 0x4;
constexpr DWORD MHDR_ISSTRM = 0x8;

constexpr DWORD MEVT_F_SHORT = 0x00000000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr uint8_t MEVT_SHORTMSG = 0x00;
constexpr uint8_t MEVT_TEMPO = 0x01;
constexpr uint8_t MEVT_NOP = 0x02;
constexpr uint8_t MEVT_LONGMSG = 0x80;

constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_GET = 0x40000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;

struct MIDIHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  uintptr_t dwUser = 0;
  DWORD dwFlags = 0;
  MIDIHDR* lpNext = nullptr;
  uintptr_t reserved = 0;
  DWORD dwOffset = 0;
  uintptr_t dwReserved[8] = {};
};

// The fixed part of an event in a buffer; a long message's bytes follow.
struct MIDIEVENT {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
};

struct MIDIPROPTIMEDIV {
  DWORD cbStruct = sizeof(MIDIPROPTIMEDIV);
  DWORD dwTimeDiv = 0;
};

constexpr uint8_t MEVT_EVENTTYPE(DWORD event) { return static_cast<uint8_t>(event >> 24 & 0xFF); }
constexpr DWORD MEVT_EVENTPARM(DWORD event) { return event & 0x00FFFFFF; }

// A buffer's flags, read while the stream may change them.
DWORD MidiHeaderFlags(const MIDIHDR& header);

// Opens a stream on the MIDI mapper (device MIDI_MAPPER or 0), one stream,
// with CALLBACK_THREAD (callback = the thread's id) or no callback (0).
MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, uintptr_t callback, uintptr_t instance,
                        DWORD flags);
// MIDIERR_STILLPLAYING while buffers are queued.
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, uint8_t* data, DWORD property);
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT headerSize);
MMRESULT midiStreamRestart(HMIDISTRM stream);
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutPrepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize);
// Stops the stream, returns its buffers and silences every note and
// controller.
MMRESULT midiOutReset(HMIDIOUT stream);
// The text of an error code; false (text untouched) for an unknown code.
bool mciGetErrorStringA(DWORD error, char* text, UINT size);

// The stream behind a handle: a source of the mixer that plays its queued
// buffers through a synthesiser. Tests drive one directly.
class cMidiStream : public cAudioSource {
 public:
  cMidiStream(cMidiSynth& synth, DWORD callbackThread, HMIDISTRM handle);

  void MixInto(float* mix, size_t frames) override;

  MMRESULT SetTimeDivision(DWORD division);
  DWORD TimeDivision() const;
  MMRESULT Out(MIDIHDR* header);
  void Restart();
  void Pause();
  void Stop();
  void Reset();
  // Queued buffers left: MIDIERR_STILLPLAYING; else the stream goes quiet
  // for good.
  MMRESULT Close();

 private:
  enum class State { kStopped, kPlaying, kPaused };
  struct Event {
    MIDIHDR* header;
    DWORD offset;  // of the event in its buffer
    DWORD size;    // bytes it takes there
    DWORD event;
    double due;    // stream time, in frames
  };

  bool TakeNextEvent();
  void Dispatch();
  void ReturnFront();
  void ReturnAll();
  void Post(UINT message, MIDIHDR* header) const;
  void UpdateFramesPerTick();

  cMidiSynth& synth_;
  const DWORD callbackThread_;
  const HMIDISTRM handle_;
  const int callbackWaitMs_;  // by the output the stream is made under
  const bool waitForSynth_;   // while its soundfont loads: not on a device

  mutable std::mutex mutex_;
  State state_ = State::kStopped;
  bool closed_ = false;
  DWORD division_ = 96;
  DWORD tempo_ = 500000;
  double framesPerTick_ = 0;
  std::deque<MIDIHDR*> queue_;
  DWORD readOffset_ = 0;  // next event of the front buffer
  std::optional<Event> next_;
  uint64_t clock_ = 0;     // frames played while playing
  double lastDue_ = 0;     // when the last event played
  bool starved_ = true;    // the next event's delta counts from now
  bool callbackPosted_ = false;
};
