/*
 * Plays queued buffers of timed MIDI events through the shared synthesiser, as a source of the
 * shared mixer. Buffers enter by midiStreamOut; the thread that pulls the mixer takes events off
 * the front, renders up to each one's due time and dispatches it, then hands used buffers back by
 * flag and thread message. Time is counted in output frames and moves only while the stream plays.
 * One lock guards the single open handle, another the stream's own state. A caller opens, prepares
 * and queues headers and restarts; closing is refused until the queue is empty, which a stop
 * brings about.
 */
#include "platform/audio/midi_stream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "platform/audio/audio_output.h"
#include "platform/messages.h"

// A handle is the stream with its hold on the audio output.
struct HMIDISTRM__ {
  cAudioOutputUse output;
  // Shared, so that a render or a call still using the stream keeps it alive after the handle is
  // deleted.
  std::shared_ptr<cMidiStream> stream;
};

namespace {

constexpr DWORD kDefaultTempo = 500000;  // microseconds a quarter note
constexpr DWORD kLongestBuffer = 65536;
// How long the audio thread waits for the callback thread to queue more,
// and how often in one block. A device pulling in real time cannot wait
// long; rendered offline, or with nothing pulling, the stream waits until
// the callback is done, so what plays does not hang on the scheduler.
constexpr int kCallbackWaitMs = 10;
constexpr int kUnhurriedCallbackWaitMs = 2000;
constexpr int kCallbackWaitsPerBlock = 4;
constexpr uint8_t kCallbackTypeBit = 0x40;
constexpr int kResetAllControllers = 121;

// The flags change under the stream's lock while their owner may read them.
void SetFlags(MIDIHDR& header, DWORD set, DWORD clear) {
  // Release here pairs with the acquire in MidiHeaderFlags: an owner that sees MHDR_DONE also sees
  // what was written to the header before it. A bit in both masks ends up cleared.
  std::atomic_ref<DWORD> flags(header.dwFlags);
  DWORD old = flags.load(std::memory_order_relaxed);
  while (!flags.compare_exchange_weak(old, (old | set) & ~clear, std::memory_order_release)) {
  }
}

// The one open stream, under its lock. Only one may be open: the
// synthesiser is the process's one.
struct cOpenStream {
  std::mutex mutex;
  HMIDISTRM handle = nullptr;
};
cOpenStream openStream;

std::shared_ptr<cMidiStream> StreamOf(HMIDISTRM handle) {
  std::lock_guard lock(openStream.mutex);
  // The handle is compared before it is followed, so one that is not the open stream's is never
  // dereferenced.
  if (handle == nullptr || handle != openStream.handle) return nullptr;
  return handle->stream;
}

// Runs a state change on the open stream behind `handle`.
MMRESULT OnStream(HMIDISTRM handle, void (cMidiStream::*change)()) {
  // The handle lock is already released when the change runs; the change takes the stream's own
  // lock.
  const auto midi = StreamOf(handle);
  if (midi == nullptr) return MMSYSERR_INVALHANDLE;
  ((*midi).*change)();
  return MMSYSERR_NOERROR;
}

bool IsValidHeader(const MIDIHDR* header, UINT size) {
  return header != nullptr && size >= sizeof(MIDIHDR) && header->lpData != nullptr && header->dwBufferLength > 0 &&
         header->dwBufferLength <= kLongestBuffer;
}

}  // namespace

DWORD MidiHeaderFlags(const MIDIHDR& header) {
  // atomic_ref needs a non-const object, hence the cast; the flags are only read.
  return std::atomic_ref<DWORD>(const_cast<DWORD&>(header.dwFlags)).load(std::memory_order_acquire);
}

// ---- The stream

cMidiStream::cMidiStream(cMidiSynth& synth, DWORD callbackThread, HMIDISTRM handle)
    : synth_(synth),
      callbackThread_(callbackThread),
      handle_(handle),
      callbackWaitMs_(CurrentAudioOutput() == AudioOutputKind::kDevice ? kCallbackWaitMs : kUnhurriedCallbackWaitMs),
      waitForSynth_(CurrentAudioOutput() != AudioOutputKind::kDevice) {
  UpdateFramesPerTick();
}

