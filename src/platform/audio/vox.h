#pragma once
// The Ogg Vorbis player library the music code loads at run time. As with a
// library on disk, it is loaded (LoadVoxLibrary), its entry "CreateVox" is
// looked up, and that entry makes player objects; each player opens a file,
// is told how often to loop, plays, stops, drops its file and is deleted.
//
// A player reads the whole file when it opens it, as a media file
// (platform/whole_file.h): a regular file named by a stored path, starting
// with an Ogg page, of at most kMaxOggFileBytes. It
// plays into the shared mixer, decoding as the mixer pulls and converting
// to the mixer's rate as one continuous stream (resampler.h); mono plays on
// both sides. A chained file plays every link in order; files of more than
// two channels, or whose links differ in rate or channels, are refused. A
// loop goes on from the first frame without a gap or a lost frame, so every
// pass lasts exactly the piece's length at the mixer's rate; a damaged
// stretch ends the pass, and a piece shorter than a twentieth of a second
// plays once.

#include <cstdint>

// The largest Ogg file a player opens.
inline constexpr uint64_t kMaxOggFileBytes = uint64_t{64} << 20;
// The loop count of endless looping.
inline constexpr int32_t kVoxLoopForever = 0x7FFFFFFF;

class cVoxPlayer {
 public:
  // Opens a file, ready to play from its start; false (and nothing open)
  // when it cannot be read or is not a playable Ogg Vorbis file.
  virtual bool Open(const char* storedPath) = 0;
  // Plays the open file from where it stands.
  virtual void Play() = 0;
  // Stops, ready to play again from the start.
  virtual void Stop() = 0;
  // Stops and closes the file.
  virtual void Drop() = 0;
  // How many times the piece plays again after its first pass:
  // kVoxLoopForever endlessly, 0 once.
  virtual void SetLoop(int32_t count) = 0;
  // Stops and destroys the player.
  virtual void Delete() = 0;

 protected:
  ~cVoxPlayer() = default;
};

using CreateVoxRoutine = cVoxPlayer* (*)();

struct VoxLibrary;
// Null when the library is missing.
VoxLibrary* LoadVoxLibrary();
// The entry of that name ("CreateVox"), or null.
CreateVoxRoutine VoxLibraryEntry(VoxLibrary* library, const char* name);
void FreeVoxLibrary(VoxLibrary* library);

// The library is always there, unless a test takes it away to try the music
// code without an Ogg player.
void SetVoxLibraryPresent(bool present);
