#include "platform/whole_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

const std::vector<uint8_t> kBytes{'n', 'e', 'w', 0, 0xFF};

// The whole file within a cap no test file comes near; nullopt when it
// cannot be read.
std::optional<std::vector<uint8_t>> Whole(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, 1 << 20, bytes) != FileReadError::kNone) return std::nullopt;
  return bytes;
}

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
  EXPECT_EQ(Whole(dir / "f.bin"), kBytes);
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
  EXPECT_EQ(Whole(dir / "f.bin"), kBytes);
  EXPECT_EQ(Whole(dir / "missing.bin"), std::nullopt);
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
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadWholeFile(dir / "pipe", 100, out), FileReadError::kNotRegularFile);  // refused, not blocked on
  EXPECT_EQ(ReadWholeFile("/dev/zero", 100, out), FileReadError::kNotRegularFile);
  EXPECT_EQ(ReadWholeFile(dir.path(), 100, out), FileReadError::kNotRegularFile);
  EXPECT_EQ(ReadWholeFile(dir / "missing", 100, out), FileReadError::kCannotOpen);
}

// A file above the cap is refused from its size: a sparse gigabyte costs
// nothing, and the output is left as it was.
TEST(AtomicFileTest, AFileAboveTheCapIsRefusedBeforeItIsRead) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "f.bin", "12345");
  std::vector<uint8_t> out{9};
  EXPECT_EQ(ReadWholeFile(dir / "f.bin", 4, out), FileReadError::kTooLarge);
  EXPECT_EQ(out, std::vector<uint8_t>{9});
  EXPECT_EQ(ReadWholeFile(dir / "f.bin", 5, out), FileReadError::kNone);
  EXPECT_EQ(out, (std::vector<uint8_t>{'1', '2', '3', '4', '5'}));
  testutil::WriteFileBytes(dir / "huge.bin", "");
  std::filesystem::resize_file(dir / "huge.bin", uint64_t{1} << 30);
  EXPECT_EQ(ReadWholeFile(dir / "huge.bin", (uint64_t{1} << 30) - 1, out), FileReadError::kTooLarge);
}

// The ends come from their own places, a short file gives all it has at
// each end, and what cannot be read leaves the output as it was.
TEST(AtomicFileTest, ReadsTheEndsOfAFileWithoutTheMiddle) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "f.bin", "head-middle-tail");
  testutil::WriteFileBytes(dir / "short.bin", "ab");
  const auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  FileEnds ends;
  ASSERT_EQ(ReadFileEnds(dir / "f.bin", 100, 4, 4, ends), FileReadError::kNone);
  EXPECT_EQ(ends.size, 16u);
  EXPECT_EQ(text(ends.head), "head");
  EXPECT_EQ(text(ends.tail), "tail");
  ASSERT_EQ(ReadFileEnds(dir / "short.bin", 100, 4, 4, ends), FileReadError::kNone);
  EXPECT_EQ(ends.size, 2u);
  EXPECT_EQ(text(ends.head), "ab");
  EXPECT_EQ(text(ends.tail), "ab");
  EXPECT_EQ(ReadFileEnds(dir / "f.bin", 15, 4, 4, ends), FileReadError::kTooLarge);
  EXPECT_EQ(ReadFileEnds(dir / "missing.bin", 100, 4, 4, ends), FileReadError::kCannotOpen);
  EXPECT_EQ(ReadFileEnds(dir.path(), 100, 4, 4, ends), FileReadError::kNotRegularFile);
  EXPECT_EQ(ends.size, 2u);
}

// On a full disk the write fails with its reason and the old file stays.
TEST(AtomicFileTest, AFullDiskFailsWithItsReasonAndKeepsTheOldFile) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "f.bin", "old");
  SimulateFullDisk(true);
  std::error_code error;
  EXPECT_FALSE(WriteFileAtomically(dir / "f.bin", kBytes, &error));
  SimulateFullDisk(false);
  EXPECT_EQ(error, std::errc::no_space_on_device);
  EXPECT_EQ(testutil::ReadFileBytes(dir / "f.bin"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "f.bin.tmp"));
}