void cMidiStream::MixInto(float* mix, size_t frames) {
  // A device cannot wait for the soundfont: the song holds its time, and
  // starts once the synthesiser is ready. Offline, or with nothing pulling,
  // the stream waits for it, so that what is rendered does not hang on the
  // load.
  if (!synth_.Ready()) {
    if (!waitForSynth_) return;
    synth_.WaitUntilReady();
  }
  // Taken only after the wait for the synthesiser, so that calls from other threads are not held
  // up by it.
  std::unique_lock lock(mutex_);
  if (closed_) return;
  int waitsLeft = kCallbackWaitsPerBlock;
  size_t done = 0;
  while (done < frames) {
    size_t run = frames - done;
    if (state_ == State::kPlaying) {
      if (next_ || TakeNextEvent()) {
        // Rounding up puts an event on the first frame at or after its due time: due at 100.4 with
        // the clock at 0, 101 frames are rendered, then the wait is -0.6 and it is dispatched. A
        // positive wait gives at least one frame, so the loop moves on. Events due together are
        // dispatched in turn with nothing rendered between them.
        const double wait = next_->due - static_cast<double>(clock_);
        if (wait <= 0) {
          Dispatch();
          continue;
        }
        run = std::min(run, static_cast<size_t>(std::ceil(wait)));
      } else if (callbackPosted_ && waitsLeft-- > 0) {
        // The callback may be queuing more: let it, then go on from here.
        callbackPosted_ = false;
        // The callback thread needs this lock to queue a buffer. Anything may have changed once it
        // is taken again, so the closed flag is tested and the loop starts afresh from the state.
        lock.unlock();
        WaitForThreadIdle(callbackThread_, callbackWaitMs_);
        lock.lock();
        if (closed_) return;
        continue;
      } else {
        // Nothing to play: the clock runs on through the rest of the block, and the next event
        // will be timed from the clock and not from the last event.
        starved_ = true;
      }
      clock_ += run;
    }
    // Rendered when paused or stopped too, so that notes already released can fade out.
    synth_.MixInto(mix + done * cAudioMixer::kChannels, run);
    done += run;
  }
}

bool cMidiStream::TakeNextEvent() {
  while (!queue_.empty()) {
    MIDIHDR* header = queue_.front();
    const DWORD recorded = header->dwBytesRecorded;
    // The first test keeps the unsigned subtraction in the second from wrapping when the buffer is
    // shorter than one event.
    if (recorded >= sizeof(MIDIEVENT) && readOffset_ <= recorded - sizeof(MIDIEVENT)) {
      MIDIEVENT event;
      std::memcpy(&event, header->lpData + readOffset_, sizeof event);
      DWORD size = sizeof(MIDIEVENT);
      // A long event's data follows it, padded to a multiple of four: 5 bytes take up 8.
      if ((event.dwEvent & MEVT_F_LONG) != 0) size += (MEVT_EVENTPARM(event.dwEvent) + 3) & ~DWORD{3};
      if (size <= recorded - readOffset_) {
        // Counting from the last due time, fraction included, keeps rounding from adding up over a
        // song. At 250 frames a tick, a delta of 24 ticks puts the event 6000 frames after the one
        // before.
        const double from = starved_ ? static_cast<double>(clock_) : lastDue_;
        starved_ = false;
        next_ = Event{header, readOffset_, size, event.dwEvent, from + event.dwDeltaTime * framesPerTick_};
        readOffset_ += size;
        return true;
      }
    }
    // Used up, or its last event is cut short.
    ReturnFront();
    Post(MM_MOM_DONE, header);
  }
  return false;
}

