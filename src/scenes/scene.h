#pragma once
// The scene base: every scene runs the same frame protocol. The first Run
// calls Init; every Run then calls the handler of the current state. State 0
// is the fade-in and the last state the fade-out. A scene that leaves
// writes the next scene kind and enters its fade-out state; once the fade
// has ended the fade-out makes the next kind current, and the scene manager
// deletes the scene at the next frame.

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/win_types.h"
#include "support/checked_vector.h"

// Scene kinds.
constexpr int32_t kSceneTitle = 0;
constexpr int32_t kSceneWorldMap = 1;
constexpr int32_t kSceneSaveSlot = 2;
constexpr int32_t kSceneChallenge = 3;
constexpr int32_t kScenePlay = 4;
constexpr int32_t kSceneOption = 5;
constexpr int32_t kSceneKinds = 6;
// No scene: where a kind is asked for, none is meant.
constexpr int32_t kNoScene = -1;

// The palette colour a scene's fade-out leaves the back buffer in.
constexpr DWORD kFadeOutClearColour = 16;

// Not initialised yet: the next Run calls Init.
constexpr int32_t kStateInit = -1;

class cScene {
 public:
  cScene() = default;
  virtual ~cScene() = default;
  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  // One frame of the scene.
  virtual int32_t Run() { return 0; }
  // First-frame set-up.
  virtual void Init() {}
  virtual int32_t FadeIn() { return 0; }
  virtual int32_t FadeOut() { return 0; }

  int32_t m_nState = kStateInit;  // index into m_StateProc
  int32_t m_nStep = 0;            // a handler's own sub-state, usually 0 on entering a state
  cCheckedVector<std::function<int32_t()>> m_StateProc;

 protected:
  // The handler table: FadeIn, the scene's own handlers, FadeOut.
  void SetStates(std::initializer_list<std::function<int32_t()>> handlers);
  // The frame protocol: Init on the first frame (a text it throws is
  // reported and closes the window; the scene goes on with state 0), then
  // the current state's handler and its result.
  int32_t RunStates();
  // The end of a fade-out: the scene of kind `ownKind` hands the frame to
  // the next kind the scene chose, which becomes current (the next step's
  // switch deletes this scene), and writes its own kind as the previous
  // one. Its state goes back to Init: a scene that the switch keeps (the
  // next kind is its own) starts again.
  void HandOver(int32_t ownKind);
};

// Reports a text thrown by a scene switch or a scene's Init: to the report
// log and the error-check log, and asks the main window to close.
void ReportThrownText(const char* text);
