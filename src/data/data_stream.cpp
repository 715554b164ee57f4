/*
 * Moves values between a file image in memory and the caller's variables. Strings and counts are
 * built on the plain Read and Write, with their lengths checked before use. Each side keeps a
 * sticky flag: once it drops, the reader's offset stays put and the writer appends nothing more,
 * so a chain of calls needs one ok() test at its end.
 */
#include "data/data_stream.h"

#include <cstring>
#include <limits>
#include <utility>

#include "support/report_log.h"
#include "support/text_format.h"

namespace {

constexpr size_t kInt32Max = static_cast<size_t>(std::numeric_limits<int32_t>::max());

}  // namespace

DataReader::DataReader(cFileBytes bytes, uint32_t version, std::string source, FileOwner owner)
    : bytes_(std::move(bytes)), version_(version), source_(std::move(source)), owner_(owner) {}

DataReader::DataReader(std::span<const uint8_t> bytes, uint32_t version, std::string source, FileOwner owner)
    : DataReader(cFileBytes(bytes.begin(), bytes.end()), version, std::move(source), owner) {}

void DataReader::Fail(const char* reason) {
  if (!ok_) return;
  ok_ = false;
  // A bad string length stored at byte 100 is reported at 104, since its four bytes are already
  // consumed.
  ReportPrintf("データが壊れています: %s (%zu バイト目: %s)", source_.c_str(), offset_, reason);
}

void DataReader::FailPastEnd() { Fail("ファイルの終わりを越えて読み込もうとしました"); }

void DataReader::Skip(size_t size) {
  if (!ok_) return;
  // Comparing with what is left avoids the sum offset_ + size, which could wrap.
  if (size > remaining()) {
    FailPastEnd();
    return;
  }
  offset_ += size;
}

bool DataReader::ReadStoredString(std::string_view& text) {
  int32_t stored = 0;
  Read(stored);
  if (!ok_) return false;
  if (stored == 1) {
    text = {};
    return true;
  }
  if (stored < 1 || static_cast<size_t>(stored) > remaining()) {
    std::string reason;
    FormatString(reason, "文字列の長さ %d が不正です", stored);
    Fail(reason.c_str());
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(bytes_.data() + offset_), static_cast<size_t>(stored));
  // Without a NUL, find gives npos and substr keeps all the bytes. The view is valid only while
  // bytes_ lives.
  text = bytes.substr(0, bytes.find('\0'));
  offset_ += bytes.size();
  return true;
}

size_t DataReader::ReadCount(size_t minElementBytes) {
  uint32_t count = 0;
  Read(count);
  if (!ok_) return 0;
  // Dividing avoids an overflowing product, and minElementBytes must not be 0. With 10 bytes left
  // and 4-byte elements, 2 pass and 3 fail.
  if (count > remaining() / minElementBytes) {
    std::string reason;
    FormatString(reason, "個数 %u が残りのデータに収まりません", count);
    Fail(reason.c_str());
    return 0;
  }
  return count;
}

void DataWriter::WriteBytes(const void* data, size_t size) {
  if (!ok_) return;
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), begin, begin + size);
}

void DataWriter::WriteString(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  // The limit itself is refused because the stored length is one more.
  if (text.size() >= kInt32Max) {
    Fail();
    return;
  }
  Write(static_cast<int32_t>(text.size() + 1));
  if (text.empty()) return;
  WriteBytes(text.data(), text.size());
  Write(uint8_t{0});
}

void DataWriter::WriteCount(size_t count) {
  if (count > kInt32Max) {
    Fail();
    return;
  }
  Write(static_cast<int32_t>(count));
}