void cMidiStream::Dispatch() {
  const Event event = *next_;
  next_.reset();
  // Kept for events of every type, since each delta counts from the event before it, even one that
  // makes no sound.
  lastDue_ = event.due;
  const DWORD parameter = MEVT_EVENTPARM(event.event);
  // The callback flag lies inside the type byte; left in, an event that asks for a callback would
  // match no case.
  switch (MEVT_EVENTTYPE(event.event) & ~kCallbackTypeBit) {
    case MEVT_SHORTMSG:
      // Only channel messages pass, status 0x80 to 0xEF; data bytes without a status and system
      // messages are dropped.
      if ((parameter & 0xFF) >= 0x80 && (parameter & 0xFF) < 0xF0) synth_.ShortMessage(parameter);
      break;
    case MEVT_TEMPO:
      // Zero would make every tick last no time. The next event is read only after this one is
      // dispatched, so its delta already uses the new tempo.
      tempo_ = std::max<DWORD>(parameter, 1);
      UpdateFramesPerTick();
      break;
    case MEVT_LONGMSG:
      // The parameter is the length in bytes; TakeNextEvent has checked that the data lies within
      // the recorded part.
      synth_.SystemExclusive(std::span(reinterpret_cast<const uint8_t*>(event.header->lpData) + event.offset +
                                           sizeof(MIDIEVENT),
                                       parameter));
      break;
    default:
      break;
  }
  const bool callback = (event.event & MEVT_F_CALLBACK) != 0;
  // True when no further event fits behind this one, so the buffer goes back as its last event
  // plays and not when the next is looked for. Worked out before ReturnFront, after which the
  // header belongs to its owner again.
  const bool last = event.offset + event.size + sizeof(MIDIEVENT) > event.header->dwBytesRecorded;
  if (callback) event.header->dwOffset = event.offset;
  // Marked done before the position message is posted, so a callback on the last event may queue
  // the same buffer again at once.
  if (last) ReturnFront();
  if (callback) {
    Post(MM_MOM_POSITIONCB, event.header);
    callbackPosted_ = true;
  }
  if (last) Post(MM_MOM_DONE, event.header);
}

void cMidiStream::ReturnFront() {
  MIDIHDR* header = queue_.front();
  queue_.pop_front();
  // The offset belongs to the front buffer; the next one is read from its start.
  readOffset_ = 0;
  SetFlags(*header, MHDR_DONE, MHDR_INQUEUE);
}

void cMidiStream::ReturnAll() {
  // The pending event points into the front buffer and must go before that buffer does.
  next_.reset();
  while (!queue_.empty()) {
    MIDIHDR* header = queue_.front();
    ReturnFront();
    Post(MM_MOM_DONE, header);
  }
}

void cMidiStream::Post(UINT message, MIDIHDR* header) const {
  // Without a callback thread the owner learns of a finished buffer from its MHDR_DONE flag alone.
  if (callbackThread_ != 0)
    PostThreadMessage(callbackThread_, message, reinterpret_cast<WPARAM>(handle_), reinterpret_cast<LPARAM>(header));
}

void cMidiStream::UpdateFramesPerTick() {
  // With bit 15 set, the high byte is a negative frame rate and the low byte the ticks per frame:
  // 0xE728 is 25 x 40 = 1000 ticks a second, or 48 output frames a tick, whatever the tempo.
  // Otherwise the division is ticks per quarter note: tempo 500000 and division 96 give 24000 / 96
  // = 250.
  if ((division_ & 0x8000) != 0) {
    const int framesPerSecond = -static_cast<int8_t>(division_ >> 8 & 0xFF);
    const double ticksPerSecond = (framesPerSecond == 29 ? 29.97 : framesPerSecond) * (division_ & 0xFF);
    framesPerTick_ = cAudioMixer::kRate / ticksPerSecond;
  } else {
    framesPerTick_ = tempo_ * (cAudioMixer::kRate / 1e6) / division_;
  }
}

