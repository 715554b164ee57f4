#pragma once
// Sound effects: short WAVE files held whole in DirectSound static buffers.
// One table, SoundTable, holds every effect the game can play: the 17
// system sounds of the project (entries 0..16), then the sounds of the
// sound database (Sound.dat record k is entry k + 16). A sound number
// anywhere in the program is an index into it.
//
// Start-up calls DS_Init, fills SoundList and calls DS_LoadAll; the window
// thread plays entries for WM_USER+5 (DS_Play), the menus play the cursor
// sound with DS_PlayOnMove, the options scene sets volumes with
// DS_SetVolume, and the exit sequence calls DS_Release. While sound is off
// (before DS_Init, after DS_Release) every operation returns at once; the
// ones that create report success.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/direct_sound.h"
#include "platform/win_types.h"
#include "support/checked_vector.h"

class cInputState;

// One entry of SoundTable. A new entry is empty: not created.
struct SOUNDDATA {
  SOUNDDATA() = default;
  SOUNDDATA(const SOUNDDATA&) = delete;
  SOUNDDATA& operator=(const SOUNDDATA&) = delete;
  SOUNDDATA(SOUNDDATA&&) = default;
  SOUNDDATA& operator=(SOUNDDATA&&) = default;

  std::string szName;  // the file name as passed
  // Empty: not created. Element 0 holds the loaded sound, the others are
  // duplicates sharing its samples; an element is null where its creation
  // failed.
  std::vector<IDirectSoundBuffer*> lpBuffers;
  int nCount = 0;  // copies made; stays 0 when a duplicate failed
  int nNext = 0;   // the copy that plays next
};

// One record of SoundList: what DS_LoadAll creates the entry of the same
// index from.
struct SOUNDINFO {
  std::string szFile;  // the WAVE file's stored path
  int nCopies = 1;     // copies to create, at least 1
  int nVolume = 0;     // initial volume in hundredths of a decibel; 0 leaves the buffer's own
  int bUsed = 0;       // set by start-up for every record it fills; not read here
};

// A WAVE file as LoadWave reads it.
struct WAVEDATA {
  WAVEFORMATEX wfx;
  std::vector<uint8_t> lpData;  // the PCM data
};

// Sound.dat record k is SoundTable entry k + kDatabaseSoundOffset.
inline constexpr int kDatabaseSoundOffset = 16;

extern cCheckedVector<SOUNDDATA> SoundTable;
extern cCheckedVector<SOUNDINFO> SoundList;

// The sound device: null while sound is off.
extern IDirectSound* lpDS;

// Creates the DirectSound object and its primary buffer in the given
// format (start-up passes 22050, 8, 1). False when sound cannot be set up.
// A machine without an audio device still gets a device that plays
// silently (reported once).
bool DS_Init(HWND hWnd, int nRate, int nBits, int nChannels);
// Creates every entry of `table` not yet created, index by index, from the
// record of the same index of `list` (a vector of the same size); nVolume, when not 0, overrides every record's.
// A failed entry stays as it is. Returns 1.
int DS_LoadAll(cCheckedVector<SOUNDDATA>& table, cCheckedVector<SOUNDINFO>& list, int nVolume);
bool DS_CreateEntry(SOUNDDATA* lpSD, const char* szFile, int nCopies, int nVolume);
bool DS_CreateBuffer(IDirectSoundBuffer** lplpBuffer, const char* szFile);
bool DS_DuplicateBuffer(IDirectSoundBuffer** lplpBuffer, IDirectSoundBuffer* lpSource);
// Reads a PCM WAVE file: the "fmt " chunk (16 or 18 bytes) and the "data"
// chunk. Refused files are reported to the report log, with the reason
// where the file is a damaged or unsupported WAVE file.
bool LoadWave(const char* szFile, WAVEDATA* lpWave);
void FreeWave(WAVEDATA* lpWave);
// Plays the entry's next copy from its start and moves on to the following
// copy; an entry without that copy plays nothing.
void DS_Play(SOUNDDATA* lpSD, DWORD dwFlags);
// Sets one copy's volume (added to its current one with bRelative),
// clamped to DSBVOLUME_MIN..DSBVOLUME_MAX; the volume set, or 0 when sound
// is off or the copy does not exist.
int DS_SetVolume(SOUNDDATA* lpSD, int nCopy, int nVolume, int bRelative);
int DS_GetVolume(SOUNDDATA* lpSD, int nCopy);
// Plays SoundTable entry nSound once when nMask has kMoveHorizontal and the
// direction word has left or right, and once more when nMask has
// kMoveVertical and it has up or down.
inline constexpr int kMoveHorizontal = 1;
inline constexpr int kMoveVertical = 2;
inline constexpr int kMoveBothAxes = kMoveHorizontal | kMoveVertical;
void DS_PlayOnMove(const cInputState* pInput, int nMask, int nSound);
// Releases the copies (the duplicates first); the entry is not created
// afterwards.
void DS_ReleaseEntry(SOUNDDATA* lpSD);
// Releases every entry of the attached table and the device: sound is off.
void DS_Release();
