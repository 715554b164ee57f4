#pragma once
// Byte streams of the data files. A DataReader holds a whole file in memory
// and reads it with bounded reads; a DataWriter collects the bytes of a file
// before it is written out in one go (data_file.h).
//
// Every stored number is little-endian and packed: a value is read and
// written exactly as it lies in memory, so the host must be little-endian.
// Only the fixed-width types of FieldType are ever stored.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/whole_file.h"

static_assert(std::endian::native == std::endian::little, "stored data is little-endian");
static_assert(sizeof(double) == 8);

// The fewest bytes a stored string takes: its int32 length alone (the
// empty string).
constexpr size_t kMinStringBytes = sizeof(int32_t);

// The types a stored value may have. `long` (64-bit here), `bool`, `char`,
// enums and pointers are not among them, so a width mistake cannot compile.
template <typename T>
concept FieldType = std::same_as<T, int8_t> || std::same_as<T, uint8_t> || std::same_as<T, int16_t> ||
                    std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
                    std::same_as<T, double>;

// A stored value or a fixed array of them (any number of dimensions).
template <typename T>
concept FieldOrArray = FieldType<std::remove_all_extents_t<T>>;

// Whose file a reader reads, which decides what a stored count beyond what
// a record registers does. In a project file it meets the bounds guard (its
// log line and close request): the game cannot go on with a project it
// cannot read. In the player's own files (settings, saves, rankings,
// replays) it only fails the read, as any other damage does: their loaders
// go on without the file, and say so.
enum class FileOwner { kProject, kPlayer };

// Reads one file image. Every read is checked against the bytes left: the
// first read that does not fit, or any count or length that cannot be right,
// fails the reader for good. It writes one report-log line naming the source,
// the offset and the reason; from then on reads change nothing and counts
// read as 0, so a loader simply runs to its end and the caller checks ok().
class DataReader {
 public:
  // `version` is the data version of the writer: records register their
  // fields for it, nested records included. `source` names the file in the
  // report line.
  DataReader(cFileBytes bytes, uint32_t version, std::string source = {}, FileOwner owner = FileOwner::kProject);
  // Reads a copy of `bytes`.
  DataReader(std::span<const uint8_t> bytes, uint32_t version, std::string source = {},
             FileOwner owner = FileOwner::kProject);

  uint32_t version() const { return version_; }
  FileOwner owner() const { return owner_; }
  bool ok() const { return ok_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }
  // The whole image, header and trailer included.
  std::span<const uint8_t> bytes() const { return bytes_; }

  // Reads a value or an array of values into `value`.
  template <FieldOrArray T>
  void Read(T& value) {
    ReadBytes(&value, sizeof(T));
  }
  // Inline: loaders read most records field by field.
  void ReadBytes(void* destination, size_t size) {
    if (!ok_ || size == 0) return;
    if (size > remaining()) {
      FailPastEnd();
      return;
    }
    std::memcpy(destination, bytes_.data() + offset_, size);
    offset_ += size;
  }
  void Skip(size_t size);

  // int32 length + 1, then that many bytes; 1 alone is the empty string. The
  // text ends at the first NUL of those bytes. A length below 1 or beyond the
  // bytes left fails the reader and leaves `text` as it was. `text` is a
  // std::string or a RecordText.
  template <typename Text>
    requires requires(Text& text, std::string_view stored) { text = stored; }
  void ReadString(Text& text) {
    std::string_view stored;
    if (ReadStoredString(stored)) text = stored;
  }

  // A 4-byte element count (int32 and uint32 counts are the same bytes). A
  // count that cannot fit in the bytes left, each element taking at least
  // `minElementBytes`, fails the reader and reads as 0, so no caller ever
  // allocates beyond the size of the file.
  size_t ReadCount(size_t minElementBytes);

  // Fails the reader with `reason` (a loader's own check, such as a wrong
  // trailer). Only the first failure is reported.
  void Fail(const char* reason);

 private:
  void FailPastEnd();
  // The text of a stored string, a view into the image; false on failure.
  bool ReadStoredString(std::string_view& text);

  cFileBytes bytes_;
  size_t offset_ = 0;
  uint32_t version_;
  bool ok_ = true;
  std::string source_;
  FileOwner owner_;
};

// Collects the image of a file. It only fails on what cannot be stored (a
// count or a text beyond the int32 range); the error is sticky and makes
// the file's commit fail (data_file.h).
class DataWriter {
 public:
  bool ok() const { return ok_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  template <FieldOrArray T>
  void Write(const T& value) {
    WriteBytes(&value, sizeof(T));
  }
  void WriteBytes(const void* data, size_t size);

  // Writes `text` up to its first NUL: int32 length + 1 and the bytes with a
  // NUL; an empty text is the int32 1 alone.
  void WriteString(std::string_view text);

  // An element count as int32.
  void WriteCount(size_t count);

  void Fail() { ok_ = false; }

 private:
  std::vector<uint8_t> bytes_;
  bool ok_ = true;
};
