#pragma once
// The message windows of the play: a framed or plain text over the stage,
// the icon that rises over the hero for a moment, or an invisible timer.
// The play field keeps them in m_MessageList and draws them once a frame;
// a text window draws its text from a surface of its own in Off_Msg (made
// as the parallel record of MsgSD says). The drawing library's surface-list
// calls insert and erase in both lists at once, so they stay in step.

#include <cstdint>
#include <string>

#include "draw/dd_surface_data.h"

extern cSurfaceList Off_Msg;
extern cPictureList MsgSD;

// Kinds of window.
constexpr int32_t kMsgTimer = 0;      // invisible: only its time runs
constexpr int32_t kMsgText = 1;
constexpr int32_t kMsgIcon = 2;       // an object's picture rising over the hero
constexpr int32_t kMsgExtraLife = 3;  // the extra-life icon rising over the hero

// Position modes.
constexpr int32_t kMsgPosCentre = 0;
constexpr int32_t kMsgPosAboveSelf = 1;
constexpr int32_t kMsgPosAboveHero = 4;
constexpr int32_t kMsgPosCentreHero = 6;
constexpr int32_t kMsgPosScreen = 7;
constexpr int32_t kMsgPosStage = 8;

// Duration modes of messages and pictures.
constexpr int32_t kShowUntilKey = 0;
constexpr int32_t kShowUntilStageEnd = 1;
constexpr int32_t kShowForTime = 2;

// Frames a risen icon stays.
constexpr int32_t kRisingIconFrames = 30;

// How a window is set up: every value the message command can give.
struct cMessageSetup {
  int32_t kind = kMsgTimer;
  const char* text = nullptr;  // null: no text
  int32_t iconKind = 0;        // kind 2: the object picture shown
  int32_t iconNo = 0;
  int32_t iconPattern = 0;
  int32_t posMode = kMsgPosCentre;
  int32_t cellX = 0, cellY = 0;  // modes 7 and 8, in 32-pixel cells
  int32_t dotX = 0, dotY = 0;    // added in every mode
  int32_t clamp = 0;             // keep inside the screen
  int32_t screenFixed = 0;
  int32_t durationMode = kShowUntilKey;
  int32_t frames = 0;
  int32_t waiting = 0;      // the command waits for it: its time runs while paused
  int32_t refId = 0;        // the object modes 1 to 6 follow
  int32_t followOn = 0;     // continues an earlier message: no growth
  int32_t hasVars = 0;      // expand '#' escapes
  int32_t refresh = 0;      // expand them again while shown
  int32_t refreshInterval = 0;
  int32_t windowStyle = 0;  // draw the text in a window box
  int32_t hasId = 0;
  int32_t id = 0;
};

class cMessageWnd {
 public:
  cMessageWnd() = default;
  // Init(setup) without a surface of its own yet.
  explicit cMessageWnd(const cMessageSetup& setup) { Init(setup, 0); }

  // Sets the window up. A text window makes its surface at the end of
  // Off_Msg, unless `keepSurface` re-uses the one it has (a window refilled
  // in place at the same size), and draws its text into it.
  void Init(const cMessageSetup& setup, int32_t keepSurface);
  // The step before drawing: the window's time runs, its text refreshes,
  // its place of this frame is found (m_nLastX, m_nLastY) and a growing
  // box grows. 1 when it has ended and must be removed (its surface is
  // erased already). `paused`: the game stands still, so only a waited-for
  // window's time runs.
  int32_t StepLook(int32_t paused);
  // Draws the window onto `target` where StepLook placed it.
  void Draw(DDSURFACEDATA* target) const;
  // A new text surface at the end of Off_Msg, or at `index` of it.
  void CreateSurface();
  void CreateSurfaceAt(int32_t index);
  // Draws the text into the window's surface.
  void RenderText();
  // Erases the window's surface from Off_Msg and MsgSD (when it has one).
  void EraseSurface();

  DDSURFACEDATA* m_pSurface = nullptr;  // kind 1: an element of Off_Msg
  int32_t m_nKind = kMsgTimer;
  std::string m_strText;      // as shown, escapes expanded
  std::string m_strTemplate;  // as given
  int32_t m_nIconKind = 0;
  int32_t m_nIconNo = 0;
  int32_t m_nIconPattern = 0;
  int32_t m_bHasVars = 0;
  int32_t m_bRefresh = 0;
  int32_t m_nRefreshInterval = 0;
  int32_t m_bWindowStyle = 0;
  int32_t m_nPosMode = 0;
  int32_t m_nCellX = 0;
  int32_t m_nCellY = 0;
  int32_t m_nDotX = 0;
  int32_t m_nDotY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_bClamp = 0;
  int32_t m_nDurationMode = 0;
  int32_t m_bScreenFixed = 0;
  int32_t m_bLatched = 0;
  int32_t m_nLatchX = 0;
  int32_t m_nLatchY = 0;
  int32_t m_bHasId = 0;
  int32_t m_nId = 0;
  int32_t m_nRefId = 0;
  int32_t m_nFramesLeft = 0;
  int32_t m_bWaiting = 0;
  int32_t m_bGrow = 0;
  double m_dGrowth = 0;
  // Where the window was last drawn: an icon whose object is gone stays
  // there.
  int32_t m_nLastX = 0;
  int32_t m_nLastY = 0;

 private:
  // The screen position of this frame; false when the object a text
  // window follows is gone.
  bool Place(int32_t& x, int32_t& y);
  void Refresh();
  // A lost text surface is drawn again; the growing box grows a frame.
  void StepText();
  void DrawText(DDSURFACEDATA* target, int32_t x, int32_t y) const;
};

// Replaces the '#' escapes of a message text with the values of common
// (#C) or stage (#S) variables: "#C12_3Z." is common variable 12 in three
// digits with zeros; '_' starts the width (a digit), 'P' a plus sign, 'Z'
// zero padding, and a '.' ends the escape as part of it. An escape naming
// no variable that exists stays as written.
void ExpandVariables(std::string& text);
// The window size of a text in the message font: the text's size plus 2
// each way.
void GetMessageTextSize(int32_t& width, int32_t& height, const std::string& text);

// Releases every message surface and empties Off_Msg and MsgSD.
void ReleaseMessageSurfaces();
