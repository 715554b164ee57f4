/*
 * Turns a converted song into MIDI stream events and keeps a stream supplied with them. Open
 * starts the callback thread, opens the stream and queues one buffer; Play restarts the stream and
 * queues the second. The last event of a buffer brings OnPositionCallback to that thread, where
 * Out refills the next buffer from m_nPos, or the end of the song rewinds it and perhaps plays it
 * again. Out and the methods ending in Locked expect m_Mutex to be held.
 */
#include "sound/midi_player.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/messages.h"
#include "sound/midi_file.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

constexpr size_t kEventBytes = sizeof(MIDIEVENT);
constexpr DWORD kEndOfSong = 0x002FFF;  // FF 2F 00, packed low byte first
constexpr uint8_t kTempo = 0x51;

// A converted event as the stream takes it.
struct StreamEvent {
  size_t size = 0;  // source bytes after the delta; 0: the data is damaged
  DWORD event = 0;
  uint8_t status = 0;
  std::span<const uint8_t> data;  // a long message's bytes after its status
  bool ignored = false;           // a meta event the stream has no event for
  bool end = false;               // the end of the track

  // A long message has its status byte and data after the fixed part, padded to a multiple of four
  // so that the next event starts on a DWORD boundary: 5 data bytes and the status make 6, stored
  // as 8.
  size_t StreamBytes() const {
    return kEventBytes + ((event & MEVT_F_LONG) != 0 ? (data.size() + 1 + 3) / 4 * 4 : 0);
  }
};

// Reads the event whose status byte is at `at`. A return before size is set leaves it 0, which
// Fill takes as damage. Running status is not handled, so each event must carry its status byte,
// as WriteTrack's output does.
StreamEvent Decode(std::span<const uint8_t> source, size_t at) {
  StreamEvent e;
  if (at >= source.size()) return e;
  e.status = source[at];
  if (e.status == kMeta || e.status == 0xF0 || e.status == 0xF7) {
    const size_t lengthAt = at + (e.status == kMeta ? 2 : 1);
    uint32_t length = 0;
    const int lengthBytes = lengthAt < source.size() ? ReadVarLen(source.subspan(lengthAt), length) : 0;
    const size_t dataAt = lengthAt + static_cast<size_t>(lengthBytes);
    if (lengthBytes == 0 || length > source.size() - dataAt) return e;
    e.size = dataAt + length - at;
    e.data = source.subspan(dataAt, length);
    if (e.status != kMeta) {
      e.event = MEVT_F_LONG | (length + 1);
    } else if (source[at + 1] == kTempo && length == 3) {
      // FF 51 03 07 A1 20 becomes MEVT_TEMPO in the top byte over 07A120, which is 500000
      // microseconds a quarter note.
      e.event = DWORD{MEVT_TEMPO} << 24 | DWORD{e.data[0]} << 16 | DWORD{e.data[1]} << 8 | e.data[2];
    } else if (source[at + 1] == kEndOfTrack && length == 0) {
      e.event = MEVT_F_CALLBACK | kEndOfSong;
      e.end = true;
    } else {
      e.ignored = true;
    }
    return e;
  }
  const size_t dataBytes = e.status >= 0xC0 && e.status <= 0xDF ? 1 : 2;
  if (dataBytes >= source.size() - at) return e;
  e.size = 1 + dataBytes;
  e.event = e.status | DWORD{source[at + 1]} << 8 | (dataBytes == 2 ? DWORD{source[at + 2]} << 16 : 0);
  return e;
}

void WriteEvent(char* at, uint64_t delta, const StreamEvent& e) {
  const MIDIEVENT fixed{static_cast<DWORD>(std::min<uint64_t>(delta, 0xFFFFFFFF)), 0, e.event};
  std::memcpy(at, &fixed, kEventBytes);
  if ((e.event & MEVT_F_LONG) == 0) return;
  at[kEventBytes] = static_cast<char>(e.status);
  if (!e.data.empty()) std::memcpy(at + kEventBytes + 1, e.data.data(), e.data.size());
}

void AskForCallback(char* event) {
  DWORD value;
  std::memcpy(&value, event + offsetof(MIDIEVENT, dwEvent), sizeof value);
  value |= MEVT_F_CALLBACK;
  std::memcpy(event + offsetof(MIDIEVENT, dwEvent), &value, sizeof value);
}

uint16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

}  // namespace

