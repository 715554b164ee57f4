#pragma once
// The music manager: background music from Ogg Vorbis files, played by the
// Ogg player library, or from Standard MIDI Files, played by the MIDI
// players. It keeps a few music slots, each with an Ogg name, a MIDI name
// and a type that says which to use, and plays a slot on a channel, trying
// Ogg and then MIDI when the type leaves it open. Starting one kind stops
// the other, so Ogg and MIDI never sound together.
//
// Start-up calls Init when the player's music option is on; the window
// thread's music request (WM_USER+6) calls SetFile and Play, or Stop; the
// options scene calls Release and Init when the option changes; the exit
// sequence calls Release. While not initialised every operation but Init
// does nothing and reports success.

#include <cstdint>
#include <string>

#include "platform/audio/vox.h"
#include "sound/midi_player.h"
#include "support/checked_vector.h"

// The Ogg player set: one player of the library per channel.
class cVox {
 public:
  ~cVox() { Release(); }

  // Loads the library; 0, with an error box, when it or its entry is missing.
  int Init();
  // Makes n players (deleting earlier ones); 0, with the out-of-memory box
  // and a close request, when one cannot be made.
  int Create(int n);
  // Opens szFile on player nPlayer and plays it, endlessly with bLoop; 1,
  // or 0 when the file cannot be played. An empty name changes nothing.
  int Play(int nPlayer, const char* szFile, int bLoop);
  void Stop();
  // Deletes the players and unloads the library.
  void Release();
  // Forgets the players and the library, deleting and unloading nothing.
  void LeaveToProcessEnd();

  cCheckedVector<cVoxPlayer*> m_lpPlayer;
  int m_nPlayer = 0;
  int m_nPlaying = -1;  // the player playing, -1 none
  VoxLibrary* m_hModule = nullptr;
  CreateVoxRoutine m_lpCreateVox = nullptr;
};

class cBgm {
 public:
  // Release; but at an exit() that a library calls on another thread, the
  // window thread may still be playing, stopping or deleting the players:
  // they and the Ogg library are then left to the process's end.
  ~cBgm();

  // Start-up passes 1 channel, the two name tables below and 5 slots. The
  // name tables, slot types and channels are set up first, so that without
  // the Ogg library (0 returned) the MIDI files still play.
  int Init(int nChannels, cCheckedVector<std::string>* lpOggNames, cCheckedVector<std::string>* lpMidiNames,
           int nSlots);
  // Sizes the per-channel tables and makes the Ogg players. Returns 1.
  int SetChannelNum(int nChannels);
  // Sets a slot by its file's extension, compared case-sensitively: "mid"
  // or "MID" sets the MIDI name (ending in ".mid") and type 2, "ogg" or
  // "OGG" the Ogg name and type 1 (1 returned); any other extension sets
  // both names and type 0, and a name without one, or longer than a stored
  // path may be, clears both (0 returned).
  int SetFile(int nSlot, const char* szFile);
  // Plays a slot; the slot already current plays on unless bForce. Type 0
  // tries Ogg, then MIDI. 1 on success or when nothing had to be done; 0 on
  // failure, which stops the music and forgets the current slot.
  int Play(int nChannel, int nSlot, int bLoop, int nMidiStop, int bForce);
  // Stops the MIDI players (fully) and the Ogg player.
  void Stop();
  void Release();

  int m_bInit = 0;
  cVox m_Vox;
  cCheckedVector<std::string>* m_lpOggName = nullptr;
  cBgmMidi m_Midi;
  cCheckedVector<std::string>* m_lpMidiName = nullptr;
  int m_nCurrent = -1;                  // the slot last played, -1 none
  cCheckedVector<int> m_SlotType;       // 0 either (Ogg first), 1 Ogg, 2 MIDI
  cCheckedVector<int> m_ChannelType;    // 0 nothing, 1 Ogg, 2 MIDI

 private:
  int PlayOgg(int nChannel, int nSlot, int bLoop, int nMidiStop);
  int PlayMidi(int nChannel, int nSlot, int bLoop);
};

inline constexpr int kBgmSlots = 5;

// The music slots' names, owned by start-up: the default music of the five
// screens until the music requests set them.
cCheckedVector<std::string> DefaultBgmOggNames();
cCheckedVector<std::string> DefaultBgmMidiNames();
extern cCheckedVector<std::string> BgmOggNames;
extern cCheckedVector<std::string> BgmMidiNames;

extern cBgm Bgm;

// Initialises Bgm with one channel and the five screens' slots (BgmOggNames
// and BgmMidiNames): at start-up, and when the player switches music on.
int StartBgm();
