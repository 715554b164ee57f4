/*
 * Shows text windows and small rising icons over the play field. Init expands the variables in a
 * text, measures it and renders it once onto a surface of its own; icons need no surface. StepLook
 * counts down the time, refreshes changed variables and works out the position, which Draw then
 * uses. The text surfaces live in the shared lists Off_Msg and MsgSD, and a window points at its
 * element there, so a window that ends has to give up its surface as well as its place in the
 * message list.
 */
#include "world/message_window.h"

#include <algorithm>
#include <iterator>

#include "data/save_data.h"
#include "data/stage_settings.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw/video_memory.h"
#include "platform/cp932.h"
#include "support/double_to_int.h"
#include "support/main_window_handle.h"
#include "support/report_log.h"
#include "support/screen_size.h"
#include "support/text_format.h"
#include "world/hero.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/target_search.h"

namespace {

constexpr int32_t kMessageFont = 1;
// DrawText scales the box by 0.1 per frame of growth, so this count and that factor have to change
// together.
constexpr int32_t kGrowFrames = 10;
constexpr int32_t kIconSize = 16;
constexpr int32_t kExtraLifeCellY = 48;
// The top 20 lines hold the status bar: a clamped window stays below it.
constexpr int32_t kClampTop = 20;
// Variable numbers an escape may name.
constexpr int32_t kFirstVar = 1;
constexpr int32_t kLastVar = 1000;
// Digits beyond these cannot name a variable; the number stops growing.
constexpr int32_t kNumberCap = 100000;
// A text surface larger than this either way is refused: no screen shows it.
constexpr int32_t kMaxTextSurface = 4096;
// Below this share of free video memory, text surfaces go to system memory.
constexpr uint32_t kLowVideoMemoryPercent = 20;

cFont& MessageFont() { return GameFont[kMessageFont]; }

// One '#' escape as read from the text.
struct cEscape {
  // Starts at 1 for the '#', so that ExpandVariables can skip the whole escape by adding it.
  size_t length = 1;  // the '#' and every character read
  int32_t number = 0;
  int32_t digits = 0;
  bool common = false;
  bool stage = false;
  int32_t width = -1;  // -1: none given
  bool plus = false;
  bool zeros = false;
};

// Reads in two phases: digits and the letters C or S in any order, then after '_' the width digit
// and the letters P or Z. The first character that fits neither ends the escape and is not
// counted. "#C12_3Z." gives common variable 12, width 3, leading zeros and length 8.
cEscape ReadEscape(const std::string& text, size_t at) {
  cEscape e;
  bool widthPhase = false;
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    // The '.' is swallowed, which lets a digit follow a variable directly: "#S5.0" is stage
    // variable 5 and then the text "0".
    if (c == '.') {
      ++e.length;
      break;
    }
    if (!widthPhase) {
      if (digit) {
        // The check comes before the multiplication, so the number ends at 999999 at most and
        // cannot overflow, while further digits are still consumed.
        if (e.number < kNumberCap) e.number = e.number * 10 + (c - '0');
        ++e.digits;
      } else if (c == 'C' || c == 'c') {
        e.common = true;
      } else if (c == 'S' || c == 's') {
        e.stage = true;
      } else if (c == '_') {
        widthPhase = true;
      } else {
        break;
      }
    } else if (digit) {
      // A later digit replaces an earlier one: "_12" means width 2.
      e.width = c - '0';
    } else if (c == 'P' || c == 'p') {
      e.plus = true;
    } else if (c == 'Z' || c == 'z') {
      e.zeros = true;
    } else {
      break;
    }
    ++e.length;
  }
  return e;
}

// The variable an escape names, or null when there is none: common
// variables are looked at first; a number must lie in 1..1000 and within
// the table.
const int32_t* EscapedVariable(const cEscape& e) {
  if (e.digits == 0 || e.number < kFirstVar || e.number > kLastVar) return nullptr;
  const size_t n = static_cast<size_t>(e.number);
  // With C given the stage table is not tried, even if S is there too. An escape with neither
  // letter names no variable and stays in the text as written.
  if (e.common) return n < SaveData.CommonVars.size() ? &SaveData.CommonVars[e.number] : nullptr;
  if (e.stage && PlayScene != nullptr && n < PlayScene->m_StageVars.size()) return &PlayScene->m_StageVars[e.number];
  return nullptr;
}