size_t cMidiPlayer::Fill(std::span<const uint8_t> source, MIDIHDR& header) {
  char* buffer = header.lpData;
  const size_t capacity = header.dwBufferLength;
  std::fill_n(buffer, capacity, 0);
  size_t written = 0;
  size_t lastEvent = capacity;  // none yet
  size_t at = 0;
  size_t used = 0;
  uint64_t carried = 0;  // the deltas of events left out
  bool full = false;
  while (at < source.size()) {
    uint32_t delta = 0;
    const int deltaBytes = ReadVarLen(source.subspan(at), delta);
    const StreamEvent e = deltaBytes == 0 ? StreamEvent{} : Decode(source, at + static_cast<size_t>(deltaBytes));
    if (e.size == 0) {
      at = source.size();  // damaged: nothing further can be played
      break;
    }
    const size_t next = at + static_cast<size_t>(deltaBytes) + e.size;
    // The delta of an event left out is added to the next one written, so later events keep their
    // time: a text event at delta 10 before a note at delta 5 gives the note 15.
    if (e.ignored || e.StreamBytes() > capacity) {
      carried += delta;
      at = next;
      continue;
    }
    if (written + e.StreamBytes() > capacity) {
      // `used` still stands just past the last event written, so events left out since then are
      // read again for the next buffer; otherwise their carried delta would be lost.
      full = true;
      break;
    }
    WriteEvent(buffer + written, carried + delta, e);
    lastEvent = written;
    written += e.StreamBytes();
    carried = 0;
    at = used = next;
    if (e.end) break;
  }
  if (!full) used = at;
  if (lastEvent < capacity) AskForCallback(buffer + lastEvent);
  header.dwBytesRecorded = static_cast<DWORD>(written);
  header.dwFlags = 0;
  header.lpNext = nullptr;
  header.reserved = 0;
  header.dwOffset = 0;
  std::fill(std::begin(header.dwReserved), std::end(header.dwReserved), 0);
  return used;
}

cMidiPlayer::cMidiPlayer(const char* szFile) : cMidiFile(szFile) {
  if (!m_lpSMF.empty()) Open();
}

cMidiPlayer::~cMidiPlayer() {
  // The callback thread goes first, so no callback acts on the stream while
  // it is taken down; it is waited for as long as a worker, since one given
  // up would go on using this player.
  m_hThread.Exit(cThread::kWorkerExitPolls);
  if (m_hStream == nullptr) return;
  // The reset makes the stream give back its queued buffers; a header still in the queue cannot be
  // unprepared.
  if (const MMRESULT result = midiOutReset(m_hStream)) ReportFailure("Reset", result);
  for (MIDIHDR& header : m_lpHeaders)
    if (const MMRESULT result = midiOutUnprepareHeader(m_hStream, &header, sizeof header))
      ReportFailure("Unprepare", result);
  if (const MMRESULT result = midiStreamClose(m_hStream)) ReportFailure("Close", result);
}

void cMidiPlayer::Open() {
  m_nNextHeader = 0;
  for (size_t i = 0; i < m_lpHeaders.size(); ++i) {
    m_Buffers[i].assign(static_cast<size_t>(m_nBufferSize), 0);
    m_lpHeaders[i].lpData = m_Buffers[i].data();
    m_lpHeaders[i].dwBufferLength = static_cast<DWORD>(m_nBufferSize);
    m_lpHeaders[i].dwUser = i;
  }
  // midiStreamOpen is given the id of the thread that takes its callbacks, so the thread comes
  // first. When either step fails m_hStream stays null, and playing or stopping does nothing.
  if (!m_hThread.Start(ThreadProc, this)) return;
  UINT device = MIDI_MAPPER;
  HMIDISTRM stream = nullptr;
  if (const MMRESULT result = midiStreamOpen(&stream, &device, 1, m_hThread.m_dwThreadId, 0, CALLBACK_THREAD)) {
    ReportFailure("Open", result);
    return;
  }
  m_hStream = stream;
  MIDIPROPTIMEDIV division;
  division.dwTimeDiv = BigEndian16(m_lpSMF, 12);
  if (const MMRESULT result =
          midiStreamProperty(m_hStream, reinterpret_cast<uint8_t*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV))
    ReportFailure("Property", result);
  std::lock_guard lock(m_Mutex);
  m_nPos = kMidiTrackStart;
  m_nState = 0;
  Out();
}

// Fills and queues one buffer, then turns to the other. While the next header is still queued it
// returns without moving m_nPos, since a refill would overwrite events the stream has yet to play.
void cMidiPlayer::Out() {
  const size_t end = TrackEnd();
  if (m_hStream == nullptr || m_nPos >= end) return;
  MIDIHDR& header = m_lpHeaders[static_cast<size_t>(m_nNextHeader)];
  if ((MidiHeaderFlags(header) & MHDR_INQUEUE) != 0) return;
  m_nPos += Fill(std::span(m_lpSMF).subspan(m_nPos, end - m_nPos), header);
  if (const MMRESULT result = midiOutPrepareHeader(m_hStream, &header, sizeof header))
    ReportFailure("Prepare", result);
  if (const MMRESULT result = midiStreamOut(m_hStream, &header, sizeof header)) ReportFailure("Out", result);
  m_nNextHeader = (m_nNextHeader + 1) % m_nHeaders;
}

