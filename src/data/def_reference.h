#pragma once
// Definition references and palettes. Block, character and item
// definitions live in two palettes, the project's common palette and the
// palette of the loaded stage; a record names a definition by a source byte
// and an int16 index into that palette's list of the definition's type.
// Entry 0 of every list is a fixed default entry, so index 0 never names a
// real definition.
//
// Two encodings of the source byte exist:
// - inheritance parents, a block's item and a shot's or sword's item:
//   0 none, 1 common palette, 2 stage palette (kRefNone, kRefCommon,
//   kRefStage);
// - the definition a summon creates and the item of "アイテムの取得":
//   0 common palette, 1 stage palette.
//
// Inheritance: a definition names a parent of its own type and takes from
// it each property group whose inherit flag is non-zero (the group tables
// are in def_reference.cpp). A definition inherits inside its own Load,
// before it validates, from the parent's values at that moment: there is no
// recursion, and a parent later in the list being read still holds a new
// definition's values.
//
// Which palettes references name: inside a PaletteScope on the calling
// thread, the scope's palettes; elsewhere the common palette and
// PlayStagePalette. A palette file being read names itself through a scope.
// Validation counts the palettes' entries through LoadContext, which the
// code that loads a palette keeps in step with its lists (ReadDefList).

#include <cstdint>
#include <type_traits>

#include "data/block_def.h"
#include "data/chara_def.h"
#include "data/item_def.h"
#include "data/load_context.h"
#include "support/checked_vector.h"

// Copies one property group of a definition: the members named, from
// `from` to `to`. Inheritance and the hero's carry-over between stages both
// describe their groups as tables of these.
template <typename Def>
using GroupCopy = void (*)(Def& to, const Def& from);

template <typename Def, auto... Members>
void CopyGroup(Def& to, const Def& from) {
  ((to.*Members = from.*Members), ...);
}

// Every palette list holds at least its fixed entry 0 and one more after a
// palette is normalised.
constexpr size_t kMinPaletteEntries = 2;

// The three definition lists of a palette.
struct cDefPalette {
  cCheckedVector<cBlockDef> BlockDefs;
  cCheckedVector<cCharaDef> CharaDefs;
  cCheckedVector<cItemDef> ItemDefs;

  template <typename Def>
  const cCheckedVector<Def>& List() const {
    if constexpr (std::is_same_v<Def, cBlockDef>)
      return BlockDefs;
    else if constexpr (std::is_same_v<Def, cCharaDef>)
      return CharaDefs;
    else
      return ItemDefs;
  }

  PaletteSizes Sizes() const;
  // Entry 0 of each list that has one gets a new definition's values
  // (the type's Reset: position and lists stay).
  void ResetFirstEntries();
  // Appends new definitions to each list until it holds kMinPaletteEntries.
  void PadLists();
  // Runs every entry's checks (ValidateDef). LoadContext must hold the
  // sizes of the palettes the references name.
  void ValidateEntries();
};

// Every check of a definition: Validate, and ValidateItemRef (blocks) or
// ValidateRefs (characters, items).
void ValidateDef(cBlockDef& def);
void ValidateDef(cCharaDef& def);
void ValidateDef(cItemDef& def);

// The palettes that references name: source 1 `common`, source 2 `stage`.
// A null palette holds nothing.
struct PaletteSources {
  const cDefPalette* common = nullptr;
  const cDefPalette* stage = nullptr;

  // The palette of an inheritance or item source byte; null for none and
  // for any other value.
  const cDefPalette* Of(int8_t source) const;
};

// The stage palette of play: the loaded stage's palette once the stage
// code points it there; null holds nothing.
extern const cDefPalette* PlayStagePalette;

// The palettes references on the calling thread name now.
PaletteSources CurrentPalettes();

// While it lives, references on the calling thread name `sources`; the
// palettes named before come back when it ends. Scopes nest.
class PaletteScope {
 public:
  explicit PaletteScope(const PaletteSources& sources);
  ~PaletteScope();
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

 private:
  PaletteSources sources_;
  const PaletteSources* outer_;
};

// For the operations of a palette's own record (its load, save and
// normalisation): while it lives, `palette` is the palette of `source`
// (kRefCommon or kRefStage) on the calling thread, and LoadContext counts
// its entries, so its references inherit from and validate against it.
// What was named and counted before comes back when it ends.
class PaletteInUse {
 public:
  PaletteInUse(const cDefPalette& palette, int8_t source);
  ~PaletteInUse();
  PaletteInUse(const PaletteInUse&) = delete;
  PaletteInUse& operator=(const PaletteInUse&) = delete;

 private:
  PaletteSizes* published_;
  PaletteSizes outerSizes_;
  PaletteScope scope_;
};

// The definition that `source` (0 none, 1 common, 2 stage) and `index`
// name, or null: the index is compared unsigned with the list's length.
template <typename Def>
const Def* FindDef(int8_t source, int16_t index) {
  const cDefPalette* palette = CurrentPalettes().Of(source);
  if (!palette) return nullptr;
  const cCheckedVector<Def>& list = palette->List<Def>();
  return IndexBelow(index, static_cast<uint32_t>(list.size())) ? &list[index] : nullptr;
}

// The item definition a block or a shot gives: 1 common, 2 stage palette;
// null for any other source or an index beyond the list.
inline const cItemDef* GetItemDef(int8_t source, int16_t index) { return FindDef<cItemDef>(source, index); }

// A palette list: int32 n, then n definitions. The list first becomes n
// new definitions and `published` (the list's count in LoadContext) n; then
// each entry loads, inheriting and validating as it goes: a parent earlier
// in the list has loaded, a later one holds a new definition's values.
template <typename Def>
void ReadDefList(DataReader& in, cCheckedVector<Def>& list, uint32_t& published) {
  const size_t count = in.ReadCount(MinImageBytes<Def>(in.version()));
  list.clear();
  list.resize(count);
  published = static_cast<uint32_t>(count);
  for (Def& def : list) {
    if (!in.ok()) return;
    def.Load(in);
  }
}
