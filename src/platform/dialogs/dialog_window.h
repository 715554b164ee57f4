#pragma once
// Dialog windows in the manner of Windows dialog boxes, with the project's
// own small widget set: static texts, push buttons, check boxes, radio
// buttons, edit boxes and scroll bars. A dialog and each of its items are
// window handles of the messages layer (platform/messages.h): the dialog's
// procedure receives WM_INITDIALOG, WM_COMMAND notifications and the keys
// posted to it; an item answers BM_* and EM_*SEL messages.
//
// Keys, typed text and mouse clicks reach a dialog through the functions of
// "Input" below: the display's events call them for the dialog window on
// screen (platform/dialogs/dialog_display.h), and tests call them directly,
// which makes them the headless driver. A modal dialog without a script is
// shown in a window of its own on a display with a screen. A key first goes through the
// thread's keyboard hooks, then to the focused item. Typed text arrives as
// UTF-8; text that code page 932 cannot hold is refused and the item keeps
// its text.
//
// Texts are Shift-JIS byte strings and are kept as given: a stray lead byte
// is shown and edited as a character of its own.
//
// Every dialog lives on the thread that made it (the window thread).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT LB_ADDSTRING = 0x0180;  // lParam: the line (Shift-JIS); gives its index
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;  // wParam: the line, -1 for none
constexpr UINT LB_GETCURSEL = 0x0188;  // -1 when none is chosen
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Notification codes (the high word of a WM_COMMAND's wParam).
constexpr WORD BN_CLICKED = 0;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_UPDATE = 0x0400;

constexpr int IDCANCEL = 2;

// Scroll requests (the low word of WM_HSCROLL and WM_VSCROLL's wParam).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;  // the high word: the position
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr int SB_CTL = 2;

constexpr WPARAM MakeWParam(int low, int high) {
  return static_cast<WPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}
constexpr int LowWord(uintptr_t value) { return static_cast<int>(value & 0xFFFF); }
constexpr int HighWord(uintptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }

enum class DialogItemKind { kStatic, kGroupBox, kButton, kDefaultButton, kCheckBox, kRadioButton, kEdit, kScrollBar, kListBox };

// A list box shows its lines this many pixels apart, from its first shown line.
constexpr int kListLineHeight = 16;

// One item of a dialog: its id, kind, place in the client area and text.
struct DialogItemTemplate {
  int id = 0;
  DialogItemKind kind = DialogItemKind::kStatic;
  RECT rect{};
  std::string text;         // Shift-JIS
  bool groupStart = false;  // a radio button that starts a new group
};

struct DialogTemplate {
  std::string title;  // Shift-JIS
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<DialogItemTemplate> items;
};

// Makes a dialog window (hidden from the display until it is shown) and
// sends it WM_INITDIALOG (wParam: the first item that takes the focus,
// lParam: initParam). Null when `procedure` is null.
HWND CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND parent, WNDPROC procedure, LPARAM initParam);
// Destroys the dialog, its items and their properties.
bool DestroyDialogWindow(HWND dialog);
// Runs the dialog modally: makes it, runs the thread's messages until
// EndDialog, destroys it and returns the result given to EndDialog (-1 when
// it could not be made; 0 when the thread was told to quit, whose WM_QUIT
// is kept for the caller's own loop).
int DialogBoxParam(const DialogTemplate& dialogTemplate, HWND parent, WNDPROC procedure, LPARAM initParam);
// Ends a modal dialog with `result`; false when `dialog` is not a dialog.
bool EndDialog(HWND dialog, int result);
// Cancels every open dialog, the last made first, as its Cancel button
// would; one that its Cancel leaves open is ended with 0. The program's
// close uses it: a modal dialog holds the worker threads until it returns.
void CancelOpenDialogs();
bool IsDialogWindow(HWND window);
// The dialog most recently made that is still open (the active window), or null.
HWND GetActiveWindow();

// The screen that modal dialogs without a script show on, in windows of
// their own (platform/dialogs/dialog_display.h), set when a display with a
// screen opens; null: none, and a modal dialog is answered from the
// environment (below). Its window is made when the dialog runs, moved with
// the dialog and removed when the dialog is destroyed.
struct DialogScreen {
  bool (*show)(HWND dialog);
  void (*hide)(HWND dialog);
  void (*move)(HWND dialog, const RECT& rect);
};
void SetDialogScreen(const DialogScreen* screen);

// The driver of runs without a person: a script is called with every modal
// dialog right after its WM_INITDIALOG, and may type, click or end it.
// Without a script, a modal dialog is shown for the person at the screen;
// on a display without a screen it is answered from KORVANE4_DIALOG_ANSWER: "cancel" ends it with IDCANCEL,
// anything else presses its default button (and cancels a dialog that
// stays open).
constexpr const char* kDialogAnswerVariable = "KORVANE4_DIALOG_ANSWER";
void SetDialogScript(std::function<void(HWND dialog)> script);
// True while a modal dialog runs on the calling thread: the game window takes no input.
bool IsModalDialogRunning();

