#pragma once
// MIDI music: a converted file fed to a MIDI stream in two alternating
// buffers of stream events, refilled from a callback thread as each buffer
// is played; and cBgmMidi, the MIDI side of the music manager, one player
// per channel.
//
// The song is converted once when a player is made; playback copies the
// converted events into the 24000-byte buffers. The last event of every
// buffer asks for a callback: for a refill, or, at the end-of-track event,
// to stop the song and start it again when it loops.
//
// The player's state is touched by the thread that called the music
// manager and by the callback thread; one lock keeps their turns apart.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/midi_stream.h"
#include "sound/midi_file.h"
#include "support/checked_vector.h"
#include "support/thread.h"

class cMidiPlayer : public cMidiFile {
 public:
  static constexpr int kBufferSize = 24000;

  // Reads and converts the file, then opens the stream with the first
  // buffer queued, stopped.
  explicit cMidiPlayer(const char* szFile);
  // Ends the callback thread, then resets and closes the stream.
  ~cMidiPlayer() override;

  // Plays from where the song stands (bLoop: start again at its end).
  void Play(int bLoop);
  // bPause 0: stops, ready to play from the start; 1: pauses while playing.
  void Stop(int bPause);

  // Fills `header`'s buffer with stream events from the converted events in
  // `source`, up to the first event that does not fit, the end of the track
  // or the end of `source`, and returns the source bytes used. Events
  // without a stream event (meta events other than tempo and end of track)
  // pass their delta on, as does a system-exclusive message too large for
  // any buffer, which is left out. The last event written asks for a
  // callback.
  static size_t Fill(std::span<const uint8_t> source, MIDIHDR& header);

  int m_nNextHeader = 0;  // the buffer filled next
  HMIDISTRM m_hStream = nullptr;
  std::array<MIDIHDR, 2> m_lpHeaders{};
  uint8_t m_nHeaders = 2;
  int m_nBufferSize = kBufferSize;
  size_t m_nPos = kMidiTrackStart;  // the next event of the converted file to go out
  int m_nState = 0;                 // 0 stopped, 1 playing, 2 paused
  cThread m_hThread{"MIDI再生スレッド"};  // the callback thread
  int m_bLoop = 0;

 private:
  void Open();
  void Out();
  void PlayLocked(int bLoop);
  void StopLocked(int bPause);
  void OnPositionCallback(const MIDIHDR& header);
  void ReportFailure(const char* operation, MMRESULT result) const;
  static unsigned ThreadProc(void* player);

  std::array<std::vector<char>, 2> m_Buffers;
  std::mutex m_Mutex;
};

class cBgmMidi {
 public:
  // Stops and deletes every player, then plays szFile on a new player in
  // slot nChannel: 1, or 0 when the name does not end in exactly ".mid" or
  // the file cannot be converted (the player then stays in its slot).
  int Play(int nChannel, const char* szFile, int bLoop);
  // cMidiPlayer::Stop (bPause) on every player.
  void Stop(int bPause);
  // Forgets every player without deleting it.
  void LeaveToProcessEnd();

  cCheckedVector<std::unique_ptr<cMidiPlayer>> m_Players;  // one per channel; null = none
};
