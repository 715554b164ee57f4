#include "draw/dd_batch.h"

#include <algorithm>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw/dd_blit.h"

namespace {

struct cFillEntry {
  DDSURFACEDATA* lpDst;
  int32_t x, y, w, h;
  uint32_t dwColor;
};

struct cSpriteEntry {
  int32_t nKey;
  DDSURFACEDATA* lpDst;
  DDSURFACEDATA* lpSrc;
  int32_t x, y, w, h;
  int32_t sx, sy, sw, sh;  // a negative width or height mirrors
  int32_t trans;
  uint32_t dwDiffuse;
  int32_t nColorOp;
  int32_t nAlphaOp;

  // Entries drawn in one run share all of these.
  bool SharesRunWith(const cSpriteEntry& o) const {
    return lpSrc == o.lpSrc && lpDst == o.lpDst && dwDiffuse == o.dwDiffuse && trans == o.trans &&
           nColorOp == o.nColorOp && nAlphaOp == o.nAlphaOp;
  }
};

struct cSourceOrder {
  const DDSURFACEDATA* lpSrc;
  int32_t nBase;
};

// The n-th registered source sorts at n x this; the running count of the
// batch is added, so a batch keeps its order for this many entries.
constexpr int32_t kSourceBaseStep = 100000;
// A run holds at most this many quads. A run clears all its rectangles
// before it draws any, so where runs end decides what a keyed copy wipes.
constexpr size_t kMaxRunQuads = 16384;

struct cFillBatch {
  bool open = false;
  std::vector<cFillEntry> entries;
};

struct cSpriteBatch {
  bool open = false;
  int32_t mode = 0;
  std::vector<cSpriteEntry> entries;
  std::vector<cSourceOrder> order;
  int32_t count = 0;  // entries queued since the batch was opened
};

// Never destroyed: surface records released at program exit still look
// into them.
cFillBatch& fills = *new cFillBatch;
cSpriteBatch& sprites = *new cSpriteBatch;

// The vertices of the run being drawn; kept between runs to save allocations.
std::vector<cTLVertex> runVertices;

int32_t SourceBase(const DDSURFACEDATA* lpSrc) {
  for (const cSourceOrder& o : sprites.order)
    if (o.lpSrc == lpSrc) return o.nBase;
  return 0;
}

// Draws the quads in runVertices onto lpDst, each read from memory.
// `setStates` runs once the target is set: it sets the stage, the texture
// and any clears.
template <typename SetStates>
bool DrawRun(DDSURFACEDATA* lpDst, SetStates setStates) {
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return false;
  setStates();
  for (size_t q = 0; q < runVertices.size(); q += 4) DDDrawQuadFromMemory(&runVertices[q]);
  return DDSetRenderTarget(0, lpDTCon->lpRenderTarget) != 0;
}

// Calls draw(first, last) for each run of entries [first, last) that `same`
// joins, at most kMaxRunQuads long.
template <typename Entry, typename Same, typename Draw>
bool ForEachRun(const std::vector<Entry>& entries, Same same, Draw draw) {
  bool all = true;
  for (size_t first = 0; first < entries.size();) {
    size_t last = first + 1;
    while (last < entries.size() && last - first < kMaxRunQuads && same(entries[first], entries[last])) ++last;
    all = draw(first, last) && all;
    first = last;
  }
  return all;
}

bool DrawFillRun(const cFillEntry* run, size_t n) {
  runVertices.resize(4 * n);
  for (size_t i = 0; i < n; ++i) {
    const cFillEntry& e = run[i];
    const float w = static_cast<float>(e.w), h = static_cast<float>(e.h);
    DDMakeQuad(&runVertices[4 * i], static_cast<float>(e.x), static_cast<float>(e.y), w, h, e.dwColor, 0, 0, w, h);
  }
  return DrawRun(run[0].lpDst, [] {
    DDSetQuadStage(D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, WorkSD.lpDT != nullptr ? WorkSD.lpDT->lpTexture : nullptr);
  });
}

bool DrawSpriteRun(const cSpriteEntry* run, size_t n) {
  runVertices.resize(4 * n);
  for (size_t i = 0; i < n; ++i) {
    const cSpriteEntry& e = run[i];
    DDMakeBltQuad(&runVertices[4 * i], e.x, e.y, e.w, e.h, e.lpSrc, e.sx, e.sy, e.sw, e.sh, e.dwDiffuse);
  }
  const cSpriteEntry& first = run[0];
  return DrawRun(first.lpDst, [&] {
    if (first.trans == 0 && first.lpSrc->lpDT->bColorKey) {
      const uint32_t color = DDKeyedCopyClearColor(first.lpDst);
      for (size_t i = 0; i < n; ++i) {
        const D3DRECT rect = DDDeviceRect(run[i].x, run[i].y, run[i].w, run[i].h);
        lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
      }
    }
    DDSetQuadStage(static_cast<DWORD>(first.nColorOp), D3DTA_DIFFUSE, static_cast<DWORD>(first.nAlphaOp),
                   D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, first.lpSrc->lpDT->lpTexture);
  });
}

}  // namespace

