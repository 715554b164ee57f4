/*
 * Builds small RIFF files byte by byte and checks how the mmio functions open, search and read
 * them. Chunk and Riff compose well-formed files, while wrong sizes are written by hand with Le. A
 * search runs forward from the current position, so a test seeks back before looking for something
 * earlier.
 */
#include "platform/audio/mmio.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "project_dir.h"
#include "tools/byte_builder.h"

namespace {

using testbytes::Le;

std::string Chunk(const std::string& id, const std::string& data) {
  // The size leaves out the pad byte: three bytes of data give size 3 but take 8 + 3 + 1 = 12 in
  // the file.
  std::string chunk = id + Le(static_cast<uint32_t>(data.size()), 4) + data;
  if (data.size() % 2 != 0) chunk += '\0';
  return chunk;
}

std::string Riff(const std::string& type, const std::string& chunks) { return Chunk("RIFF", type + chunks); }

class MmioTest : public testutil::ProjectDirTest {
 protected:
  HMMIO Open(const std::string& bytes) {
    // Each call overwrites the same file. The caller closes the handle, which is null when the
    // open is refused.
    MakeFile("f.riff", bytes);
    return mmioOpen("f.riff", nullptr, MMIO_READ);
  }
};

TEST_F(MmioTest, DescendsIntoAFormAndItsChunksPastOddPadding) {
  // The chunks start at 12, 24 and 34. Without counting the first one's pad byte, the next would
  // be looked for at 23.
  HMMIO file = Open(Riff("WAVE", Chunk("odd ", "abc") + Chunk("fmt ", "12") + Chunk("data", "xyz")));
  ASSERT_NE(file, nullptr);
  MMCKINFO form;
  form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  EXPECT_EQ(form.dwDataOffset, 8u);
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(chunk.cksize, 3u);
  char data[8] = {};
  EXPECT_EQ(mmioRead(file, data, 8), 4) << "reads run to the end of the file, the pad byte too";
  EXPECT_EQ(std::string(data, 3), "xyz");

  mmioSeek(file, static_cast<LONG>(form.dwDataOffset + 4), SEEK_SET);
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioAscend(file, &chunk, 0), MMSYSERR_NOERROR);
  // The data of `fmt ` starts at 32 and is 2 long, so ascending lands on 34, the next chunk's
  // header.
  EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(chunk.dwDataOffset + 2));
  mmioClose(file, 0);
}

TEST_F(MmioTest, ChunksAreOnlyFoundWithinTheirParentAndTheFile) {
  // The form declares only its first chunk; the second lies past its end.
  const std::string first = Chunk("fmt ", "1234");
  // The form claims 4 + 12 = 16 bytes and so ends at 8 + 16 = 24, though the file goes on to 34.
  HMMIO file = Open("RIFF" + Le(4 + static_cast<uint32_t>(first.size()), 4) + "WAVE" + first + Chunk("data", "zz"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(mmioSeek(file, 0, SEEK_END), 24) << "nothing past the declared form is read";
  mmioSeek(file, 0, SEEK_SET);
  MMCKINFO form;
  form.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  EXPECT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
  mmioSeek(file, 0, SEEK_SET);
  form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  EXPECT_EQ(mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(file, 0);
}

TEST_F(MmioTest, AChunkSizePastTheEndNeitherHangsNorReadsBeyond) {
  EXPECT_EQ(Open("RIFF" + Le(0xFFFFFFF0u, 4) + "WAVE"), nullptr) << "a form longer than the cap is refused";
  // The form claims 256 bytes and its chunk nearly 4 GiB, but the file ends at 22, two bytes into
  // the data.
  HMMIO file = Open("RIFF" + Le(0x100, 4) + "WAVE" + "data" + Le(0xFFFFFFF0u, 4) + "ab");
  ASSERT_NE(file, nullptr) << "a file shorter than its form opens: its reader finds it short";
  MMCKINFO form;
  form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  char data[16];
  EXPECT_EQ(mmioRead(file, data, 16), 2);
  chunk.ckid = mmioFOURCC('n', 'o', 'n', 'e');
  EXPECT_EQ(mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(file, 0);
}

TEST_F(MmioTest, OnlyRegularFilesOpen) {
  EXPECT_EQ(mmioOpen("missing.wav", nullptr, MMIO_READ), nullptr);
  // A plain blocking open for reading would hang on a pipe that has no writer, so the refusal has
  // to come without waiting for one.
  ASSERT_EQ(mkfifo("pipe.wav", 0600), 0);
  EXPECT_EQ(mmioOpen("pipe.wav", nullptr, MMIO_READ), nullptr);
  MakeFolder("folder.wav");
  EXPECT_EQ(mmioOpen("folder.wav", nullptr, MMIO_READ), nullptr);
}

}  // namespace
