#pragma once
// The common palette: the project's shared block, character and item
// definitions (data\CommonPalette.cplt4), loaded once at start-up and only
// read afterwards. References of source 1 name its entries
// (def_reference.h). The program never writes the file; Save serves the
// tools.
//
// File: the data version, an empty record image (int32 0, int32 0), then
// the block, character and item lists, each an int32 count and the
// definitions.

#include "data/def_reference.h"
#include "data/record.h"

class cCommonPalette : public cRecord, public cDefPalette {
 public:
  // One new definition in each list, the fixed entry 0.
  cCommonPalette();

  // Stores no field and no string.
  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the three lists (each entry inherits and validates as it is
  // read, against this palette), resets entry 0 of each, clears every
  // inherit flag and normalises.
  void Load(DataReader& in) override;
  // Normalises, then writes the current form.
  void Save(DataWriter& out) override;

  // Gives each list at least two entries and validates every entry against
  // this palette.
  //
  // Load, Save and Normalize name this palette as the common palette for
  // their duration (LoadContext.commonPalette included), so they run where
  // no other thread validates: at start-up, or in a tool.
  void Normalize();

 private:
  void ClearInheritFlags();
};

extern cCommonPalette CommonPalette;

// Loads the common palette file at `path` into CommonPalette and lets
// validation count its entries (LoadContext.commonPalette). False, with
// both untouched, when the file cannot be read, is too new or is damaged;
// start-up then reports "%s のロードに失敗！" with the path.
bool LoadCommonPalette(const char* path);
