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
//    ignoring the case of the letters Windows folds (ASCII, Greek,
//    Cyrillic, Roman numerals and full-width Latin); an entry on disk may be
//    named in UTF-8 or in raw Shift-JIS; when several entries match, the one
//    spelled exactly as asked wins.
//
// A project folder may come from anywhere, so a stored path may only lead
// inside it (the current directory), as taken by name: a path with a drive
// letter ("C:\..."), on a network ("\\server\..."), from the root to a place
// outside the folder ("\etc\x"), or whose ".." climbs above the folder is
// refused, for reading and for writing alike ("data\..\bmp\a.bmp" stays
// inside and is fine). The one way out is a file the user named on the
// command line or in a file dialog (AllowUserPath). Reads may follow links
// (a player may link a music folder in); writes never leave through one: a
// write whose folder, or a folder standing in the target's place, is a link
// leading outside is refused. Each refusal is handed to the reporter
// (SetPathRefusalReporter) and the caller fails as for a missing file.
// Every file opener of the program calls ResolveHostPath (reading) or
// ResolveHostPathForWrite (creating or overwriting).

#include <cstddef>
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

// `text` in UTF-8 for a person at a terminal, every '\' between names
// (not the second byte of a Shift-JIS character) written '/', as this
// system names the path: for lines on standard error that name stored
// paths.
std::string StoredPathsForTerminal(std::string_view text);

// ---- Stored path to host path

// Host path of the existing file or folder named by `storedPath`; empty when
// there is none or the path is refused. A relative stored path gives a host
// path relative to the current directory.
std::string ResolveHostPath(std::string_view storedPath);

// Host path for creating or overwriting `storedPath`: the folders on the way
// must exist (matched as in ResolveHostPath); an existing entry of the last
// name is reused whatever its case, otherwise the name is given in UTF-8.
// Empty when a folder on the way is missing, the name cannot be written or
// the path is refused. The caller must still not follow a link that stands
// in the target's place (whole_file.h replaces or refuses it).
std::string ResolveHostPathForWrite(std::string_view storedPath);

// Why a stored path was refused.
enum class PathRefusal {
  kOutside,           // it leads outside the project folder
  kLinkLeadsOutside,  // a write through a folder link that leads outside
};

// Receives every refused path; set once by the layer that keeps the report
// log. nullptr (the start) reports nothing. Called on the thread that asked;
// the reporter must not resolve stored paths itself.
using PathRefusalReporter = void (*)(std::string_view storedPath, PathRefusal reason);
void SetPathRefusalReporter(PathRefusalReporter reporter);

// The user named `storedPath` (on the command line or in a file dialog):
// from now on paths may lead into the folder that holds it, and to the
// entries directly in that folder, even when it lies outside the project
// folder. Nothing happens when that folder does not exist. The last 16
// folders named are kept.
void AllowUserPath(std::string_view storedPath);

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
