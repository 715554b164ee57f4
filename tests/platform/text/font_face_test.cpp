#include "platform/text/font_face.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(FindFaceFile("No Such Face")->path, gothic->path);
}

}  // namespace
