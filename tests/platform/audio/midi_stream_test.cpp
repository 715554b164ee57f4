/*
 * Checks a MIDI stream against a fake synthesiser whose clock is the number of frames it was asked
 * to mix, so events can be timed to the frame. A test packs events into a buffer, queues it with
 * Out, calls Restart and pulls blocks through Render, which is what moves time on. A message
 * thread stands in for a player that hears of finished buffers and may queue them again. Queuing
 * alone plays nothing, and some tests rely on that to keep a buffer in the queue.
 */
#include "platform/audio/midi_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/threads.h"

namespace {

// A synthesiser that notes which message came at which frame.
class cRecordingSynth : public cMidiSynth {
 public:
  struct Message {
    uint64_t frame;
    uint32_t message;
    bool operator==(const Message&) const = default;
  };

  // Stamps the message with the frames mixed so far: a stamp of 600 means the stream mixed exactly
  // 600 frames before sending it.
  void ShortMessage(uint32_t message) override { messages.push_back({frame, message}); }
  void SystemExclusive(std::span<const uint8_t> message) override { sysex.emplace_back(message.begin(), message.end()); }
  void AllNotesOff() override { ++notesOff; }
  void Reset() override {}
  void MixInto(float*, size_t frames) override { frame += frames; }
  bool Ready() const override { return ready; }
  // Stands for a load that ends while the stream waits.
  void WaitUntilReady() override {
    ++waits;
    ready = true;
  }

  bool ready = true;
  int waits = 0;
  uint64_t frame = 0;
  std::vector<Message> messages;
  std::vector<std::vector<uint8_t>> sysex;
  int notesOff = 0;
};

struct Event {
  DWORD delta;
  DWORD event;
  std::vector<uint8_t> parameters = {};
};

// A prepared buffer holding the events.
struct Buffer {
  // The events must fit in 4096 bytes. The header points into `bytes`, so a copied Buffer would
  // still refer to the original's memory.
  explicit Buffer(const std::vector<Event>& events) : bytes(4096) {
    DWORD at = 0;
    for (const Event& e : events) {
      const MIDIEVENT fixed{e.delta, 0, e.event};
      std::memcpy(bytes.data() + at, &fixed, sizeof fixed);
      std::copy(e.parameters.begin(), e.parameters.end(), bytes.begin() + at + sizeof fixed);
      // Parameters are padded to whole DWORDs: 6 bytes take (6 + 3) / 4 * 4 = 8, so that event
      // takes 12 + 8 = 20.
      at += static_cast<DWORD>(sizeof fixed + (e.parameters.size() + 3) / 4 * 4);
    }
    header.lpData = bytes.data();
    header.dwBufferLength = static_cast<DWORD>(bytes.size());
    header.dwBytesRecorded = at;
    header.dwFlags = MHDR_PREPARED;
  }
  std::vector<char> bytes;
  MIDIHDR header;
};

// Status in the low byte, then key, then velocity 100: NoteOn(60) is 0x643C90. The top byte stays
// 0, which marks a short message.
constexpr DWORD NoteOn(int key) { return 0x90 | static_cast<DWORD>(key) << 8 | 100 << 16; }
constexpr DWORD Tempo(DWORD microseconds) { return DWORD{MEVT_TEMPO} << 24 | microseconds; }
// Sounds nothing but still takes its delta time, so it can hold a buffer's end some ticks after
// the last note.
constexpr DWORD kNopCallback = DWORD{MEVT_NOP} << 24 | MEVT_F_CALLBACK;

// A callback thread: notes what it is posted and runs `onPosition` for
// each position callback.
class CallbackThread {
 public:
  struct Seen {
    UINT message;
    MIDIHDR* header;
    DWORD offset;
    DWORD flags;
  };

