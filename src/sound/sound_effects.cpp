/*
 * Loads PCM wave files into DirectSound buffers and plays them. DS_Init makes the device,
 * DS_LoadAll fills a sound table through DS_CreateEntry, and DS_Release frees that table and then
 * the device. An entry holds one loaded buffer and duplicates that share its samples; DS_Play
 * takes them in turn, so a sound can overlap itself. While lpDS is null, the functions that create
 * buffers report success without making one, and DS_Play does nothing.
 */
#include "sound/sound_effects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "input/input_state.h"
#include "platform/audio/mmio.h"
#include "support/report_log.h"

IDirectSound* lpDS = nullptr;

namespace {

IDirectSoundBuffer* lpDSPrimary = nullptr;
// The table DS_LoadAll filled, released by DS_Release.
cCheckedVector<SOUNDDATA>* lpAttachedTable = nullptr;

constexpr size_t kShortFormatBytes = 16;  // WAVEFORMAT with its bits per sample
constexpr size_t kFullFormatBytes = 18;   // WAVEFORMATEX

// The direction word's bits (input state).
constexpr int kHorizontalBits = 1 | 2;
constexpr int kVerticalBits = 4 | 8;

constexpr const char* kNotPcmText =
    "%s の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。";
constexpr const char* kUnsupportedText =
    "%s の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。";

// Built byte by byte, low byte first, so alignment and the host's byte order do not matter: 44 AC
// gives 0xAC44, or 44100.
uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t Dword(const uint8_t* bytes) { return static_cast<uint32_t>(Word(bytes) | Word(bytes + 2) << 16); }

// The fields of a "fmt " chunk of up to 18 bytes; missing ones stay 0.
WAVEFORMATEX ParseFormat(const uint8_t (&raw)[kFullFormatBytes]) {
  WAVEFORMATEX format;
  format.wFormatTag = Word(raw);
  format.nChannels = Word(raw + 2);
  format.nSamplesPerSec = Dword(raw + 4);
  format.nAvgBytesPerSec = Dword(raw + 8);
  format.nBlockAlign = Word(raw + 12);
  format.wBitsPerSample = Word(raw + 14);
  format.cbSize = Word(raw + 16);
  return format;
}

// The line after a refusal that says what the file holds.
void ReportWhy(const char* szFile, const std::string& reason) { ReportPrintf("%s: %s", szFile, reason.c_str()); }

// Refuses a format with its report line and the line that says why.
bool RefuseFormat(const char* line, const char* szFile, const std::string& reason) {
  ReportPrintf(line, szFile);
  ReportWhy(szFile, reason);
  return false;
}

std::string FormatChunkSize(DWORD bytes) {
  return "a format chunk of " + std::to_string(bytes) + " bytes, where PCM has 16 or 18";
}

// On success the file stands just past the format chunk, where ReadData starts its search. The
// size limit is checked before the tag, so a 40-byte chunk is refused as unsupported whatever its
// tag, while the reason line prefers what DescribeUnplayableFormat says.
bool ReadFormat(HMMIO file, const MMCKINFO& form, const char* szFile, WAVEFORMATEX& out) {
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
  uint8_t raw[kFullFormatBytes] = {};
  const auto wanted = static_cast<LONG>(std::min<DWORD>(chunk.cksize, kFullFormatBytes));
  if (mmioRead(file, reinterpret_cast<char*>(raw), wanted) != wanted)
    return RefuseFormat(kUnsupportedText, szFile, "the format chunk is shorter than it says");
  out = ParseFormat(raw);
  const std::string unplayable = DescribeUnplayableFormat(out);
  if (chunk.cksize > kFullFormatBytes)
    return RefuseFormat(kUnsupportedText, szFile, unplayable.empty() ? FormatChunkSize(chunk.cksize) : unplayable);
  if (out.wFormatTag != WAVE_FORMAT_PCM) return RefuseFormat(kNotPcmText, szFile, unplayable);
  if (chunk.cksize < kShortFormatBytes) return RefuseFormat(kUnsupportedText, szFile, FormatChunkSize(chunk.cksize));
  if (!unplayable.empty()) return RefuseFormat(kUnsupportedText, szFile, unplayable);
  mmioAscend(file, &chunk, 0);
  return true;
}

// Whether the form holds a "data" chunk before the format chunk.
bool DataComesFirst(HMMIO file, const MMCKINFO& form) {
  // The RIFF form's data offset is that of its four-byte type, so its chunks start 4 bytes further
  // on: at 8 + 4 = 12 when the form opens the file. The earlier file position is lost.
  mmioSeek(file, static_cast<LONG>(form.dwDataOffset + sizeof(FOURCC)), SEEK_SET);
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  return mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
}

// The "data" chunk, whole: a chunk that claims more than the file holds is
// refused rather than read short.
bool ReadData(HMMIO file, const MMCKINFO& form, const char* szFile, std::vector<uint8_t>& out) {
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    ReportWhy(szFile, DataComesFirst(file, form) ? "the data chunk comes before the format chunk" : "no data chunk");
    return false;
  }
  if (chunk.cksize == 0) {
    ReportWhy(szFile, "the data chunk is empty");
    return false;
  }
  // Measured before the resize, so a false size allocates nothing. In a 1000-byte file with its
  // data at 44, held is 956. The seek leaves the position at the end, hence the seek back below.
  const auto held = static_cast<DWORD>(mmioSeek(file, 0, SEEK_END)) - chunk.dwDataOffset;
  if (chunk.cksize > held) {
    ReportWhy(szFile, "the data chunk says " + std::to_string(chunk.cksize) + " bytes, but the file holds " +
                          std::to_string(held));
    return false;
  }
  mmioSeek(file, static_cast<LONG>(chunk.dwDataOffset), SEEK_SET);
  out.resize(chunk.cksize);
  return mmioRead(file, reinterpret_cast<char*>(out.data()), static_cast<LONG>(chunk.cksize)) ==
         static_cast<LONG>(chunk.cksize);
}

