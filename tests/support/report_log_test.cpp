/*
 * Checks the report log and the error check log as files on disk: when they are emptied, how lines
 * are folded, capped and cut, and what the calls return when nothing is written. Log settings
 * outlive a single test, so tests that turn the error check log on turn it off again before they
 * end. Some calls pass their text on to a message box or follow it with a close request.
 */
#include "support/report_log.h"

#include <filesystem>
#include <thread>

#include "platform/host_path.h"
#include "support/log_limits.h"
#include "support/message_box.h"
#include "test_util.h"

namespace {

using testutil::ReadFileBytes;
using testutil::ScratchDir;
using testutil::WriteFileBytes;

class ReportLogTest : public testutil::LoggedTest {};

TEST_F(ReportLogTest, InitEmptiesTheFileAndLinesEndWithCrLf) {
  WriteFileBytes(ReportPath(), "old line\r\n");
  ASSERT_TRUE(ReportInit(ReportPath().c_str()));
  EXPECT_EQ(ReportText(), "");
  EXPECT_EQ(ReportPrintf("App : ver %s", "785"), 1);
  EXPECT_EQ(ReportPrintf("%d", 2), 1);
  EXPECT_EQ(ReportText(), "App : ver 785\r\n2\r\n");
}

// A line met again and again (a fault of every frame) is written once, and
// its count follows when another line comes or the log is set up again.
TEST_F(ReportLogTest, ARepeatedLineIsWrittenOnceWithItsCount) {
  // Folded calls still return 1. Of 8,114 equal lines the first is written, and the other 8,113
  // wait as a count until "other" arrives.
  for (int i = 0; i < 8114; ++i) EXPECT_EQ(ReportPrintf("frame fault %d", 7), 1);
  ReportPrintf("other");
  ReportPrintf("other");
  ReportPrintf("frame fault 7");
  EXPECT_EQ(ReportText(), "frame fault 7\r\n(repeated 8,113 times)\r\nother\r\n(repeated 1 times)\r\nframe fault 7\r\n");
  ReportPrintf("frame fault 7");
  // The count is still pending, so it is not in this text yet; setting up the next log writes it
  // to the old file.
  const std::string before = ReportText();
  ReportInit((scratch_ / "next.txt").c_str());
  EXPECT_EQ(ReadFileBytes(ReportPath()), before + "(repeated 1 times)\r\n");
}

// A log stops growing at its cap, with a last line saying so; the error
// check log the same.
TEST_F(ReportLogTest, ALogStopsAtItsCap) {
  const auto ecPath = scratch_ / "EC_Game.txt";
  WriteFileBytes(ecPath, "");
  ECLogInit(1, ecPath.c_str());
  const std::string line(kFormatBufferSize - 1, 'x');
  const std::string notice = "ログが " + std::to_string(kMaxLogBytes) + " バイトを超えるため、ここで書き込みを止めます\r\n";
  int written = 0;
  // The total leaves out line ends and runs two lines past the cap, so both logs are sure to reach
  // it.
  for (uint64_t total = 0; total < kMaxLogBytes + 2 * line.size(); total += line.size()) {
    // Equal lines in a row would be folded into a count and the file would not grow. The letter
    // alternates as long as line.size() is odd, since each step then flips the parity of total.
    const char first = total % 2 == 0 ? 'a' : 'b';
    written += ReportPrintf("%c%s", first, line.c_str() + 1);
    ECLogPrintf("%c%s", first, line.c_str() + 1);
  }
  // Each line takes two more bytes for its CR LF; calls that no longer fit return 0 and add
  // nothing to the sum.
  EXPECT_EQ(written, static_cast<int>(kMaxLogBytes / (line.size() + 2)));
  for (const std::string& text : {ReportText(), ReadFileBytes(ecPath)}) {
    // The notice may itself run past the cap, hence the allowance.
    EXPECT_LE(text.size(), kMaxLogBytes + notice.size());
    ASSERT_GT(text.size(), notice.size());
    EXPECT_EQ(text.substr(text.size() - notice.size()), notice);
  }
  EXPECT_EQ(ReportPrintf("after"), 0);
  ECLogInit(0, "");
  ReportInit(ReportPath().c_str());
  EXPECT_EQ(ReportPrintf("a new log starts empty"), 1);
  EXPECT_EQ(ReportText(), "a new log starts empty\r\n");
}

TEST_F(ReportLogTest, InitFailsOnAnUncreatableFile) {
  EXPECT_FALSE(ReportInit((scratch_ / "missing" / "log.txt").c_str()));
}

// A project that ships its log as a link to a file of the user's: the
// link is not followed and the file stays as it was.
TEST_F(ReportLogTest, InitRefusesALinkInThePlaceOfTheLog) {
  WriteFileBytes(scratch_ / "users.txt", "the user's");
  std::filesystem::create_symlink("users.txt", scratch_ / "Linked.txt");
  // A failed init keeps the earlier log in use, so the line printed below still lands there.
  EXPECT_FALSE(ReportInit("Linked.txt"));
  EXPECT_EQ(ReadFileBytes(scratch_ / "users.txt"), "the user's");
  EXPECT_EQ(ReportPrintf("still here"), 1);
  EXPECT_EQ(ReportText(), "still here\r\n");
}

TEST_F(ReportLogTest, RefusedPathsAreReported) {
  // A refusal gives an empty path and leaves its reason in the log, for reading and for writing
  // alike.
  EXPECT_EQ(ResolveHostPath("..\\x.dat"), "");
  EXPECT_EQ(ResolveHostPathForWrite("\\etc\\passwd"), "");
  EXPECT_EQ(ReportText(),
            "プロジェクトフォルダの外を指すパスは使えません: ..\\x.dat\r\n"
            "プロジェクトフォルダの外を指すパスは使えません: \\etc\\passwd\r\n");
}

TEST(ReportLogWithoutFile, WritesNothingAndNeverRecreatesTheFile) {
  ScratchDir scratch;
  // Declared after scratch so that it is destroyed first, while scratch still exists.
  const testutil::CurrentDirectoryScope inProject(scratch.path());
  const auto path = scratch / "Report_Game.txt";
  ASSERT_TRUE(ReportInit(path.c_str()));
  std::filesystem::remove(path);
  EXPECT_EQ(ReportPrintf("lost"), 0);
  EXPECT_EQ(ReportPrintfEC("lost"), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ReportLogTest, BoxAfterTheFileWasDeletedShowsNothing) {
  std::filesystem::remove(ReportPath());
  // The box depends on the log line: when that cannot be written, the call returns 0 and shows
  // none.
  EXPECT_EQ(ReportPrintfBox("%s", "failure"), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(ReportLogTest, BoxWritesTheLineThenShowsAnErrorBox) {
  EXPECT_EQ(ReportPrintfBox("%s の読み込みに失敗しました！", "data\\System.dat"), 1);
  const std::string text = "data\\System.dat の読み込みに失敗しました！";
  EXPECT_EQ(ReportText(), text + "\r\n");
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, "エラー");
}

TEST_F(ReportLogTest, LinesWrittenWhileABoxIsUpAreKept) {
  SetMessageBoxAnswer([&](const RecordedMessageBox&) {
    // The join runs while the box is up, so it would hang if the log stayed locked until the box
    // closed.
    std::thread other([] { ReportPrintf("from another thread"); });
    other.join();
    return IDOK;
  });
  ReportPrintfBox("boxed");
  EXPECT_EQ(ReportText(), "boxed\r\nfrom another thread\r\n");
}

TEST_F(ReportLogTest, PercentInPassedTextIsLiteral) {
  ReportPrintf("%s", "100% %d %s");
  EXPECT_EQ(ReportText(), "100% %d %s\r\n");
}

TEST_F(ReportLogTest, OverlongTextIsCutOnACharacterBoundary) {
  // 1023 bytes of "a" then a double-byte character: the box buffer holds
  // 1023 bytes, so the pair must be dropped whole, not split.
  const std::string text = std::string(1022, 'a') + "あ";
  // 1022 letters and two bytes more make 1024, one over the limit, so the 1022 letters remain.
  ReportPrintfEC("%s", text.c_str());
  EXPECT_EQ(ReportText(), std::string(1022, 'a') + "\r\n");

  std::string formatted;
  // FormatString is bounded by its own constant, and single-byte letters fill it to the last byte.
  FormatString(formatted, "%s", std::string(6000, 'b').c_str());
  EXPECT_EQ(formatted.size(), kFormatBufferSize - 1);
}

TEST_F(ReportLogTest, FormattersReplaceAndAppend) {
  std::string text = "old";
  FormatString(text, "%d-%s", 7, "x");
  EXPECT_EQ(text, "7-x");
  AppendFormatString(text, "%c", '!');
  EXPECT_EQ(text, "7-x!");
}

TEST_F(ReportLogTest, DisabledErrorCheckLogWritesNothingButCloseStillPosts) {
  const auto ecPath = scratch_ / "EC_Game.txt";
  ECLogInit(0, ecPath.c_str());
  EXPECT_EQ(ECLogWrite("x"), 0);
  EXPECT_EQ(ECLogPrintf("%d", 1), 0);
  EXPECT_EQ(ErrorBoxPrintfEC("hidden"), 0);
  // The close request does not depend on the log being enabled.
  ECLogPrintfClose(hWndMain, "closing");
  EXPECT_FALSE(std::filesystem::exists(ecPath));
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(ReportLogTest, EnabledErrorCheckLogTruncatesOnFirstWriteThenAppends) {
  const auto ecPath = scratch_ / "EC_Game.txt";
  WriteFileBytes(ecPath, "stale\r\n");
  ECLogInit(1, ecPath.c_str());
  ECLogWrite("one");
  ECLogPrintf("%s", "two");
  // Goes to both logs, as the two checks below show.
  ReportPrintfEC("three");
  EXPECT_EQ(ReadFileBytes(ecPath), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(ReportText(), "three\r\n");
  ECLogInit(0, "");
}

TEST_F(ReportLogTest, OutOfMemoryShowsTheBoxThenCloses) {
  OutOfMemoryClose();
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
  EXPECT_EQ(CloseRequestCount(), 1);
}

}  // namespace
