#pragma once
// The dialogs' base: runs a dialog template modally, owns the list of its
// bound controls and its keyboard hook, routes commands to the controls and
// exchanges values between the controls and the program's data. A dialog
// class gives its template and binds its controls in OnInitDialog; its
// OnCommand handles its own commands after the controls have had theirs.

#include <cstdint>
#include <vector>

#include "platform/dialogs/dialog_window.h"
#include "shell/dialog_controls.h"
#include "shell/keyboard_hook.h"
#include "shell/window.h"

class cWindowList;

// The items of a dialog template that are the dialog's own scroll bars
// (kHorzBarControl, kVertBarControl).
constexpr uint16_t kHorzBarItem = 0xFF01;
constexpr uint16_t kVertBarItem = 0xFF02;

// Run flags of RunModal.
constexpr int32_t kRunHideWindows = 0x2;
constexpr int32_t kRunDisableWindows = 0x4;

class cDialog : public cWindow {
 public:
  // The dialog of `resource`, owned by `owner` (may be null): the owner's
  // window is its parent. It is placed by its explicit position, or centred
  // on the window its subclass anchors it to (PlaceWindow). The windows of
  // `windowList` are hidden or disabled while it runs when asked to.
  cDialog(const DialogTemplate& resource, cWindow* owner, cWindowList* windowList);
  ~cDialog() override;
  cDialog(const cDialog&) = delete;
  cDialog& operator=(const cDialog&) = delete;

  // Runs the dialog until it ends and returns its result; 0 at once when
  // it is open already.
  int RunModal(int32_t runFlags);
  // Ends the dialog with `result` (the controls are let go).
  int End(int32_t result);

  // The dialog's messages: the default hands them to DlgProc.
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override { return DlgProc(hwnd, msg, wParam, lParam); }
  LRESULT DlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Binds the scroll bars and the hook, places the dialog and gives it its
  // requested client size; subclasses call it first, then attach their
  // controls (AddControl) and fill them (UpdateControls).
  virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateControls();
  void UpdateData();

  // The control of `controls` bound to item `id`; without one, a report
  // line names the id, the program is asked to close and null comes back.
  template <class Control>
  static Control* FindControl(std::vector<Control>& controls, uint32_t id) {
    for (Control& control : controls) {
      if (control.Id() == id) return &control;
    }
    ReportMissingControl(id);
    return nullptr;
  }

 protected:
  void AddControl(cControl* control) { m_controls.push_back(control); }
  const MOUSESTATE& MouseAtOpening() const { return m_SavedMouse; }
  // The procedure of a modal dialog that ends with 0 when it is closed:
  // true for the messages DlgProc handled.
  LRESULT ModalWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static void ReportMissingControl(uint32_t id);
  static LRESULT DialogProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void ShowListedWindows(bool show);
  void AttachScrollBars();
  // Keeps the bars along the usable area's bottom and right edge.
  void PlaceScrollBars();
  // Moves the bar by the request; the dialog is drawn again when it moved.
  void Scroll(cScrollBar& bar, WPARAM request);

  const DialogTemplate& m_resource;
  cWindow* m_pOwner;  // whose window is the dialog's parent
  cWindowList* m_pWindowList;
  int32_t m_bModeless = 0;
  int32_t m_runFlags = 0;
  int32_t m_result = 0;
  cHook m_hook;
  cDrawArea m_drawArea;  // given an item by no dialog here

 protected:
  // Ranged by a subclass that asks for them (SetGeometry's scroll flags).
  cScrollBar m_horzBar;
  cScrollBar m_vertBar;

 private:
  std::vector<cControl*> m_controls;
};
