#pragma once
// The program's list of windows that a modal dialog may hide or disable
// while it runs: windows that always have a window, and windows that may
// have none (modeless dialogs insert and remove themselves).

#include <vector>

class cWindow;

class cWindowList {
 public:
  void Insert(cWindow* window, bool mayHaveNoWindow);
  // False when the window is not listed.
  bool Remove(cWindow* window);
  // Shows or hides every listed window that has one.
  void Show(bool show);
  // Enables or disables every listed window that has one.
  void Enable(bool enable);
  bool Contains(const cWindow* window) const;

 private:
  std::vector<cWindow*> m_always;
  std::vector<cWindow*> m_optional;
};

extern cWindowList WindowList;
