#pragma once
// The file dialogs: the game's own chooser on the dialog widgets. It lists
// the folders and the files a filter lets through (inside the project
// folder: stored paths lead nowhere else), takes a typed name too, asks
// before a save overwrites a file, and gives the chosen file's stored path.
// It sits over the middle of the game window, or of the picture in full
// screen (MainWindow.AnchorCentre).

#include <string>
#include <string_view>
#include <vector>

// What a dialog lists: its description and its patterns (';' between them,
// '*' any run of characters, '?' any one; letters of either case).
struct FileFilter {
  std::string description;
  std::string patterns;
};

bool MatchesFilePatterns(std::string_view name, std::string_view patterns);

// Opens one file (or, with `multiSelect`, several typed as "a" "b"):
// true when one was chosen. `result` is cleared first, then holds the
// chosen path, or for several files the folder, then each name, each
// ending with a NUL. `names` (may be null) receives the full paths.
bool OpenFileDialog(std::string& result, const char* folder, const char* title, const FileFilter& filter,
                    const char* defaultExtension, bool multiSelect, std::vector<std::string>* names);
// Chooses a name to write: true when one was chosen (into `result`). With
// `keep` the dialog proposes the file name `result` holds; otherwise
// `result` is cleared first. A name without an extension gets
// `defaultExtension`.
bool SaveFileDialog(std::string& result, const char* folder, const char* title, const FileFilter& filter,
                    const char* defaultExtension, bool keep);

// The full paths in a chosen result: one path, or the folder followed by
// names (each NUL-ended), which become folder\name.
void SplitChosenFiles(std::string_view result, std::vector<std::string>& names);

// The chooser's items.
constexpr int kChooserFolder = 1100;
constexpr int kChooserList = 1101;
constexpr int kChooserName = 1102;
constexpr int kChooserType = 1103;
