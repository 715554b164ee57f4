#include "sound/midi_file.h"

#include <algorithm>
#include <cstring>

#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kFileHeader = 14;  // "MThd", its length and its six bytes

uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
  return value;
}

void PutBigEndian(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// One event of a track: its absolute time, its status and where the bytes
// that follow the status lie in the source.
struct TrackEvent {
  uint64_t time;
  uint32_t offset;
  uint32_t size;
  uint8_t status;
};

// Why a file cannot be converted; kNone when it can.
enum class TrackProblem { kNone, kNoTracks, kDamaged, kNoStatus, kLongNumber };

struct ParsedTracks {
  std::vector<TrackEvent> events;  // track by track, each in its own order
  uint64_t end = 0;                // the latest end of a track
  TrackProblem problem = TrackProblem::kNone;
  int track = 0;                   // the track with the problem
};

// Bytes of an event after its status byte: a meta event's type, length and
// data; a system-exclusive event's length and data; one or two data bytes
// of a channel message. 0 when it runs past `end`.
size_t EventSize(std::span<const uint8_t> data, size_t at, size_t end, uint8_t status, TrackProblem& problem) {
  const size_t lengthAt = status == kMeta ? at + 1 : at;
  if (status == kMeta || status == 0xF0 || status == 0xF7) {
    uint32_t length = 0;
    const int lengthBytes = lengthAt < end ? ReadVarLen(data.subspan(lengthAt, end - lengthAt), length) : 0;
    if (lengthBytes == 0) {
      problem = lengthAt + 4 <= end ? TrackProblem::kLongNumber : TrackProblem::kDamaged;
      return 0;
    }
    const uint64_t size = (lengthAt - at) + static_cast<uint64_t>(lengthBytes) + length;
    return at + size <= end ? static_cast<size_t>(size) : 0;
  }
  const size_t size = status >= 0xC0 && status <= 0xDF ? 1 : 2;
  return at + size <= end ? size : 0;
}

// Reads one track's events from `at` to `end` into `parsed`; the end of
// the track is its end-of-track event, or the end of its chunk.
// Running status repeats the last channel status: meta and system-exclusive
// events neither set it nor clear it.
TrackProblem ParseTrack(std::span<const uint8_t> data, size_t at, size_t end, ParsedTracks& parsed) {
  uint64_t time = 0;
  uint8_t running = 0;
  while (at < end) {
    uint32_t delta = 0;
    const int deltaBytes = ReadVarLen(data.subspan(at, end - at), delta);
    if (deltaBytes == 0) return at + 4 <= end ? TrackProblem::kLongNumber : TrackProblem::kDamaged;
    time += delta;
    at += static_cast<size_t>(deltaBytes);
    if (at >= end) return TrackProblem::kDamaged;
    uint8_t status = data[at];
    if ((status & 0x80) != 0) {
      ++at;
    } else if (running == 0) {
      return TrackProblem::kNoStatus;
    } else {
      status = running;
    }
    if (status == kMeta && at + 2 <= end && data[at] == kEndOfTrack && data[at + 1] == 0) break;
    TrackProblem problem = TrackProblem::kDamaged;
    const size_t size = EventSize(data, at, end, status, problem);
    if (size == 0) return problem;
    if (status < 0xF0) running = status;
    parsed.events.push_back({time, static_cast<uint32_t>(at), static_cast<uint32_t>(size), status});
    at += size;
  }
  parsed.end = std::max(parsed.end, time);
  return TrackProblem::kNone;
}

// ParseTracks: every track's events, then one end-of-track event at the
// latest end, in the last track. Chunks of other kinds between the tracks
// are passed over.
ParsedTracks ParseTracks(std::span<const uint8_t> data) {
  ParsedTracks parsed;
  const uint32_t tracks = BigEndian(data, 10, 2);
  if (tracks == 0) {
    parsed.problem = TrackProblem::kNoTracks;
    return parsed;
  }
  size_t at = kFileHeader;
  for (uint32_t track = 0; track < tracks && parsed.problem == TrackProblem::kNone;) {
    parsed.track = static_cast<int>(track);
    if (at + kChunkHeader > data.size()) {
      parsed.problem = TrackProblem::kDamaged;
      break;
    }
    const size_t length = BigEndian(data, at + 4, 4);
    const size_t begin = at + kChunkHeader;
    if (length > data.size() - begin) {
      parsed.problem = TrackProblem::kDamaged;
      break;
    }
    if (std::memcmp(&data[at], "MTrk", 4) == 0) {
      parsed.problem = ParseTrack(data, begin, begin + length, parsed);
      ++track;
    }
    at = begin + length;
  }
  parsed.events.push_back({parsed.end, 0, 0, kMeta});  // the end of track, written from constants
  return parsed;
}

// MergeEvents: all events by time; ties keep track order, and within a
// track the order is kept, so a stable sort of the tracks laid end to end
// merges them.
void MergeEvents(std::vector<TrackEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const TrackEvent& a, const TrackEvent& b) { return a.time < b.time; });
}