void cMidiPlayer::Play(int bLoop) {
  std::lock_guard lock(m_Mutex);
  PlayLocked(bLoop);
}

void cMidiPlayer::Stop(int bPause) {
  std::lock_guard lock(m_Mutex);
  StopLocked(bPause);
}

void cMidiPlayer::PlayLocked(int bLoop) {
  if (m_lpSMF.empty()) return;
  // Set before the state is tested, so a call during play still changes whether the song loops.
  m_bLoop = bLoop;
  if (m_nState == 1 || m_hStream == nullptr) return;
  if (const MMRESULT result = midiStreamRestart(m_hStream)) ReportFailure("Restart", result);
  const int previous = m_nState;
  m_nState = 1;
  // After a stop just the one buffer queued by Open or StopLocked is waiting, so a second is
  // added; after a pause the queue is as it was.
  if (previous == 0) Out();
}

void cMidiPlayer::StopLocked(int bPause) {
  if (m_lpSMF.empty() || m_hStream == nullptr) return;
  if (!bPause) {
    // Stopping hands the queued buffers back, so Out can refill one from the start of the song,
    // ready for the next restart.
    if (const MMRESULT result = midiStreamStop(m_hStream)) ReportFailure("Stop", result);
    m_nState = 0;
    m_nPos = kMidiTrackStart;
    Out();
  } else if (m_nState == 1) {
    if (const MMRESULT result = midiStreamPause(m_hStream)) ReportFailure("Pause", result);
    m_nState = 2;
  }
}

// At the end of the song the player stops, and starts again when it loops;
// an end that arrives after the music was stopped or paused from outside
// is left alone. Any other callback asks for the next buffer.
void cMidiPlayer::OnPositionCallback(const MIDIHDR& header) {
  std::lock_guard lock(m_Mutex);
  if (header.dwOffset > header.dwBufferLength - kEventBytes) return;
  MIDIEVENT event;
  std::memcpy(&event, header.lpData + header.dwOffset, sizeof event);
  if ((event.dwEvent & 0x00FFFFFF) == kEndOfSong) {
    if (m_nState != 1) return;
    // StopLocked rewinds and queues the first buffer, so PlayLocked finds state 0 and starts over.
    // The public Stop and Play would lock m_Mutex a second time, which std::mutex does not allow.
    StopLocked(0);
    if (m_bLoop) PlayLocked(1);
  } else if (m_nPos < TrackEnd()) {
    Out();
  }
}

void cMidiPlayer::ReportFailure(const char* operation, MMRESULT result) const {
  char text[512] = "";
  mciGetErrorStringA(result, text, sizeof text);
  ReportPrintf("Midi %s %s %s", m_strName.c_str(), operation, text);
}

unsigned cMidiPlayer::ThreadProc(void* player) {
  MSG msg;
  // GetMessage returns 0 on WM_QUIT, which ends the thread. lParam is the address of a header
  // inside the player, so the player must outlive this loop.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == MM_MOM_POSITIONCB)
      static_cast<cMidiPlayer*>(player)->OnPositionCallback(*reinterpret_cast<const MIDIHDR*>(msg.lParam));
  }
  return 0;
}

int cBgmMidi::Play(int nChannel, const char* szFile, int bLoop) {
  // All players are paused before the first is deleted, so none sounds on while another's
  // destructor waits for its thread.
  for (auto& player : m_Players)
    if (player != nullptr) player->Stop(1);
  for (auto& player : m_Players) player.reset();
  std::string extension;
  // The old music is gone by now, so a name with another extension ends it and plays nothing.
  if (!GetExtension(extension, szFile) || extension != "mid") return 0;
  std::unique_ptr<cMidiPlayer>& slot = m_Players[nChannel];
  slot = std::make_unique<cMidiPlayer>(szFile);
  if (slot->m_lpSMF.empty()) return 0;
  slot->Play(bLoop);
  return 1;
}

void cBgmMidi::Stop(int bPause) {
  for (auto& player : m_Players)
    if (player != nullptr) player->Stop(bPause);
}

// release() runs no destructor, so no callback thread is waited for and no stream is closed.
void cBgmMidi::LeaveToProcessEnd() {
  for (auto& player : m_Players) static_cast<void>(player.release());
}