MMRESULT cMidiStream::SetTimeDivision(DWORD division) {
  std::lock_guard lock(mutex_);
  // Refusing unknown rates and zero keeps UpdateFramesPerTick from dividing by zero.
  if ((division & 0x8000) != 0) {
    const int framesPerSecond = -static_cast<int8_t>(division >> 8 & 0xFF);
    const bool knownRate = framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 ||
                           framesPerSecond == 30;
    if (!knownRate || (division & 0xFF) == 0) return MMSYSERR_INVALPARAM;
  } else if (division == 0 || division > 0x7FFF) {
    return MMSYSERR_INVALPARAM;
  }
  division_ = division;
  // An event already taken keeps its due time; the new tick length counts from the one after it.
  UpdateFramesPerTick();
  return MMSYSERR_NOERROR;
}

DWORD cMidiStream::TimeDivision() const {
  std::lock_guard lock(mutex_);
  return division_;
}

MMRESULT cMidiStream::Out(MIDIHDR* header) {
  std::lock_guard lock(mutex_);
  if (closed_) return MMSYSERR_INVALHANDLE;
  const DWORD flags = MidiHeaderFlags(*header);
  if ((flags & MHDR_PREPARED) == 0) return MIDIERR_UNPREPARED;
  // Tested and set under one lock, so a header cannot stand in the queue twice. The queue keeps
  // the pointer, so the header and its data must stay in place until MHDR_DONE.
  if ((flags & MHDR_INQUEUE) != 0) return MIDIERR_STILLPLAYING;
  // TakeNextEvent trusts the recorded length as its limit for reading.
  if (header->dwBytesRecorded > header->dwBufferLength) return MMSYSERR_INVALPARAM;
  SetFlags(*header, MHDR_INQUEUE | MHDR_ISSTRM, MHDR_DONE);
  queue_.push_back(header);
  return MMSYSERR_NOERROR;
}

void cMidiStream::Restart() {
  std::lock_guard lock(mutex_);
  // From a stop, the first event is timed from now. After a pause the clock has stood still, so a
  // pending event keeps the wait it had left.
  if (state_ == State::kStopped) starved_ = true;
  state_ = State::kPlaying;
}

void cMidiStream::Pause() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kPlaying) return;
  state_ = State::kPaused;
  // The synthesiser is rendered during a pause as well, so held notes would sound on.
  synth_.AllNotesOff();
}

void cMidiStream::Stop() {
  std::lock_guard lock(mutex_);
  ReturnAll();
  state_ = State::kStopped;
  tempo_ = kDefaultTempo;
  UpdateFramesPerTick();
  // The clock is not set back; this flag makes the next event count from where it stands. The time
  // division is kept.
  starved_ = true;
  callbackPosted_ = false;
  synth_.AllNotesOff();
}

void cMidiStream::Reset() {
  // Stop takes the same lock, which is not recursive, so it must run before the lock below.
  Stop();
  std::lock_guard lock(mutex_);
  // Status in the low byte, controller in the next, value 0 above: channel 3 gives 0x79B3.
  for (uint32_t channel = 0; channel < 16; ++channel) synth_.ShortMessage(0xB0 | channel | kResetAllControllers << 8);
}

MMRESULT cMidiStream::Close() {
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) return MIDIERR_STILLPLAYING;
  closed_ = true;
  synth_.AllNotesOff();
  return MMSYSERR_NOERROR;
}

