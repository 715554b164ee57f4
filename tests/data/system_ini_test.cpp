// System.ini read byte by byte over the project's defaults: every line rule,
// the required end, and the bounds on names, values and numbers.

#include "data/system_ini.h"

#include <climits>
#include <ostream>
#include <string>

#include "project_dir.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// cSystemIni and out of the unnamed one below. It makes a failed comparison print the settings as
// text.
void PrintTo(const cSystemIni& ini, std::ostream* out) {
  *out << "{" << ini.Direct3D << " " << ini.WindowMode << " " << ini.Bpp << " " << ini.VSync << " "
       << ini.D3D_FontCache << " " << ini.DD_FontCache << " " << ini.DD_VideoStretch << " " << ini.ShowFps << " "
       << ini.English << " \"" << ini.FreeStage << "\"}";
}

namespace {

using testutil::ProjectDirTest;

cSystemIni Defaults() {
  cSystemIni ini;
  SetSystemIniDefault(ini, DefaultIniEntries());
  return ini;
}

struct IniCase {
  const char* name;
  // A std::string rather than a char pointer, since some files contain NUL bytes.
  std::string file;
  bool ok;
  cSystemIni expected;  // after a failed read: the defaults, untouched
};

// A literal with the NUL bytes inside it.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the terminating NUL, so N - 1 drops that one and keeps those inside. "Bpp=16\0Exit\n"
  // has N = 13 and gives 12 bytes; building from the bare pointer would stop after "Bpp=16".
  return std::string(text, N - 1);
}

// Applies the change to a fresh set of defaults, so a case names just the fields its file alters
// and the comparison still covers the others.
template <typename Change>
cSystemIni With(Change change) {
  cSystemIni ini = Defaults();
  change(ini);
  return ini;
}

class SystemIniTest : public ProjectDirTest {
 protected:
  // Writes the file first, then loads over whatever ini already holds. The caller must therefore
  // fill ini beforehand, normally with Defaults().
  bool Read(const std::string& bytes, cSystemIni& ini, const cCheckedVector<cOptionEntry>& options = DefaultIniEntries()) {
    MakeFile("System.ini", bytes);
    return LoadSystemIni("System.ini", ini, options);
  }
};

TEST_F(SystemIniTest, DefaultsComeFromTheOptionListButEnglishIsAlwaysOff) {
  cCheckedVector<cOptionEntry> options = DefaultIniEntries();
  options[kIniEnglish].nIniValue = 1;
  options[kIniFreeStage].IniText = "data\\stg4\\a.stg4";
  options[kIniBpp].nIniValue = 16;
  cSystemIni ini;
  // Preset to 1, as is the option's own value, so the 0 expected below can come from neither of
  // them.
  ini.English = 1;
  SetSystemIniDefault(ini, options);
  EXPECT_EQ(ini.English, 0);
  EXPECT_EQ(ini.FreeStage, "data\\stg4\\a.stg4");
  EXPECT_EQ(ini.Bpp, 16);
  EXPECT_EQ(ini.Direct3D, 2);
  EXPECT_EQ(ini.VSync, 2);
  EXPECT_EQ(ini.DD_FontCache, 1);
  EXPECT_EQ(ini.ShowFps, 1);
}

