// Tables shared by the meshing of an element into its polyline table: the
// face block list, the edge polyline table and the 32-bit fields of the
// 8-byte tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "hl_internal.h"

namespace kov::hl {

// 32-bit field f (1-based) of a table of 8-byte words whose word 1 is t.
inline int32_t field(const double* t, int64_t f) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(t) + 4 * (f - 1), 4);
  return v;
}
inline void set_field(double* t, int64_t f, int32_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(t) + 4 * (f - 1), &v, 4);
}

// Face block list: word 1 the entry count, word 2 the total block length,
// then six words per entry.
constexpr int kListEntry = 6;
enum : int { lElement = 0, lHandle = 1, lPosition = 2, lUnused = 3, lLength = 4, lKind = 5 };
inline int32_t* list_entry(int32_t* list, int32_t k) { return list + 2 + kListEntry * (k - 1); }

// The first 8-byte word of every face block of the list, in entry order.
// The list keeps the block work table's handle (in the first entry of the
// blocks that table holds) but not the table's index in its base array, and
// an index learnt once may go stale when the table moves. So the index is
// asked of the table itself each time: the table is set to exactly the
// length its blocks use (its blocks stay in place, the spare room after them
// goes) and the allocator answers where it lies now. False when the list
// names no live table or a block outside it.
bool face_blocks(int32_t* list, double* base, std::vector<double*>* blocks);

// Edge polyline table: word 1 (polylines, points); per polyline three header
// words (edge, length; first face, second face; side-1 count, side-2 count)
// and six-field segment records (side-1 bar, its two link values, side-2
// bar, its two link values).
struct EdgePolyline {
  double* at;  // the polyline's first header word
  int32_t head(int f) const { return field(at, f); }
  int32_t edge() const { return head(1); }
  int32_t length() const { return head(2); }
  int32_t face(int side) const { return head(2 + side); }
  int32_t count(int side) const { return head(4 + side); }
  int32_t points() const { return (length() - 3) / 3; }
  // Field f (1 to 6) of segment record k (1-based).
  int32_t seg(int32_t k, int f) const { return field(at, 6 + 6 * static_cast<int64_t>(k - 1) + f); }
  void set_seg(int32_t k, int f, int32_t v) { set_field(at, 6 + 6 * static_cast<int64_t>(k - 1) + f, v); }
  // Bar of side s's segment i, and its link value l (1 or 2).
  int32_t bar(int side, int32_t i) const { return seg(i, side == 1 ? 1 : 4); }
  int32_t link(int side, int32_t i, int l) const { return seg(i, (side == 1 ? 1 : 4) + l); }
};

// The polylines of an edge polyline table (word 1 at t) that lie inside
// its `words` words in use; false when a length leaves the table.
bool edge_polylines(double* t, int32_t words, std::vector<EdgePolyline>* out);

// Bar b (1-based) of a block: the byte of its first halfword.
inline std::size_t bar_byte(const kov::pb::Block& b, int32_t bar) {
  return kov::pb::unit_byte(b.ibar()) + kov::pb::kBarBytes * static_cast<std::size_t>(bar - 1);
}

// Members of an item set in order (lecitm); a frontier element is its own
// single member. 1 on failure (status 0 when the listing itself failed).
int32_t item_members(const int32_t* element, std::vector<int32_t>* members, int32_t* status);

}  // namespace kov::hl
