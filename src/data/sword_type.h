#pragma once
// Records of SwordType.dat: a sword type names a picture for each facing
// of its owner and lists the frames of its swing. Each frame places one
// cell of the picture next to the owner for a while.

#include <array>
#include <cstdint>
#include <string>

#include "data/record.h"
#include "support/checked_vector.h"

// Where a frame's cell is placed relative to the owner.
enum SwordAnchor : int32_t {
  SwordAnchorFront = 0,  // beside the owner on the side it faces, centred vertically
  SwordAnchorBack = 1,   // on the other side; the swing faces the other way
  SwordAnchorAbove = 2,  // centred horizontally
  SwordAnchorBelow = 3,  // centred horizontally
};

// The editor's labels of the anchors (index = stored value), ended by "".
extern const std::array<const char*, 5> SwordAnchorLabels;

// One frame of a swing.
class cSwordFrame : public cRecord {
 public:
  int32_t offsetX = 0;  // pixels, times the swing's scale
  int32_t offsetY = 0;
  int32_t mirrorX = 1;  // nonzero: offset x is subtracted while the owner faces right
  int32_t mirrorY = 0;  // nonzero: offset y is subtracted while the owner faces right
  int32_t anchor = SwordAnchorFront;
  int32_t sourceX = 0;  // the cell in the sword picture, pixels
  int32_t sourceY = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t time = 0;  // tenths of a second

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

class cSwordTypeDef : public cRecord {
 public:
  RecordText name;   // for the editor
  int32_t value = 0;  // editor value, not read at run time
  RecordText fileLeft;   // picture drawn while the owner faces left
  RecordText fileRight;  // picture drawn while the owner faces right
  cCheckedVector<cSwordFrame> frames;

  // A new sword type swings one frame for a tenth of a second. Frames read
  // from a file start as default frames (time 0) and take the file's values.
  cSwordTypeDef();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the frames' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};
