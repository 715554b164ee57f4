#pragma once
// RIFF files read in the manner of the mmio functions of winmm: open,
// descend into a chunk (a RIFF form of a given type, or a chunk of a given
// id inside its parent), read, seek, ascend out of the chunk, close. Read
// only.
//
// The file is read into memory when it is opened, as a media file
// (platform/whole_file.h): a regular file, its first 12 bytes, then, when
// they start a RIFF form, as much as the form declares; a form declared
// longer than kMaxRiffFileBytes is refused. Reads never go past what was
// read.

#include <cstdint>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

#include "platform/audio/mm_types.h"

using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<uint8_t>(a)) | static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8 |
         static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16 | static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24;
}

constexpr DWORD MMIO_READ = 0x0;
constexpr UINT MMIO_FINDCHUNK = 0x10;
constexpr UINT MMIO_FINDRIFF = 0x20;
constexpr UINT MMIO_FINDLIST = 0x40;

constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

// The largest RIFF file read.
constexpr uint32_t kMaxRiffFileBytes = 64u << 20;

struct MMCKINFO {
  FOURCC ckid = 0;
  DWORD cksize = 0;
  FOURCC fccType = 0;      // form or list type of a RIFF or LIST chunk
  DWORD dwDataOffset = 0;  // where the chunk's data starts (after the type of a RIFF or LIST chunk)
  DWORD dwFlags = 0;
};

struct MmioFile;
using HMMIO = MmioFile*;

// Opens a file named by a stored path for reading; null when it cannot be
// opened or is not a regular file. `info` must be null and `flags` MMIO_READ.
HMMIO mmioOpen(const char* storedPath, void* info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Up to `bytes` bytes from the current position; fewer at the end of the
// file, 0 past it, -1 for bad arguments.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// Moves to `offset` from the start (SEEK_SET), the current position
// (SEEK_CUR) or the end (SEEK_END); the new position, or -1 when it would
// leave the file.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Searches forward from the current position, within `parent` when given,
// for the chunk `chunk` describes: MMIO_FINDRIFF a RIFF form of type
// chunk->fccType, MMIO_FINDLIST a LIST of that type, MMIO_FINDCHUNK a chunk
// of id chunk->ckid, no flag the next chunk. On success `chunk` is filled
// and the position is at its data; MMIOERR_CHUNKNOTFOUND otherwise.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk (and its pad byte).
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
