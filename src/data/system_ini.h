#pragma once
// System.ini: the player's text file beside the project that chooses the
// drawing back end, window mode, colour depth, vertical sync, glyph caches,
// a drawing option, the frame-rate display, a stage to test-play and English
// captions. The project (System.dat's IniEntries) gives each setting its
// key name and default; start-up fills SystemIni from those defaults and
// then reads System.ini over it. Nothing writes System.ini.
//
// The file is read byte by byte, as lines of "name=value":
//  - carriage returns, blanks and TABs inside a name are dropped; a NUL
//    byte in a name ends the file successfully; a line without "=" is
//    ignored, except "Exit", which ends the file successfully;
//  - a value ends at a blank, TAB, '/', line feed or NUL (a carriage return
//    stays in it); what follows a blank, TAB or '/' is read as the next
//    line, so a trailing comment is ignored unless it holds "=";
//  - a name names setting k when it equals key k exactly; number settings
//    take the value's leading decimal number (clamped to int32), FreeStage
//    takes a value of 2 to 259 bytes;
//  - the file must end with "Exit" and a line feed, or a NUL: running out
//    of bytes anywhere else fails the whole read. At most 10000 lines are
//    read; the rest of a longer file is ignored.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/system_ini_entries.h"
#include "support/checked_vector.h"

// The longest FreeStage, in bytes (the field's 260 bytes with its NUL).
constexpr size_t kMaxFreeStage = 259;

struct cSystemIni {
  int32_t Direct3D = 0;         // 0 DirectDraw, 1 Direct3D (start-up resolves 2 or more)
  int32_t WindowMode = 0;       // 0 full screen, 1 window, 2 resizable window
  int32_t Bpp = 0;              // colour depth; start-up writes back the depth in use
  int32_t VSync = 0;            // 0 off, 1 on, 2 or more automatic
  int32_t D3D_FontCache = 0;    // glyph-cache setting of the fonts under Direct3D
  int32_t DD_FontCache = 0;     // the same under DirectDraw
  int32_t DD_VideoStretch = 0;  // DirectDraw option for scaled pictures
  int32_t ShowFps = 0;          // frame-rate display: 0 none, 2 small, other values boxed
  int32_t English = 0;          // 1: English captions in the dialogs and rankings
  std::string FreeStage;        // stage to test-play; at most kMaxFreeStage bytes

  bool operator==(const cSystemIni&) const = default;
};

// The settings in use; start-up fills it before the game thread starts and
// everything reads it afterwards.
extern cSystemIni SystemIni;

// The settings as the project's option list gives them: setting k takes
// entry k's number for k = 0..7, FreeStage entry 8's text (cut to
// kMaxFreeStage bytes), and English is 0 whatever entry 9 holds. Entries
// are indexed through the bounds guard, so a short list is reported there.
void SetSystemIniDefault(cSystemIni& ini, const cCheckedVector<cOptionEntry>& options);

// Reads the System.ini at the stored path `path` over `ini`, naming the
// settings by `options`' key names. True on success; false, with `ini`
// untouched, when the file cannot be read or ends before "Exit" or a NUL.
bool LoadSystemIni(const char* path, cSystemIni& ini, const cCheckedVector<cOptionEntry>& options);
