#pragma once
// Path routines of the game. Paths here are in their stored form: Shift-JIS
// names with '\' between them ('/' is taken as a separator too), relative to
// the current directory, which is the project folder (see
// platform/host_path.h for how one reaches the disk). Every routine works on
// std::string, so no path can overrun a buffer; where a result would exceed
// kMaxStoredPath (259 bytes), the routine fails and changes nothing.
//
// Separators are found by a forward scan, so the second byte of a Shift-JIS
// character (0x5C in "表", or after "ぃ") is never taken for one, and
// extensions are only looked for in the last name of a path ("a.b\c" has
// none).

#include <string>
#include <string_view>

// An absolute path ("\home\me\game\data\x") becomes relative to the current
// directory: ".\data\x" below it, "..\other\x" beside it. A relative path
// stays as it is. 0 (path unchanged) when the current directory cannot be
// read or no relative form exists (a drive letter, a network path).
int AbsToRelPath(std::string& path);

// A relative path becomes absolute against the current directory, with "."
// and ".." taken away by name and a trailing '\' kept. An absolute path
// stays as it is. 0 (path unchanged) when the current directory cannot be
// read in stored form.
int RelToAbsPath(std::string& path);

// Keeps only the file name: the part after the last separator.
void StripDirectory(std::string& path);

// `out` = `name` with the text after its last dot replaced by `ext` (the dot
// stays) or, with `ext` null, cut at that dot (the dot goes too). 0 when the
// name has no dot; `out` then holds the plain copy. `name` may view `out`.
int ChangeExtension(std::string& out, std::string_view name, const char* ext);

// Removes the last dot and what follows; 0 (unchanged) when there is none.
int StripExtension(std::string& name);

// `out` = the text after the last dot of `name`; 0 (out unchanged) when
// there is none.
int GetExtension(std::string& out, std::string_view name);

// `out` = `name` with "_", '0' + a and '0' + b (each 0 to 9) inserted before
// its last dot: run.rpl4_785 with 3 and 4 gives run_34.rpl4_785. 0 when the
// name has no dot; `out` then holds the plain copy.
int InsertNumberSuffix(std::string& out, std::string_view name, int a, int b);

// Of the files or folders named base + "_" + three digits, where base is
// `name` with its extension replaced by `ext` (or `name` itself when it has
// no dot), `out` receives the one with the highest number, spelled as base
// + "_NNN". 0 (out unchanged) when there is none. `name` may view `out`.
int FindLastNumberedFile(std::string& out, std::string_view name, const char* ext);

// Takes a path named on the command line or chosen in a file dialog (UTF-8,
// '/') into stored form. It is the user's, so the files beside it may be
// opened even outside the project folder (AllowUserPath). A name with a
// character Shift-JIS lacks, or one longer than kMaxStoredPath, is refused
// with an error box: 0, `stored` unchanged.
int AcceptHostPath(const char* hostPath, std::string& stored);
// The error box of a file name that cannot be used (`name`: Shift-JIS).
void ReportRefusedFileName(const char* name);
