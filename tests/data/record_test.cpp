/*
 * Pins the byte format of records and the way loading, saving and failing behave. The small record
 * types below list their members in RegisterFields, and that one list drives saving, loading,
 * clearing, copying, the removal of carriage returns and the layout counts. An image is a count of
 * raw fields, their bytes, a count of strings and the strings; cHolder appends lists and an
 * optional record to that. SaveImage and LoadImage carry a record to bytes and back. The later
 * tests damage such images and expect the reader to fail, to stay failed and to report it a fixed
 * number of times.
 */
#include "data/record.h"

#include <algorithm>
#include <cstring>
#include <list>

#include "data/byte_builder.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

// An int, a double and a string.
class cTriple : public cRecord {
 public:
  int32_t number = 0;
  double real = 0;
  RecordText text;

  // The version is ignored, so a triple has one layout for files of any version: 12 raw bytes (an
  // int32 and a double) and one string.
  void RegisterFields(FieldRegistrar& r, uint32_t /*version*/) override {
    r.Field(number);
    r.Field(real);
    r.String(text);
  }
  // Compares the three registered members, which lets the list tests compare whole vectors of
  // triples.
  bool operator==(const cTriple& other) const {
    return number == other.number && real == other.real && text == other.text;
  }
};

// String a; from version 759 string b and ints c, d, e; then int f.
class cVersioned : public cRecord {
 public:
  RecordText a = "a0";
  RecordText b = "b0";
  // The defaults differ from each other and from zero, so a field that a load skipped can be told
  // from one that was filled or cleared.
  int32_t c = 3, d = 4, e = 5, f = 6;

  // The order of the calls fixes the order within each run. Strings and ints are registered in
  // turn here, yet the ints are stored before the strings: at 759 the raw run is c, d, e, f and
  // the string run is a, b.
  void RegisterFields(FieldRegistrar& r, uint32_t version) override {
    r.String(a);
    if (version >= 759) {
      r.String(b);
      r.Field(c);
      r.Field(d);
      r.Field(e);
    }
    r.Field(f);
  }
};

// An int16, an int32 dropped at version 260, an array of three int8 and an
// unregistered member.
class cDropped : public cRecord {
 public:
  int16_t head = 0;
  int8_t tail[3] = {};
  // Not passed to the registrar, so neither a load nor Clear may touch it.
  int32_t unregistered = 0;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override {
    r.Field(head);
    // Stands for four bytes that old files hold between head and tail. Without this call, tail
    // would be read from the dropped value at version 259.
    if (version < 260) r.DroppedInt32();
    // The whole array counts as one field of three bytes.
    r.Field(tail);
  }
};

// A registered id followed by every appended encoding.
class cHolder : public cRecord {
 public:
  int32_t id = 0;
  std::vector<cTriple> triples;
  std::vector<int8_t> flags;
  std::vector<int32_t> values;
  std::shared_ptr<cTriple> extra;

  void RegisterFields(FieldRegistrar& r, uint32_t /*version*/) override { r.Field(id); }
  void Load(DataReader& in) override {
    // The base call reads the id first, and the appended parts follow in the order Save writes
    // them. The parts carry no tag, so a changed order here needs the same change in Save;
    // otherwise one list's bytes would be taken for another's.
    cRecord::Load(in);
    ReadRecordList(in, triples);
    ReadValueList(in, flags);
    ReadValueList(in, values);
    ReadOptional(in, extra);
  }
  void Save(DataWriter& out) override {
    cRecord::Save(out);
    WriteRecordList(out, triples);
    WriteValueList(out, flags);
    WriteValueList(out, values);
    WriteOptional(out, extra);
  }
};

ByteBuilder TripleImage(int32_t number, double real, const std::string& text) {
  ByteBuilder image;
  // Field count 2, then 4 + 8 raw bytes, then string count 1: the length of the string therefore
  // starts at byte 20, an offset that tests below rely on.
  image.I32(2).I32(number).F64(real).I32(1).Str(text);
  return image;
}

// Takes a non-const record because saving can change it: a string holding a NUL is cut in the
// member as well.
std::vector<uint8_t> SaveImage(cRecord& record) {
  DataWriter out;
  record.Save(out);
  EXPECT_TRUE(out.ok());
  return out.bytes();
}