// The dialog's client area on the screen (the window manager draws the
// frame around it); a new dialog's sits at (0, 0). For an item: its place
// on the screen, set in its dialog's client area. The game window's
// geometry calls (platform/game_window.h) act on dialogs and items through
// these. A dialog moved or sized is sent WM_MOVE or WM_SIZE.
bool GetDialogWindowRect(HWND window, RECT* rect);
bool SetDialogWindowPos(HWND window, int x, int y, int width, int height);
// The style of a dialog (a popup with a caption and a system menu at
// first) or an item (WS_DISABLED while it is disabled); 0 for anything
// else. Setting gives the style it had.
uint32_t GetDialogWindowStyle(HWND window);
uint32_t SetDialogWindowStyle(HWND window, uint32_t style);
bool SetDialogTitle(HWND dialog, std::string_view title);
const char* GetDialogTitle(HWND dialog);

// Scroll bars, kScrollBarThickness pixels across.
constexpr int kScrollBarThickness = 16;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
struct SCROLLINFO {
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
};

// What a dialog shows, read for drawing it.
struct DialogItemLook {
  DialogItemKind kind = DialogItemKind::kStatic;
  RECT rect{};
  std::string text;  // Shift-JIS
  bool checked = false;
  bool enabled = true;
  bool focused = false;
  int selStart = 0;  // an edit box's selection, in bytes
  int selEnd = 0;
  std::vector<std::string> lines;  // a list box's lines, its chosen one and its first shown one
  int currentLine = -1;
  int topLine = 0;
  SCROLLINFO scroll{};
};
struct DialogLook {
  std::string title;  // Shift-JIS
  int width = 0;      // the client area
  int height = 0;
  std::vector<DialogItemLook> items;
};
// False when `dialog` is not a dialog.
bool GetDialogLook(HWND dialog, DialogLook& look);

// Items.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND item);
// The item's text; false when there is no such item.
bool GetDlgItemText(HWND dialog, int id, std::string& text);
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
bool EnableWindow(HWND item, bool enable);
bool IsWindowEnabled(HWND item);
bool SetFocusItem(HWND item);
HWND GetFocusItem(HWND dialog);
// The item's rectangle in its dialog's client area.
bool GetItemRect(HWND item, RECT* rect);
bool SetItemRect(HWND item, const RECT& rect);

// The text of line `index` of a list box; false when there is none.
bool GetListBoxText(HWND item, int index, std::string& text);

// `bar` is SB_CTL: the item's own bar. The position stays within the range.
bool SetScrollInfo(HWND item, int bar, const SCROLLINFO& info);
bool GetScrollInfo(HWND item, int bar, SCROLLINFO* info);

// Window properties (SetPropA and the like), removed with the dialog.
bool SetPropA(HWND window, const char* name, void* value);
void* GetPropA(HWND window, const char* name);
void* RemovePropA(HWND window, const char* name);

// The input method's composition: the text being composed in a dialog
// (UTF-8 from the display, empty when nothing is composed).
void SetDialogComposition(HWND dialog, std::string_view utf8);
// Bytes of the composition (0 when nothing is composed), as
// ImmGetCompositionStringA(GCS_COMPSTR) answers.
int GetDialogCompositionLength(HWND dialog);

// Keyboard hooks of the calling thread.
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
// Only WH_KEYBOARD; null otherwise.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC procedure);
bool UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before `hook`, or gives 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers a key event to the thread's hooks (the latest first); true when a
// hook swallowed it (returned non-zero). Key data: bit 31 set on release.
bool CallKeyboardHooks(int vKey, LPARAM keyData);

// Input (see the head of the file). A focused list box moves its chosen
// line with the up and down keys; a click on it chooses the line clicked. Each returns false when `dialog` is not
// a dialog or the input was refused.
bool DialogKeyDown(HWND dialog, int vKey);
bool DialogKeyUp(HWND dialog, int vKey);
bool DialogTypeText(HWND dialog, std::string_view utf8);
// A click at a point of the client area: the item there takes the focus
// and is pressed.
bool DialogClick(HWND dialog, int x, int y);
// A click at the centre of item `id`.
bool DialogClickItem(HWND dialog, int id);
// A double click at a point of the client area: on a list box's line, as
// DialogDoubleClickListLine; elsewhere, a click.
bool DialogDoubleClick(HWND dialog, int x, int y);
// A double click on line `line` of list box `id`: chooses the line and
// tells the dialog (LBN_DBLCLK).
bool DialogDoubleClickListLine(HWND dialog, int id, int line);
