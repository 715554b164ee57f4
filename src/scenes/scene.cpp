#include "scenes/scene.h"

#include "scenes/scene_manager.h"
#include "support/main_window_handle.h"
#include "support/report_log.h"

void cScene::SetStates(std::initializer_list<std::function<int32_t()>> handlers) {
  m_StateProc.clear();
  m_StateProc.push_back([this] { return FadeIn(); });
  m_StateProc.insert(m_StateProc.end(), handlers);
  m_StateProc.push_back([this] { return FadeOut(); });
}

int32_t cScene::RunStates() {
  if (m_nState == kStateInit) {
    try {
      Init();
    } catch (const char* text) {
      ReportThrownText(text);
    }
    m_nState = 0;
  }
  return m_StateProc[m_nState]();
}

void cScene::HandOver(int32_t ownKind) {
  SceneManager.m_nPreviousKind = ownKind;
  SceneManager.m_nCurrentKind = SceneManager.m_nNextKind;
  m_nState = kStateInit;
}

// The error-check log is off for the whole run, so the report log is the
// only place the text can be read afterwards.
void ReportThrownText(const char* text) {
  ReportPrintf("%s", text);
  ECLogPrintfClose(hWndMain, "%s", text);
}