// Loads `bytes` into `record`; true when the reader consumed them all.
bool LoadImage(cRecord& record, const std::vector<uint8_t>& bytes, uint32_t version = CurDataVersion) {
  // The name given to the reader appears in its damage report, where a test below looks for it.
  DataReader in(bytes, version, "test");
  record.Load(in);
  // Bytes left over count as a failure too, so a layout that reads less than the image holds is
  // noticed.
  return in.ok() && in.remaining() == 0;
}

class RecordTest : public testutil::LoggedTest {};

TEST_F(RecordTest, SavesRawRunThenStringRun) {
  cTriple triple;
  triple.number = 7;
  triple.real = 2.5;
  triple.text = "ab";
  EXPECT_EQ(SaveImage(triple), TripleImage(7, 2.5, "ab").bytes());
  // The same bytes by hand, so the builder itself is pinned too.
  const std::vector<uint8_t> golden = {2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0x40,
                                       1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0};
  // Numbers are stored low byte first, and 2.5 is the double 0x4004000000000000. The string length
  // 3 counts 'a', 'b' and the NUL.
  EXPECT_EQ(SaveImage(triple), golden);
}

// A stored length counts the NUL, so "x" is saved with length 2. The empty string is special: its
// length is 1 but no NUL byte follows, so its image ends with the length itself.
TEST_F(RecordTest, StringsSaveCutAtNulAndEmptyAsLengthOne) {
  struct Case {
    std::string stored;
    std::string saved;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"", "", {1, 0, 0, 0}},
      {std::string("x\0yz", 4), "x", {2, 0, 0, 0, 'x', 0}},
      {std::string("\0y", 2), "", {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    cTriple triple;
    triple.text = c.stored;
    const std::vector<uint8_t> image = SaveImage(triple);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 20, image.end()), c.bytes) << c.saved;
    EXPECT_EQ(triple.text, c.saved) << "the member is cut too";
    cTriple loaded;
    // Earlier text, so that an empty stored string has to overwrite it to pass.
    loaded.text = "old";
    EXPECT_TRUE(LoadImage(loaded, image));
    EXPECT_EQ(loaded.text, c.saved);
  }
}

// The length 4 covers 'a', NUL, 'b', NUL. All four bytes must be consumed, though the text kept
// ends before the first NUL; otherwise the next part would start at the wrong byte.
TEST_F(RecordTest, LoadKeepsTextBeforeFirstNulOfStoredBytes) {
  cTriple triple;
  EXPECT_TRUE(LoadImage(triple, ByteBuilder().I32(0).I32(1).I32(4).I8('a').I8(0).I8('b').I8(0).bytes()));
  EXPECT_EQ(triple.text, "a");
  // Stored bytes without any NUL are kept whole.
  EXPECT_TRUE(LoadImage(triple, ByteBuilder().I32(0).I32(1).I32(2).I8('x').I8('y').bytes()));
  EXPECT_EQ(triple.text, "xy");
}

TEST_F(RecordTest, VersionTestsSelectTheFieldsOfTheFile) {
  cVersioned current;
  current.c = 30;
  current.f = 60;
  current.a = "A";
  current.b = "B";
  EXPECT_EQ(SaveImage(current), ByteBuilder().I32(4).I32(30).I32(4).I32(5).I32(60).I32(2).Str("A").Str("B").bytes());

  // At version 700 the file holds just f and a, so b, c, d and e must keep their defaults.
  cVersioned old;
  EXPECT_TRUE(LoadImage(old, ByteBuilder().I32(1).I32(61).I32(1).Str("A7").bytes(), 700));
  EXPECT_EQ(old.f, 61);
  EXPECT_EQ(old.a, "A7");
  EXPECT_EQ(old.b, "b0");
  EXPECT_EQ(old.c, 3);
  EXPECT_EQ(old.d, 4);
  EXPECT_EQ(old.e, 5);
  // Saved again, it has the current layout with the fields it never read.
  EXPECT_EQ(SaveImage(old), ByteBuilder().I32(4).I32(3).I32(4).I32(5).I32(61).I32(2).Str("A7").Str("b0").bytes());
}

