/*
 * Checks how a flow command is loaded, upgraded, validated, copied and saved. Most tests describe
 * a command as a CmdImage, turn it into bytes for some data version and load it, so upgrade steps,
 * parameter count and reference checks run together and an expectation shows their combined
 * result. The limits for database and palette indices come from the shared LoadContext, which a
 * test must set before it loads or validates. ValidateRefs and the copy operations are also
 * exercised directly on commands built in memory. Commands contain flows that contain commands, so
 * several tests repeat their checks one level down or deeper.
 */
#include "data/flow_cmd.h"

#include <numeric>

#include "data/flow.h"
#include "data/flow_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CmdImage;
using testutil::CondListImage;
using testutil::EveryFieldNumbered;
using testutil::FlowImage;
using testutil::kCondLayout;
using testutil::kMoveLayout;
using testutil::kShotLayout;
using testutil::LoadImage;
using testutil::RawRecord;
using testutil::SaveImage;

using Params = std::vector<int32_t>;

// first, first + 1, ... (`count` values).
Params Seq(int32_t first, size_t count) {
  Params params(count);
  std::iota(params.begin(), params.end(), first);
  return params;
}

// `base` with some entries replaced.
Params With(Params base, std::initializer_list<std::pair<size_t, int32_t>> entries) {
  // The entries are written without a bounds check, so each index must lie within `base`. `base`
  // is taken by value, which leaves shared lists such as zeros18 unchanged.
  for (const auto& [index, value] : entries) base[index] = value;
  return base;
}

class FlowCmdTest : public testutil::LoadContextTest {
 protected:
  // Uses EXPECT_TRUE because the fatal ASSERT macros need a function returning void. After a
  // failed load the caller still gets a command, in whatever state the load left it. The same
  // version goes to the builder and the loader, so the bytes match the layout being read.
  static cFlowCmd Load(const CmdImage& image, uint32_t version = CurDataVersion) {
    cFlowCmd command;
    EXPECT_TRUE(LoadImage(command, image.Build(version).bytes(), version)) << version;
    return command;
  }
  static CmdImage Image(int8_t set, int8_t kind, Params params) {
    CmdImage image;
    image.set = set;
    image.kind = kind;
    image.params = std::move(params);
    return image;
  }
};

TEST_F(FlowCmdTest, LayoutIsTheSameInEveryVersion) {
  cFlowCmd command;
  // Eight fields take 12 bytes (1+1+2+2+1+2+1+2), followed by one string. 763 and 764 lie on
  // either side of the conditions word, which is stored after this part and so must not change it.
  for (uint32_t version : {0u, 763u, 764u, CurDataVersion})
    EXPECT_EQ(LayoutOf(command, version), (RecordLayout{8, 12, 1})) << version;
}

TEST_F(FlowCmdTest, RoundTripsEveryPart) {
  // The flow number is not 0, since validation drops flows numbered 0 and the round trip would
  // then lose this one.
  FlowImage nested;
  nested.flowId = 4;
  nested.commands = {Image(0, 1, {}).Build(CurDataVersion)};
  CmdImage image = Image(0, 16, {1, 2, 3, 4});  // "フローの操作"
  image.duration = 30;
  image.durationPerClone = -2;
  image.zeroTime = 1;
  image.sound = 7;
  image.onScreenOnly = 0;
  image.anime = 9;
  image.text = "メッセージ";
  // Each raw field holds its own field number, so two swapped fields of equal width would show up
  // as wrong values or changed bytes.
  image.move = RawRecord(kMoveLayout, CurDataVersion, EveryFieldNumbered(kMoveLayout));
  image.shot = RawRecord(kShotLayout, CurDataVersion, EveryFieldNumbered(kShotLayout));
  image.conditions = CondListImage(CurDataVersion, 1, 1, {RawRecord(kCondLayout, CurDataVersion, {{1, 2}, {2, 8}})});
  image.flows = {nested.Build(CurDataVersion)};
  const std::vector<uint8_t> bytes = image.Build(CurDataVersion).bytes();

  cFlowCmd command;
  ASSERT_TRUE(LoadImage(command, bytes));
  EXPECT_EQ(command.kind, 16);
  EXPECT_EQ(command.durationPerClone, -2);
  EXPECT_EQ(command.anime, 9);
  EXPECT_EQ(command.text, "メッセージ");
  // Fatal on purpose: the lines below dereference all three pointers.
  ASSERT_TRUE(command.move && command.shot && command.conditions);
  // 22 and 49 are the field numbers of speed and power in their layouts.
  EXPECT_EQ(command.move->speed, 22);
  EXPECT_EQ(command.shot->power, 49);
  EXPECT_EQ(command.conditions->mode, 1);
  ASSERT_EQ(command.conditions->conditions.size(), 1u);
  EXPECT_EQ(command.conditions->conditions[0].value, 8);
  ASSERT_EQ(command.flows.size(), 1u);
  EXPECT_EQ(command.flows[0].flowId, 4);
  EXPECT_EQ(command.parameters, (Params{1, 2, 3, 4}));
  // Comparing the whole image also covers the fields that have no expectation of their own above.
  EXPECT_EQ(SaveImage(command), bytes);
}

