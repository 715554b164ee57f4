#pragma once
// What the block, character and item definitions share in their stored
// form and their upkeep. Only their own sources include it.

#include <cstdint>
#include <utility>

#include "data/field_math.h"
#include "data/record.h"

// The appended data every definition starts with: the position, a
// character's carried item, the inherit flags and the conditions.
template <typename Def>
void ReadDefHead(DataReader& in, Def& def) {
  in.Read(def.posX);
  in.Read(def.posY);
  if constexpr (requires { def.carriedItem; }) in.Read(def.carriedItem);
  def.inheritFlags.resize(in.ReadCount(1));
  in.ReadBytes(def.inheritFlags.data(), def.inheritFlags.size());
  ReadRecordList(in, def.conditions);
}

template <typename Def>
void WriteDefHead(DataWriter& out, Def& def) {
  out.Write(def.posX);
  out.Write(def.posY);
  if constexpr (requires { def.carriedItem; }) out.Write(def.carriedItem);
  out.WriteCount(def.inheritFlags.size());
  out.WriteBytes(def.inheritFlags.data(), def.inheritFlags.size());
  WriteRecordList(out, def.conditions);
}

// Files before version 219 number the shot pictures one lower.
template <typename Def>
void UpgradeShotGraphic(Def& def, uint32_t version) {
  if (version < 219 && def.graphicType == 3) NextShotGraphic(def.graphicNo);
}

// Gives `def` a new definition's values, except for the `Kept` members.
template <auto... Kept, typename Def>
void ResetKeeping(Def& def) {
  Def fresh;
  ((fresh.*Kept = std::move(def.*Kept)), ...);
  def = std::move(fresh);
}
