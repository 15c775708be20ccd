// The follow-up block that the fillet shares with the sweep history hook:
// its header, its four tables and their copies, saved before a fillet and
// restored when it fails; the header's validity and the level test of the
// solid node it names.
#include <cstring>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoElement = 27, kNoRecord = 202, kNoRoom = 36;
constexpr int32_t kNodeType = 255, kPolyhedralSolid = 17, kNodeData = 14;

FollowUpBlock g_block;

// Size in bytes of an element of a table of that kind.
int32_t element_bytes(int32_t kind) { return kind >= 0 ? (kind < 31 ? 1 << kind : 0) : -kind; }

unsigned char* first_element(const int32_t* d) {
  return reinterpret_cast<unsigned char*>(data) + static_cast<std::ptrdiff_t>(element_bytes(d[wt::kKind])) * d[wt::kPosition];
}

// Makes `to` a new table of the shape of `from` and copies all its
// capacity records (not only those in use). False when it cannot be had.
bool copy_table(const int32_t* from, int32_t* to) {
  to[wt::kHandle] = 0, to[wt::kPosition] = 0;
  to[wt::kCapacity] = from[wt::kCapacity], to[wt::kCount] = from[wt::kCount], to[wt::kKind] = from[wt::kKind];
  if (from[wt::kCapacity] < 1) return true;
  int32_t index = 0, handle = 0;
  if (altes(data, &to[wt::kKind], &to[wt::kCapacity], &index, &handle) != 0) {
    to[wt::kCapacity] = to[wt::kCount] = 0;
    return false;
  }
  to[wt::kHandle] = handle, to[wt::kPosition] = index - 1;
  std::memcpy(first_element(to), first_element(from),
              static_cast<std::size_t>(element_bytes(from[wt::kKind])) * static_cast<std::size_t>(from[wt::kCapacity]));
  return true;
}

bool names_type(int32_t id, int32_t want) {
  if (id == 0) return false;
  int32_t element = 0, status = 0, type = 0, subtype = 0;
  if (giucnz(&id, &element, &status) != 0) return false;
  lectyp(&element, &type, &subtype);
  return type == want;
}

}  // namespace

namespace kov::feat {
FollowUpBlock& follow_up_block() { return g_block; }
}  // namespace kov::feat

int32_t csg2cop(int32_t* status) {
  *status = 0;
  for (int k = 0; k < FollowUpBlock::kTables; ++k)
    if (!copy_table(g_block.tables[k], g_block.copies[k])) return kov::fail(status, kNoRoom, k + 1, "CSG2COP ");
  return 0;
}

int32_t cop2csg(int32_t* status) {
  *status = 0;
  for (int k = 0; k < FollowUpBlock::kTables; ++k) {
    int32_t* live = g_block.tables[k];
    if (live[wt::kHandle] != 0) detes(&live[wt::kHandle]);
    if (!copy_table(g_block.copies[k], live)) return kov::fail(status, kNoRoom, k + 1, "COP2CSG ");
  }
  return 0;
}

int32_t delcop() {
  for (int32_t* c : g_block.copies) {
    if (c[wt::kHandle] != 0) detes(&c[wt::kHandle]);
    c[wt::kHandle] = c[wt::kPosition] = c[wt::kCapacity] = c[wt::kCount] = 0;
  }
  return 0;
}

int32_t solcbv(int32_t* answer) {
  const FollowUpBlock& b = g_block;
  *answer = std::memcmp(b.marker, "LUI MEME", 8) == 0 && names_type(b.header[0], kPolyhedralSolid) &&
                    names_type(b.header[2], kNodeType) && b.header[4] != 0 && b.header[5] != 0
                ? 1
                : 0;
  return 0;
}

int32_t sofitop(const int32_t* level, const int32_t* node, int32_t* answer, int32_t* status) {
  *answer = 0;
  *status = 0;
  int32_t id = *node;
  if (id == 0) {
    int32_t valid = 0;
    solcbv(&valid);
    if (valid == 0) {
      *answer = 1;
      return 0;
    }
    id = g_block.header[2];
  }
  int32_t element = 0, type = 0, kind = 0;
  if (giucnz(&id, &element, status) != 0) return kov::fail(status, *status, 1, "SOFITOP ");
  lectyp(&element, &type, &kind);
  // The level: 16-bit item i of 8-byte word w of the node's data record.
  int32_t w = 0, i = 0;
  switch (type == kNodeType ? kind : 0) {
    case 26: case 30: w = 4, i = 3; break;  // fillet, chamfer
    case 32: w = 3, i = 4; break;           // shell
    case 40: w = 4, i = 2; break;           // thickness
    case 44: w = 3, i = 2; break;           // transfer
    default: return kov::fail(status, kNoElement, 3, "SOFITOP ");
  }
  int32_t address = 0, length = 0;
  if (adres1(&element, &kNodeData, &address, &length) != 0 || length < w)
    return kov::fail(status, kNoRecord, 2, "SOFITOP ");
  const int16_t value = kov::load<int16_t>(kov::shw::record(address) + (w - 1), 2u * static_cast<std::size_t>(i - 1));
  *answer = value >= *level ? 1 : 0;
  return 0;
}