TEST_F(FlowCmdTest, ConditionsWordIsStoredFromVersion764) {
  // Version 763: no presence word; "フローの操作" gets a list that is off.
  cFlowCmd flowOp = Load(Image(0, 16, {1, 2, 3, 4}), 763);
  ASSERT_TRUE(flowOp.conditions);
  EXPECT_EQ(flowOp.conditions->on, 0);
  EXPECT_TRUE(flowOp.conditions->conditions.empty());
  EXPECT_FALSE(Load(Image(0, 19, {}), 763).conditions) << "other kinds get none";

  // Version 764: the word says whether there is one; the list has no conditions yet.
  EXPECT_FALSE(Load(Image(0, 16, {1, 2, 3, 4}), 764).conditions);
  // The list is built for version 764 as well, because its own stored form has to match the
  // version of the command around it.
  CmdImage withList = Image(0, 16, {1, 2, 3, 4});
  withList.conditions = CondListImage(764, 1, 0);
  flowOp = Load(withList, 764);
  ASSERT_TRUE(flowOp.conditions);
  EXPECT_EQ(flowOp.conditions->on, 1);
}

// Every parameter step in table order, with the kind numbers stored in
// files of each age and the numbers they end with.
TEST_F(FlowCmdTest, UpgradesParametersStepByStep) {
  // `stored` and `kind` are what the file holds, `expected` and `kindAfter` what remains after
  // every step from `version` onward. A row therefore often shows more than the step it is named
  // after.
  struct Case {
    const char* step;
    uint32_t version;
    int8_t set;
    int8_t kind;
    Params stored;
    int8_t kindAfter;
    Params expected;
  };
  const Params zeros18(18, 0);
  // Entries 4 and 13 hold the values that move; 6 and 12 are the selectors stored beside them.
  // Rows that alter entry 3 start from this same list.
  const Params status = With(Params(18, 0), {{4, 10}, {6, 2}, {12, 1}, {13, 10}});
  // Steps add up. Kind 35 stored at 165 with {4} gains a second parameter 1 and, being older than
  // 734, also becomes kind 36. Arrange {3, 10} at 725 first turns 3 into 11, after which 10
  // becomes 13, just as {11, 10} does at 726. A target list 1..16 at 766 gets a 0 in front and
  // loses its last entry, giving 0..15.
  const Case cases[] = {
      {"1+16 stage clear", 144, 0, 17, {2}, 17, With(Params(9, 0), {{0, 3}})},
      {"1+16 item stage clear", 144, 1, 2, {2}, 2, With(Params(9, 0), {{0, 3}})},
      {"2 BGM", 165, 0, 35, {4}, 36, {4, 1}},
      {"2 item BGM", 165, 1, 20, {4, 0, 9}, 21, {4, 1}},
      {"3 status, both sides", 167, 0, 22, status, 22, With(status, {{4, 12}, {13, 12}})},
      {"3 status of the system", 167, 0, 22, With(status, {{3, 2}}), 22, With(status, {{3, 5}, {13, 12}})},
      {"3 item status", 167, 1, 7, status, 7, With(status, {{4, 12}, {13, 12}})},
      {"4 target", 188, 0, 21, Seq(1, 16), 21, {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}},
      {"5 picture", 193, 0, 31, Seq(1, 15), 32, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0}},
      {"6 chara effect", 194, 0, 29, {5, 6, 7}, 30, {5, 0, 6}},
      {"6 screen effect", 194, 0, 30, {5, 6, 7}, 31, {5, 0, 6}},
      {"6 item screen effect", 194, 1, 15, {5, 6, 7}, 16, {5, 0, 6}},
      {"7 flow operation", 202, 0, 16, {1, 2}, 16, {1, 2, 0, 0}},
      {"7 status, threshold 5", 202, 0, 22, With(zeros18, {{4, 5}}), 22, With(zeros18, {{4, 6}})},
      {"8 status 2", 209, 0, 23, {0, 6, 0}, 23, {0, 7, 0}},
      {"8 status 2 of the system", 209, 0, 23, {2, 6, 0}, 23, {5, 6, 0}},
      {"9 graphic", 218, 0, 25, {3, 5, 0}, 26, {3, 6, 0}},
      {"9 graphic at most 119", 218, 0, 25, {3, 119, 0}, 26, {3, 119, 0}},
      {"9 other graphic kinds", 218, 1, 10, {2, 5, 0}, 11, {2, 5, 0}},
      {"12-17 message", 544, 0, 19, With(Params(18, 50), {{0, 3}}), 19,
       {3, 50, 50, 50, 50, 50, 50, 50, 50, 50, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"12-17 picture", 544, 0, 31, Seq(1, 15), 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0}},
      {"13 message at the bottom", 545, 1, 4, With(zeros18, {{0, 7}}), 4, With(zeros18, {{0, 7}, {10, 1}, {14, 1}, {16, 1}})},
      {"13 message elsewhere", 545, 0, 19, With(zeros18, {{0, 1}, {10, 1}}), 19, With(zeros18, {{0, 1}, {14, 1}, {16, 1}})},
      {"14 message", 546, 0, 19, Params(18, 50), 19, With(Params(18, 50), {{11, 0}, {12, 0}, {13, 0}, {14, 1}, {15, 0}, {16, 1}, {17, 0}})},
      {"15 message", 555, 0, 19, zeros18, 19, With(zeros18, {{16, 1}})},
      {"16 stage clear by file", 721, 0, 17, {2}, 17, With(Params(9, 0), {{0, 3}})},
      {"16 stage clear next part", 721, 0, 17, {1}, 17, With(Params(9, 0), {{0, 1}})},
      {"17 message", 722, 0, 19, Params(18, 50), 19, With(Params(18, 50), {{17, 0}})},
      {"17 picture", 722, 1, 16, Seq(1, 15), 17, With(Seq(1, 15), {{14, 0}})},
      {"18 arrange", 725, 0, 37, {3, 10, 7, 8, 9}, 38, {11, 13, 7, 8, 9}},
      {"19 arrange 11", 726, 0, 37, {11, 11, 0, 0, 0}, 38, {11, 18, 0, 0, 0}},
      {"19 arrange 10", 726, 0, 37, {11, 10, 0, 0, 0}, 38, {11, 13, 0, 0, 0}},
      {"19 arrange 2", 726, 1, 22, {11, 2, 0, 0, 0}, 23, {11, 5, 0, 0, 0}},
      {"19 arrange 1", 726, 0, 37, {11, 1, 0, 0, 0}, 38, {11, 1, 0, 0, 0}},
      {"19 other arranged kinds", 726, 0, 37, {12, 11, 0, 0, 0}, 38, {12, 11, 0, 0, 0}},
      {"20 kind 30 before 734", 733, 0, 30, {1, 2, 3}, 31, {1, 2, 3}},
      {"20 kind 30 from 734", 734, 0, 30, {1, 2, 3}, 30, {1, 2, 3}},
      {"20 kind 23 stays", 733, 0, 23, {1, 2, 3}, 23, {1, 2, 3}},
      {"20 item kind 9", 733, 1, 9, {1, 2}, 10, {1, 2}},
      {"20 item kind 8 stays", 733, 1, 8, {1, 2, 3}, 8, {1, 2, 3}},
      {"20 arranged kind 24", 733, 0, 37, {24, 0, 0, 0, 0}, 38, {25, 0, 0, 0, 0}},
      {"20 arranged kind 23", 733, 0, 37, {23, 0, 0, 0, 0}, 38, {23, 0, 0, 0, 0}},
      {"20 item arrange", 733, 1, 22, {30, 0, 0, 0, 0}, 23, {31, 0, 0, 0, 0}},
      {"21 target", 746, 0, 21, Seq(1, 16), 21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 13, 14, 0}},
      {"22 flow operation", 759, 0, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 0}},
      {"24 facing of targets", 766, 0, 9, {4}, 9, {10}},
      {"24 facing left", 766, 0, 9, {3}, 9, {3}},
      {"24 target", 766, 1, 6, Seq(1, 16), 6, With(Seq(0, 16), {{0, 0}})},
      {"24 status", 766, 0, 22, With(zeros18, {{3, 2}, {6, 2}, {12, 3}}), 22, With(zeros18, {{3, 5}, {6, 2}, {12, 6}})},
      {"24 status of a target", 766, 1, 7, With(zeros18, {{3, 1}, {6, 2}, {12, 1}}), 7, With(zeros18, {{3, 1}, {6, 2}, {12, 1}})},
      {"24 status 2", 766, 0, 23, {2, 0, 0}, 23, {5, 0, 0}},
      {"24 item status 2", 766, 1, 8, {1, 0, 0}, 8, {1, 0, 0}},
      {"none from 785", CurDataVersion, 0, 23, {2, 6, 0}, 23, {2, 6, 0}},
  };
  for (const Case& c : cases) {
    // The kind is compared along with the parameters, because renumbering decides which parameter
    // count applies at the end.
    const cFlowCmd command = Load(Image(c.set, c.kind, c.stored), c.version);
    EXPECT_EQ(command.kind, c.kindAfter) << c.step;
    EXPECT_EQ(command.parameters, c.expected) << c.step;
  }
}

