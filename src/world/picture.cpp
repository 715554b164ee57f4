/*
 * Puts pictures on the screen, times them and takes them away. One picture is spread over three
 * lists matched only by position, so insertion, removal and clearing each change all three
 * together. For a layer, StepPictureLayer drops what has run out and DrawPictureLayer paints the
 * rest. Surfaces are released by hand before their records leave ShowPicSD.
 */
#include "world/picture.h"

#include <iterator>

#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "support/double_to_int.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kFullSize = 100;

// Both values become whole pixels before the subtraction, so a scroll change shifts all
// stage-bound pictures by the same number of pixels.
int32_t ScreenOf(double stagePos, double scroll) { return DoubleToInt(stagePos) - DoubleToInt(scroll); }

// Element `index` of a list, or its end when the index is past it.
template <typename List>
typename List::iterator At(List& list, int32_t index) {
  // A negative index also gives the end, so inserting at -1 appends.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return list.end();
  return std::next(list.begin(), index);
}

}  // namespace

void cPicture::Init(int16_t pictureNo, double x, double y, int32_t width, int32_t height, int32_t screenFixed,
                    int32_t layer, int32_t percent, int32_t durationMode, int32_t frames, int32_t waiting,
                    int32_t hasId, int32_t id) {
  m_nPicture = pictureNo;
  m_dX = x;
  m_dY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bScaled = percent != kFullSize ? 1 : 0;
  m_nLayer = layer;
  m_nDurationMode = durationMode;
  m_nFramesLeft = frames;
  m_bWaiting = waiting;
  m_bScreenFixed = screenFixed;
  m_bHasId = hasId;
  m_nId = id;
  m_bScreenPosSet = 0;
  if (screenFixed == 0) return;
  m_bScreenPosSet = 1;
  m_nScreenX = ScreenOf(x, PlayAxisX().m_dPos);
  m_nScreenY = ScreenOf(y, PlayAxisY().m_dPos);
}

int32_t cPicture::StepTime(int32_t paused) {
  // The decrement comes last, so it happens only for a timed picture whose time may run. With 2
  // frames left the calls leave 1, 0 and -1, and the third returns 1: stepped before each drawing,
  // the picture is drawn twice.
  return m_nDurationMode == kShowForTime && (m_bWaiting != 0 || paused == 0) && --m_nFramesLeft < 0 ? 1 : 0;
}

void cPicture::Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface) const {
  const int32_t x = m_bScreenFixed != 0 ? m_nScreenX : ScreenOf(m_dX, PlayAxisX().m_dPos);
  const int32_t y = m_bScreenFixed != 0 ? m_nScreenY : ScreenOf(m_dY, PlayAxisY().m_dPos);
  if (surface == nullptr) return;
  if (m_bScaled != 0)
    DDStretchBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, surface->nWidth, surface->nHeight, 1);
  else
    DDBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, 1);
}

cPlayField::cShownPicture cPlayField::InsertPicture(int32_t index) {
  const auto picture = m_PictureList.emplace(At(m_PictureList, index));
  const auto surface = ShowPicSD.emplace(At(ShowPicSD, index));
  const auto load = ShowPicList.emplace(At(ShowPicList, index));
  return {*picture, *surface, *load};
}

void cPlayField::ErasePicture(int32_t index) {
  const auto picture = At(m_PictureList, index);
  const auto surface = At(ShowPicSD, index);
  const auto load = At(ShowPicList, index);
  // All three places are checked before anything changes, so the -1 of a failed FindPictureById
  // does nothing.
  if (picture == m_PictureList.end() || surface == ShowPicSD.end() || load == ShowPicList.end()) return;
  DDReleaseSurface(&*surface);
  m_PictureList.erase(picture);
  ShowPicSD.erase(surface);
  ShowPicList.erase(load);
}

int32_t cPlayField::FindPictureById(int32_t id) const {
  int32_t index = 0;
  for (const cPicture& picture : m_PictureList) {
    // m_nId holds a number even without an id, so the flag must be tested; of duplicates the first
    // in the list wins.
    if (picture.m_bHasId != 0 && picture.m_nId == id) return index;
    ++index;
  }
  return -1;
}

void cPlayField::ClearPictures() {
  DDReleaseSurfaceList(ShowPicSD);
  ShowPicSD.clear();
  ShowPicList.clear();
  m_PictureList.clear();
}

void cPlayField::StepPictureLayer(int32_t layer, int32_t paused) {
  auto surface = ShowPicSD.begin();
  auto load = ShowPicList.begin();
  for (auto picture = m_PictureList.begin(); picture != m_PictureList.end() && surface != ShowPicSD.end() &&
                                             load != ShowPicList.end();) {
    // The layer test stands first because StepTime counts down: a picture loses time only in its
    // own layer's pass.
    if (picture->m_nLayer == layer && picture->StepTime(paused) == 1) {
      DDReleaseSurface(&*surface);
      picture = m_PictureList.erase(picture);
      surface = ShowPicSD.erase(surface);
      load = ShowPicList.erase(load);
      // The erases already moved all three iterators to the next entry; advancing again would skip
      // it.
      continue;
    }
    ++picture;
    ++surface;
    ++load;
  }
}

void cPlayField::DrawPictureLayer(DDSURFACEDATA* target, int32_t layer) const {
  auto surface = ShowPicSD.begin();
  auto load = ShowPicList.begin();
  for (auto picture = m_PictureList.begin(); picture != m_PictureList.end() && surface != ShowPicSD.end() &&
                                             load != ShowPicList.end();
       ++picture, ++surface, ++load)
    if (picture->m_nLayer == layer) picture->Draw(target, &*surface);
}