// The dropped int32 is counted and takes its four bytes in the 259 image: 3 fields in 9 bytes. The
// 260 image has 2 fields in 5 bytes. Both must load the same head and tail.
TEST_F(RecordTest, DroppedFieldIsSkippedAndLaterFieldsStayAligned) {
  struct Case {
    uint32_t version;
    ByteBuilder image;
  };
  const Case cases[] = {
      {259, ByteBuilder().I32(3).I16(-2).I32(0x7777).I8(1).I8(2).I8(3).I32(0)},
      {260, ByteBuilder().I32(2).I16(-2).I8(1).I8(2).I8(3).I32(0)},
  };
  for (const Case& c : cases) {
    cDropped record;
    EXPECT_TRUE(LoadImage(record, c.image.bytes(), c.version)) << c.version;
    EXPECT_EQ(record.head, -2);
    EXPECT_EQ(record.tail[0], 1);
    EXPECT_EQ(record.tail[2], 3);
    EXPECT_EQ(record.unregistered, 0);
  }
}

TEST_F(RecordTest, LayoutCountsFieldsBytesAndStringsPerVersion) {
  cVersioned versioned;
  cDropped dropped;
  cTriple triple;
  struct Case {
    cRecord* record;
    uint32_t version;
    // Raw fields, raw bytes and strings, in that order. For cVersioned, 758 gives f and a, so {1,
    // 4, 1}; 759 adds three ints and a string, so {4, 16, 2}.
    RecordLayout layout;
  };
  const Case cases[] = {
      {&versioned, 758, {1, 4, 1}}, {&versioned, 759, {4, 16, 2}}, {&dropped, 259, {3, 9, 0}},
      {&dropped, 260, {2, 5, 0}},   {&triple, 0, {2, 12, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(*c.record, c.version), c.layout) << c.version;
}

TEST_F(RecordTest, RemovesCarriageReturnsFromEveryRegisteredString) {
  cVersioned record;
  record.b = "x\ry";
  const std::vector<uint8_t> image = ByteBuilder().I32(1).I32(0).I32(1).Str("a\r\nb").bytes();
  RemoveCRFlag = false;
  EXPECT_TRUE(LoadImage(record, image, 700));
  EXPECT_EQ(record.a, "a\r\nb");
  RemoveCRFlag = true;
  // 758 is the last version without b, so the carriage return in b stays although the flag is on.
  EXPECT_TRUE(LoadImage(record, image, 759 - 1));
  EXPECT_EQ(record.a, "a\nb");
  EXPECT_EQ(record.b, "x\ry") << "not registered at the file's version";

  // At the current version b is registered, though the file holds one string.
  EXPECT_TRUE(LoadImage(record, ByteBuilder().I32(0).I32(1).Str("a\r").bytes()));
  // The removal runs over the strings registered for the version, not just those the file stored,
  // so b loses its carriage return without having been read.
  EXPECT_EQ(record.a, "a");
  EXPECT_EQ(record.b, "xy");

  record.a = "\r1\r";
  record.RemoveCR();
  EXPECT_EQ(record.a, "1");
}

TEST_F(RecordTest, ClearZeroesRegisteredFieldsAndCopyFieldsCopiesThem) {
  cDropped record;
  record.head = 9;
  std::fill(std::begin(record.tail), std::end(record.tail), int8_t{5});
  // Set to the same value as head, to show that Clear goes by registration and not by the object's
  // memory.
  record.unregistered = 9;
  record.Clear();
  EXPECT_EQ(record.head, 0);
  EXPECT_EQ(record.tail[0], 0);
  EXPECT_EQ(record.tail[2], 0);
  EXPECT_EQ(record.unregistered, 9);

  cVersioned source;
  source.a = "sa";
  source.c = 33;
  cVersioned target;
  // The target is emptied first, so what it holds afterwards came from the source, including
  // defaults such as "b0" and 6 that the source never changed.
  target.Clear();
  EXPECT_EQ(target.a, "");
  EXPECT_EQ(target.f, 0);
  target.CopyFields(source);
  EXPECT_EQ(target.a, "sa");
  EXPECT_EQ(target.b, "b0");
  EXPECT_EQ(target.c, 33);
  EXPECT_EQ(target.f, 6);
}

TEST_F(RecordTest, CopiesAreIndependentValues) {
  cHolder original;
  original.triples.resize(1);
  original.extra = std::make_shared<cTriple>();
  // The copy has its own vector of triples, but extra is a shared_ptr, so both holders point at
  // the same cTriple.
  cHolder copy = original;
  copy.triples[0].number = 5;
  copy.id = 4;
  EXPECT_EQ(original.triples[0].number, 0);
  EXPECT_EQ(original.id, 0);
  // Saving the copy writes the copy's members, not the original's.
  DataWriter out;
  copy.Save(out);
  cHolder loaded;
  EXPECT_TRUE(LoadImage(loaded, out.bytes()));
  EXPECT_EQ(loaded.id, 4);
  EXPECT_EQ(loaded.triples[0].number, 5);
}

// Only the stored types, and arrays of them, can be registered.
template <typename T>
concept Registrable = requires(FieldRegistrar r, T& member) { r.Field(member); };
// The concept asks whether r.Field(member) compiles, so a change to the accepted types breaks the
// build rather than a test run.
static_assert(Registrable<int8_t> && Registrable<uint8_t> && Registrable<int16_t> && Registrable<uint16_t> &&
              Registrable<int32_t> && Registrable<uint32_t> && Registrable<double>);
static_assert(Registrable<int16_t[4]> && Registrable<double[2][3]>);
enum class Colour { Red };
// long and char are types of their own, even where they have the size of an int32_t or int8_t, and
// are refused. A const member is refused as well, since loading has to write to it.
static_assert(!Registrable<long> && !Registrable<bool> && !Registrable<char> && !Registrable<float> &&
              !Registrable<int32_t*> && !Registrable<Colour> && !Registrable<const int32_t> &&
              !Registrable<long[2]> && !Registrable<std::string>);

// The id record takes 12 bytes. Each list then starts with its count, and the optional record
// starts with a 1 that says it is present. The value 70000 would not survive being stored in 16
// bits.
TEST_F(RecordTest, AppendedDataRoundTripsWithGoldenBytes) {
  cHolder holder;
  holder.id = 1;
  holder.triples.resize(2);
  holder.triples[1].text = "t";
  holder.flags = {-1, 2};
  holder.values = {70000};
  holder.extra = std::make_shared<cTriple>();
  holder.extra->number = 8;
  const std::vector<uint8_t> image = SaveImage(holder);
  EXPECT_EQ(image, ByteBuilder()
                       .I32(1).I32(1).I32(0)
                       .U32(2).Bytes(TripleImage(0, 0, "").bytes()).Bytes(TripleImage(0, 0, "t").bytes())
                       .I32(2).I8(-1).I8(2)
                       .I32(1).I32(70000)
                       .I32(1).Bytes(TripleImage(8, 0, "").bytes())
                       .bytes());

  // More entries than the image holds: the list must shrink from 5 to 2.
  cHolder loaded;
  loaded.triples.resize(5);
  loaded.triples[0].number = 99;
  ASSERT_TRUE(LoadImage(loaded, image));
  EXPECT_EQ(loaded.triples, holder.triples) << "a record list is replaced with default elements";
  EXPECT_EQ(loaded.flags, holder.flags);
  EXPECT_EQ(loaded.values, holder.values);
  ASSERT_TRUE(loaded.extra);
  EXPECT_EQ(*loaded.extra, *holder.extra);
  // Compares the pointers, not the triples: loading must make a new object.
  EXPECT_NE(loaded.extra, holder.extra);
}

TEST_F(RecordTest, AbsentOptionalResetsThePointer) {
  cHolder loaded;
  loaded.extra = std::make_shared<cTriple>();
  // The id record, then zero for the triples, the flags, the values and the optional record.
  EXPECT_TRUE(LoadImage(loaded, ByteBuilder().I32(1).I32(0).I32(0).U32(0).I32(0).I32(0).I32(0).bytes()));
  EXPECT_FALSE(loaded.extra);
}

// The file is read at version 0, so `later` is not stored and shows where an entry came from: 1
// was set on the existing entries, and 7 is the default of a new one. In both modes the size falls
// from 3 to 2.
TEST_F(RecordTest, KeepFrontListLoadsOverEntriesAlreadyThere) {
  // Each entry of the file stores only `number` (version 0 registers it alone).
  class cPartial : public cRecord {
   public:
    int32_t number = 0;
    int32_t later = 7;
    void RegisterFields(FieldRegistrar& r, uint32_t version) override {
      r.Field(number);
      if (version >= 1) r.Field(later);
    }
  };
  const ByteBuilder twoEntries = ByteBuilder().U32(2).I32(1).I32(10).I32(0).I32(1).I32(20).I32(0);
  for (ListLoad mode : {ListLoad::KeepFront, ListLoad::Replace}) {
    std::list<cPartial> entries(3);
    for (cPartial& entry : entries) entry.later = 1;
    DataReader in(twoEntries.bytes(), 0);
    ReadRecordList(in, entries, mode);
    ASSERT_TRUE(in.ok());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.front().number, 10);
    EXPECT_EQ(entries.back().number, 20);
    EXPECT_EQ(entries.front().later, mode == ListLoad::KeepFront ? 1 : 7);
  }
}

// ---- Damaged images ----------------------------------------------------

std::vector<uint8_t> SampleHolderImage() {
  cHolder holder;
  holder.id = 3;
  holder.triples.resize(2);
  holder.triples[0].text = "abc";
  holder.flags = {1, 2, 3};
  holder.values = {4, 5};
  holder.extra = std::make_shared<cTriple>();
  return SaveImage(holder);
}

// Counts newlines, so a line is counted once it has been ended.
int ReportLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(RecordTest, TruncatedImageFailsAtEveryLengthWithOneReportLine) {
  const std::vector<uint8_t> image = SampleHolderImage();
  // The sample is 115 bytes: 12 for the id record, 56 for the triples, 7 for the flags, 12 for the
  // values and 28 for the optional record. Cutting at each shorter length ends the data inside
  // each of these parts in turn.
  for (size_t length = 0; length < image.size(); ++length) {
    // Starts a new report for each length; the expected count of one line would not hold if
    // earlier failures were still in it.
    ReportInit(ReportPath().c_str());
    cHolder holder;
    DataReader in(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(length)), CurDataVersion, "t.dat");
    holder.Load(in);
    EXPECT_FALSE(in.ok()) << length;
    EXPECT_EQ(ReportLines(ReportText()), 1) << length;
  }
  cHolder whole;
  EXPECT_TRUE(LoadImage(whole, image));
  EXPECT_EQ(whole.triples[0].text, "abc");
}