TEST_F(FlowCmdTest, UpgradesSubRecordsStepByStep) {
  // 10: "ショット" graphics moved up one, at most 119.
  for (const auto& [stored, expected] : {std::pair{5, 6}, std::pair{119, 119}}) {
    // Field 20 is the graphic. The record is built for 219 but also loaded as 220, which works
    // only while both versions store the shot fields alike.
    CmdImage shot = Image(0, 11, {});
    shot.shot = RawRecord(kShotLayout, 219, {{20, stored}});
    EXPECT_EQ(Load(shot, 219).shot->graphic, expected);
    EXPECT_EQ(Load(shot, 220).shot->graphic, stored) << "from 220 as stored";
  }
  // 11: "突撃移動" lost its angle.
  CmdImage charge = Image(0, 5, {});
  // Fields 3 to 5 are stored as 30, 5 and 0, each different from the 0, 0 and 1 expected after the
  // step, so an untouched record cannot pass.
  charge.move = RawRecord(kMoveLayout, 513, {{3, 30}, {4, 5}, {5, 0}});
  cFlowCmd command = Load(charge, 513);
  EXPECT_EQ(command.move->angle, 0);
  EXPECT_EQ(command.move->anglePerClone, 0);
  EXPECT_EQ(command.move->angleMirror, 1);
  EXPECT_EQ(Load(charge, 514).move->angle, 30);
  // 24: "ワープ" from targets 2 to 4 and points moved up three.
  for (const auto& [stored, expected] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 6}}) {
    // The same command has kind 20 in set 0 and kind 5 in set 1, and the step has to recognize
    // both.
    for (const int8_t set : {int8_t{0}, int8_t{1}}) {
      CmdImage warp = Image(set, set == 0 ? 20 : 5, {});
      // Field 1 is destMode. 2 becomes 5 and 3 becomes 6, while 1 is below the moved range and
      // stays.
      warp.move = RawRecord(kMoveLayout, 766, {{1, stored}});
      EXPECT_EQ(Load(warp, 766).move->destMode, expected) << stored;
    }
  }
  // The steps act on a sub-record only when the command carries it.
  EXPECT_FALSE(Load(Image(0, 11, {}), 219).shot);
  EXPECT_FALSE(Load(Image(0, 5, {}), 513).move);
  EXPECT_FALSE(Load(Image(0, 20, {}), 766).move);
}