// Compares addresses, not contents. The -1 for an unknown surface makes CreateSurfaceAt append.
int32_t IndexOfMessageSurface(const DDSURFACEDATA* surface) {
  int32_t index = 0;
  for (const DDSURFACEDATA& sd : Off_Msg) {
    if (&sd == surface) return index;
    ++index;
  }
  return -1;
}

// Under DirectDraw, with less than a fifth of the video memory free, text
// surfaces are made in system memory.
int32_t MessageSurfaceMemory() {
  if (lpDDCon == nullptr) return 0;
  uint32_t freeMB = 0, totalMB = 0;
  GetVideoMemoryMB(&freeMB, &totalMB);
  // The test for a total of 0 guards the division, and the product is taken in 64 bits. 300 MB
  // free of 2000 is 15 percent and chooses system memory; 400 MB is 20 percent and does not.
  return totalMB != 0 && uint64_t{freeMB} * 100 / totalMB < kLowVideoMemoryPercent ? 1 : 0;
}

}  // namespace

// Builds the result in one pass from left to right, so inserted numbers are not scanned again.
void ExpandVariables(std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // A double-byte character is copied whole: a '#' in its second byte is
    // no escape. A lead byte at the end is copied alone.
    if (i + 1 < text.size() && IsSjisDoubleByte(text.c_str() + i) != 0) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (text[i] != '#') {
      out.push_back(text[i++]);
      continue;
    }
    const cEscape e = ReadEscape(text, i);
    const int32_t* value = EscapedVariable(e);
    if (value == nullptr) {
      // Only the '#' is copied here; the rest of the failed escape passes through the loop as
      // ordinary text.
      out.push_back(text[i++]);
      continue;
    }
    std::string number;
    FormatNumber(number, *value, e.width, e.zeros ? 1 : 0, e.plus ? 1 : 0);
    out += number;
    i += e.length;
  }
  text = std::move(out);
}

// The 2 extra pixels leave a border of one on each side, matching the text position (1, 1) in
// RenderText.
void GetMessageTextSize(int32_t& width, int32_t& height, const std::string& text) {
  const SIZE size = MessageFont().MeasureText(text.c_str());
  width = size.cx + 2;
  height = size.cy + 2;
}

// Empties the lists under every window's m_pSurface, so the windows have to be gone first, as in
// ClearMessages.
void ReleaseMessageSurfaces() {
  DDReleaseSurfaceList(Off_Msg);
  Off_Msg.clear();
  MsgSD.clear();
}

void cMessageWnd::Init(const cMessageSetup& setup, int32_t keepSurface) {
  // The template keeps its escapes for Refresh; m_strText is what gets measured and drawn. A null
  // text counts as empty.
  m_strText = m_strTemplate = setup.text != nullptr ? setup.text : "";
  m_nKind = setup.kind;
  m_nIconKind = setup.iconKind;
  m_nIconNo = setup.iconNo;
  m_nIconPattern = setup.iconPattern;
  m_bHasVars = setup.hasVars;
  m_bRefresh = setup.refresh;
  m_nRefreshInterval = setup.refreshInterval;
  m_bWindowStyle = setup.windowStyle;
  m_nPosMode = setup.posMode;
  m_nCellX = setup.cellX;
  m_nCellY = setup.cellY;
  m_nDotX = setup.dotX;
  m_nDotY = setup.dotY;
  m_bClamp = setup.clamp;
  m_nDurationMode = setup.durationMode;
  m_bScreenFixed = setup.screenFixed;
  m_bLatched = 0;
  m_bHasId = setup.hasId;
  m_nId = setup.id;
  m_nRefId = setup.refId;
  m_nFramesLeft = setup.frames;
  m_bWaiting = setup.waiting;
  // Expansion comes before measuring, because the inserted numbers change the size of the text.
  if (m_bHasVars != 0) ExpandVariables(m_strText);
  if (m_nKind == kMsgText) {
    GetMessageTextSize(m_nWidth, m_nHeight, m_strText);
  } else {
    m_nWidth = m_nHeight = kIconSize;
  }
  m_dGrowth = 0;
  // Only a window that waits for a key and does not follow on from another opens with the growing
  // box.
  m_bGrow = m_nDurationMode == kShowUntilKey && setup.followOn == 0 ? 1 : 0;
  if (m_nKind != kMsgText) return;
  if (keepSurface == 0 || m_pSurface == nullptr) CreateSurface();
  RenderText();
}

