#pragma once
// Saving and loading one record image in memory, for the record tests.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "data/byte_builder.h"
#include "data/record.h"

namespace testutil {

inline std::vector<uint8_t> SaveImage(cRecord& record) {
  DataWriter out;
  record.Save(out);
  EXPECT_TRUE(out.ok());
  return out.bytes();
}

// Loads `bytes` as a record of a file of `version`; true when the load
// succeeded and used every byte.
inline bool LoadImage(cRecord& record, const std::vector<uint8_t>& bytes, uint32_t version = CurDataVersion) {
  DataReader in(bytes, version, "test");
  record.Load(in);
  return in.ok() && in.remaining() == 0;
}

inline bool LoadImage(cRecord& record, const ByteBuilder& image, uint32_t version = CurDataVersion) {
  return LoadImage(record, image.bytes(), version);
}

// Loads `image` of the current version into a new T and checks that saving
// it gives the same bytes.
template <typename T>
void ExpectRoundTrip(const ByteBuilder& image) {
  T record;
  ASSERT_TRUE(LoadImage(record, image));
  EXPECT_EQ(SaveImage(record), image.bytes());
}

}  // namespace testutil