TEST_F(SystemIniTest, LinesAsTheReaderTakesThem) {
  // Longer than the reader's name buffer. The line is then ignored, but reading goes on and still
  // finds Exit.
  const std::string longName(3000, 'D');
  // A value ends at a blank, slash, line feed or NUL, and the bytes after it are read as a new
  // line: "Bpp=16/ShowFps=2" sets both. In "Direct3D = 1" the blank before = is dropped from the
  // name, but the one after it ends the value at once, so the empty value gives 0. Exit counts
  // only with its line feed. A NUL inside a name also ends the file, and successfully, so the
  // Direct3D line after it is not applied.
  const IniCase cases[] = {
      {"plain", "Direct3D=1\nExit\n", true, With([](cSystemIni& i) { i.Direct3D = 1; })},
      {"blanks around = leave an empty value", "Direct3D = 1\nExit\n", true,
       With([](cSystemIni& i) { i.Direct3D = 0; })},
      {"comment after a blank", "VSync=0 / vertical sync\nExit\n", true, With([](cSystemIni& i) { i.VSync = 0; })},
      {"slash ends the value", "Bpp=16/32\nExit\n", true, With([](cSystemIni& i) { i.Bpp = 16; })},
      {"what follows a value is read as a line", "Bpp=16/ShowFps=2\nExit\n", true,
       With([](cSystemIni& i) { i.Bpp = 16, i.ShowFps = 2; })},
      {"CR LF: numbers convert, FreeStage keeps the CR",
       "Bpp=16\r\nFreeStage=data\\stg4\\a.stg4\r\nExit\r\n", true,
       With([](cSystemIni& i) { i.Bpp = 16, i.FreeStage = "data\\stg4\\a.stg4\r"; })},
      {"a blank after FreeStage avoids the CR", "FreeStage=a.stg4 \r\nExit\r\n", true,
       With([](cSystemIni& i) { i.FreeStage = "a.stg4"; })},
      {"one-character FreeStage is ignored", "FreeStage=a\nExit\n", true, Defaults()},
      {"keys are case-sensitive", "direct3d=1\nExit\n", true, Defaults()},
      {"blanks and CRs inside a name are dropped", "Di rect\t3D\r=1\nExit\n", true,
       With([](cSystemIni& i) { i.Direct3D = 1; })},
      {"English is read", "English=1\nExit\n", true, With([](cSystemIni& i) { i.English = 1; })},
      {"digits then other bytes", "WindowMode=2x\nExit\n", true, With([](cSystemIni& i) { i.WindowMode = 2; })},
      {"NUL in a name ends the file", Bytes("Bpp=16\nSh\0owFps=2\nDirect3D=1\n"), true,
       With([](cSystemIni& i) { i.Bpp = 16; })},
      {"NUL ends only a value", Bytes("Bpp=16\0Exit\n"), true, With([](cSystemIni& i) { i.Bpp = 16; })},
      {"number above int32", "Bpp=99999999999\nExit\n", true, With([](cSystemIni& i) { i.Bpp = INT32_MAX; })},
      {"number below int32", "Bpp=-99999999999\nExit\n", true, With([](cSystemIni& i) { i.Bpp = INT32_MIN; })},
      {"name over its buffer", longName + "=1\nExit\n", true, Defaults()},
      {"FreeStage over its field", "FreeStage=" + std::string(260, 'a') + "\nExit\n", true, Defaults()},
      {"FreeStage at its limit", "FreeStage=" + std::string(259, 'a') + "\nExit\n", true,
       With([](cSystemIni& i) { i.FreeStage = std::string(259, 'a'); })},
      {"value over its buffer", "Bpp=" + std::string(3000, '9') + "\nExit\n", true,
       With([](cSystemIni& i) { i.Bpp = INT32_MAX; })},
      {"Exit without a line feed", "Direct3D=1\nExit", false, Defaults()},
      {"no Exit", "Direct3D=1\nBpp=16\n", false, Defaults()},
      {"value running into the end", "Direct3D=1\nBpp=16", false, Defaults()},
      {"empty file", "", false, Defaults()},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    cSystemIni ini = Defaults();
    EXPECT_EQ(Read(c.file, ini), c.ok);
    // Compared after failed reads too. "Direct3D=1\nBpp=16\n" lacks Exit, so even its two
    // well-formed lines must leave no trace in ini.
    EXPECT_EQ(ini, c.expected);
  }
}

TEST_F(SystemIniTest, ReadingStopsAfterTenThousandLines) {
  std::string file;
  for (int i = 0; i < 9999; ++i) file += "comment\n";
  cSystemIni ini = Defaults();
  EXPECT_TRUE(Read(file + "Bpp=16\nDirect3D=1\n", ini));
  EXPECT_EQ(ini.Bpp, 16);
  EXPECT_EQ(ini.Direct3D, 2);
}

TEST_F(SystemIniTest, SettingsAreNamedByPositionSoRenamedKeysWork) {
  cCheckedVector<cOptionEntry> options = DefaultIniEntries();
  // The reader looks a key up in the options and uses the index found to choose the field, so
  // "Renderer" at kIniDirect3D sets Direct3D.
  options[kIniDirect3D].IniKey = "Renderer";
  cSystemIni ini = Defaults();
  EXPECT_TRUE(Read("Direct3D=0\nRenderer=1\nExit\n", ini, options));
  EXPECT_EQ(ini.Direct3D, 1);
}

TEST_F(SystemIniTest, MissingOrUnreadableFileFails) {
  cSystemIni ini = Defaults();
  // Has to run before the folder is made: here nothing of that name exists, and afterwards the
  // name exists but cannot be read as a file.
  EXPECT_FALSE(LoadSystemIni("System.ini", ini, DefaultIniEntries()));
  MakeFolder("System.ini");
  EXPECT_FALSE(LoadSystemIni("System.ini", ini, DefaultIniEntries()));
  EXPECT_EQ(ini, Defaults());
}

}  // namespace