void cMessageWnd::CreateSurface() { CreateSurfaceAt(static_cast<int32_t>(Off_Msg.size())); }

void cMessageWnd::CreateSurfaceAt(int32_t index) {
  // Decided before the insertion, which changes the size of the list. A negative index, as from
  // IndexOfMessageSurface, also appends.
  const bool append = index < 0 || static_cast<size_t>(index) >= Off_Msg.size();
  const bool sane = m_nWidth <= kMaxTextSurface && m_nHeight <= kMaxTextSurface;
  // A refused size still gets its (empty) record, so the window owns one
  // element of the lists whatever happens.
  const bool made = DDInsertSurfaceList(Off_Msg, MsgSD, index, sane ? m_nWidth : 1, sane ? m_nHeight : 1, 1,
                                        MessageSurfaceMemory(), DTMEMORYTYPE_VIDEO_RT, 0);
  // The pointer is kept for the life of the surface, so elements of Off_Msg must not move when
  // others are inserted or erased.
  m_pSurface = append ? &Off_Msg.back() : &*std::next(Off_Msg.begin(), index);
  if (made && sane) return;
  ReportPrintf("メッセージウィンドウの作成に失敗しました！(%d x %d)", m_nWidth, m_nHeight);
  // The record stays in the list without a usable surface, and the main window is asked to close.
  DDReleaseSurface(m_pSurface);
  PostCloseMessage(hWndMain);
}

// Clearing the pointer makes a second call do nothing and lets RenderText and DrawText skip the
// window.
void cMessageWnd::EraseSurface() {
  if (m_pSurface == nullptr) return;
  DDEraseSurfaceList(Off_Msg, MsgSD, m_pSurface);
  m_pSurface = nullptr;
}

void cMessageWnd::RenderText() {
  DDSURFACEDATA* surface = m_pSurface;
  if (surface == nullptr || (surface->lpDT == nullptr && surface->lpDDS == nullptr)) return;
  if (m_bWindowStyle != 0) {
    MessageFont().DrawInBox(surface, 1, 1, 0, 0, m_strText.c_str(), 0);
  } else {
    // Wipes the previous text, which would otherwise show through when a surface of unchanged size
    // is reused.
    DDClear(surface, 0);
    MessageFont().Draw(surface, 1, 1, m_strText.c_str());
  }
}

void cMessageWnd::Refresh() {
  // Starts from the template because the escapes in m_strText have already been replaced. If the
  // values are unchanged, no drawing is done.
  std::string text = m_strTemplate;
  ExpandVariables(text);
  if (text == m_strText) return;
  m_strText = std::move(text);
  int32_t width = 0, height = 0;
  GetMessageTextSize(width, height, m_strText);
  if (width != m_nWidth || height != m_nHeight) {
    m_nWidth = width;
    m_nHeight = height;
    // The index has to be read before the erase, which sets m_pSurface to null; the new surface
    // then takes the same place in the list.
    const int32_t index = IndexOfMessageSurface(m_pSurface);
    EraseSurface();
    CreateSurfaceAt(index);
  }
  RenderText();
}