  explicit CallbackThread(std::function<void(MIDIHDR*)> onPosition = nullptr) : onPosition_(std::move(onPosition)) {
    thread_ = std::thread([this] {
      MSG msg;
      // Makes the thread's message queue before its id is published; a message posted to a thread
      // without a queue would be lost.
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      id_ = GetCurrentThreadId();
      while (GetMessage(&msg, nullptr, 0, 0)) {
        auto* header = reinterpret_cast<MIDIHDR*>(msg.lParam);
        {
          std::lock_guard lock(mutex_);
          // Offset and flags are copied before the callback runs, since it may queue the same
          // header again and change them.
          seen_.push_back({msg.message, header, header ? header->dwOffset : 0, header ? MidiHeaderFlags(*header) : 0});
        }
        if (msg.message == MM_MOM_POSITIONCB && onPosition_) onPosition_(header);
      }
    });
    while (id_ == 0) Sleep(0);
  }
  ~CallbackThread() {
    PostThreadMessage(id_, WM_QUIT, 0, 0);
    // No callback runs after the join, so whatever `onPosition` refers to must outlive this
    // object.
    thread_.join();
  }

  DWORD Id() const { return id_; }
  std::vector<Seen> SeenSoFar() {
    WaitForThreadIdle(id_, 5000);
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::function<void(MIDIHDR*)> onPosition_;
  std::atomic<DWORD> id_{0};
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::thread thread_;
};

void Render(cMidiStream& stream, size_t frames, size_t block = 1024) {
  std::vector<float> mix(block * 2);
  for (size_t done = 0; done < frames; done += block) stream.MixInto(mix.data(), std::min(block, frames - done));
}

TEST(MidiStreamTest, EventsPlayAtTheirTicksByDivisionAndTempo) {
  struct Case {
    DWORD division;
    std::vector<uint64_t> frames;
  };
  // 480 ticks a quarter at 500000 microseconds: 50 frames a tick, then 25
  // after the tempo halves. 25 SMPTE frames of 40 ticks: 48 frames a tick,
  // whatever the tempo.
  const Case cases[] = {{480, {100, 600, 700}}, {0xE728, {100, 580, 772}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.division);
    cRecordingSynth synth;
    cMidiStream stream(synth, 0, nullptr);
    ASSERT_EQ(stream.SetTimeDivision(c.division), MMSYSERR_NOERROR);
    // At 480 ticks a quarter the notes land at 100, 100 + 10 x 50 = 600 and 600 + 4 x 25 = 700;
    // with 0xE728 at 100, 580 and 580 + 4 x 48 = 772. The tempo changes at the second note's tick,
    // so it can only affect the last gap.
    Buffer buffer({{0, NoteOn(60)}, {10, NoteOn(62)}, {0, Tempo(250000)}, {4, NoteOn(64)}});
    ASSERT_EQ(stream.Out(&buffer.header), MMSYSERR_NOERROR);
    // These frames still reach the synthesiser, which is why the first note is expected at 100 and
    // not at 0. Blocks of 7 make 600 and 700 fall inside a block.
    Render(stream, 100, 7);  // a stopped stream plays nothing, and its time stands
    stream.Restart();
    Render(stream, 1000, 7);
    ASSERT_EQ(synth.messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(synth.messages[i].frame, c.frames[i]) << i;
    EXPECT_EQ(MidiHeaderFlags(buffer.header) & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE);
  }
}

TEST(MidiStreamTest, RefusesTimeDivisionsWithoutATime) {
  cRecordingSynth synth;
  cMidiStream stream(synth, 0, nullptr);
  // In turn: no ticks a quarter, no frames and no ticks, 25 frames of no ticks, and 0xE1, which is
  // -31 and no SMPTE rate. A refusal must leave the default of 96 standing.
  for (const DWORD division : {0x0000u, 0x8000u, 0xE700u, 0xE128u})
    EXPECT_EQ(stream.SetTimeDivision(division), MMSYSERR_INVALPARAM) << std::hex << division;
  EXPECT_EQ(stream.TimeDivision(), 96u);
}

TEST(MidiStreamTest, TheBufferIsReturnedBeforeItsLastEventsCallbackArrives) {
  CallbackThread callbacks;
  cRecordingSynth synth;
  const auto handle = reinterpret_cast<HMIDISTRM>(0x1234);
  cMidiStream stream(synth, callbacks.Id(), handle);
  // The low 24 bits hold the length, 6, so the two padding bytes must not reach the synthesiser.
  // The callback comes one tick later, 250 frames at the default division, well within the 1024
  // rendered.
  Buffer buffer({{0, NoteOn(60)}, {0, DWORD{MEVT_LONGMSG} << 24 | 6, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                 {1, kNopCallback}});
  stream.Out(&buffer.header);
  stream.Restart();
  Render(stream, 1024);
  const auto seen = callbacks.SeenSoFar();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, MM_MOM_POSITIONCB);
  EXPECT_EQ(seen[0].header, &buffer.header);
  EXPECT_EQ(seen[0].offset, 12u + 20u) << "the event with the callback";
  EXPECT_EQ(seen[0].flags & MHDR_INQUEUE, 0u);
  EXPECT_EQ(seen[1].message, MM_MOM_DONE);
  ASSERT_EQ(synth.sysex.size(), 1u);
  EXPECT_EQ(synth.sysex[0], (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

// The callback queues the buffer again each time, as a player refills its
// buffers and restarts a looping song: the notes follow each other exactly
// one buffer's length apart, though the queue runs dry in mid-block.
TEST(MidiStreamTest, WhatTheCallbackQueuesPlaysOnWithoutAGap) {
  cRecordingSynth synth;
  std::atomic<int> queued{1};
  // Made after the callback thread and gone after it, which calls it.
  std::optional<cMidiStream> stream;
  CallbackThread callbacks([&](MIDIHDR* header) {
    // The first queuing counts as 1, so three more go through. The buffer plays four times, up to
    // frame 20000, and the last 10000 frames would show a note too many.
    if (queued < 4 && stream->Out(header) == MMSYSERR_NOERROR) ++queued;
  });
  stream.emplace(synth, callbacks.Id(), nullptr);
  stream->SetTimeDivision(480);
  Buffer buffer({{0, NoteOn(60)}, {100, kNopCallback}});  // 5000 frames
  stream->Out(&buffer.header);
  stream->Restart();
  // Frame 5000 lies inside the fifth block, 4096 to 5119, so the buffer queued again has to start
  // there and not at the next block.
  Render(*stream, 30000);
  std::vector<uint64_t> frames;
  for (const auto& message : synth.messages) frames.push_back(message.frame);
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 5000, 10000, 15000}));
}

TEST(MidiStreamTest, PauseHoldsTheTimeAndStopReturnsEveryBuffer) {
  cRecordingSynth synth;
  cMidiStream stream(synth, 0, nullptr);
  stream.SetTimeDivision(480);
  Buffer first({{0, NoteOn(60)}, {10, NoteOn(62)}});
  Buffer second({{0, NoteOn(64)}});
  stream.Out(&first.header);
  stream.Out(&second.header);
  stream.Restart();
  Render(stream, 200, 100);
  stream.Pause();
  EXPECT_EQ(synth.notesOff, 1) << "pausing releases the notes";
  Render(stream, 1000, 100);
  stream.Restart();
  // The second note is due after 500 frames of song: 200 went by before the pause and 300 follow
  // it, hence 200 + 1000 + 300 = 1500. The second buffer's note has no delta and comes at the same
  // frame.
  Render(stream, 400, 100);
  ASSERT_EQ(synth.messages.size(), 3u);
  EXPECT_EQ(synth.messages[1].frame, 1500u) << "500 frames of song time, with the pause between";
  EXPECT_EQ(stream.Close(), MMSYSERR_NOERROR);

  cMidiStream other(synth, 0, nullptr);
  // This stream is never restarted, so both buffers stay queued and block the close until Stop
  // hands them back.
  other.Out(&first.header);
  other.Out(&second.header);
  EXPECT_EQ(other.Out(&second.header), MIDIERR_STILLPLAYING);
  EXPECT_EQ(other.Close(), MIDIERR_STILLPLAYING);
  other.Stop();
  for (const Buffer* buffer : {&first, &second})
    EXPECT_EQ(MidiHeaderFlags(buffer->header) & (MHDR_INQUEUE | MHDR_DONE), MHDR_DONE);
  EXPECT_EQ(other.Close(), MMSYSERR_NOERROR);
}

// While the synthesiser's soundfont loads, a stream on an audio device
// holds its time and sounds nothing, so the song starts from its beginning
// once it can be heard; rendered offline, the stream waits for the load.
TEST(MidiStreamTest, ASongStartsWhenTheSynthesiserIsReady) {
  for (const bool onDevice : {true, false}) {
    SCOPED_TRACE(onDevice ? "device" : "offline");
    std::optional<testutil::OfflineAudio> offline;
    if (!onDevice) offline.emplace();
    const cAudioOutputUse output;
    if (onDevice && CurrentAudioOutput() != AudioOutputKind::kDevice) GTEST_SKIP() << "no audio device";
    cRecordingSynth synth;
    synth.ready = false;
    cMidiStream stream(synth, 0, nullptr);
    stream.SetTimeDivision(480);
    Buffer buffer({{0, NoteOn(60)}, {10, NoteOn(62)}});
    stream.Out(&buffer.header);
    stream.Restart();
    Render(stream, 1000, 100);
    if (onDevice) {
      EXPECT_TRUE(synth.messages.empty());
      // The synthesiser is not even asked to mix, unlike under a stopped stream, so its first note
      // can still come at frame 0.
      EXPECT_EQ(synth.frame, 0u);
      EXPECT_EQ(synth.waits, 0) << "a device is never kept waiting";
      synth.ready = true;
      Render(stream, 1000, 100);
    } else {
      // Ten blocks are rendered but only the first waits, as the wait leaves the synthesiser
      // ready.
      EXPECT_EQ(synth.waits, 1);
    }
    ASSERT_EQ(synth.messages.size(), 2u);
    EXPECT_EQ(synth.messages[0].frame, 0u);
    EXPECT_EQ(synth.messages[1].frame, 500u);
  }
}

TEST(MidiStreamFunctionsTest, HandlesHeadersAndPropertiesAsWinmmDoes) {
  testutil::OfflineAudio offline;
  HMIDISTRM stream = nullptr;
  UINT device = MIDI_MAPPER;
  // The two refused opens must leave nothing held, or the open after them could not get the one
  // synthesiser.
  EXPECT_EQ(midiStreamOpen(&stream, &device, 1, 0, 0, 0x00050000), MMSYSERR_INVALFLAG);
  UINT otherDevice = 3;
  EXPECT_EQ(midiStreamOpen(&stream, &otherDevice, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
  ASSERT_EQ(midiStreamOpen(&stream, &device, 1, 0, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
  HMIDISTRM second = nullptr;
  EXPECT_EQ(midiStreamOpen(&second, &device, 1, 0, 0, 0), MMSYSERR_ALLOCATED) << "one synthesiser, one stream";

  MIDIPROPTIMEDIV division;
  division.dwTimeDiv = 480;
  EXPECT_EQ(midiStreamProperty(stream, reinterpret_cast<uint8_t*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV),
            MMSYSERR_NOERROR);
  division.dwTimeDiv = 0;
  EXPECT_EQ(midiStreamProperty(stream, reinterpret_cast<uint8_t*>(&division), MIDIPROP_GET | MIDIPROP_TIMEDIV),
            MMSYSERR_NOERROR);
  EXPECT_EQ(division.dwTimeDiv, 480u);

  Buffer buffer({{0, NoteOn(60)}});
  buffer.header.dwFlags = 0;
  EXPECT_EQ(midiStreamOut(stream, &buffer.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(stream, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiStreamOut(stream, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // Without a restart the buffer waits in the queue, so neither header nor stream can be let go
  // until midiOutReset returns it.
  EXPECT_EQ(midiOutUnprepareHeader(stream, &buffer.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiStreamClose(stream), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiOutReset(stream), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutUnprepareHeader(stream, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiStreamClose(stream), MMSYSERR_NOERROR);
  EXPECT_EQ(midiStreamRestart(stream), MMSYSERR_INVALHANDLE) << "a closed stream's handle is gone";

  char text[512] = "before";
  EXPECT_TRUE(mciGetErrorStringA(MIDIERR_STILLPLAYING, text, sizeof text));
  EXPECT_STRNE(text, "before");
  EXPECT_FALSE(mciGetErrorStringA(0, text, sizeof text));
}

}  // namespace
