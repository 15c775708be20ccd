// Moves of the record layouts that several transformers share: a placement
// record, a node's axis block and a list of point items.
#pragma once

#include <cstdint>
#include <vector>

namespace kov::trf {

// The 12-real placement in record `kind` replaced by the matrix after it
// and rewritten (moddat when `keep` is set, else moddes). Absent: nothing
// to do. A record too short to hold a placement, or a failed rewrite:
// false with status 110.
bool compose_placement(const int32_t* element, int32_t kind, const double* matrix, bool keep, int32_t* status);

// The axis block of record 3 (index 0) or 203 (index 1): when its header
// fields 2 to 4 are 1, 1, 3, the point moves by the matrix and the three
// axes by its linear part; the record is written back and its work table
// freed. With `rebuild` the moved block is replaced by the box with
// perpendicular edges around it (ynadvp). 0 on success, else the failing
// step: 4 reading, 5 moving (186: too short for a point and three axes), 6
// writing; the status is the callee's.
int32_t move_axis_block(const int32_t* element, int32_t index, const double* matrix, int32_t* status,
                        bool rebuild = false);

// Record 4 of the element, a list of items (a header word holding the
// item's length in words as its second 16-bit value, then a point), as a
// copy with every point moved. False with status 110 when an item would
// not advance or has no room for its point (the record is not touched);
// items is left empty when there is no record 4.
bool moved_point_items(const int32_t* element, const double* matrix, std::vector<double>* items, int32_t* status);

// The cells of a grid record of `length` words (rows and columns in the
// first two 16-bit values of word 1, cells from word 5, each its length in
// words in the first 16-bit value of its first word, its point at cell
// words 5, 11 and 17): the word at which each cell starts, row by row.
// False when a cell does not fit in the record or is too short for its
// point.
bool grid_cells(const double* grid, int32_t length, std::vector<int32_t>* starts, int32_t* rows,
                int32_t* columns);

// A record that a move left behind: a conic whose polynomial form (its
// records 24 and 25) was moved in their place no longer holds its own
// records 2 and 3, which supdst drops (nothing when the record is absent).
// A record moved in place stays the element's own description: the model
// database of this system derives no other data from it, and its supdst
// removes the record itself, so nothing is dropped after such a move.
void drop_superseded(const int32_t* element, int32_t kind);

// The family-handled flag (bit 0) of the current model.
unsigned char* family_flag();
inline bool families_built() { return (*family_flag() & 1u) != 0; }

// The workspace elements (type 4, subtype 24) of `workspace` linked to the
// sources (nomels, tabnp2). False with status 36 when they cannot be
// listed; none when the workspace has none.
struct Links {
  std::vector<int32_t> table;
  int32_t count = 0, word = 0;
};
bool workspace_links(int32_t workspace, const std::vector<int32_t>& sources, Links* links, int32_t* status);

// The ring of the element's family (the successors of the transient word)
// walked over n members, the pieces of its frontier elements (types 253,
// 254 with a subtype above 0 whose successor is not in the family) that
// are not on it spliced in. True when the ring was re-linked. With
// refuse_35 a member of type 35 stops the walk: false with status 27.
bool complete_ring(const int32_t* element, int32_t n, bool refuse_35, bool* relinked, int32_t* status);

}  // namespace kov::trf
