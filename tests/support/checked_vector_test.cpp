/*
 * Exercises the bounds guard of the checked vector and list. A bad index leaves a line in the
 * report log, asks the main window to close, and yields either a substitute element or an
 * exception; the tests read these effects through the LoggedTest fixture.
 */
#include "support/checked_vector.h"

#include <stdexcept>

#include "test_util.h"

namespace {

struct Record56 {
  char bytes[56];
};

class CheckedVectorTest : public testutil::LoggedTest {};

TEST_F(CheckedVectorTest, InRangeIndexReturnsElementAndLogsNothing) {
  cCheckedVector<Record56> records(5);
  records[3].bytes[0] = 'x';
  EXPECT_EQ(&records[3], &records.at(3));
  EXPECT_EQ(ReportText(), "");
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(CheckedVectorTest, OutOfRangeIndexLogsClosesAndReturnsFirst) {
  struct Case {
    int index;
    const char* line;
  };
  // After the index, the line shows element count and element size: five ints give "( 5 , 4 )".
  for (const Case& c : {Case{5, "err V[5] ( 5 , 4 )\r\n"}, Case{-1, "err V[-1] ( 5 , 4 )\r\n"}}) {
    // Empties the log and the close count, so the second case is not measured with the first one's
    // output.
    ReportInit(ReportPath().c_str());
    ResetCloseRequestCount();
    cCheckedVector<int> values{10, 11, 12, 13, 14};
    EXPECT_EQ(&values[c.index], &values.at(0)) << c.index;
    EXPECT_EQ(ReportText(), c.line);
    EXPECT_EQ(CloseRequestCount(), 1);
  }
}

// There is no first element to fall back on, so the access throws, yet it is still logged and
// still asks for the close.
TEST_F(CheckedVectorTest, EmptyVectorLogsClosesAndThrows) {
  cCheckedVector<double> empty;
  try {
    (void)empty[0];
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  EXPECT_EQ(ReportText(), "err V[0] ( 0 , 8 )\r\n");
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(CheckedVectorTest, AssignGrowsAndShrinksToTheSource) {
  const cCheckedVector<int> source{1, 2, 3};
  cCheckedVector<int> longer{9, 9, 9, 9, 9};
  cCheckedVector<int> empty;
  longer.Assign(source);
  empty.Assign(source);
  EXPECT_EQ(longer, source);
  EXPECT_EQ(empty, source);
}

TEST_F(CheckedVectorTest, FillSetsEveryElement) {
  cCheckedVector<unsigned char> bytes(4, 1);
  bytes.Fill(7);
  EXPECT_EQ(bytes, (cCheckedVector<unsigned char>(4, 7)));
}

TEST_F(CheckedVectorTest, ListOutOfRangeReturnsSharedFallback) {
  cCheckedList<int> first{1, 2};
  cCheckedList<int> second{3};
  EXPECT_EQ(first[1], 2);
  int& fallback = first[2];
  EXPECT_EQ(ReportText(), "err L[2] ( 2 , 4 )\r\n");
  EXPECT_EQ(CloseRequestCount(), 1);
  // Both lists of int share one fallback object, and a value written to it stays: the next bad
  // access reads 42.
  fallback = 42;
  int& again = second[-3];
  EXPECT_EQ(&again, &fallback);
  EXPECT_EQ(again, 42);
}

}  // namespace