// Works out the top left corner on the screen. A false result tells StepLook to end the window.
bool cMessageWnd::Place(int32_t& x, int32_t& y) {
  const double sx = PlayAxisX().m_dPos, sy = PlayAxisY().m_dPos;
  const int32_t w = m_nWidth, h = m_nHeight;
  switch (m_nPosMode) {
    case kMsgPosCentre:
      x = m_nDotX - (w >> 1) + kScreenWidth / 2;
      y = m_nDotY - (h >> 1) + kScreenHeight / 2;
      break;
    case kMsgPosScreen:
      x = m_nCellX * kBlockPixels + m_nDotX;
      y = m_nCellY * kBlockPixels + m_nDotY;
      break;
    case kMsgPosStage:
      // Cell numbers leave out the map margin, so it is added before the scroll position is taken
      // off.
      x = DoubleToInt(static_cast<double>((int64_t{m_nCellX} + kMapMarginBlocks) * kBlockPixels + m_nDotX) - sx);
      y = DoubleToInt(static_cast<double>((int64_t{m_nCellY} + kMapMarginBlocks) * kBlockPixels + m_nDotY) - sy);
      break;
    default: {
      if (m_nPosMode < kMsgPosAboveSelf || m_nPosMode > kMsgPosCentreHero) {
        x = m_nLastX;
        y = m_nLastY;
        break;
      }
      const cGameObj* object = FindObjectById(m_nRefId);
      if (object == nullptr) {
        x = m_nLastX;
        y = m_nLastY;
        // A text window ends along with the object it refers to, while an icon stays at its last
        // place.
        return m_nKind != kMsgText;
      }
      // Taking the picture offset from the hit box corner gives the corner of the picture, which
      // the window is aligned to.
      const int32_t left = DoubleToInt(object->m_Box.x1 - DoubleToInt(sx)) - object->m_nPicOfsX;
      const int32_t top = DoubleToInt(object->m_Box.y1 - DoubleToInt(sy)) - object->m_nPicOfsY;
      x = left + (object->m_nPicWidth >> 1) - (w >> 1) + m_nDotX;
      // The object modes come in groups of three: above, below, centred. An offset of 4 from the
      // first mode leaves 1, hence below. New modes must keep this order.
      switch ((m_nPosMode - kMsgPosAboveSelf) % 3) {
        case 0: y = top - h + m_nDotY; break;
        case 1: y = top + object->m_nPicHeight + 1 + m_nDotY; break;
        default: y = top + (object->m_nPicHeight >> 1) - (h >> 1) + m_nDotY; break;
      }
    }
  }
  // A screen-fixed window that follows something stays where it first
  // appeared; an unfixed one at a screen place stays at its place in the
  // stage.
  const bool screenMode = m_nPosMode == kMsgPosCentre || m_nPosMode == kMsgPosScreen;
  if (m_bScreenFixed != 0 && !screenMode) {
    if (m_bLatched == 0) {
      m_nLatchX = x;
      m_nLatchY = y;
      m_bLatched = 1;
    }
    x = m_nLatchX;
    y = m_nLatchY;
  } else if (m_bScreenFixed == 0 && screenMode) {
    if (m_bLatched == 0) {
      // Stores a stage position: x 100 at scroll 640 is kept as 740, and at scroll 700 the window
      // appears at 40.
      m_nLatchX = DoubleToInt(x + sx);
      m_nLatchY = DoubleToInt(y + sy);
      m_bLatched = 1;
    }
    x = DoubleToInt(m_nLatchX - sx);
    y = DoubleToInt(m_nLatchY - sy);
  }
  return true;
}

void cMessageWnd::StepText() {
  // A lost surface has to be rendered again before the flag is cleared, since the text is
  // otherwise drawn only when it is set or changes.
  if (m_pSurface != nullptr && m_pSurface->bLost != 0) {
    RenderText();
    m_pSurface->bLost = 0;
  }
  if (!m_strText.empty() && m_bGrow != 0 && m_dGrowth < kGrowFrames) m_dGrowth += 1;
}

void cMessageWnd::DrawText(DDSURFACEDATA* target, int32_t x, int32_t y) const {
  if (m_strText.empty()) return;
  if (m_bGrow != 0 && m_dGrowth < kGrowFrames) {
    // The box grows from the window's centre; the text follows once it is
    // full size.
    if (m_bWindowStyle == 0) return;
    // At growth 5 the factor is 0.5: a window 100 wide is drawn 50 wide, starting 25 pixels in
    // from x.
    const double s = m_dGrowth * 0.1;
    MessageFont().DrawWindow(target, DoubleToInt(x + (m_nWidth >> 1) - s * (m_nWidth >> 1)),
                             DoubleToInt(y + (m_nHeight >> 1) - s * (m_nHeight >> 1)), DoubleToInt(s * m_nWidth),
                             DoubleToInt(s * m_nHeight));
    return;
  }
  if (m_pSurface != nullptr) DDBlt(target, x, y, m_pSurface->nWidth, m_pSurface->nHeight, m_pSurface, 0, 0, 1);
}

