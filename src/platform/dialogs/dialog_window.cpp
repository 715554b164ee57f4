/*
 * Keeps the open dialogs and their items in memory and does for them what a window system's dialog
 * manager does. CreateDialogWindow builds a dialog from its template and sends WM_INITDIALOG;
 * DialogBoxParam adds a message loop that runs until EndDialog marks the dialog as ended. Keys,
 * text and clicks change the item first and then tell the dialog procedure through SendMessage.
 * That procedure may end or destroy the dialog at once, so handles rather than pointers are
 * carried across such calls and looked up again. What is on the screen is left to the
 * DialogScreen, if one is set, and GetDialogLook supplies the state to draw.
 */
#include "platform/dialogs/dialog_window.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "platform/cp932.h"
#include "platform/dialogs/edit_text.h"
#include "platform/input/keyboard.h"
#include "platform/message_box.h"

namespace {

// One control of a dialog. Its handle leads to ItemProc, while its state lives here and is found
// again by FindItem.
struct Item {
  HWND hwnd = nullptr;
  int id = 0;
  DialogItemKind kind = DialogItemKind::kStatic;
  // Relative to the dialog's client area; GetDialogWindowRect adds the dialog's place.
  RECT rect{};
  std::string text;
  bool groupStart = false;
  uint32_t style = 0;  // besides WS_DISABLED, which `enabled` keeps
  bool checked = false;
  bool enabled = true;
  // Byte offsets into `text`. Either may be the larger one, and equal offsets are a caret;
  // SetSelection moves them back to the start of a character.
  int selStart = 0;
  int selEnd = 0;
  // SetScrollInfo keeps the position within the range, less the page.
  SCROLLINFO scroll{};
  std::vector<std::string> lines;  // a list box's lines
  // -1 while no line is chosen.
  int currentLine = -1;
  int topLine = 0;
};

// A dialog template's window: a popup with a caption and a system menu.
constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct Dialog {
  HWND hwnd = nullptr;
  std::string title;
  RECT rect{};  // the client area on the screen
  uint32_t style = kDialogStyle;
  std::vector<Item> items;
  // The focused item's handle, or null when no item can take the focus.
  HWND focus = nullptr;
  // The input method's unfinished text, in UTF-8. While it is not empty, DialogKeyDown leaves the
  // keys to the input method.
  std::string composition;
  // Set by EndDialog. The dialog stays open and can still be found until DestroyDialogWindow
  // removes it.
  bool ended = false;
  int result = 0;
};

// Window-thread state: the open dialogs (in the order they were made), the
// items' owners, the window properties.
std::vector<std::unique_ptr<Dialog>> openDialogs;
// Keyed by window and name. The values belong to the callers: removing an entry does not free what
// it points to.
std::map<std::pair<HWND, std::string>, void*> properties;
// When set, it takes the place of the screen and of the environment's answer in DialogBoxParam.
std::function<void(HWND)> dialogScript;
// Borrowed, so it must outlive its use here; null when there is nothing to show dialogs on.
const DialogScreen* screen = nullptr;
// A count rather than a flag, since a dialog's procedure may open another modal dialog from inside
// the loop.
int modalDepth = 0;

struct Hook {
  HHOOK handle;
  HOOKPROC procedure;
};
// Each thread has its own hooks, the latest at the back.
thread_local std::vector<Hook> keyboardHooks;
// Counts up and is raised before use, so a handle is not null and is not given out again after its
// hook is removed.
uintptr_t lastHookHandle = 0;

// Null is never found, although CreateDialogWindow lists a dialog for a moment before it has its
// handle.
Dialog* FindDialog(HWND window) {
  for (auto& dialog : openDialogs) {
    if (dialog->hwnd == window && window != nullptr) return dialog.get();
  }
  return nullptr;
}

// Searches the items of all open dialogs. The pointers hold only while the dialog stays open, so
// look the item up again after any message to its procedure.
std::pair<Dialog*, Item*> FindItem(HWND item) {
  for (auto& dialog : openDialogs) {
    for (Item& candidate : dialog->items) {
      if (candidate.hwnd == item && item != nullptr) return {dialog.get(), &candidate};
    }
  }
  return {nullptr, nullptr};
}

// The first item with the id wins. A null dialog is allowed, so callers can pass on the result of
// FindDialog unchecked.
Item* FindItemById(Dialog* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  for (Item& item : dialog->items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

bool TakesFocus(const Item& item) {
  return item.enabled && item.kind != DialogItemKind::kStatic && item.kind != DialogItemKind::kGroupBox &&
         item.kind != DialogItemKind::kScrollBar;
}

void SetSelection(Item& item, int start, int end) {
  const int length = static_cast<int>(item.text.size());
  // A negative offset stands for the end of the text: (0, -1) on "abc" selects 0 to 3, the whole
  // text.
  if (start < 0) start = length;
  if (end < 0) end = length;
  // An offset inside a double-byte character moves back to its first byte, so that no edit splits
  // it.
  item.selStart = SjisBoundaryAtOrBefore(item.text, std::clamp(start, 0, length));
  item.selEnd = SjisBoundaryAtOrBefore(item.text, std::clamp(end, 0, length));
}

// Whole lines only, but at least one, so that ChooseLine can still scroll in a very low box.
int VisibleLines(const Item& item) { return std::max(1, (item.rect.bottom - item.rect.top) / kListLineHeight); }

// Chooses line `line` of a list box (-1 or a line past the end: none) and
// scrolls it into view.
void ChooseLine(Item& item, int line) {
  const int count = static_cast<int>(item.lines.size());
  item.currentLine = line >= 0 && line < count ? line : -1;
  if (item.currentLine < 0) return;
  const int shown = VisibleLines(item);
  if (item.currentLine < item.topLine) item.topLine = item.currentLine;
  if (item.currentLine >= item.topLine + shown) item.topLine = item.currentLine - shown + 1;
}

LRESULT ItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Item* item = FindItem(window).second;
  // Also the path for messages that arrive while CreateDialogWindow is still making the item,
  // before its dialog is listed.
  if (item == nullptr) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case BM_GETCHECK:
      return item->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      item->checked = wParam == BST_CHECKED;
      return 0;
    case EM_GETSEL:
      // Either pointer may be null when the caller does not want that offset.
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(item->selStart);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(item->selEnd);
      return MakeLParam(item->selStart, item->selEnd);
    case EM_SETSEL:
      // The detour through intptr_t keeps the sign, so that -1 arrives as -1.
      SetSelection(*item, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
      return 0;
    case LB_ADDSTRING:
      item->lines.emplace_back(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      // The index of the new line; lines stay in the order they were added.
      return static_cast<LRESULT>(item->lines.size()) - 1;
    case LB_RESETCONTENT:
      item->lines.clear();
      item->currentLine = -1;
      item->topLine = 0;
      return 0;
    case LB_SETCURSEL:
      // A choice made by message sends no LBN_SELCHANGE; the functions for keys and clicks send
      // that themselves.
      ChooseLine(*item, static_cast<int>(static_cast<intptr_t>(wParam)));
      return item->currentLine;
    case LB_GETCURSEL:
      return item->currentLine;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(item->lines.size());
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// The dialog procedure runs before this returns and may destroy the dialog, and `item` with it.
void Notify(HWND dialog, const Item& item, WORD code) {
  SendMessage(dialog, WM_COMMAND, MakeWParam(item.id, code), reinterpret_cast<LPARAM>(item.hwnd));
}

// Moves the focus; an edit box that loses it tells its dialog.
void MoveFocus(Dialog* dialog, HWND item) {
  const HWND dialogWindow = dialog->hwnd;
  const HWND previous = dialog->focus;
  // Focusing the same item again must not send EN_KILLFOCUS.
  if (previous == item) return;
  // The new focus is in place before the message goes out, so the procedure already sees it and
  // may move it once more. `dialog` may be gone afterwards.
  dialog->focus = item;
  Item* left = FindItem(previous).second;
  if (left != nullptr && left->kind == DialogItemKind::kEdit) Notify(dialogWindow, *left, EN_KILLFOCUS);
}

void FocusNext(Dialog* dialog, bool backwards) {
  const int count = static_cast<int>(dialog->items.size());
  // Without a focused item the search forward starts at item 0.
  int index = -1;
  for (int i = 0; i < count; ++i) {
    if (dialog->items[static_cast<size_t>(i)].hwnd == dialog->focus) index = i;
  }
  for (int step = 1; step <= count; ++step) {
    // The second remainder brings negative values back into range: with five items, one step back
    // from item 0 gives (-1 + 5) % 5 = 4. The last step comes round to the item it started from.
    const int next = ((index + (backwards ? -step : step)) % count + count) % count;
    if (TakesFocus(dialog->items[static_cast<size_t>(next)])) {
      MoveFocus(dialog, dialog->items[static_cast<size_t>(next)].hwnd);
      return;
    }
  }
}

// The first item of the default kind, wherever the focus is; IDOK when the dialog has none.
int DefaultButtonId(const Dialog& dialog) {
  for (const Item& item : dialog.items) {
    if (item.kind == DialogItemKind::kDefaultButton) return item.id;
  }
  return IDOK;
}

// An item that is not a radio button also ends a group, so two runs with a text between them need
// no mark.
bool StartsRadioGroup(const Item& item) { return item.kind != DialogItemKind::kRadioButton || item.groupStart; }

// Checks `chosen` and clears the other radio buttons of its group (the run
// of radio buttons from a group start to the next one).
void CheckRadioInGroup(Dialog* dialog, const Item& chosen) {
  std::vector<Item>& items = dialog->items;
  // `chosen` must be an element of this dialog's items, not a copy, as its index comes from its
  // address.
  size_t begin = static_cast<size_t>(&chosen - items.data());
  while (begin > 0 && !StartsRadioGroup(items[begin])) --begin;
  // With A (group start), B, C and D (group start), choosing C walks back to A, clears A and B,
  // checks C and stops at D. A run without a marked start walks back to the item before it, which
  // is why the kind is tested below.
  for (size_t i = begin; i < items.size(); ++i) {
    if (i > begin && StartsRadioGroup(items[i])) break;
    if (items[i].kind == DialogItemKind::kRadioButton) items[i].checked = &items[i] == &chosen;
  }
}

void PressItem(Dialog* dialog, Item& item) {
  const HWND dialogWindow = dialog->hwnd;
  switch (item.kind) {
    case DialogItemKind::kCheckBox:
      item.checked = !item.checked;
      break;
    case DialogItemKind::kRadioButton:
      CheckRadioInGroup(dialog, item);
      break;
    case DialogItemKind::kButton:
    case DialogItemKind::kDefaultButton:
      break;
    default:
      return;
  }
  // Sent after the mark has changed, so that the procedure reads the new state.
  Notify(dialogWindow, item, BN_CLICKED);
}

// An empty selection inserts, an empty `text` deletes. Either way the caret ends up behind the new
// text.
void ReplaceSelection(Item& item, std::string_view text) {
  const int start = std::min(item.selStart, item.selEnd);
  const int end = std::max(item.selStart, item.selEnd);
  item.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
  item.selStart = item.selEnd = start + static_cast<int>(text.size());
}

// An edit key on the focused edit box; true when the text changed.
bool EditKey(Item& item, int vKey) {
  const int length = static_cast<int>(item.text.size());
  const bool hasSelection = item.selStart != item.selEnd;
  switch (vKey) {
    case VK_BACK:
      // Without a selection, Backspace first selects the character before the caret, so that one
      // replacement serves both cases. A double-byte character goes as a whole: from offset 2 the
      // selection reaches back to 0.
      if (!hasSelection) {
        if (item.selStart == 0) return false;
        item.selStart = SjisPreviousBoundary(item.text, item.selStart);
      }
      ReplaceSelection(item, "");
      return true;
    case VK_DELETE:
      // The same for Delete, with the character after the caret.
      if (!hasSelection) {
        if (item.selEnd >= length) return false;
        item.selEnd += SjisCharLength(item.text, static_cast<size_t>(item.selEnd));
      }
      ReplaceSelection(item, "");
      return true;
    // The caret keys drop the selection, and Left and Right start from its `selEnd`. They return
    // false because the text is unchanged, so no EN_UPDATE follows.
    case VK_LEFT:
      item.selStart = item.selEnd = SjisPreviousBoundary(item.text, item.selEnd);
      return false;
    case VK_RIGHT:
      if (item.selEnd < length) item.selEnd += SjisCharLength(item.text, static_cast<size_t>(item.selEnd));
      item.selStart = item.selEnd;
      return false;
    case VK_HOME:
      item.selStart = item.selEnd = 0;
      return false;
    case VK_END:
      item.selStart = item.selEnd = length;
      return false;
    default:
      return false;
  }
}

void DestroyItems(Dialog* dialog) {
  for (Item& item : dialog->items) {
    // Properties are keyed by handle and would otherwise outlive their window. erase returns the
    // next entry, so the walk goes on safely past a removed one.
    for (auto it = properties.begin(); it != properties.end();) {
      it = it->first.first == item.hwnd ? properties.erase(it) : std::next(it);
    }
    DestroyWindow(item.hwnd);
  }
}

// Presses the default button (or Cancel), then Cancel: a dialog that the
// default button leaves open (a file chooser with no name) is cancelled, so
// that a run without a person never waits. What stays queued for a dialog
// already ended goes nowhere.
void AnswerFromEnvironment(HWND dialog) {
  const char* answer = std::getenv(kDialogAnswerVariable);
  // Any other value, and no value at all, presses the default button.
  const bool cancel = answer != nullptr && std::string_view(answer) == "cancel";
  Dialog* open = FindDialog(dialog);
  for (const int id : {cancel ? IDCANCEL : DefaultButtonId(*open), IDCANCEL}) {
    const Item* button = FindItemById(open, id);
    // Posted rather than sent: the modal loop that starts after this call dispatches them in
    // order. The handle is null when the dialog has no such button.
    PostMessage(dialog, WM_COMMAND, MakeWParam(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->hwnd : nullptr));
  }
}

}  // namespace

HWND CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND, WNDPROC procedure, LPARAM initParam) {
  if (procedure == nullptr) return nullptr;
  auto dialog = std::make_unique<Dialog>();
  dialog->title = dialogTemplate.title;
  // The dialog starts at the origin with the template's size; SetDialogWindowPos moves it from
  // there.
  dialog->rect = RECT{0, 0, dialogTemplate.clientWidth, dialogTemplate.clientHeight};
  for (const DialogItemTemplate& itemTemplate : dialogTemplate.items) {
    Item item;
    item.hwnd = CreateWindowHandle(ItemProc);
    item.id = itemTemplate.id;
    item.kind = itemTemplate.kind;
    item.rect = itemTemplate.rect;
    item.text = itemTemplate.text;
    item.groupStart = itemTemplate.groupStart;
    dialog->items.push_back(std::move(item));
  }
  // The first item that takes the focus has it from the start, and its handle goes along with
  // WM_INITDIALOG.
  for (const Item& item : dialog->items) {
    if (TakesFocus(item)) {
      dialog->focus = item.hwnd;
      break;
    }
  }
  Dialog* made = dialog.get();
  // Listed before WM_INITDIALOG is sent, so that the procedure can already reach the dialog and
  // its items. Moving the unique_ptr leaves the Dialog where it is, and `made` stays valid.
  openDialogs.push_back(std::move(dialog));
  made->hwnd = CreateWindowHandle(procedure);
  // Copied because the procedure may destroy the dialog while it handles WM_INITDIALOG.
  const HWND window = made->hwnd;
  SendMessage(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(made->focus), initParam);
  return window;
}

bool DestroyDialogWindow(HWND window) {
  Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  // Hidden first, while the dialog can still be found. Its record goes last, since DestroyItems
  // still needs the items.
  if (screen != nullptr) screen->hide(window);
  DestroyWindow(window);
  DestroyItems(dialog);
  for (auto it = properties.begin(); it != properties.end();) {
    it = it->first.first == window ? properties.erase(it) : std::next(it);
  }
  std::erase_if(openDialogs, [window](const auto& open) { return open->hwnd == window; });
  return true;
}

int DialogBoxParam(const DialogTemplate& dialogTemplate, HWND parent, WNDPROC procedure, LPARAM initParam) {
  const HWND window = CreateDialogWindow(dialogTemplate, parent, procedure, initParam);
  if (window == nullptr) return -1;
  ++modalDepth;
  // A script comes first, then the screen; with neither, the answer from the environment keeps the
  // loop from waiting for input that cannot come.
  if (dialogScript) {
    dialogScript(window);
  } else if (screen != nullptr) {
    screen->show(window);
  } else {
    AnswerFromEnvironment(window);
  }
  MSG message{};
  // Looks the dialog up again after each message, as any of them may have destroyed it. One that
  // ended before this point does not enter the loop.
  for (Dialog* dialog = FindDialog(window); dialog != nullptr && !dialog->ended; dialog = FindDialog(window)) {
    if (!GetMessage(&message, nullptr, 0, 0)) {
      // WM_QUIT is meant for the whole thread, so it is posted again for the loop outside this
      // one.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchMessage(&message);
  }
  const Dialog* dialog = FindDialog(window);
  // 0 when the loop was left by WM_QUIT or the dialog was destroyed without EndDialog.
  const int result = dialog != nullptr && dialog->ended ? dialog->result : 0;
  DestroyDialogWindow(window);
  --modalDepth;
  return result;
}

bool EndDialog(HWND window, int result) {
  Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  // Only marks the end: DialogBoxParam takes the result and destroys the window. A later call
  // replaces the result of an earlier one.
  dialog->ended = true;
  dialog->result = result;
  // Wakes the modal loop when the end comes from outside its messages.
  PostMessage(window, WM_NULL, 0, 0);
  return true;
}

void CancelOpenDialogs() {
  // The handles are copied first, because cancelling a dialog can change `openDialogs` during the
  // walk.
  std::vector<HWND> open;
  for (const auto& dialog : openDialogs) open.push_back(dialog->hwnd);
  // The latest dialog first, so that an inner one is cancelled before the one that opened it.
  for (auto window = open.rbegin(); window != open.rend(); ++window) {
    Dialog* dialog = FindDialog(*window);
    if (dialog == nullptr || dialog->ended) continue;
    const Item* cancel = FindItemById(dialog, IDCANCEL);
    // Goes through the procedure like a press of Cancel, so that it can do its own clean-up.
    SendMessage(*window, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(cancel != nullptr ? cancel->hwnd : nullptr));
    dialog = FindDialog(*window);
    // A dialog that did not end on Cancel is ended here with result 0.
    if (dialog != nullptr && !dialog->ended) EndDialog(*window, 0);
  }
}

bool IsDialogWindow(HWND window) { return FindDialog(window) != nullptr; }

// The dialog made last, whether or not it is modal.
HWND GetActiveWindow() { return openDialogs.empty() ? nullptr : openDialogs.back()->hwnd; }

void SetDialogScript(std::function<void(HWND)> script) { dialogScript = std::move(script); }

void SetDialogScreen(const DialogScreen* dialogScreen) { screen = dialogScreen; }

bool IsModalDialogRunning() { return modalDepth > 0; }

bool GetDialogWindowRect(HWND window, RECT* rect) {
  if (const Dialog* dialog = FindDialog(window)) {
    *rect = dialog->rect;
    return true;
  }
  const auto [owner, item] = FindItem(window);
  if (item == nullptr) return false;
  // A dialog at (100, 50) with an item at (10, 20, 60, 40) gives (110, 70, 160, 90).
  const RECT& r = item->rect;
  *rect = RECT{owner->rect.left + r.left, owner->rect.top + r.top, owner->rect.left + r.right, owner->rect.top + r.bottom};
  return true;
}

bool SetDialogWindowPos(HWND window, int x, int y, int width, int height) {
  const RECT rect{x, y, x + width, y + height};
  if (Dialog* dialog = FindDialog(window)) {
    // WM_MOVE may lead the procedure to close the dialog, so the tests below use these copies and
    // not `dialog`.
    const RECT before = dialog->rect;
    dialog->rect = rect;
    if (screen != nullptr) screen->move(window, rect);
    // The dialog hears of it, as a window does of SetWindowPos.
    if (before.left != rect.left || before.top != rect.top) SendMessage(window, WM_MOVE, 0, MakeLParam(x, y));
    if (before.right - before.left != width || before.bottom - before.top != height)
      SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
    return true;
  }
  // An item's place is relative to its dialog, and it gets no message about the change.
  return SetItemRect(window, rect);
}

uint32_t GetDialogWindowStyle(HWND window) {
  if (const Dialog* dialog = FindDialog(window)) return dialog->style;
  const Item* item = FindItem(window).second;
  if (item == nullptr) return 0;
  // WS_DISABLED is put together from `enabled`, so that EnableWindow and the style cannot
  // disagree.
  return item->enabled ? item->style : item->style | WS_DISABLED;
}

uint32_t SetDialogWindowStyle(HWND window, uint32_t style) {
  // Read before the change, as the caller gets the old style back; 0 for an unknown window.
  const uint32_t previous = GetDialogWindowStyle(window);
  if (Dialog* dialog = FindDialog(window)) {
    dialog->style = style;
  } else if (Item* item = FindItem(window).second) {
    // The disabled bit is split off into `enabled`, the only place it is kept.
    item->style = style & ~WS_DISABLED;
    item->enabled = (style & WS_DISABLED) == 0;
  }
  return previous;
}

bool SetDialogTitle(HWND window, std::string_view title) {
  Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  dialog->title.assign(title);
  return true;
}

// The pointer reaches into the dialog's own title: it holds until the title changes or the dialog
// is destroyed.
const char* GetDialogTitle(HWND window) {
  const Dialog* dialog = FindDialog(window);
  return dialog != nullptr ? dialog->title.c_str() : "";
}

bool GetDialogLook(HWND window, DialogLook& look) {
  const Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  look.title = dialog->title;
  look.width = dialog->rect.right - dialog->rect.left;
  look.height = dialog->rect.bottom - dialog->rect.top;
  look.items.clear();
  for (const Item& item : dialog->items) {
    // The values are given by position, several of them plain ints side by side, so their order
    // has to follow the fields of DialogItemLook.
    look.items.push_back(DialogItemLook{item.kind, item.rect, item.text, item.checked, item.enabled,
                                        item.hwnd == dialog->focus, item.selStart, item.selEnd, item.lines,
                                        item.currentLine, item.topLine, item.scroll});
  }
  return true;
}

HWND GetDlgItem(HWND window, int id) {
  const Item* item = FindItemById(FindDialog(window), id);
  return item != nullptr ? item->hwnd : nullptr;
}

int GetDlgCtrlID(HWND window) {
  const Item* item = FindItem(window).second;
  return item != nullptr ? item->id : 0;
}

bool GetDlgItemText(HWND window, int id, std::string& text) {
  const Item* item = FindItemById(FindDialog(window), id);
  if (item == nullptr) return false;
  text = item->text;
  return true;
}

bool SetDlgItemText(HWND window, int id, std::string_view text) {
  Item* item = FindItemById(FindDialog(window), id);
  if (item == nullptr) return false;
  item->text.assign(text);
  // Fits the old selection to the new text: a caret at 5 moves to 3 when the text becomes "abc".
  // No EN_UPDATE is sent.
  SetSelection(*item, item->selStart, item->selEnd);
  return true;
}

// Returns whether the item was found, not its previous state as Win32 does.
bool EnableWindow(HWND window, bool enable) {
  Item* item = FindItem(window).second;
  if (item == nullptr) return false;
  item->enabled = enable;
  return true;
}

bool IsWindowEnabled(HWND window) {
  const Item* item = FindItem(window).second;
  return item != nullptr && item->enabled;
}

bool SetFocusItem(HWND window) {
  auto [dialog, item] = FindItem(window);
  if (item == nullptr || !TakesFocus(*item)) return false;
  MoveFocus(dialog, window);
  return true;
}

HWND GetFocusItem(HWND window) {
  const Dialog* dialog = FindDialog(window);
  return dialog != nullptr ? dialog->focus : nullptr;
}

bool GetItemRect(HWND window, RECT* rect) {
  const Item* item = FindItem(window).second;
  if (item == nullptr) return false;
  *rect = item->rect;
  return true;
}

bool SetItemRect(HWND window, const RECT& rect) {
  Item* item = FindItem(window).second;
  if (item == nullptr) return false;
  item->rect = rect;
  return true;
}

bool SetScrollInfo(HWND window, int bar, const SCROLLINFO& info) {
  Item* item = FindItem(window).second;
  if (item == nullptr || bar != SB_CTL) return false;
  SCROLLINFO& scroll = item->scroll;
  if ((info.fMask & SIF_RANGE) != 0) {
    scroll.nMin = info.nMin;
    // A range given backwards shrinks to the single position `nMin`, which keeps the bounds of the
    // clamp below in order.
    scroll.nMax = std::max(info.nMin, info.nMax);
  }
  if ((info.fMask & SIF_PAGE) != 0) scroll.nPage = info.nPage;
  if ((info.fMask & SIF_POS) != 0) scroll.nPos = info.nPos;
  // The last position is the one where the page touches the end: a range of 0 to 99 with a page of
  // 10 stops at 90, and without a page at 99.
  const int lastPos = std::max(scroll.nMin, scroll.nMax - std::max(static_cast<int>(scroll.nPage) - 1, 0));
  // Done whatever the mask says, since a new range or page can leave the old position outside.
  scroll.nPos = std::clamp(scroll.nPos, scroll.nMin, lastPos);
  return true;
}

bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  const Item* item = FindItem(window).second;
  if (item == nullptr || bar != SB_CTL) return false;
  // All fields are filled in whatever the mask asks for, but the caller's own mask is put back.
  const UINT mask = info->fMask;
  *info = item->scroll;
  info->fMask = mask;
  return true;
}

bool SetPropA(HWND window, const char* name, void* value) {
  if (!IsWindow(window) || name == nullptr) return false;
  // An existing value under the same name is replaced.
  properties[{window, name}] = value;
  return true;
}

void* GetPropA(HWND window, const char* name) {
  if (name == nullptr) return nullptr;
  const auto it = properties.find({window, name});
  return it != properties.end() ? it->second : nullptr;
}

void* RemovePropA(HWND window, const char* name) {
  if (name == nullptr) return nullptr;
  const auto it = properties.find({window, name});
  if (it == properties.end()) return nullptr;
  // Handed back so that the caller can release what it points to.
  void* value = it->second;
  properties.erase(it);
  return value;
}

void SetDialogComposition(HWND window, std::string_view utf8) {
  Dialog* dialog = FindDialog(window);
  if (dialog != nullptr) dialog->composition.assign(utf8);
}

int GetDialogCompositionLength(HWND window) {
  const Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return 0;
  // Counted in CP932 bytes, as the items' texts are, so the two lengths can be added: "あ" has
  // three bytes in UTF-8 but counts 2.
  return static_cast<int>(Utf8ToCp932Replacing(dialog->composition).size());
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC procedure) {
  if (idHook != WH_KEYBOARD || procedure == nullptr) return nullptr;
  const HHOOK handle = reinterpret_cast<HHOOK>(++lastHookHandle);
  keyboardHooks.push_back(Hook{handle, procedure});
  return handle;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  return std::erase_if(keyboardHooks, [hook](const Hook& installed) { return installed.handle == hook; }) > 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const auto it = std::find_if(keyboardHooks.begin(), keyboardHooks.end(),
                               [hook](const Hook& installed) { return installed.handle == hook; });
  // Older hooks stand nearer the front, so the next one is the element before. The oldest hook, or
  // an unknown handle, ends the chain with 0.
  if (it == keyboardHooks.end() || it == keyboardHooks.begin()) return 0;
  // A copy, because the procedure may install or remove hooks and so move the vector's elements.
  const Hook next = *std::prev(it);
  return next.procedure(code, wParam, lParam);
}

bool CallKeyboardHooks(int vKey, LPARAM keyData) {
  if (keyboardHooks.empty()) return false;
  // Only the latest hook is called from here; it passes the key on with CallNextHookEx if it wants
  // to. A result other than 0 keeps the key from the dialog.
  const Hook latest = keyboardHooks.back();
  return latest.procedure(HC_ACTION, static_cast<WPARAM>(vKey), keyData) != 0;
}

// True means that the key belongs to the dialog, even when it did nothing there; false only when
// `window` is no open dialog.
bool DialogKeyDown(HWND window, int vKey) {
  if (FindDialog(window) == nullptr) return false;
  // In the key data, 1 is a repeat count of one with the release bit clear.
  if (CallKeyboardHooks(vKey, 1)) return true;
  // Looked up only after the hooks, since one of them may have closed the dialog.
  Dialog* dialog = FindDialog(window);
  // While the input method composes text, the keys are its own.
  if (dialog == nullptr || !dialog->composition.empty()) return true;
  if (vKey == VK_TAB) {
    FocusNext(dialog, GetAsyncKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (vKey == VK_RETURN || vKey == VK_ESCAPE) {
    // Enter presses the default button wherever the focus is. Escape sends IDCANCEL even without
    // such a button, then with a null handle.
    const int id = vKey == VK_RETURN ? DefaultButtonId(*dialog) : IDCANCEL;
    const HWND button = GetDlgItem(window, id);
    SendMessage(window, WM_COMMAND, MakeWParam(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
  }
  Item* focused = FindItem(dialog->focus).second;
  if (focused == nullptr) return true;
  if (focused->kind == DialogItemKind::kEdit) {
    if (EditKey(*focused, vKey)) Notify(window, *focused, EN_UPDATE);
  } else if (focused->kind == DialogItemKind::kListBox) {
    if (vKey == VK_UP || vKey == VK_DOWN) {
      const int last = static_cast<int>(focused->lines.size()) - 1;
      const int line = std::clamp(focused->currentLine + (vKey == VK_UP ? -1 : 1), 0, last);
      if (last >= 0 && line != focused->currentLine) {
        ChooseLine(*focused, line);
        Notify(window, *focused, LBN_SELCHANGE);
      }
    }
  } else if (vKey == VK_SPACE) {
    PressItem(dialog, *focused);
  }
  return true;
}

bool DialogKeyUp(HWND window, int vKey) {
  if (FindDialog(window) == nullptr) return false;
  // A repeat count of one with the two top bits set, for a key that was down and is now released.
  // The hooks' answer does not matter here, as a release does nothing else in the dialog.
  CallKeyboardHooks(vKey, static_cast<LPARAM>(0xC0000001u));
  return true;
}

bool DialogTypeText(HWND window, std::string_view utf8) {
  Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  const std::optional<std::string> text = Utf8ToCp932(utf8);
  Item* focused = FindItem(dialog->focus).second;
  // Text that has no CP932 form is refused as a whole, and the edit box stays as it was.
  if (!text || focused == nullptr || focused->kind != DialogItemKind::kEdit || !focused->enabled) return false;
  // The typed text completes the composition, so the keys act in the dialog again.
  dialog->composition.clear();
  ReplaceSelection(*focused, *text);
  Notify(window, *focused, EN_UPDATE);
  return true;
}

bool DialogClick(HWND window, int x, int y) {
  Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  for (Item& item : dialog->items) {
    const RECT& r = item.rect;
    // The first matching item takes the click. Disabled items are passed over, as are texts and
    // group boxes further down, so a button inside a group box is reached whatever their order.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom || !item.enabled) continue;
    if (item.kind == DialogItemKind::kScrollBar) {
      const bool vertical = r.bottom - r.top > r.right - r.left;
      // The bar reacts by halves: a click before its middle asks for one line back, any other for
      // one line on. The position is not changed here; that is up to the procedure.
      const bool before = vertical ? y < (r.top + r.bottom) / 2 : x < (r.left + r.right) / 2;
      SendMessage(window, vertical ? WM_VSCROLL : WM_HSCROLL, before ? SB_LINEUP : SB_LINEDOWN,
                  reinterpret_cast<LPARAM>(item.hwnd));
      return true;
    }
    if (!TakesFocus(item)) continue;
    // The focus change may send EN_KILLFOCUS, and its handler may close the dialog; `item` and `r`
    // are not used after it.
    const HWND clicked = item.hwnd;
    MoveFocus(dialog, clicked);
    auto [owner, pressed] = FindItem(clicked);
    if (pressed == nullptr) return true;
    if (pressed->kind == DialogItemKind::kEdit) {
      // The caret goes behind the text wherever in the box the click was.
      pressed->selStart = pressed->selEnd = static_cast<int>(pressed->text.size());
    } else if (pressed->kind == DialogItemKind::kListBox) {
      const int line = pressed->topLine + (y - pressed->rect.top) / kListLineHeight;
      // A click below the last line only moves the focus. One on the line already chosen is still
      // reported.
      if (line < static_cast<int>(pressed->lines.size())) {
        ChooseLine(*pressed, line);
        Notify(window, *pressed, LBN_SELCHANGE);
      }
    } else {
      PressItem(owner, *pressed);
    }
    return true;
  }
  return false;
}

bool DialogDoubleClick(HWND window, int x, int y) {
  const Dialog* dialog = FindDialog(window);
  if (dialog == nullptr) return false;
  for (const Item& item : dialog->items) {
    const RECT& r = item.rect;
    if (item.kind == DialogItemKind::kListBox && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
      return DialogDoubleClickListLine(window, item.id, item.topLine + (y - r.top) / kListLineHeight);
  }
  // Anywhere but on a list box, a double click acts as one more click, so that quick presses on a
  // button all count.
  return DialogClick(window, x, y);
}

bool DialogDoubleClickListLine(HWND window, int id, int line) {
  Dialog* dialog = FindDialog(window);
  Item* item = FindItemById(dialog, id);
  // A line beyond the list, as from a double click on its empty part, is refused before anything
  // changes.
  if (item == nullptr || item->kind != DialogItemKind::kListBox || !item->enabled || line < 0 ||
      line >= static_cast<int>(item->lines.size()))
    return false;
  const HWND list = item->hwnd;
  MoveFocus(dialog, list);
  // The focus change may have closed the dialog, so the list is looked up by its handle.
  item = FindItem(list).second;
  if (item == nullptr) return true;
  ChooseLine(*item, line);
  Notify(window, *item, LBN_SELCHANGE);
  Notify(window, *item, LBN_DBLCLK);
  return true;
}

bool GetListBoxText(HWND window, int index, std::string& text) {
  const Item* item = FindItem(window).second;
  if (item == nullptr || index < 0 || index >= static_cast<int>(item->lines.size())) return false;
  text = item->lines[static_cast<size_t>(index)];
  return true;
}

bool DialogClickItem(HWND window, int id) {
  const Item* item = FindItemById(FindDialog(window), id);
  if (item == nullptr) return false;
  // Goes through the ordinary hit test at the item's middle, so a disabled item is not pressed,
  // and an earlier item covering that point would take the click.
  return DialogClick(window, (item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
}