bool ReadWave(HMMIO file, const char* szFile, WAVEDATA& wave) {
  MMCKINFO form;
  form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
    ReportPrintf("%s の読み込みに失敗しました…\n不正なファイルです。", szFile);
    return false;
  }
  // Both searches run forward from the current position, so the format must be read first, and a
  // data chunk ahead of it is not found.
  return ReadFormat(file, form, szFile, wave.wfx) && ReadData(file, form, szFile, wave.lpData);
}

// Null for a null entry, an index outside the list or a slot whose buffer was not made; callers
// test for it.
IDirectSoundBuffer* CopyOf(SOUNDDATA* lpSD, int nCopy) {
  if (lpSD == nullptr || nCopy < 0 || static_cast<size_t>(nCopy) >= lpSD->lpBuffers.size()) return nullptr;
  return lpSD->lpBuffers[static_cast<size_t>(nCopy)];
}

}  // namespace

bool DS_Init(HWND hWnd, int nRate, int nBits, int nChannels) {
  if (lpDS != nullptr) return true;
  if (FAILED(DirectSoundCreate(nullptr, &lpDS, nullptr))) {
    ECLogPrintf("DIRECTSOUNDCREATE_ERR!");
    lpDS = nullptr;
    return false;
  }
  if (FAILED(lpDS->SetCooperativeLevel(hWnd, DSSCL_PRIORITY))) {
    ECLogPrintf("SETCOOPERATIVELEVEL_ERR!");
    return false;
  }
  DSBUFFERDESC desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  if (FAILED(lpDS->CreateSoundBuffer(&desc, &lpDSPrimary, nullptr))) {
    ECLogPrintf("CREATESOUNDBUFFER_ERR!");
    return false;
  }
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(nChannels);
  format.nSamplesPerSec = static_cast<DWORD>(nRate);
  // 16 bits in stereo make 2 * 2 = 4 bytes a frame, and at 44100 frames a second 176400 bytes a
  // second.
  format.nBlockAlign = static_cast<WORD>(nBits / 8 * nChannels);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  format.wBitsPerSample = static_cast<WORD>(nBits);
  format.cbSize = 18;
  lpDSPrimary->SetFormat(&format);
  lpAttachedTable = nullptr;
  return true;
}

// `list` needs an entry for each one in `table`, and `table` must live until DS_Release, which
// reaches it by its address. Entries that already have a buffer list are skipped, and one failure
// does not stop the rest. A nonzero nVolume replaces the volumes in `list`.
int DS_LoadAll(cCheckedVector<SOUNDDATA>& table, cCheckedVector<SOUNDINFO>& list, int nVolume) {
  if (lpDS == nullptr) return 1;
  lpAttachedTable = &table;
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (!table[i].lpBuffers.empty()) continue;
    const SOUNDINFO& info = list[i];
    DS_CreateEntry(&table[i], info.szFile.c_str(), info.nCopies, nVolume != 0 ? nVolume : info.nVolume);
  }
  return 1;
}

bool DS_CreateEntry(SOUNDDATA* lpSD, const char* szFile, int nCopies, int nVolume) {
  if (lpDS == nullptr) return true;
  DS_ReleaseEntry(lpSD);
  lpSD->lpBuffers.assign(static_cast<size_t>(std::max(nCopies, 1)), nullptr);
  if (!DS_CreateBuffer(&lpSD->lpBuffers[0], szFile)) return false;
  for (size_t i = 1; i < lpSD->lpBuffers.size(); ++i) {
    if (!DS_DuplicateBuffer(&lpSD->lpBuffers[i], lpSD->lpBuffers[0])) {
      ECLogPrintf("%sのメモリ共用バッファの生成失敗！", szFile);
      return false;
    }
  }
  // Set once all copies exist. When a duplicate fails it stays 0, and DS_Play then keeps to copy
  // 0: ++nNext gives 1, which is past the count, and goes back to 0.
  lpSD->nCount = static_cast<int>(lpSD->lpBuffers.size());
  lpSD->szName = szFile;
  // Volume belongs to each buffer, duplicates included. A new buffer starts at 0, which is full
  // volume, so 0 needs no call.
  if (nVolume != 0)
    for (int i = 0; i < lpSD->nCount; ++i) DS_SetVolume(lpSD, i, nVolume, 0);
  return true;
}

