/*
 * Shows a modal chooser over the main window and hands back the path or paths the player picked.
 * The open and save functions each build a chooser and run it through one helper, which blackens
 * palette entry 0 meanwhile and copies the result out only on acceptance. Inside the chooser, the
 * entry vector mirrors the list box line by line, so it must be refilled whenever the folder
 * changes. Entering a folder refills it. Accepting a name checks it, builds the result and ends
 * the dialog with 1, while a refused name leaves the dialog open.
 */
#include "shell/file_dialogs.h"

#include <algorithm>
#include <cctype>

#include "data/system_ini.h"
#include "draw/dd_state.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "shell/dialog.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "support/message_box.h"
#include "support/paths.h"

namespace {

constexpr int kChooserFolderLabel = 1104;
constexpr int kChooserNameLabel = 1105;
constexpr int kChooserTypeLabel = 1106;

const DialogTemplate& ChooserResource() {
  // The texts are empty here because OnInitDialog fills them in the current language. The template
  // itself is built once and shared by every chooser.
  static const DialogTemplate resource{
      "",
      420,
      330,
      {
          {kChooserFolderLabel, DialogItemKind::kStatic, {10, 10, 90, 26}, ""},
          {kChooserFolder, DialogItemKind::kStatic, {90, 10, 410, 26}, ""},
          {kChooserList, DialogItemKind::kListBox, {10, 32, 410, 32 + 14 * kListLineHeight}, ""},
          {kChooserNameLabel, DialogItemKind::kStatic, {10, 264, 110, 280}, ""},
          {kChooserName, DialogItemKind::kEdit, {110, 262, 320, 280}, ""},
          {IDOK, DialogItemKind::kDefaultButton, {330, 260, 410, 282}, ""},
          {kChooserTypeLabel, DialogItemKind::kStatic, {10, 294, 110, 310}, ""},
          {kChooserType, DialogItemKind::kStatic, {110, 294, 320, 310}, ""},
          {IDCANCEL, DialogItemKind::kButton, {330, 290, 410, 312}, ""},
      }};
  return resource;
}

// The chooser's own words, in the language of the game's dialogs.
struct ChooserTexts {
  const char* folder;
  const char* name;
  const char* type;
  const char* open;
  const char* save;
  const char* cancel;
  const char* notFound;   // %s: the name
  const char* overwrite;  // %s: the name
};
constexpr ChooserTexts kJapaneseTexts{"場所:",     "ファイル名:", "ファイルの種類:", "開く",
                                      "保存",      "キャンセル",
                                      "%s\nファイルが見つかりません。\nファイル名を確認して下さい。",
                                      "%s は既に存在します。\n上書きしますか？"};
constexpr ChooserTexts kEnglishTexts{"Look in:", "File name:", "Files of type:", "Open", "Save", "Cancel",
                                     "%s\nFile not found.\nPlease check the file name.",
                                     "%s already exists.\nDo you want to replace it?"};
// Only the value 1 selects English; any other setting gives Japanese.
const ChooserTexts& Texts() { return SystemIni.English == 1 ? kEnglishTexts : kJapaneseTexts; }

// Replaces only the first "%s" and inserts the name as plain text, so a percent sign inside a file
// name is never read as a format.
std::string Format(const char* format, const std::string& name) {
  std::string text(format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// The cast to unsigned char is needed because Shift-JIS bytes may be negative as char, and tolower
// is undefined for such values.
char FoldCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// '*' and '?' against the name's bytes; the patterns' literal parts are
// ASCII, and a dot never occurs inside a Shift-JIS character.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // Lets the star swallow 0, 1, 2 bytes and so on, up to the whole rest. For "a.rpl4_1" against
    // "*.rpl4_*", skip 1 leaves ".rpl4_1", whose literal part matches, and the last star takes the
    // "1". The inclusive bound is what lets a final star match everything that is left.
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchesPattern(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern.front() != '?' && FoldCase(pattern.front()) != FoldCase(name.front())) return false;
  return MatchesPattern(name.substr(1), pattern.substr(1));
}

// Keeps empty parts: "a;b;" gives "a", "b" and "", and an empty text gives one empty part. Callers
// rely on this, TypedNames for its odd positions and SplitChosenFiles for the ending it trims.
std::vector<std::string> SplitOn(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Names typed as "a" "b" (several at once), or one name as it stands.
std::vector<std::string> TypedNames(const std::string& text, bool several) {
  if (!several || text.find('"') == std::string::npos) return {text};
  std::vector<std::string> names;
  const std::vector<std::string> parts = SplitOn(text, '"');
  // Splitting at the quotes puts the quoted text at odd positions: "a" "b" becomes an empty part,
  // a, a space, b and an empty part, so parts 1 and 3 are the names.
  for (size_t i = 1; i < parts.size(); i += 2) {
    if (!parts[i].empty()) names.push_back(parts[i]);
  }
  return names;
}

bool HasExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A dot before the start of the last name belongs to a folder: "data.old\stage" has no
  // extension.
  return dot != std::string_view::npos && dot >= StoredNameStart(name);
}

// In 8-bit DirectDraw, palette entry 0 is black while a dialog is up and
// comes back from the game's current palette afterwards.
bool IndexedDisplay() { return lpDDCon != nullptr && DDColorBits == 8 && lpDDPal != nullptr; }
void BlackenPaletteEntry0() {
  const PALETTEENTRY black{};
  if (IndexedDisplay()) lpDDPal->SetEntries(0, 0, 1, &black);
}
void RestorePaletteEntry0() {
  if (IndexedDisplay()) lpDDPal->SetEntries(0, 0, 1, &DDFadePalette[0]);
}

class cFileChooser : public cDialog {
 public:
  enum class Kind { kOpen, kSave, kOpenSeveral };
  cFileChooser(Kind kind, const char* folder, const char* title, const FileFilter& filter, const char* defaultExtension,
               std::string proposedName)
      : cDialog(ChooserResource(), &MainWindow, &WindowList),
        m_kind(kind),
        m_folder(folder),
        m_title(title),
        m_filter(filter),
        m_defaultExtension(defaultExtension),
        m_proposedName(std::move(proposedName)) {
    m_pOwnerWindow = &MainWindow;
    m_bCenter = 1;
    // The ending backslash lets every path be built as m_folder + name.
    if (!m_folder.empty() && m_folder.back() != '\\' && m_folder.back() != '/') m_folder += '\\';
    // A folder that does not exist falls back to the project folder, which is stored as an empty
    // string but must be asked for as ".".
    if (!StoredFolderExists(m_folder.empty() ? "." : m_folder)) m_folder.clear();
  }

  const std::string& Result() const { return m_result; }

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    const ChooserTexts& texts = Texts();
    SetDialogTitle(m_hWnd, m_title);
    SetDlgItemText(m_hWnd, kChooserFolderLabel, texts.folder);
    SetDlgItemText(m_hWnd, kChooserNameLabel, texts.name);
    SetDlgItemText(m_hWnd, kChooserTypeLabel, texts.type);
    SetDlgItemText(m_hWnd, IDOK, m_kind == Kind::kSave ? texts.save : texts.open);
    SetDlgItemText(m_hWnd, IDCANCEL, texts.cancel);
    SetDlgItemText(m_hWnd, kChooserType, m_filter.description);
    SetDlgItemText(m_hWnd, kChooserName, m_proposedName);
    SetFocusItem(GetDlgItem(m_hWnd, kChooserName));
    // Selects the whole proposed name, so that typing replaces it.
    SendMessage(GetDlgItem(m_hWnd, kChooserName), EM_SETSEL, 0, -1);
    Refill();
  }

  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override { return ModalWndProc(hwnd, msg, wParam, lParam); }

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnCommand(wParam, lParam);
    const int id = LowWord(wParam);
    const int code = HighWord(wParam);
    if (id == kChooserList) {
      const Entry* entry = ChosenEntry();
      if (entry == nullptr) return;
      // Selecting a file copies its name to the edit field; selecting a folder leaves the field
      // alone, so a typed name survives browsing.
      if (code == LBN_SELCHANGE && !entry->folder) SetDlgItemText(m_hWnd, kChooserName, entry->name);
      if (code == LBN_DBLCLK) entry->folder ? Enter(entry->name) : Accept(entry->name);
    } else if (id == IDOK) {
      std::string typed;
      GetDlgItemText(m_hWnd, kChooserName, typed);
      const Entry* entry = ChosenEntry();
      // With no name typed, OK opens the selected folder. A typed name wins over the selection,
      // and one that names a folder is entered instead of accepted. With neither a name nor a
      // selected folder, OK does nothing.
      if (typed.empty() && entry != nullptr && entry->folder) {
        Enter(entry->name);
      } else if (!typed.empty() && StoredFolderExists(m_folder + typed)) {
        Enter(typed);
      } else if (!typed.empty()) {
        Accept(typed);
      }
    } else if (id == IDCANCEL) {
      // RunChooser takes only 1 as a choice, so 0 leaves the caller's string as it was.
      End(0);
    }
  }

