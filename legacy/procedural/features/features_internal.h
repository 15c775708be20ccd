// Shared helpers of the feature operations: the records of the topology
// that the journal keeps in `topolo`, addressed from the table descriptors
// as the topology library lays them out, and the five-integer work-table
// descriptors the routines hand to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "toporecords.h"

namespace kov::feat {

namespace blk = kov::topo::block;
namespace edge_at = kov::topo::edge_at;
namespace vertex_at = kov::topo::vertex_at;
namespace face_at = kov::topo::face_at;
namespace loop_at = kov::topo::loop_at;
namespace shell_at = kov::topo::shell_at;
namespace volume_at = kov::topo::volume_at;
namespace support_at = kov::topo::support_at;

// ------------------------------------------------------------ topolo
// Word w (0..3) of the descriptor of a table kind (1 support .. 7 volume).
inline int32_t descriptor_word(int32_t kind, int32_t w) {
  return kov::load<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, w)));
}
inline void set_descriptor_word(int32_t kind, int32_t w, int32_t v) {
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, w)), v);
}
// Records in use of a table.
inline int32_t count_of(int32_t kind) { return descriptor_word(kind, 3); }

// First byte of record k of a table: the five tables of kinds 1-5 use
// `data` as their array, the shell table the block from byte 240, the
// volume table the block from byte 0. Computed again at every call, since
// the library may move the tables whenever it makes room.
inline unsigned char* record(int32_t kind, int32_t k) {
  const std::ptrdiff_t b = descriptor_word(kind, 0);
  const std::ptrdiff_t l = blk::kRecordBytes[kind - 1];
  if (kind == blk::kVolume) return topolo + blk::kVolumeArea + 8 * (b - 1) + l * (k - 1);
  if (kind == blk::kShell) return topolo + blk::kShellArea + 8 * (b - 1) + l * (k - 1);
  return reinterpret_cast<unsigned char*>(data) + 8 * (b - 1) + l * (k - 1);
}
// True when k names a record in use of the table.
inline bool in_table(int32_t kind, int32_t k) { return k >= 1 && k <= count_of(kind); }

template <typename T = int32_t>
inline T get(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record(kind, k), static_cast<std::size_t>(at));
}
template <typename T = int32_t>
inline void put(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(record(kind, k), static_cast<std::size_t>(at), v);
}

// ------------------------------------------------- work-table descriptors
// Five integers: handle, position, capacity, count in use, element kind
// (2: 4-byte integers, 3: 8-byte items). The position is the 0-based
// offset of element 1 from the table's base array (as sorall leaves it).
namespace wt {
constexpr int kHandle = 0, kPosition = 1, kCapacity = 2, kCount = 3, kKind = 4;
constexpr int32_t kIntegers = 2, kItems = 3;
}  // namespace wt

// Element k (1-based) of a table of 4-byte integers / 8-byte items.
inline int32_t int_at(const void* base, const int32_t* d, int32_t k) {
  return kov::load<int32_t>(base, 4u * static_cast<std::size_t>(d[wt::kPosition] + k - 1));
}
inline void set_int_at(void* base, const int32_t* d, int32_t k, int32_t v) {
  kov::store<int32_t>(base, 4u * static_cast<std::size_t>(d[wt::kPosition] + k - 1), v);
}
inline double item_at(const void* base, const int32_t* d, int32_t k) {
  return kov::load<double>(base, 8u * static_cast<std::size_t>(d[wt::kPosition] + k - 1));
}
inline void set_item_at(void* base, const int32_t* d, int32_t k, double v) {
  kov::store<double>(base, 8u * static_cast<std::size_t>(d[wt::kPosition] + k - 1), v);
}

// A work-table descriptor owned by a routine: empty, of the given kind,
// freed by its destructor on every path.
struct OwnTable {
  int32_t d[5] = {0, 0, 0, 0, 0};
  explicit OwnTable(int32_t kind) { d[wt::kKind] = kind; }
  OwnTable(const OwnTable&) = delete;
  OwnTable& operator=(const OwnTable&) = delete;
  ~OwnTable();
  int32_t count() const { return d[wt::kCount]; }
};

// The integers of an own table of 4-byte integers based on `data` (one
// more zero at the end, so that an empty list still has an address).
std::vector<int32_t> ints_of(const OwnTable& t);

// Frees the table of a descriptor (if it has one) and clears its first
// four words; the element kind becomes `kind`.
void reset_table(int32_t* d, int32_t kind);

// The handles of the corner branch's two work stacks (0: none).
KOV_EXPORT int32_t& cross_corner_stack();
KOV_EXPORT int32_t& edge_pair_stack();

// The follow-up block shared with the sweep history hook: a header of six
// words (a polyhedral solid's identifier, a word, a solid node's
// identifier, three words) and an 8-character marker, then four tables
// (24-, 12-, 24- and 8-byte records on `data`) and their copies. Nothing
// of this system writes the header.
struct FollowUpBlock {
  static constexpr int kTables = 4;
  int32_t header[6] = {};
  char marker[8] = {};
  int32_t tables[kTables][5] = {{0, 0, 0, 0, -24}, {0, 0, 0, 0, -12}, {0, 0, 0, 0, -24}, {0, 0, 0, 0, -8}};
  int32_t copies[kTables][5] = {{0, 0, 0, 0, -24}, {0, 0, 0, 0, -12}, {0, 0, 0, 0, -24}, {0, 0, 0, 0, -8}};
};
KOV_EXPORT FollowUpBlock& follow_up_block();

// Tolerance k (1-based) of the current tolerance set.
inline double tolerance(int32_t k) { return kov::shw::tolerance(k); }

}  // namespace kov::feat