// A string length of 0 is refused because a stored length counts the NUL. The others are negative
// or ask for more than the 115 bytes of the image can hold, such as 1000 ints.
TEST_F(RecordTest, ImpossibleCountsAndLengthsFailWithoutAllocating) {
  // Offsets in the sample image: the record list's count at 12, the first
  // triple's string length 20 bytes into it, the byte list's count after the
  // two triples (28 and 24 bytes) and the int list's count 7 bytes later.
  const std::vector<uint8_t> image = SampleHolderImage();
  const size_t listCount = 12;
  const size_t firstLength = listCount + 4 + 20;
  const size_t flagCount = listCount + 4 + 28 + 24;
  struct Case {
    size_t offset;
    int32_t value;
  };
  const Case cases[] = {
      {firstLength, 0},         {firstLength, -1},      {firstLength, 0x7FFFFFFF}, {firstLength, 200},
      {listCount, 0x7FFFFFFF},  {listCount, -1},        {listCount, 1000},         {flagCount, 0x40000000},
      {flagCount, -5},          {flagCount + 7, 1000},
  };
  for (const Case& c : cases) {
    ReportInit(ReportPath().c_str());
    std::vector<uint8_t> damaged = image;
    // Copied bytewise because an offset need not be aligned: the int list's count is at byte 75.
    std::memcpy(damaged.data() + c.offset, &c.value, 4);
    cHolder holder;
    EXPECT_FALSE(LoadImage(holder, damaged)) << c.offset << " " << c.value;
    EXPECT_NE(ReportText().find("データが壊れています: test"), std::string::npos) << c.offset;
    EXPECT_EQ(ReportLines(ReportText()), 1);
    // Damage of this kind fails the load without asking the program to close, unlike the surplus
    // counts in the next test.
    EXPECT_EQ(CloseRequestCount(), 0);
  }
}

