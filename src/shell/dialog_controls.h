#pragma once
// Dialog controls: each binds one item of a dialog to a piece of program
// data. The dialog attaches them at its start, copies the data into the
// items (ToControl) and, when the player confirms, back (FromControl).

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_text.h"
#include "platform/messages.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

class cDialog;

// Control kinds.
constexpr int32_t kControlStaticText = 0;
constexpr int32_t kControlEditBox = 3;
constexpr int32_t kControlDrawArea = 4;
constexpr int32_t kControlCheckBox = 5;
constexpr int32_t kControlRadioButton = 6;
constexpr int32_t kControlScrollBar = 11;

class cControl {
 public:
  explicit cControl(int32_t kind) : m_kind(kind) {}
  virtual ~cControl() = default;
  // Binds the control to the dialog's item `id` and records where the item
  // is (a missing item gives a control without a window, on which every
  // call does nothing).
  void Attach(cDialog* dialog, uint16_t id);
  // Records the item's place again and gives it this size there.
  void Reposition(int32_t width, int32_t height);
  // Sets or clears bits of the item's style (WS_DISABLED disables it).
  void SetStyle(uint32_t bits);
  void ClearStyle(uint32_t bits);
  virtual void Enable(bool enable);
  virtual void ToControl() {}
  virtual void FromControl() {}
  virtual void OnChange() {}
  virtual bool OnNotify(WPARAM, LPARAM) { return false; }
  // A scroll request of the dialog (WM_HSCROLL, WM_VSCROLL).
  virtual LRESULT OnScroll(WPARAM, LPARAM) { return 0; }
  virtual void OnKillFocus() {}
  virtual void OnKeyDown(int, LPARAM, int32_t) {}

  int32_t Kind() const { return m_kind; }
  uint16_t Id() const { return m_id; }
  // The item's top-left in its dialog's client area, as last recorded.
  POINT Offset() const { return m_ptOffset; }
  HWND m_hWnd = nullptr;

 protected:
  cDialog* m_pDialog = nullptr;
  HWND m_hDialog = nullptr;
  int32_t m_kind;
  uint16_t m_id = 0;

 private:
  void RecordPosition();

  POINT m_ptOffset{};
  std::string m_strTip;  // no tool tip is shown: emptied at attach
};

class cStaticText : public cControl {
 public:
  cStaticText() : cControl(kControlStaticText) {}
};

class cCheckBox : public cControl {
 public:
  explicit cCheckBox(int32_t* value) : cControl(kControlCheckBox), m_pValue(value) {}
  void ToControl() override;
  void FromControl() override;

 private:
  int32_t* m_pValue;
};

// One button of a group bound to one int: checked when the int holds this
// button's value; reading back sets the int only from a checked button.
class cRadioButton : public cControl {
 public:
  cRadioButton(int32_t* value, int32_t ownValue) : cControl(kControlRadioButton), m_pValue(value), m_own(ownValue) {}
  void ToControl() override;
  void FromControl() override;

 private:
  int32_t* m_pValue;
  int32_t m_own;
};

// What a dialog keeps per edit box before it attaches it.
struct EDITBINDING {
  uint16_t id = 0;
  RecordText* target = nullptr;
  int32_t readLimit = 0;  // bytes with the NUL (characters with the count flag)
  int32_t lineWidth = 0;
  int32_t maxLines = 0;
  int32_t countChars = 0;
};
// A one-line box of at most `characters` characters (or bytes without the count flag).
EDITBINDING MakeEditBinding(uint16_t id, RecordText* target, int32_t characters, int32_t countChars);

class cEditBox : public cControl {
 public:
  cEditBox() : cControl(kControlEditBox) {}
  // Binds the box, puts the target's text in and fits it to the limits.
  void Attach(cDialog* dialog, const EDITBINDING& binding);
  void ToControl() override;
  void FromControl() override;
  // Keeps the text within its line width and line count (see edit_text.h).
  void OnChange() override { Normalize(); }
  void Normalize();

 private:
  int32_t ReadLimitBytes() const { return m_countChars != 0 ? 2 * m_readLimit - 1 : m_readLimit; }

  RecordText* m_pTarget = nullptr;
  int32_t m_readLimit = 4096;
  int32_t m_lineWidth = 1024;
  int32_t m_maxLines = 32;
  int32_t m_countChars = 0;
  int32_t m_bProgramText = 0;
  std::string m_lastText;
  int32_t m_lastSelStart = 0;
  int32_t m_lastSelEnd = 0;
  int32_t m_bBusy = 0;
};

// A drawing surface of a dialog with two off-screen pictures to draw into
// before showing them.
class cDrawArea : public cControl {
 public:
  struct Buffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
  };
  cDrawArea() : cControl(kControlDrawArea) {}

  Buffer m_Buffers[2];
};

// A scroll-bar item with its range. While attached it takes the item's
// right button, which does nothing on a bar.
class cScrollBar : public cControl {
 public:
  cScrollBar() : cControl(kControlScrollBar) {}
  // The range and page the bar gets when it is attached.
  void SetRange(int32_t minimum, int32_t maximum, int32_t page);
  void Attach(cDialog* dialog, uint16_t id);

 private:
  static LRESULT BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  int32_t m_nPage = 0;
  WNDPROC m_pOldProc = nullptr;
};