// WriteTrack: the format-0 header, then each event with its delta and its
// status. Every delta fits four bytes: it is never more than one delta of
// one source track.
std::vector<uint8_t> WriteTrack(std::span<const uint8_t> data, const std::vector<TrackEvent>& events) {
  std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, data[12], data[13], 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  out.reserve(out.size() + data.size() * 3 / 2);
  uint64_t previous = 0;
  for (const TrackEvent& event : events) {
    WriteVarLen(out, static_cast<uint32_t>(event.time - previous));
    previous = event.time;
    out.push_back(event.status);
    if (event.size == 0) {
      out.insert(out.end(), {kEndOfTrack, 0});
    } else {
      out.insert(out.end(), data.begin() + event.offset, data.begin() + event.offset + event.size);
    }
  }
  PutBigEndian(out, 18, static_cast<uint32_t>(out.size() - kMidiTrackStart));
  return out;
}

const char* ProblemText(TrackProblem problem) {
  switch (problem) {
    case TrackProblem::kNoStatus:
      return "ステータスのないランニングステータス";
    case TrackProblem::kLongNumber:
      return "4バイトを超える可変長数値";
    default:
      return "トラックが壊れている";
  }
}

}  // namespace

int ReadVarLen(std::span<const uint8_t> bytes, uint32_t& value) {
  value = 0;
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    value = value << 7 | (bytes[i] & 0x7F);
    if ((bytes[i] & 0x80) == 0) return static_cast<int>(i + 1);
  }
  return 0;
}

int WriteVarLen(std::vector<uint8_t>& out, uint32_t value) {
  if (value >= (uint32_t{1} << 28)) return 0;
  int count = 1;
  while (count < 4 && (value >> (7 * count)) != 0) ++count;
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>((value >> (7 * i) & 0x7F) | (i > 0 ? 0x80 : 0)));
  return count;
}

cMidiFile::cMidiFile(const char* szFile) { ReadFile(szFile); }

// The header first; a Standard MIDI File declares no length, so one is read
// to its end within the cap, anything else no further than its header.
void cMidiFile::ReadFile(const char* szFile) {
  m_strName = szFile;
  const std::string hostPath = ResolveHostPath(szFile);
  MediaFileFormat format;
  format.headerBytes = kFileHeader;
  format.maxBytes = kMaxMidiFileBytes;
  format.declaredLength = [](std::span<const uint8_t> header) {
    return header.size() >= 4 && std::memcmp(header.data(), "MThd", 4) == 0 ? kMediaLengthToEnd : header.size();
  };
  std::vector<uint8_t> data;
  if (hostPath.empty() || ReadMediaFile(hostPath, format, data) != FileReadError::kNone) {
    ReportPrintf("Midi %s Create ファイルが開けません", szFile);
    return;
  }
  m_lpSMF = CheckHeader(data);
}

std::vector<uint8_t> cMidiFile::CheckHeader(std::span<const uint8_t> data) const {
  const char* name = m_strName.c_str();
  if (data.size() < 4 || std::memcmp(data.data(), "MThd", 4) != 0) {
    ReportPrintf("Midi %s Init 標準MIDIでない(4)", name);
    return {};
  }
  if (data.size() < kFileHeader || BigEndian(data, 4, 4) != 6) {
    ReportPrintf("Midi %s Init 標準MIDIでない(6)", name);
    return {};
  }
  const uint32_t format = BigEndian(data, 8, 2);
  if (format == 2) {
    ReportPrintf("Midi %s Init 対応フォーマットが2でない", name);
    return {};
  }
  if (format > 2) {
    ReportPrintf("Midi %s Init 対応フォーマットが0または1でない", name);
    return {};
  }
  if (data.size() < kFileHeader + 4 || std::memcmp(&data[kFileHeader], "MTrk", 4) != 0) {
    ReportPrintf("Midi %s Init 標準MIDIでない(4)", name);
    return {};
  }
  return Convert(data);
}

std::vector<uint8_t> cMidiFile::Convert(std::span<const uint8_t> data) const {
  ParsedTracks parsed = ParseTracks(data);
  if (parsed.problem == TrackProblem::kNoTracks) {
    ReportPrintf("Midi %s Init トラックがない", m_strName.c_str());
    return {};
  }
  if (parsed.problem != TrackProblem::kNone) {
    ReportPrintf("Midi %s Init トラック%d: %s", m_strName.c_str(), parsed.track, ProblemText(parsed.problem));
    return {};
  }
  MergeEvents(parsed.events);
  return WriteTrack(data, parsed.events);
}

size_t cMidiFile::TrackEnd() const {
  if (m_lpSMF.size() < kMidiTrackStart) return kMidiTrackStart;
  return std::min(m_lpSMF.size(), kMidiTrackStart + BigEndian(m_lpSMF, 18, 4));
}
