// Layout of the header of a mesh structure: 36 rows of 4 bytes in the table
// zone, rows numbered from 1. Rows 10 to 17 name the structure's eight
// structured tables, row 35 an optional ninth.
#pragma once

namespace kov::mesh {

enum HeaderRow : int {
  kType = 1,        // element type code of the meshed element
  kIdent = 2,       // identifier of the meshed element
  kVertices = 3,    // vertices (vertex and parameter-value tables)
  kCells = 4,
  kBars = 5,        // bars after the last merge
  kBarsNumbered = 6,
  kBlocks = 7,
  kNormals = 8,
  kContours = 9,
  kVertexTable = 10,
  kParamTable = 11,
  kBarTable = 12,
  kNormalTable = 13,
  kContourTable = 14,
  kBlockTable = 15,     // in the table zone
  kSubBlockTable = 16,  // in the table zone
  kCellTable = 17,
  kPersistent = 18,
  kBox = 19,            // rows 19-24: six 4-byte reals
  kReals = 25,          // rows 25-32: four 8-byte reals
  kOrientation = 33,
  kNinthTable = 35,
  kNinthSize = 36,
};
constexpr int kHeaderRows = 36;
constexpr int kZoneBlockBytes = 1048576;

}  // namespace kov::mesh