// ---- The winmm functions

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, uintptr_t callback, uintptr_t /*instance*/,
                        DWORD flags) {
  if (stream == nullptr || streams != 1) return MMSYSERR_INVALPARAM;
  if (deviceId == nullptr || (*deviceId != MIDI_MAPPER && *deviceId != 0)) return MMSYSERR_BADDEVICEID;
  if (flags != CALLBACK_THREAD && flags != 0) return MMSYSERR_INVALFLAG;
  *stream = nullptr;
  // Held to the end, so that of two threads opening at once only one gets the stream.
  std::lock_guard lock(openStream.mutex);
  if (openStream.handle != nullptr) return MMSYSERR_ALLOCATED;
  cMidiSynth& synth = SharedMidiSynth();
  synth.Reset();
  // The handle comes first: its hold starts the output, and the stream's constructor picks its
  // waiting times by the kind of output it finds.
  auto* handle = new HMIDISTRM__;
  const auto callbackThread = flags == CALLBACK_THREAD ? static_cast<DWORD>(callback) : DWORD{0};
  handle->stream = std::make_shared<cMidiStream>(synth, callbackThread, handle);
  SharedMixer().AddSource(handle->stream);
  openStream.handle = handle;
  *stream = handle;
  if (callbackThread != 0) PostThreadMessage(callbackThread, MM_MOM_OPEN, reinterpret_cast<WPARAM>(handle), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
  const auto midi = StreamOf(stream);
  if (midi == nullptr) return MMSYSERR_INVALHANDLE;
  // A refusal leaves the stream open and the handle valid.
  if (const MMRESULT result = midi->Close(); result != MMSYSERR_NOERROR) return result;
  // A render under way may still hold the stream; it finds the closed flag and returns. Deleting
  // the handle then lets go of the audio output.
  SharedMixer().RemoveSource(midi.get());
  std::lock_guard lock(openStream.mutex);
  openStream.handle = nullptr;
  delete stream;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, uint8_t* data, DWORD property) {
  const auto midi = StreamOf(stream);
  if (midi == nullptr) return MMSYSERR_INVALHANDLE;
  const bool set = (property & MIDIPROP_SET) != 0;
  // Exactly one of set and get must be given; both or neither is refused.
  if (set == ((property & MIDIPROP_GET) != 0)) return MMSYSERR_INVALFLAG;
  if ((property & MIDIPROP_TIMEDIV) == 0 || data == nullptr) return MMSYSERR_INVALPARAM;
  auto* division = reinterpret_cast<MIDIPROPTIMEDIV*>(data);
  if (division->cbStruct != sizeof(MIDIPROPTIMEDIV)) return MMSYSERR_INVALPARAM;
  if (set) return midi->SetTimeDivision(division->dwTimeDiv);
  division->dwTimeDiv = midi->TimeDivision();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT headerSize) {
  const auto midi = StreamOf(stream);
  if (midi == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  return midi->Out(header);
}

MMRESULT midiStreamRestart(HMIDISTRM stream) { return OnStream(stream, &cMidiStream::Restart); }

MMRESULT midiStreamPause(HMIDISTRM stream) { return OnStream(stream, &cMidiStream::Pause); }

MMRESULT midiStreamStop(HMIDISTRM stream) { return OnStream(stream, &cMidiStream::Stop); }

MMRESULT midiOutReset(HMIDIOUT stream) { return OnStream(stream, &cMidiStream::Reset); }

MMRESULT midiOutPrepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize) {
  if (StreamOf(stream) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  SetFlags(*header, MHDR_PREPARED, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT stream, MIDIHDR* header, UINT headerSize) {
  if (StreamOf(stream) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  // The stream still reads a queued buffer, so it stays prepared until it is returned.
  if ((MidiHeaderFlags(*header) & MHDR_INQUEUE) != 0) return MIDIERR_STILLPLAYING;
  SetFlags(*header, 0, MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

bool mciGetErrorStringA(DWORD error, char* text, UINT size) {
  const char* message = nullptr;
  switch (error) {
    case MMSYSERR_BADDEVICEID:
      message = "The specified device identifier is out of range.";
      break;
    case MMSYSERR_ALLOCATED:
      message = "The specified resource is already allocated.";
      break;
    case MMSYSERR_INVALHANDLE:
      message = "The specified device handle is invalid.";
      break;
    case MMSYSERR_INVALFLAG:
      message = "An invalid flag was passed to a system function.";
      break;
    case MMSYSERR_INVALPARAM:
      message = "An invalid parameter was passed to a system function.";
      break;
    case MIDIERR_UNPREPARED:
      message = "The header was not prepared.";
      break;
    case MIDIERR_STILLPLAYING:
      message = "Buffers are still queued.";
      break;
    default:
      return false;
  }
  // Text too long for the caller's memory is cut and still terminated. For a code without a
  // message the function has already returned false, leaving the text untouched.
  if (text == nullptr || size == 0) return false;
  std::snprintf(text, size, "%s", message);
  return true;
}