bool DS_CreateBuffer(IDirectSoundBuffer** lplpBuffer, const char* szFile) {
  *lplpBuffer = nullptr;
  if (lpDS == nullptr) return true;
  WAVEDATA wave;
  if (!LoadWave(szFile, &wave)) {
    ReportPrintf("%s の読み込みに失敗しました！", szFile);
    return false;
  }
  DSBUFFERDESC desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                 DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = static_cast<DWORD>(wave.lpData.size());
  desc.lpwfxFormat = &wave.wfx;
  if (FAILED(lpDS->CreateSoundBuffer(&desc, lplpBuffer, nullptr))) {
    ECLogPrintf("%s生成失敗！", szFile);
    return false;
  }
  void* memory = nullptr;
  DWORD bytes = 0;
  (*lplpBuffer)->Lock(0, 0, &memory, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  // DSBLOCK_ENTIREBUFFER makes the lock ignore its size of 0 and give the whole buffer, which was
  // made as long as the wave data, so one copy fills it.
  std::memcpy(memory, wave.lpData.data(), bytes);
  (*lplpBuffer)->Unlock(memory, bytes, nullptr, 0);
  FreeWave(&wave);
  return true;
}

bool DS_DuplicateBuffer(IDirectSoundBuffer** lplpBuffer, IDirectSoundBuffer* lpSource) {
  if (lpDS == nullptr) return true;
  return SUCCEEDED(lpDS->DuplicateSoundBuffer(lpSource, lplpBuffer));
}

bool LoadWave(const char* szFile, WAVEDATA* lpWave) {
  HMMIO file = mmioOpen(szFile, nullptr, MMIO_READ);
  if (file == nullptr) return false;
  const bool loaded = ReadWave(file, szFile, *lpWave);
  mmioClose(file, 0);
  if (!loaded) FreeWave(lpWave);
  return loaded;
}

void FreeWave(WAVEDATA* lpWave) { lpWave->lpData = {}; }

void DS_Play(SOUNDDATA* lpSD, DWORD dwFlags) {
  if (lpDS == nullptr) return;
  IDirectSoundBuffer* buffer = CopyOf(lpSD, lpSD == nullptr ? 0 : lpSD->nNext);
  if (buffer == nullptr) return;
  // Play alone would not start a sounding buffer over, so it is stopped and rewound first. With 3
  // copies the order is 0, 1, 2, 0: a fourth play cuts off the first if it still sounds.
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, dwFlags);
  if (++lpSD->nNext >= lpSD->nCount) lpSD->nNext = 0;
}

// Returns the volume set, in hundredths of a decibel: a relative -300 on -9900 is held at -10000.
// A missing buffer gives 0, the same value as full volume.
int DS_SetVolume(SOUNDDATA* lpSD, int nCopy, int nVolume, int bRelative) {
  if (lpDS == nullptr) return 0;
  IDirectSoundBuffer* buffer = CopyOf(lpSD, nCopy);
  if (buffer == nullptr) return 0;
  if (bRelative) nVolume += DS_GetVolume(lpSD, nCopy);
  nVolume = std::clamp(nVolume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  buffer->SetVolume(nVolume);
  return nVolume;
}

int DS_GetVolume(SOUNDDATA* lpSD, int nCopy) {
  if (lpDS == nullptr) return 0;
  IDirectSoundBuffer* buffer = CopyOf(lpSD, nCopy);
  LONG volume = 0;
  if (buffer != nullptr) buffer->GetVolume(&volume);
  return volume;
}

// The axes are tested apart, so a diagonal with both mask bits starts the sound twice, on two
// copies if it has them.
void DS_PlayOnMove(const cInputState* pInput, int nMask, int nSound) {
  if ((nMask & kMoveHorizontal) != 0 && (pInput->m_wDir & kHorizontalBits) != 0) DS_Play(&SoundTable[nSound], 0);
  if ((nMask & kMoveVertical) != 0 && (pInput->m_wDir & kVerticalBits) != 0) DS_Play(&SoundTable[nSound], 0);
}

void DS_ReleaseEntry(SOUNDDATA* lpSD) {
  // Runs from the last slot to the first, so duplicates go before the buffer they were made from.
  // A failed load can leave null slots, which are passed over.
  for (size_t i = lpSD->lpBuffers.size(); i-- > 0;)
    if (lpSD->lpBuffers[i] != nullptr) lpSD->lpBuffers[i]->Release();
  lpSD->lpBuffers.clear();
  lpSD->nCount = 0;
  lpSD->nNext = 0;
}

// Buffers are released before the device that made them. The pointers are cleared, so a second
// call does nothing and DS_Init can make a new device.
void DS_Release() {
  if (lpAttachedTable != nullptr)
    for (SOUNDDATA& entry : *lpAttachedTable) DS_ReleaseEntry(&entry);
  lpAttachedTable = nullptr;
  if (lpDSPrimary != nullptr) lpDSPrimary->Release();
  lpDSPrimary = nullptr;
  if (lpDS != nullptr) lpDS->Release();
  lpDS = nullptr;
}