// A cTriple has two raw fields, so with a field count of 0x7FFFFFFF index 2 is the first without a
// member; with a string count of 1000 it is index 1. Loading must stop there instead of reporting
// each surplus index.
TEST_F(RecordTest, SurplusFieldOrStringCountMeetsTheGuardOnceAndFails) {
  struct Case {
    ByteBuilder image;
    std::string guardLine;
  };
  const Case cases[] = {
      {ByteBuilder().I32(0x7FFFFFFF).I32(1).F64(2).I32(5).I32(6), "err V[2] ( 2 , 16 )\r\n"},
      {ByteBuilder().I32(2).I32(1).F64(2).I32(1000).Str("a").Str("b"), "err V[1] ( 1 , 8 )\r\n"},
  };
  for (const Case& c : cases) {
    ReportInit(ReportPath().c_str());
    ResetCloseRequestCount();
    cTriple triple;
    EXPECT_FALSE(LoadImage(triple, c.image.bytes()));
    EXPECT_EQ(ReportText().substr(0, c.guardLine.size()), c.guardLine);
    EXPECT_EQ(ReportLines(ReportText()), 2) << "the guard line and the failed load";
    EXPECT_EQ(CloseRequestCount(), 1);
  }
}

// With no fields registered, index 0 is already surplus, so the guard meets a count of 0.
TEST_F(RecordTest, SurplusCountOnARecordWithoutFieldsFailsWithoutThrowing) {
  class cEmpty : public cRecord {
   public:
    void RegisterFields(FieldRegistrar&, uint32_t) override {}
  };
  cEmpty empty;
  EXPECT_FALSE(LoadImage(empty, ByteBuilder().I32(1).I32(0).I32(0).bytes()));
  const std::string guardLine = "err V[0] ( 0 , 16 )\r\n";
  EXPECT_EQ(ReportText().substr(0, guardLine.size()), guardLine);
  EXPECT_EQ(CloseRequestCount(), 1);
}

