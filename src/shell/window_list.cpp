/*
 * Keeps window pointers in two lists and shows, hides, enables or disables those that have a
 * handle. It never deletes a window, so one must be removed before its object goes away.
 */
#include "shell/window_list.h"

#include <algorithm>

#include "platform/dialogs/dialog_window.h"
#include "platform/game_window.h"
#include "shell/window.h"

void cWindowList::Insert(cWindow* window, bool mayHaveNoWindow) {
  (mayHaveNoWindow ? m_optional : m_always).push_back(window);
}

bool cWindowList::Remove(cWindow* window) {
  // The counts are added, not joined with ||, so both lists are searched and duplicates go too.
  return std::erase(m_always, window) + std::erase(m_optional, window) > 0;
}

void cWindowList::Show(bool show) {
  for (const auto* list : {&m_always, &m_optional}) {
    for (cWindow* window : *list) {
      if (window->m_hWnd != nullptr) ShowWindow(window->m_hWnd, show ? SW_SHOW : SW_HIDE);
    }
  }
}

void cWindowList::Enable(bool enable) {
  for (const auto* list : {&m_always, &m_optional}) {
    for (cWindow* window : *list) {
      if (window->m_hWnd != nullptr) EnableWindow(window->m_hWnd, enable);
    }
  }
}

bool cWindowList::Contains(const cWindow* window) const {
  return std::ranges::find(m_always, window) != m_always.end() || std::ranges::find(m_optional, window) != m_optional.end();
}