void DDBeginFill() {
  if (lpDTCon == nullptr) return;
  fills.open = true;
  fills.entries.clear();
}

int32_t DDEndFill() {
  if (lpDTCon == nullptr) return 1;
  const bool drawn = ForEachRun(
      fills.entries, [](const cFillEntry& a, const cFillEntry& b) { return a.lpDst == b.lpDst; },
      [](size_t first, size_t last) { return DrawFillRun(&fills.entries[first], last - first); });
  fills.open = false;
  fills.entries.clear();
  return drawn ? 1 : 0;
}

void DDBeginSprite(int32_t nMode) {
  if (lpDTCon == nullptr) return;
  sprites.open = true;
  sprites.mode = nMode;
  sprites.entries.clear();
  sprites.order.clear();
  sprites.count = 0;
}

void DDSpriteOrder(DDSURFACEDATA* lpSrc) {
  if (lpDTCon == nullptr || !sprites.open || sprites.mode == 0 || SourceBase(lpSrc) != 0) return;
  const auto n = static_cast<int32_t>(sprites.order.size());
  sprites.order.push_back(cSourceOrder{lpSrc, kSourceBaseStep * (n + 1)});
}

int32_t DDEndSprite() {
  if (lpDTCon == nullptr) return 1;
  if (sprites.mode != 0)
    std::sort(sprites.entries.begin(), sprites.entries.end(),
              [](const cSpriteEntry& a, const cSpriteEntry& b) { return a.nKey < b.nKey; });
  const bool drawn = ForEachRun(
      sprites.entries, [](const cSpriteEntry& a, const cSpriteEntry& b) { return a.SharesRunWith(b); },
      [](size_t first, size_t last) { return DrawSpriteRun(&sprites.entries[first], last - first); });
  sprites.open = false;
  sprites.entries.clear();
  sprites.order.clear();
  sprites.count = 0;
  return drawn ? 1 : 0;
}

bool DDFillBatchOpen() { return fills.open; }

void DDQueueFill(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwColor) {
  fills.entries.push_back(cFillEntry{lpDst, x, y, w, h, dwColor});
}

bool DDSpriteBatchOpen() { return sprites.open; }

void DDQueueSprite(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans) {
  const int32_t base = sprites.mode != 0 ? SourceBase(lpSrc) : 0;
  sprites.entries.push_back(cSpriteEntry{base + sprites.count, lpDst, lpSrc, x, y, w, h, sx, sy, sw, sh, trans,
                                         lpDTCon->dwDiffuse, lpDTCon->nColorOp, lpDTCon->nAlphaOp});
  ++sprites.count;
}

void DDForgetBatchedSurface(const DDSURFACEDATA* lpSD) {
  std::erase_if(fills.entries, [lpSD](const cFillEntry& e) { return e.lpDst == lpSD; });
  std::erase_if(sprites.entries, [lpSD](const cSpriteEntry& e) { return e.lpDst == lpSD || e.lpSrc == lpSD; });
}
