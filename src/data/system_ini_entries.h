#pragma once
// What System.dat says about the program's start-up rather than the game:
// the System.ini keys with their defaults, the font faces a project can
// choose from, and the names of the colour-mode and colour-depth values.
//
// A System.ini line names its setting by one of the key names; the index of
// the first entry carrying that name decides which setting it is, so a
// project may rename its keys.

#include <cstdint>
#include <string>

#include "data/record.h"
#include "support/checked_vector.h"

// One System.ini key: its name, whether it holds a number or a text, and
// the default.
class cOptionEntry : public cRecord {
 public:
  int32_t nIniKind = 0;   // 0: a number, 1: a text
  int32_t nIniValue = 0;  // default number
  RecordText IniKey;     // key name as written in System.ini
  RecordText IniText;    // default text

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;

  // A number key; the text stays as it is.
  void SetNumber(const char* key, int32_t value);
  // A text key; the number stays as it is.
  void SetText(const char* key, const char* text);
};

// What each entry of IniEntries sets, by index.
enum IniEntryIndex : int {
  kIniDirect3D,        // drawing back end: 0 DirectDraw, 1 Direct3D, 2 or more ask
  kIniWindowMode,      // 0 full screen, 1 window, 2 resizable window
  kIniBpp,             // colour depth, 0 automatic
  kIniVSync,           // vertical synchronisation, 2 or more automatic
  kIniD3DFontCache,    // glyph cache mode of the fonts under Direct3D
  kIniDDFontCache,     // glyph cache mode of the fonts under DirectDraw
  kIniDDVideoStretch,  // stretched drawing reads the ordinary surfaces
  kIniShowFps,         // frame-rate display: 0 off, 1 and 2 two positions
  kIniFreeStage,       // text: stage file to test-play at start-up
  kIniEnglish,         // English captions
  kIniEntryCount
};

constexpr int kIniKindNumber = 0;
constexpr int kIniKindText = 1;

// The ten entries of a new project.
cCheckedVector<cOptionEntry> DefaultIniEntries();

// Index of the first entry named `key` (exact, case-sensitive), -1 for none.
int FindIniEntry(const cCheckedVector<cOptionEntry>& entries, const char* key);

// The font faces a project chooses from by nFontFace; the last one is empty.
constexpr int kFontFaceCount = 123;
constexpr int32_t kDefaultFontFace = 60;  // "ＭＳ Ｐゴシック"
extern const char* const FontNameTable[kFontFaceCount];

// The face name of `face`; a face outside the table is the default face.
const char* FontNameOf(int32_t face);

// Names of the values of nColourMode, nDDDepth and nD3DDepth, indexed by the
// value, each table ended by an empty name.
extern const char* const ColourModeLabels[3];
extern const char* const DDDepthLabels[4];
extern const char* const D3DDepthLabels[3];
