/*
 * Checks that writing an empty encoding reports failure and leaves no file behind it.
 */
#include "encoded_file.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

TEST(EncodedFileTest, EmptyEncodingIsNotWritten) {
  testutil::ScratchDir dir;
  EXPECT_FALSE(demo::WriteEncodedFile(dir / "f.bin", {}));
  EXPECT_FALSE(std::filesystem::exists(dir / "f.bin"));
}

}  // namespace