// A library that calls exit() on another thread while a save is written
// ends the process before the rename: the old file stays, and no temporary
// file is left beside it.
TEST(AtomicFileTest, AnExitWhileASaveIsWrittenLeavesNoTemporaryFile) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "Window.dat", "old");
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        RunBeforeRenameForTests([] { std::thread([] { std::exit(0); }).join(); });
        WriteFileAtomically(dir / "Window.dat", kBytes);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testutil::ReadFileBytes(dir / "Window.dat"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "Window.dat.tmp"));
}

TEST(LogFileTest, CreatesEmptiesAndAppends) {
  testutil::ScratchDir dir;
  const auto log = dir / "log.txt";
  EXPECT_FALSE(AppendToFile(log, kBytes));
  ASSERT_TRUE(CreateEmptyFile(log));
  ASSERT_TRUE(AppendToFile(log, kBytes));
  ASSERT_TRUE(AppendToFile(log, kBytes));
  EXPECT_EQ(Whole(log)->size(), 2 * kBytes.size());
  ASSERT_TRUE(CreateEmptyFile(log));
  EXPECT_EQ(Whole(log)->size(), 0u);
}

// A log planted as a link, a second name of another file, or a pipe is
// neither written nor emptied, and nothing blocks.
TEST(LogFileTest, WritesOnlyARegularFileOfItsOwn) {
  testutil::ScratchDir dir;
  testutil::WriteFileBytes(dir / "users", "the user's");
  std::filesystem::create_symlink(dir / "users", dir / "link.txt");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.txt");
  std::filesystem::create_hard_link(dir / "users", dir / "second_name.txt");
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  for (const char* name : {"link.txt", "dangling.txt", "second_name.txt", "pipe.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CreateEmptyFile(dir / name));
    EXPECT_FALSE(AppendToFile(dir / name, kBytes));
  }
  EXPECT_EQ(testutil::ReadFileBytes(dir / "users"), "the user's");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

// A file of 1,000 bytes whose 8-byte header declares a length.
TEST(MediaFileTest, ReadsTheHeaderThenWhatItDeclaresWithinTheCap) {
  testutil::ScratchDir dir;
  std::string content;
  for (int i = 0; i < 1000; ++i) content += static_cast<char>('a' + i % 26);
  testutil::WriteFileBytes(dir / "media", content);
  struct Case {
    uint64_t declared;
    uint64_t cap;
    FileReadError error;
    size_t size;
  };
  const Case cases[] = {
      {100, 1000, FileReadError::kNone, 100},
      {4, 1000, FileReadError::kNone, 4},  // less than the header
      {5000, 10000, FileReadError::kNone, 1000},  // the file is shorter: the decoder finds it truncated
      {5000, 4000, FileReadError::kTooLarge, 0},
      {kMediaLengthToEnd, 1000, FileReadError::kNone, 1000},
      {kMediaLengthToEnd, 999, FileReadError::kTooLarge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    std::string header;
    const MediaFileFormat format{8, c.cap, [&](std::span<const uint8_t> bytes) {
                                   header.assign(bytes.begin(), bytes.end());
                                   return c.declared;
                                 }};
    std::vector<uint8_t> out{'o', 'l', 'd'};
    EXPECT_EQ(ReadMediaFile(dir / "media", format, out), c.error);
    EXPECT_EQ(header, "abcdefgh");
    if (c.error == FileReadError::kNone)
      EXPECT_EQ(std::string(out.begin(), out.end()), content.substr(0, c.size));
    else
      EXPECT_EQ(out.size(), 3u);
  }
}

TEST(MediaFileTest, OnlyRegularFilesAreOpened) {
  testutil::ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  bool asked = false;
  const MediaFileFormat format{8, 1000, [&](std::span<const uint8_t>) {
                                 asked = true;
                                 return kMediaLengthToEnd;
                               }};
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadMediaFile(dir / "pipe", format, out), FileReadError::kNotRegularFile);
  EXPECT_EQ(ReadMediaFile("/dev/zero", format, out), FileReadError::kNotRegularFile);
  EXPECT_EQ(ReadMediaFile(dir.path(), format, out), FileReadError::kNotRegularFile);
  EXPECT_EQ(ReadMediaFile(dir / "missing", format, out), FileReadError::kCannotOpen);
  EXPECT_FALSE(asked);
}

}  // namespace
