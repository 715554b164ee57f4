#include "scenes/play_bitmaps.h"

#include <span>

#include "data/database.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "support/report_log.h"
#include "world/effect.h"
#include "world/picture_choice.h"
#include "world/shot.h"

namespace {

// How one record of an entry is made.
struct cSetRecord {
  int32_t memory;    // 0 video, 1 system
  int32_t source;    // the entry's record it draws from under Direct3D; -1 none
  bool secondFile;   // the entry's second file
  bool mirrored;     // its cells flipped left to right
};

constexpr cSetRecord kCharaSpRecords[] = {{0, -1, false, false}, {0, 0, false, true}, {1, 0, false, false},
                                          {1, 0, false, true}};
constexpr cSetRecord kSwordRecords[] = {{0, -1, false, false}, {0, -1, true, false}, {1, 0, false, false},
                                        {1, 1, true, false}};
constexpr cSetRecord kEffectRecords[] = {{0, -1, false, false}, {1, 0, false, false}};

// What a set needs of one database entry.
struct cSetEntry {
  const char* file;
  const char* secondFile;
  int32_t mirrorWidth;  // the width of its mirrored cells
};

// Empties the set, then loads the records of entries first..count - 1,
// each entry's records last first; a failure is logged with `failure` and
// loading goes on.
template <typename EntryOf>
void LoadSet(cSurfaceVector& surfaces, cPictureVector& pictures, std::span<const cSetRecord> records, size_t first,
             size_t count, int32_t optional, const char* failure, EntryOf entryOf) {
  DDReleaseSurfaces(surfaces);
  surfaces.clear();
  pictures.clear();
  if (count > first) pictures.reserve((count - first) * records.size());
  const int32_t direct3D = lpDTCon != nullptr ? 1 : 0;
  for (size_t i = first; i < count; ++i) {
    const cSetEntry entry = entryOf(i);
    const int start = surfaces.size();
    for (const cSetRecord& record : records) {
      surfaces.Append();
      pictures.emplace_back().Set(record.secondFile ? entry.secondFile : entry.file, 1, record.memory, 0,
                                  record.source >= 0 ? direct3D : 0, 0, optional,
                                  record.mirrored ? entry.mirrorWidth : 0, 0, 0, 0);
    }
    for (int k = static_cast<int>(records.size()) - 1; k >= 0; --k) {
      const PICTUREDATA& picture = pictures[start + k];
      if (!DDCheckResult(DDCreateSurfaceFromFile(&surfaces[start + k], picture.szFile, 1, DDColorBits,
                                                 picture.nMemory, picture.nD3DMemType, picture.bLinked,
                                                 picture.bPalMap, picture.nMirrorW, picture.nMirrorH, 0)))
        ECLogPrintf(failure, picture.szFile);
    }
    for (size_t k = 0; k < records.size(); ++k)
      if (records[k].source >= 0)
        surfaces[start + static_cast<int>(k)].lpMirrorSrc = &surfaces[start + records[k].source];
  }
}

}  // namespace

void LoadCharaSpBitmaps() {
  LoadSet(CharaSpSD, CharaSpPicList, kCharaSpRecords, 1, Database.CharaBmpList.size(), 0, "専用bmp %s 読み込み失敗！",
          [](size_t i) {
            const cCharaBmpDef& bitmap = Database.CharaBmpList[static_cast<int>(i)];
            return cSetEntry{bitmap.file.c_str(), nullptr, bitmap.CellEdge()};
          });
}

void LoadSwordBitmaps() {
  LoadSet(SwordSD, SwordPicList, kSwordRecords, 0, Database.SwordTypeList.size(), 0, "ソード %s 読み込み失敗！",
          [](size_t i) {
            const cSwordTypeDef& sword = Database.SwordTypeList[static_cast<int>(i)];
            return cSetEntry{sword.fileLeft.c_str(), sword.fileRight.c_str(), 0};
          });
}

void LoadEffectBitmaps() {
  LoadSet(EffectSD, EffectPicList, kEffectRecords, 1, Database.EffectList.size(), 1, "エフェクト %s 読み込み失敗！",
          [](size_t i) { return cSetEntry{Database.EffectList[static_cast<int>(i)].file.c_str(), nullptr, 0}; });
}
