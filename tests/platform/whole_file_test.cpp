#include "platform/whole_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

const std::vector<uint8_t> kBytes{'n', 'e', 'w', 0, 0xFF};

TEST(AtomicFileTest, ReplacesAnExistingFile) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "f.bin", "a much longer old content");
  ASSERT_TRUE(WriteFileAtomically(dir / "f.bin", kBytes));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "f.bin"), std::string("new\0\xFF", 5));
  EXPECT_FALSE(std::filesystem::exists(dir / "f.bin.tmp"));
}

TEST(AtomicFileTest, FailedWriteLeavesNoFile) {
  testutil::ScratchDir dir;
  EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "f.bin", kBytes));
  // The target is a folder: the rename fails after the bytes were written.
  std::filesystem::create_directory(dir / "folder");
  testutil::WriteFileBytes(dir / "folder" / "inside", "kept");
  EXPECT_FALSE(WriteFileAtomically(dir / "folder", kBytes));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "folder" / "inside"), "kept");
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{"folder"});
}

TEST(AtomicFileTest, LinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "outside", "kept");
  std::filesystem::create_symlink(dir / "outside", dir / "f.bin.tmp");
  ASSERT_TRUE(WriteFileAtomically(dir / "f.bin", kBytes));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "outside"), "kept");
  EXPECT_EQ(ReadWholeFile(dir / "f.bin"), kBytes);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "f.bin"));
}

TEST(AtomicFileTest, EmptyFileIsWritten) {
  testutil::ScratchDir dir;
  EXPECT_TRUE(WriteFileAtomically(dir / "g.bin", {}));
  EXPECT_EQ(std::filesystem::file_size(dir / "g.bin"), 0u);
}

TEST(AtomicFileTest, ReadsBackWhatWasWrittenAndNothingForAMissingFile) {
  testutil::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "f.bin", kBytes));
  EXPECT_EQ(ReadWholeFile(dir / "f.bin"), kBytes);
  EXPECT_EQ(ReadWholeFile(dir / "missing.bin"), std::nullopt);
}

TEST(AtomicFileTest, ReadsTheStartOfAFileUpToTheLimit) {
  testutil::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "f.bin", kBytes));
  EXPECT_EQ(ReadFileStart(dir / "f.bin", 3), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(ReadFileStart(dir / "f.bin", 100), kBytes);
  EXPECT_EQ(ReadFileStart(dir / "missing.bin", 3), std::nullopt);
}

TEST(AtomicFileTest, OnlyRegularFilesAreRead) {
  testutil::ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(dir / "pipe"), std::nullopt);  // refused, not blocked on
  EXPECT_EQ(ReadWholeFile("/dev/zero"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir.path()), std::nullopt);
}

}  // namespace