// Returns 1 once the window is finished, with its surface already erased; the caller then removes
// it from the list.
int32_t cMessageWnd::StepLook(int32_t paused) {
  // The countdown stands last in the condition, so a pause stops it unless the window is marked as
  // waiting. With 30 frames a window lasts 30 steps and ends on the 31st.
  if (m_nDurationMode == kShowForTime && (paused == 0 || m_bWaiting != 0) && --m_nFramesLeft < 0) {
    EraseSurface();
    return 1;
  }
  // The interval is tested for 0 before the modulo. The refresh comes before Place because a new
  // text size shifts centred windows.
  if (m_bRefresh != 0 && m_nRefreshInterval != 0 && m_nKind == kMsgText && m_bHasVars != 0 && PlayScene != nullptr &&
      PlayScene->m_nFrame % m_nRefreshInterval == 0)
    Refresh();
  int32_t x = 0, y = 0;
  if (!Place(x, y)) {
    EraseSurface();
    return 1;
  }
  // Clamping comes after Place has stored its latch, so the latch holds the unclamped position.
  if (m_bClamp != 0) {
    if (x < 0)
      x = 0;
    else if (x + m_nWidth >= kScreenWidth - 1)
      x = kScreenWidth - m_nWidth;
    if (y < kClampTop)
      y = kClampTop;
    else if (y + m_nHeight >= kScreenHeight - 1)
      y = kScreenHeight - m_nHeight;
  }
  // Draw uses this position, and Place falls back on it when it cannot find the object.
  m_nLastX = x;
  m_nLastY = y;
  if (m_nKind == kMsgText) StepText();
  return 0;
}

void cMessageWnd::Draw(DDSURFACEDATA* target) const {
  const int32_t x = m_nLastX, y = m_nLastY;
  // Icons climb one pixel every four frames, counted from kRisingIconFrames: 8 frames after the
  // start they are 2 pixels higher. Text ignores the rise.
  const int32_t rise = (kRisingIconFrames - m_nFramesLeft) >> 2;
  switch (m_nKind) {
    case kMsgText: DrawText(target, x, y); break;
    case kMsgIcon: DrawObjectIcon(target, x, y - rise, m_nIconKind, m_nIconNo, m_nIconPattern); break;
    case kMsgExtraLife:
      DDBlt(target, x, y - rise, kIconSize, kIconSize, &PictureSD[kPictureAccessory], 0, kExtraLifeCellY, 1);
      break;
    default: break;
  }
}

void cHero::ShowItemMessage(int32_t graphicKind, int16_t graphicNo, int16_t pattern) {
  if (PlayScene == nullptr) return;
  cMessageSetup setup;
  setup.kind = kMsgIcon;
  setup.iconKind = graphicKind;
  setup.iconNo = graphicNo;
  setup.iconPattern = pattern;
  setup.posMode = kMsgPosAboveHero;
  // Fixes the icon where it first appears above the hero, so it rises from there and does not
  // follow him.
  setup.screenFixed = 1;
  setup.durationMode = kShowForTime;
  setup.frames = kRisingIconFrames;
  setup.refId = m_nId;
  PlayScene->m_MessageList.emplace_back(setup);
}

void cPlayField::StepMessageList(int32_t paused) {
  for (auto node = m_MessageList.begin(); node != m_MessageList.end();)
    node = node->StepLook(paused) == 1 ? m_MessageList.erase(node) : std::next(node);
}

void cPlayField::DrawMessageList(DDSURFACEDATA* target) const {
  for (const cMessageWnd& window : m_MessageList) window.Draw(target);
}

cCheckedList<cMessageWnd>::iterator cPlayField::EraseMessage(cCheckedList<cMessageWnd>::iterator node) {
  // The surface goes first, while the window still holds the pointer to it.
  node->EraseSurface();
  return m_MessageList.erase(node);
}

void cPlayField::ClearMessages() {
  // The windows go before the surfaces they point to.
  m_MessageList.clear();
  ReleaseMessageSurfaces();
}