// The image stores two of the four ints and no string, so c and d are filled in registration
// order.
TEST_F(RecordTest, SmallerCountsLeaveTheRestUntouched) {
  // A file may store fewer fields than the version registers: the rest keep
  // their values and the bytes that follow are read as the next part.
  cVersioned record;
  EXPECT_TRUE(LoadImage(record, ByteBuilder().I32(2).I32(30).I32(40).I32(0).bytes()));
  EXPECT_EQ(record.c, 30);
  EXPECT_EQ(record.d, 40);
  EXPECT_EQ(record.e, 5);
  EXPECT_EQ(record.f, 6);
  EXPECT_EQ(record.a, "a0");
}

TEST_F(RecordTest, FailedReaderChangesNothingFurther) {
  DataReader in(ByteBuilder().I16(5).bytes(), CurDataVersion, "s");
  int32_t value = 9;
  // Needs four bytes where two are left. The value must stay as it was, not be half filled.
  in.Read(value);
  EXPECT_FALSE(in.ok());
  EXPECT_EQ(value, 9);
  int16_t small = 1;
  // The two bytes would be enough for this read, but the failure before it is final.
  in.Read(small);
  EXPECT_EQ(small, 1) << "a failed reader reads nothing more";
  std::string text = "keep";
  in.ReadString(text);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(in.ReadCount(1), 0u);
  // One line in spite of four failed calls, and it names byte 0 because the first read did not
  // move the position.
  EXPECT_EQ(ReportText(), "データが壊れています: s (0 バイト目: ファイルの終わりを越えて読み込もうとしました)\r\n");
}

TEST_F(RecordTest, WriterFailsOnCountsBeyondInt32AndStaysFailed) {
  DataWriter out;
  // One more than the largest int32. Neither this count nor the int written after it may reach the
  // output.
  out.WriteCount(0x80000000u);
  EXPECT_FALSE(out.ok());
  out.Write(int32_t{1});
  EXPECT_TRUE(out.bytes().empty());
}

}  // namespace
