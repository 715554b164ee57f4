#pragma once
// Stored paths and host paths.
//
// Everywhere outside this file a path keeps the form it has in project and
// player files, its "stored" form: Windows style, Shift-JIS names, '\'
// between names ('/' is accepted too), relative to the current directory
// (the project folder), and naming files without regard to case. Only here
// does a stored path become a path of this system (a "host" path):
//  - a '\' that is the second byte of a Shift-JIS character (as in "表")
//    belongs to that character and does not separate names;
//  - "." and ".." are taken by name, as Windows does; the trailing dots and
//    spaces of every name are dropped;
//  - each name is looked up in its folder's listing (cached between calls),
//    ignoring the case of ASCII and full-width Latin letters; an entry on
//    disk may be named in UTF-8 or in raw Shift-JIS; when several entries
//    match, the one spelled exactly as asked wins;
//  - a drive letter ("C:\...") or a network path ("\\server\...") never
//    exists here: such paths are simply not found.
// Every file opener of the program calls ResolveHostPath (reading),
// ResolveHostPathForWrite (creating or overwriting) or OpenStoredFile.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest stored path the file formats and the original limits allow.
constexpr size_t kMaxStoredPath = 259;

// ---- Stored path syntax

// Position of the first separator ('\' or '/') at or after `from`, which
// must be the start of a character; npos when there is none. The scan runs
// forward so a Shift-JIS second byte is never taken for a separator.
size_t FindStoredSeparator(std::string_view path, size_t from = 0);

// Position just past the last separator of `path`: where its file name
// starts (0 when it has no folder part).
size_t StoredNameStart(std::string_view path);

// True for paths that do not start from the current directory: from the
// root ("\x"), with a drive letter ("C:x") or on a network ("\\server").
bool IsAbsoluteStoredPath(std::string_view path);

// True when two stored names name the same file: equal but for the case of
// ASCII and full-width Latin letters.
bool SameStoredName(std::string_view a, std::string_view b);

// ---- Stored path to host path

// Host path of the existing file or folder named by `storedPath`; empty when
// there is none. A relative stored path gives a host path relative to the
// current directory.
std::string ResolveHostPath(std::string_view storedPath);

// Host path for creating or overwriting `storedPath`: the folders on the way
// must exist (matched as in ResolveHostPath); an existing entry of the last
// name is reused whatever its case, otherwise the name is given in UTF-8.
// Empty when a folder on the way is missing or the name cannot be written.
std::string ResolveHostPathForWrite(std::string_view storedPath);

// std::fopen of a stored path. Modes starting with 'r' open an existing
// file (ResolveHostPath), the others create or overwrite one
// (ResolveHostPathForWrite). nullptr on failure, as std::fopen.
FILE* OpenStoredFile(std::string_view storedPath, const char* mode);

// True when a file or a folder of that name exists.
bool StoredPathExists(std::string_view storedPath);
// True when a folder of that name exists.
bool StoredFolderExists(std::string_view storedPath);

// Names of the entries of a folder in stored form, read afresh from disk
// (entries whose names have no Shift-JIS form are left out). Empty when the
// folder does not exist.
std::vector<std::string> ListStoredFolder(std::string_view storedFolder);

// ---- Host path to stored path

// Stored form of a host path (a command-line argument, a file chosen in a
// dialog): '/' becomes '\', UTF-8 names become Shift-JIS, raw Shift-JIS
// names stay. nullopt when a name has no Shift-JIS form (or holds a '\'),
// or when the stored form is longer than kMaxStoredPath.
std::optional<std::string> StoredPathFromHost(std::string_view hostPath);

// The current directory as an absolute stored path ("\home\me\game");
// nullopt when it cannot be read or has no stored form.
std::optional<std::string> StoredCurrentDirectory();
