/*
 * Serves RIFF chunks out of a copy of the file held in memory, so after mmioOpen no call touches
 * the disk. The handle owns the bytes and one position, which read, seek, descend and ascend
 * share; each call starts where the last one left it. Descend fills an MMCKINFO that later bounds
 * a search as the parent, or tells ascend where to go. The position never passes the end of the
 * bytes.
 */
#include "platform/audio/mmio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "platform/host_path.h"
#include "platform/whole_file.h"

struct MmioFile {
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
};

namespace {

constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr size_t kRiffHeaderBytes = 12;

// Little-endian, whatever the host's order. The caller must make sure that four bytes are there.
DWORD ReadDword(std::span<const uint8_t> bytes, uint64_t at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<uint64_t>(i)];
  return value;
}

// Chunks start on even offsets, so an odd size is followed by one pad byte: data at 20 with size 5
// ends at 26. The sum is 64-bit, as a damaged size near 4 GiB would wrap in 32 bits and send the
// search backwards.
uint64_t PaddedEnd(const MMCKINFO& chunk) {
  return uint64_t{chunk.dwDataOffset} + chunk.cksize + (chunk.cksize & 1);
}

bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags) {
  if ((flags & MMIO_FINDRIFF) != 0) return found.ckid == kRiff && found.fccType == wanted.fccType;
  if ((flags & MMIO_FINDLIST) != 0) return found.ckid == kList && found.fccType == wanted.fccType;
  if ((flags & MMIO_FINDCHUNK) != 0) return found.ckid == wanted.ckid;
  return true;
}

}  // namespace

HMMIO mmioOpen(const char* storedPath, void* info, DWORD flags) {
  if (storedPath == nullptr || info != nullptr || flags != MMIO_READ) return nullptr;
  const std::string hostPath = ResolveHostPath(storedPath);
  if (hostPath.empty()) return nullptr;
  MediaFileFormat format;
  format.headerBytes = kRiffHeaderBytes;
  format.maxBytes = kMaxRiffFileBytes;
  // The size field leaves out the eight bytes of id and size, hence the 8 added: a field of 36
  // declares 44 bytes.
  format.declaredLength = [](std::span<const uint8_t> header) -> uint64_t {
    return header.size() == kRiffHeaderBytes && ReadDword(header, 0) == kRiff ? uint64_t{ReadDword(header, 4)} + 8
                                                                                : header.size();
  };
  auto* file = new MmioFile;
  if (ReadMediaFile(hostPath, format, file->bytes) == FileReadError::kNone) return file;
  delete file;
  return nullptr;
}

MMRESULT mmioClose(HMMIO file, UINT /*flags*/) {
  delete file;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG bytes) {
  if (file == nullptr || buffer == nullptr || bytes < 0) return -1;
  const uint64_t size = file->bytes.size();
  const uint64_t from = std::min(file->position, size);
  const auto count = static_cast<LONG>(std::min<uint64_t>(static_cast<uint64_t>(bytes), size - from));
  std::memcpy(buffer, file->bytes.data() + from, static_cast<size_t>(count));
  file->position = from + static_cast<uint64_t>(count);
  return count;
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (file == nullptr) return -1;
  int64_t base = 0;
  if (origin == SEEK_CUR) base = static_cast<int64_t>(file->position);
  else if (origin == SEEK_END) base = static_cast<int64_t>(file->bytes.size());
  else if (origin != SEEK_SET) return -1;
  // Worked out in 64 bits, so no offset can overflow; a refused seek leaves the position alone,
  // and the very end is a valid target.
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(file->bytes.size())) return -1;
  file->position = static_cast<uint64_t>(target);
  return static_cast<LONG>(target);
}

// Walks sibling chunks from header to header without entering those that don't match. When nothing
// is found, both the position and `chunk` stay as they were.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (file == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
  const uint64_t size = file->bytes.size();
  // A parent may declare more than the file holds, so the search also stops at the bytes read.
  const uint64_t end = parent != nullptr ? std::min(uint64_t{parent->dwDataOffset} + parent->cksize, size) : size;
  uint64_t at = file->position;
  while (at + 8 <= end) {
    MMCKINFO found;
    found.ckid = ReadDword(file->bytes, at);
    found.cksize = ReadDword(file->bytes, at + 4);
    // For RIFF and LIST too this is the offset of the type, since cksize counts those four bytes:
    // a RIFF at 0 of size 36 gets offset 8 and ends at 44, while the position moves to 12.
    found.dwDataOffset = static_cast<DWORD>(at + 8);
    const bool hasType = found.ckid == kRiff || found.ckid == kList;
    if (hasType && at + 12 > end) break;
    if (hasType) found.fccType = ReadDword(file->bytes, at + 8);
    if (Matches(found, *chunk, flags)) {
      *chunk = found;
      file->position = at + (hasType ? 12 : 8);
      return MMSYSERR_NOERROR;
    }
    at = PaddedEnd(found);
  }
  return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT /*flags*/) {
  if (file == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
  file->position = std::min<uint64_t>(PaddedEnd(*chunk), file->bytes.size());
  return MMSYSERR_NOERROR;
}