TEST_F(FlowCmdTest, ShortParameterListsReadMissingValuesAsZero) {
  struct Case {
    uint32_t version;
    int8_t kind;
    Params stored;
    Params expected;
  };
  // The steps still compute with values that were not stored. For kind 25 at 218, {3} has no
  // second entry, so it reads as 0, is moved up by one and ends as {3, 1, 0}.
  const Case cases[] = {
      {167, 22, {}, Params(18, 0)},
      {218, 25, {3}, {3, 1, 0}},
      {545, 19, {}, With(Params(18, 0), {{10, 1}, {14, 1}, {16, 1}})},
      {721, 17, {}, Params(9, 0)},
      {726, 37, {11}, {11, 0, 0, 0, 0}},
      {766, 23, {}, {0, 0, 0}},
      {766, 9, {}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(Image(0, c.kind, c.stored), c.version).parameters, c.expected) << c.version;
  // A short list is ordinary input and must not lead to a close request.
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(FlowCmdTest, ParameterListsTakeTheirKindsCountOnLoadAndSave) {
  // Surplus entries are cut from the end, 20 down to 18 here, and short lists are filled with
  // zeros, as the nine zeros for item kind 2 below show.
  EXPECT_EQ(Load(Image(0, 19, Seq(1, 20))).parameters, Seq(1, 18));
  EXPECT_EQ(Load(Image(0, 11, {1, 2, 3})).parameters, Params{});
  EXPECT_EQ(Load(Image(1, 2, {})).parameters, Params(9, 0));
  EXPECT_EQ(Load(Image(1, 1, {5})).parameters, (Params{5, 0})) << "item set's own kind";
  EXPECT_EQ(Load(Image(7, 24, {1, 2, 3})).parameters, (Params{1, 2})) << "any set but 0 is the item set";

  cFlowCmd command;
  // Save applies the count by itself: this command never went through a load, yet its 25
  // parameters are written as 18.
  command.kind = 19;
  command.parameters = Seq(1, 25);
  EXPECT_EQ(SaveImage(command), Image(0, 19, Seq(1, 18)).Build(CurDataVersion).bytes());
}

TEST_F(FlowCmdTest, KindOutsideItsTableBecomesTheEmptyCommand) {
  // The first numbers outside the tables are 40 for set 0 and 25 for the item set. Set 3 is judged
  // by the item table, so its kind 30 is rejected too.
  const std::pair<int8_t, int8_t> cases[] = {{0, 40}, {0, -1}, {1, 25}, {1, -128}, {3, 30}};
  for (const auto& [set, kind] : cases) {
    const cFlowCmd command = Load(Image(set, kind, {1, 2, 3}));
    EXPECT_EQ(command.kind, 0) << int{set} << "/" << int{kind};
    EXPECT_TRUE(command.parameters.empty());
  }
  // Renumbering can push the last old kind past the table.
  EXPECT_EQ(Load(Image(0, 39, {1, 2}), 733).kind, 0);
  EXPECT_NE(ReportText().find("コマンドの種類が範囲外です"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(FlowCmdTest, DatabaseIndicesBeyondTheirDatabasesAreReset) {
  // Pairs the kind numbers of one command in both sets with the LoadContext count that limits its
  // first parameter. The pointer to member lets one loop shrink each database in turn.
  struct Case {
    int8_t charaKind, itemKind;
    uint32_t cLoadContext::*count;
    int32_t fallback;  // with five entries
  };
  // The fallback is entry 1, except for anime sets, which fall back to entry 0.
  const Case cases[] = {
      {27, 12, &cLoadContext::animeSetCount, 0},  {28, 13, &cLoadContext::animeCount, 1},
      {29, 14, &cLoadContext::effectCount, 1},    {30, 15, &cLoadContext::charaEffectCount, 1},
      {31, 16, &cLoadContext::scrEffectCount, 1}, {32, 17, &cLoadContext::pictureCount, 1},
      {35, 20, &cLoadContext::soundCount, 1},     {36, 21, &cLoadContext::bgmCount, 1},
  };
  for (const Case& c : cases) {
    // Five entries allow the indices 0 to 4, so 4 is the last one kept and 5 the first one reset.
    LoadContext.*c.count = 5;
    for (const auto& [set, kind] : {std::pair{int8_t{0}, c.charaKind}, std::pair{int8_t{1}, c.itemKind}}) {
      EXPECT_EQ(Load(Image(set, kind, {4})).parameters[0], 4) << int{kind};
      EXPECT_EQ(Load(Image(set, kind, {5})).parameters[0], c.fallback) << int{kind};
      // Compared as unsigned, -1 becomes a huge index and fails the same upper-bound test.
      EXPECT_EQ(Load(Image(set, kind, {-1})).parameters[0], c.fallback) << "unsigned, kind " << int{kind};
    }
    // Only the "none" entry: there is no entry 1 to fall back on.
    LoadContext.*c.count = 1;
    EXPECT_EQ(Load(Image(0, c.charaKind, {3})).parameters[0], 0) << int{c.charaKind};
    // Put back to a roomy size so that the following cases do not load against a database of one
    // entry.
    LoadContext.*c.count = 100;
  }
  // Not checked on other kinds.
  LoadContext.bgmCount = 5;
  // Kind 34 keeps a 9 although only five BGM entries exist.
  EXPECT_EQ(Load(Image(0, 34, {9, 0})).parameters[0], 9);
}

TEST_F(FlowCmdTest, AnimeAndSoundBeyondTheirDatabasesAreNone) {
  // The two counts differ, so checking one index against the other database's count would show:
  // sound 19 is valid although there are only 10 animes.
  LoadContext.animeCount = 10;
  LoadContext.soundCount = 20;
  CmdImage image = Image(0, 1, {});
  image.anime = 9;
  image.sound = 19;
  cFlowCmd command = Load(image);
  EXPECT_EQ(command.anime, 9);
  EXPECT_EQ(command.sound, 19);
  image.anime = 10;
  image.sound = -1;
  command = Load(image);
  EXPECT_EQ(command.anime, 0);
  EXPECT_EQ(command.sound, 0);
}

TEST_F(FlowCmdTest, SwordLastsAsLongAsItsSwordType) {
  // Frame times per sword type, indexed from 0. The sums are 1, 5, 10003 and 65544.
  LoadContext.swordFrameTimes = {{1}, {2, 3}, {5000, 5000, 3}, {65536 + 7, 1}};
  struct Case {
    int64_t swordType;
    int8_t validType;
    int16_t duration;
  };
  // Type 1 lasts 2 + 3 = 5. Type 2 sums to 10003 and is held at 9999. Type 3 sums to 65544, of
  // which 16 bits leave 8. Types 4 and -1 lie outside the four entries, so they become type 0,
  // which lasts 1.
  const Case cases[] = {{1, 1, 5}, {2, 2, 9999}, {3, 3, 8}, {4, 0, 1}, {-1, 0, 1}};
  for (const Case& c : cases) {
    CmdImage sword = Image(0, 12, {});
    // 77 matches none of the expected durations, so a duration that was not recomputed is noticed.
    sword.duration = 77;
    sword.shot = RawRecord(kShotLayout, CurDataVersion, {{28, c.swordType}});
    const cFlowCmd command = Load(sword);
    EXPECT_EQ(command.shot->movement, c.validType) << c.swordType;
    EXPECT_EQ(command.duration, c.duration) << c.swordType;
  }
  // Other kinds keep their duration and movement; a sword without its record is left alone.
  CmdImage shot = Image(0, 11, {});
  shot.duration = 77;
  // 9 is beyond the four sword types and still survives, since a shot's movement is not an index
  // into them.
  shot.shot = RawRecord(kShotLayout, CurDataVersion, {{28, 9}});
  EXPECT_EQ(Load(shot).duration, 77);
  EXPECT_EQ(Load(shot).shot->movement, 9);
  CmdImage bare = Image(0, 12, {});
  bare.duration = 77;
  EXPECT_EQ(Load(bare).duration, 77);
}

TEST_F(FlowCmdTest, ValidateRefsResetsMissingDefinitions) {
  // The counts are in the order blocks, characters, items: the common palette has 10, 20 and 30,
  // the stage palette 1, 4 and 5.
  LoadContext.commonPalette = {10, 20, 30};
  LoadContext.stagePalette = {1, 4, 5};
  struct Case {
    const char* what;
    int8_t kind;
    int8_t source;
    int16_t index;
    int8_t sourceAfter;
    int16_t indexAfter;
  };
  // Shots and swords name an item by 1 common or 2 stage palette; summons
  // name a definition by 0 common or 1 stage palette.
  const Case cases[] = {
      {"shot item, common", 11, 1, 30, 0, 0},    {"shot item in range", 11, 1, 29, 1, 29},
      {"sword item, stage", 12, 2, 5, 0, 0},     {"no item", 11, 0, 999, 0, 999},
      {"unknown item source", 12, 3, 999, 3, 999}, {"unsigned", 11, 1, -1, 0, 0},
      {"block, common", 13, 0, 10, 0, 1},        {"block in range", 13, 0, 9, 0, 9},
      {"block, stage has none", 13, 1, 1, 1, 0}, {"chara, common", 14, 0, 20, 0, 1},
      {"chara, stage", 14, 1, 4, 1, 1},          {"item, common", 15, 0, 30, 0, 1},
      {"item, stage in range", 15, 1, 4, 1, 4},  {"unknown summon source", 15, 2, 999, 2, 999},
  };
  for (const Case& c : cases) {
    // Kinds 13 to 15 summon and use the summon pair of fields; 11 and 12 use the item pair. The
    // member pointers let both share the code below.
    const bool summon = c.kind >= 13;
    int8_t cEdShot::*source = summon ? &cEdShot::summonSource : &cEdShot::itemSource;
    int16_t cEdShot::*index = summon ? &cEdShot::summonIndex : &cEdShot::itemIndex;
    cFlowCmd command;
    command.kind = c.kind;
    command.shot = std::make_shared<cEdShot>();
    (*command.shot).*source = c.source;
    (*command.shot).*index = c.index;
    command.ValidateRefs();
    EXPECT_EQ((*command.shot).*source, c.sourceAfter) << c.what;
    EXPECT_EQ((*command.shot).*index, c.indexAfter) << c.what;
  }
  // "アイテムの取得": p[0] the palette, p[1] the item.
  const std::pair<Params, Params> getItem[] = {
      {{0, 30}, {0, 1}}, {{0, 29}, {0, 29}}, {{1, 5}, {1, 1}}, {{1, -1}, {1, 1}}, {{2, 999}, {2, 999}}};
  for (const auto& [stored, expected] : getItem) {
    // This command is kind 25 in set 0 and kind 10 in the item set.
    for (const auto& [set, kind] : {std::pair{int8_t{0}, int8_t{25}}, std::pair{int8_t{1}, int8_t{10}}}) {
      cFlowCmd command;
      command.set = set;
      command.kind = kind;
      command.parameters = stored;
      command.ValidateRefs();
      EXPECT_EQ(command.parameters, expected) << stored[0] << "/" << stored[1];
    }
  }
  // Nested flows' commands too.
  cFlowCmd outer;
  outer.set = 1;
  outer.kind = 1;
  // The outer command holds no reference itself, so the change can come only from the descent into
  // its flow.
  outer.flows.resize(1);
  outer.flows[0].commands.resize(1);
  outer.flows[0].commands[0].kind = 25;
  outer.flows[0].commands[0].parameters = {0, 30};
  outer.ValidateRefs();
  EXPECT_EQ(outer.flows[0].commands[0].parameters, (Params{0, 1}));
}

TEST_F(FlowCmdTest, CopiesShareNothing) {
  cFlowCmd original;
  original.kind = 16;
  original.text = "a";
  original.parameters = {1, 2, 3, 4};
  // The parts are held by shared_ptr, so a plain memberwise copy would leave both commands
  // pointing at the same records. Every kind of part is filled here, including one inside a nested
  // flow.
  original.move = std::make_shared<cEdMove>();
  original.shot = std::make_shared<cEdShot>();
  original.conditions = std::make_shared<cCondList>();
  original.conditions->conditions.resize(1);
  original.flows.resize(1);
  original.flows[0].commands.resize(1);
  original.flows[0].commands[0].move = std::make_shared<cEdMove>();
  // The saved bytes serve as a snapshot of the whole original, nested commands included.
  const std::vector<uint8_t> before = SaveImage(original);

  cFlowCmd copy = original;
  EXPECT_NE(copy.move, original.move);
  EXPECT_NE(copy.shot, original.shot);
  EXPECT_NE(copy.conditions, original.conditions);
  EXPECT_NE(copy.flows[0].commands[0].move, original.flows[0].commands[0].move);
  EXPECT_EQ(SaveImage(copy), before);
  // Changes each part of the copy, down to the nested move. Any part still shared would alter the
  // original's bytes.
  copy.text = "b";
  copy.parameters[0] = 9;
  copy.move->speed = 99;
  copy.shot->power = 99;
  copy.conditions->conditions[0].value = 99;
  copy.flows[0].commands[0].move->speed = 99;
  EXPECT_EQ(SaveImage(original), before);

  // Assignment replaces every part, and releases the parts the source lacks.
  cFlowCmd target;
  target.move = std::make_shared<cEdMove>();
  // Holding the old record keeps its address in use, so a new record cannot be placed there and
  // compare equal by accident.
  const std::shared_ptr<cEdMove> former = target.move;
  target = original;
  EXPECT_EQ(SaveImage(target), before);
  EXPECT_NE(target.move, former);
  EXPECT_NE(target.move, original.move);
  target = cFlowCmd{};
  EXPECT_FALSE(target.move || target.shot || target.conditions);
  EXPECT_TRUE(target.flows.empty());
  // Assigning through a reference to the same object tests self-assignment, where releasing the
  // parts before reading them would matter.
  const cFlowCmd& self = target;
  target = self;
  EXPECT_FALSE(target.move);
}

TEST_F(FlowCmdTest, NestedTestPlayFlowsAreKeptOnlyForTheEditorOrByTheSwitch) {
  FlowImage kept;
  kept.flowId = 1;
  FlowImage testOnly;
  testOnly.flowId = 2;
  testOnly.testPlayOnly = 1;
  CmdImage change = Image(1, 1, {0, 0});  // "フローの変更"
  // The test-play flow comes first, so the last flow is number 1 whether or not the other is
  // dropped. Both numbers are not 0, which rules out removal for being empty.
  change.flows = {testOnly.Build(CurDataVersion), kept.Build(CurDataVersion)};
  struct Case {
    bool fromEditor, keep;
    size_t flows;
  };
  // Without either setting one flow remains; the editor or the switch alone is enough to keep
  // both.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 2}}) {
    LoadContext.fromEditor = c.fromEditor;
    LoadContext.keepTestPlayFlows = c.keep;
    const cFlowCmd command = Load(change);
    ASSERT_EQ(command.flows.size(), c.flows);
    EXPECT_EQ(command.flows.back().flowId, 1);
  }
}

TEST_F(FlowCmdTest, DamagedImagesFailCleanly) {
  // Fills the text, the sub-records, the flows and the parameters, so that the cuts below fall
  // inside every kind of part.
  CmdImage image = Image(0, 16, {1, 2, 3, 4});
  image.text = "abc";
  image.move = RawRecord(kMoveLayout, CurDataVersion, {});
  image.shot = RawRecord(kShotLayout, CurDataVersion, {});
  image.conditions = CondListImage(CurDataVersion, 1, 0, {RawRecord(kCondLayout, CurDataVersion, {})});
  image.flows = {FlowImage{}.Build(CurDataVersion)};
  const std::vector<uint8_t> bytes = image.Build(CurDataVersion).bytes();
  // Stops one byte short of the full image, so each cut lacks at least one byte the loader needs.
  for (size_t length = 0; length < bytes.size(); ++length) {
    cFlowCmd command;
    EXPECT_FALSE(LoadImage(command, {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }

  // Huge counts of flows or parameters.
  const ByteBuilder head = ByteBuilder().I32(8).I8(0).I8(1).I16(0).I16(0).I8(0).I16(0).I8(1).I16(0).I32(1).Str("");
  cFlowCmd command;
  EXPECT_FALSE(LoadImage(command, ByteBuilder(head).I32(0).I32(0).I32(0).U32(0x7fffffff).I32(0).bytes()));
  // 0x40000000 parameters of four bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
  // The count has to be rejected even though no data follows it.
  EXPECT_FALSE(LoadImage(command, ByteBuilder(head).I32(0).I32(0).I32(0).U32(0).I32(0x40000000).bytes()));
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(FlowCmdTest, NestingBeyondAnyEditorsFailsTheLoad) {
  // "フローの変更" in a flow of "フローの変更" in a flow of ..., `depth` commands deep.
  auto nested = [](int depth) {
    ByteBuilder command = CmdImage{}.Build(CurDataVersion);
    for (int level = 1; level < depth; ++level) {
      FlowImage flow;
      flow.commands = {command};
      CmdImage outer;
      outer.set = 1;
      outer.kind = 1;
      outer.params = {0, 0};
      outer.flows = {flow.Build(CurDataVersion)};
      command = outer.Build(CurDataVersion);
    }
    return command.bytes();
  };
  cFlowCmd command;
  // 16 is the deepest nesting that loads. 17 checks the limit itself and 100 a depth far past it.
  EXPECT_TRUE(LoadImage(command, nested(16)));
  EXPECT_FALSE(LoadImage(command, nested(17)));
  EXPECT_FALSE(LoadImage(command, nested(100)));
  EXPECT_NE(ReportText().find("フローの入れ子が深すぎます"), std::string::npos);
}

}  // namespace