 private:
  struct Entry {
    std::string name;
    bool folder;
  };

  // Maps the selected line to its entry by index; with no selection the list box answers a
  // negative number and the result is null. The pointer holds only until the next Refill, which
  // clears the vector.
  const Entry* ChosenEntry() const {
    const LRESULT line = SendMessage(GetDlgItem(m_hWnd, kChooserList), LB_GETCURSEL, 0, 0);
    return line >= 0 && line < static_cast<LRESULT>(m_entries.size()) ? &m_entries[static_cast<size_t>(line)] : nullptr;
  }

  // Lists the folder: ".." (but at the project folder), its folders, then
  // the files the filter lets through; names too long to be stored are left out.
  void Refill() {
    const HWND list = GetDlgItem(m_hWnd, kChooserList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    m_entries.clear();
    if (!m_folder.empty()) m_entries.push_back(Entry{"..", true});
    std::vector<std::string> names = ListStoredFolder(m_folder.empty() ? "." : m_folder);
    // ListStoredFolder's order is not relied on; the sort compares bytes, so capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    // Files are gathered apart and appended afterwards, so that folders stand first while both
    // groups stay sorted.
    std::vector<Entry> files;
    for (const std::string& name : names) {
      const std::string path = m_folder + name;
      if (path.size() > kMaxStoredPath) continue;
      if (StoredFolderExists(path)) {
        m_entries.push_back(Entry{name, true});
      } else if (MatchesFilePatterns(name, m_filter.patterns)) {
        files.push_back(Entry{name, false});
      }
    }
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    for (const Entry& entry : m_entries) {
      // The brackets are for display only; m_entries keeps the bare name, which Enter and Accept
      // need.
      const std::string line = entry.folder ? "[" + entry.name + "]" : entry.name;
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SetDlgItemText(m_hWnd, kChooserFolder, m_folder.empty() ? ".\\" : m_folder);
  }

  // The name may refer to an element of m_entries, which Refill clears, so it must not be used
  // after that call.
  void Enter(const std::string& name) {
    if (name == "..") {
      // Drops the ending backslash, then cuts back to where the last name starts: "data\stg4\"
      // becomes "data\stg4", then "data\". From "data\" this leaves the empty string, the project
      // folder.
      m_folder.pop_back();
      m_folder.resize(StoredNameStart(m_folder));
    } else {
      m_folder += name + "\\";
    }
    SetDlgItemText(m_hWnd, kChooserName, "");
    Refill();
  }

  // Takes the typed or double-clicked names: an open needs existing files,
  // a save asks before it replaces one.
  void Accept(const std::string& typed) {
    std::vector<std::string> names = TypedNames(typed, m_kind == Kind::kOpenSeveral);
    // Text with quotes but no name between them gives an empty list; the dialog stays open.
    if (names.empty()) return;
    for (std::string& name : names) {
      // Added before the length and existence checks, so that both see the name that will really
      // be written.
      if (m_kind == Kind::kSave && !HasExtension(name) && !m_defaultExtension.empty()) name += "." + m_defaultExtension;
      const std::string path = m_folder + name;
      if (path.size() > kMaxStoredPath) {
        ReportRefusedFileName(path.c_str());
        return;
      }
      // A folder of that name does not count as a file to open.
      const bool isFile = StoredPathExists(path) && !StoredFolderExists(path);
      if (m_kind != Kind::kSave && !isFile) {
        MessageBox(m_hWnd, Format(Texts().notFound, name).c_str(), m_title.c_str(), MB_OK);
        return;
      }
      // Any answer but Yes returns to the open dialog, where another name can be given.
      if (m_kind == Kind::kSave && StoredPathExists(path) &&
          MessageBox(m_hWnd, Format(Texts().overwrite, name).c_str(), m_title.c_str(), MB_YESNO) != IDYES)
        return;
    }
    if (names.size() == 1) {
      m_result = m_folder + names.front();
    } else {
      // Several names are stored as folder, NUL, then each name with its NUL, as in data\stg4, a,
      // b. The folder loses its ending backslash because SplitChosenFiles puts one back, and the
      // project folder is written as "." so that the first part is never empty.
      m_result = m_folder.empty() ? "." : m_folder.substr(0, m_folder.size() - 1);
      // Must be a char: appending the literal "\0" as a string would add nothing.
      m_result += '\0';
      for (const std::string& name : names) m_result += name + '\0';
    }
    End(1);
  }

  Kind m_kind;
  std::string m_folder;  // stored form, ending with '\'; empty: the project folder
  std::string m_title;
  FileFilter m_filter;
  std::string m_defaultExtension;
  std::string m_proposedName;
  // In the same order as the list box lines, which ChosenEntry depends on.
  std::vector<Entry> m_entries;
  std::string m_result;
};

// The palette entry is restored whether or not a file was chosen. On cancel `result` is not
// touched, so a proposed name stays in it.
bool RunChooser(cFileChooser& chooser, std::string& result) {
  BlackenPaletteEntry0();
  const bool chosen = chooser.RunModal(0) == 1;
  RestorePaletteEntry0();
  if (chosen) result = chooser.Result();
  return chosen;
}

}  // namespace

// One matching pattern is enough. Empty patterns are skipped, so an empty list lets nothing
// through and a stray ';' does no harm.
bool MatchesFilePatterns(std::string_view name, std::string_view patterns) {
  for (const std::string& pattern : SplitOn(patterns, ';')) {
    if (!pattern.empty() && MatchesPattern(name, pattern)) return true;
  }
  return false;
}

// The default extension has no effect here, since Accept adds it only when saving. Paths are
// appended to `names`, which is not cleared first.
bool OpenFileDialog(std::string& result, const char* folder, const char* title, const FileFilter& filter,
                    const char* defaultExtension, bool multiSelect, std::vector<std::string>* names) {
  result.clear();
  cFileChooser chooser(multiSelect ? cFileChooser::Kind::kOpenSeveral : cFileChooser::Kind::kOpen, folder, title, filter,
                       defaultExtension, "");
  if (!RunChooser(chooser, result)) return false;
  if (names != nullptr) SplitChosenFiles(result, *names);
  return true;
}

bool SaveFileDialog(std::string& result, const char* folder, const char* title, const FileFilter& filter,
                    const char* defaultExtension, bool keep) {
  if (!keep) result.clear();
  cFileChooser chooser(cFileChooser::Kind::kSave, folder, title, filter, defaultExtension, result);
  return RunChooser(chooser, result);
}

void SplitChosenFiles(std::string_view result, std::vector<std::string>& names) {
  std::vector<std::string> parts = SplitOn(result, '\0');
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  // A single path has no NUL and so gives one part; it is added as it stands. An empty result adds
  // one empty name.
  if (parts.size() < 2) {
    names.emplace_back(result.substr(0, result.find('\0')));
    return;
  }
  for (size_t i = 1; i < parts.size(); ++i) names.push_back(parts.front() + "\\" + parts[i]);
}
