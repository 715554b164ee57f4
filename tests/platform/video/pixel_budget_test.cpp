// The account of pixel memory: what pictures hold is charged while they
// hold it, and memory that would pass the limit is refused before it is
// taken.

#include "platform/video/pixel_budget.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <new>
#include <string>
#include <utility>

#include "alloc_peak.h"
#include "platform/system_info.h"
#include "platform/video/bmp_reader.h"
#include "platform/video/pixel_buffer.h"
#include "test_util.h"
#include "video_test_util.h"

namespace {

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(PixelBudgetTest, BuffersAreChargedWhileTheyLiveAndGiveTheirChargeBack) {
  const uint64_t before = PixelMemoryHeld();
  {
    const cPixelBuffer buffer(640, 480, PixelFormat::X8R8G8B8);
    const uint64_t one = buffer.SizeInBytes();
    EXPECT_EQ(PixelMemoryHeld(), before + one);
    cPixelBuffer copy(buffer);
    EXPECT_EQ(PixelMemoryHeld(), before + 2 * one);
    const cPixelBuffer moved(std::move(copy));
    copy = cPixelBuffer(16, 16, PixelFormat::R5G6B5);
    copy = cPixelBuffer();
    EXPECT_EQ(PixelMemoryHeld(), before + 2 * one);
  }
  EXPECT_EQ(PixelMemoryHeld(), before);
}

// A bitmap of 60 bytes that declares 8192 x 8192 pixels is refused while
// the account has no room for its rows, without their 64 MB being taken,
// and read once it has.
TEST(PixelBudgetTest, MemoryThatWouldPassTheLimitIsRefusedBeforeItIsTaken) {
  const std::string bomb = testutil::BuildBmp(testutil::RunLengthBomb(8192));
  const uint64_t before = PixelMemoryHeld();
  cDib dib;
  {
    const cPixelCharge rest(PixelMemoryLimit() - before);
    const testutil::AllocationPeak peak;
    EXPECT_THROW(cPixelBuffer(16, 16, PixelFormat::X8R8G8B8), std::bad_alloc);
    EXPECT_THROW(DecodeBmp(Bytes(bomb), BmpLimits{}, dib), std::bad_alloc);
    EXPECT_LT(peak.Peak().value_or(0), 1 << 20);
    EXPECT_EQ(PixelMemoryHeld(), PixelMemoryLimit());
  }
  ASSERT_EQ(DecodeBmp(Bytes(bomb), BmpLimits{}, dib), BmpError::None);
  EXPECT_EQ(dib.Width(), 8192);
  EXPECT_EQ(PixelMemoryHeld(), before + uint64_t{8192} * 8192);
  dib = cDib();
  EXPECT_EQ(PixelMemoryHeld(), before);
}

// A data-size limit leaves the process only the room below it.
TEST(PixelBudgetTest, TheMemoryAvailableStaysWithinTheDataSizeLimit) {
  constexpr uint64_t kRoom = uint64_t{100} << 20;
  rlimit kept{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &kept), 0);
  // What the process's data takes now, read as the kernel counts it.
  const std::string status = testutil::ReadFileBytes("/proc/self/status");
  const size_t line = status.find("VmData:");
  ASSERT_NE(line, std::string::npos);
  const uint64_t data = std::stoull(status.substr(line + 7)) * 1024;
  rlimit lowered = kept;
  lowered.rlim_cur = data + kRoom;
  if (kept.rlim_max != RLIM_INFINITY && lowered.rlim_cur > kept.rlim_max) GTEST_SKIP() << "the data-size limit is lower";
  ASSERT_EQ(setrlimit(RLIMIT_DATA, &lowered), 0);
  const uint64_t available = MemoryAvailableToProcess();
  ASSERT_EQ(setrlimit(RLIMIT_DATA, &kept), 0);
  EXPECT_LE(available, kRoom);
  EXPECT_GT(available, kRoom / 2);
}

}  // namespace
