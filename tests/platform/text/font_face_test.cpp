#include "platform/text/font_face.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text/font_face_local.h"

#include "project_dir.h"

namespace {

using testutil::Utf8;

TEST(FontFaceTest, WindowsJapaneseFacesAreStoodInForByIpaFonts) {
  struct Case {
    std::string face;
    const char* family;
  };
  const Case cases[] = {
      {Utf8(u8"ＭＳ ゴシック"), "IPAGothic"}, {Utf8(u8"ＭＳ Ｐゴシック"), "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
      {Utf8(u8"ＭＳ 明朝"), "IPAMincho"},     {Utf8(u8"ＭＳ Ｐ明朝"), "IPAPMincho"},     {Utf8(u8"HGP明朝B"), "IPAPMincho"},
      {Utf8(u8"HG教科書体"), "IPAMincho"},    {Utf8(u8"メイリオ"), "IPAPGothic"},        {"Sydnie", "IPAGothic"},
  };
  for (const Case& c : cases) EXPECT_EQ(StandInFamily(c.face), c.family) << c.face;
}

TEST(FontFaceTest, FindsTheInstalledFileOrTheStandIn) {
  const auto gothic = FindFaceFile(Utf8(u8"ＭＳ ゴシック"));
  ASSERT_TRUE(gothic.has_value());
  EXPECT_TRUE(gothic->standIn);
  EXPECT_EQ(FindFaceFile("IPAGothic")->path, gothic->path);  // the same file, found by its own name
  EXPECT_FALSE(FindFaceFile("IPAGothic")->standIn);
  const auto mincho = FindFaceFile(Utf8(u8"ＭＳ 明朝"));
  ASSERT_TRUE(mincho.has_value());
  EXPECT_NE(mincho->path, gothic->path);
  // An unknown name still yields a file, the same one that stands in for ＭＳ ゴシック.
  EXPECT_EQ(FindFaceFile("No Such Face")->path, gothic->path);
}

// The files of every face a configuration offers.
std::set<std::string> FaceFiles(FcConfig* config) {
  std::set<std::string> files;
  const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
    FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
    // One file can hold several faces, so the key joins path and index, as in "a.ttc:1"; the set
    // makes order and repeats irrelevant to the comparison.
    files.insert(reinterpret_cast<const char*>(file) + std::string(":") + std::to_string(index));
  }
  return files;
}

// The configuration the game loads finds the same faces, by the same
// names, as the one the library's own start loads.
TEST(FontFaceTest, TheGamesConfigurationFindsWhatTheLibrarysOwnFinds) {
  FcConfig* own = FcInitLoadConfigAndFonts();
  FcConfig* game = LoadFontConfiguration();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(game, nullptr);
  const std::set<std::string> files = FaceFiles(own);
  // Two empty sets would compare equal, so without this the next check could pass on nothing.
  EXPECT_FALSE(files.empty());
  EXPECT_EQ(FaceFiles(game), files);
  const std::string families[] = {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho", Utf8(u8"IPAゴシック"),
                                  "DejaVu Sans", "sans-serif", "serif", "monospace", "Arial", Utf8(u8"ＭＳ ゴシック")};
  for (const std::string& family : families) {
    const auto expected = MatchFamilyIn(own, family);
    const auto found = MatchFamilyIn(game, family);
    // Finding nothing must agree too, and the assertion ends the test before an empty result is
    // dereferenced.
    ASSERT_EQ(found.has_value(), expected.has_value()) << family;
    if (expected) {
      EXPECT_EQ(found->path, expected->path) << family;
      EXPECT_EQ(found->index, expected->index) << family;
    }
  }
  FcConfigDestroy(game);
  FcConfigDestroy(own);
}

}  // namespace
