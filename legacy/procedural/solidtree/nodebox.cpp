// The box record of a solid node: read, rewrite, and recompute from the
// faces of the generated result.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

// Reads, rewrites and recomputes a node's box record: one header word of four 16-bit halves,
// optionally followed by box words. socebe drives the update: it reads the record through socrbe,
// chooses new halves and a box from the generated result, and writes back through socmbe. The box
// words travel in a dynar table named by a descriptor. socrbe allocates that table and its caller
// must release it with detes, while socmbe only reads it.
extern "C" int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);

namespace {

using namespace kov::st;

constexpr const char* kSocrbe = "SOCRBE;";
constexpr const char* kSocmbe = "SOCMBE ";
constexpr const char* kSocebe = "SOCEBE ";

bool box_selector(int32_t s) { return s == 0 || s == 1; }
// Maps every value but 0 to the saved record, so callers must pass box_selector first.
int32_t box_kind(int32_t s) { return s == 0 ? kBoxRecord : kSavedBoxRecord; }

// Word k (from 1) of a table of 8-byte words in `dynar`.
unsigned char* dynar_word(int32_t index, int32_t k) { return element_at(dynar, index, k, 8); }

// A zero handle and capacity mark a descriptor without a table, which makes socmbe write the
// header word alone.
void clear_descriptor(int32_t* d) {
  d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0;
  d[kDescKind] = 3;
}

// Kinds whose box is the business of their operands: the operation nodes,
// the limit node, SORT and the kinds above PLN.
bool no_box_of_its_own(int32_t kind) {
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44: case 48: case 97:
      return true;
    default:
      return kind > kKindPlane;
  }
}

}  // namespace

int32_t socrbe(const int32_t* node, const int32_t* selector, int32_t* h1, int32_t* h2, int32_t* h3, int32_t* h4,
               int32_t* descriptor, int32_t* status) {
  *status = 0;
  *h1 = *h2 = *h3 = *h4 = 0;
  // Cleared before the first check, so an early failure leaves the caller nothing to release.
  clear_descriptor(descriptor);
  if (!box_selector(*selector)) return kov::solidtree::fail_at(status, 186, 3, kSocrbe);
  const int32_t kind = box_kind(*selector);
  int32_t address = 0, length = 0;
  if (adres1(node, &kind, &address, &length) == 1 || length < 1) return kov::solidtree::fail_at(status, 202, 1, kSocrbe);
  const double* record = record_at(address);
  *h1 = half(record, 1, 1);
  *h2 = half(record, 1, 2);
  *h3 = half(record, 1, 3);
  *h4 = half(record, 1, 4);
  // The header word is not counted: a record of length 7 gives 6 box words, one of length 1 gives
  // none and no table is allocated.
  const int32_t words = length - 1;
  descriptor[kDescCapacity] = descriptor[kDescCount] = words;
  if (words >= 1) {
    const int32_t type8 = 3;
    if (altes(dynar, &type8, &words, &descriptor[kDescIndex], &descriptor[kDescHandle]) == 1) {
      // Capacity and count were set before the allocation, so they are reset rather than left
      // describing a table that was never obtained.
      clear_descriptor(descriptor);
      return kov::solidtree::fail_at(status, 36, 1, kSocrbe);
    }
    std::memcpy(dynar_word(descriptor[kDescIndex], 1), record + 1, 8 * static_cast<size_t>(words));
  }
  return 0;
}

int32_t socmbe(const int32_t* node, const int32_t* selector, const int32_t* h1, const int32_t* h2,
               const int32_t* h3, const int32_t* h4, const int32_t* descriptor, int32_t* status) {
  *status = 0;
  if (!box_selector(*selector)) return kov::solidtree::fail_at(status, 186, 4, kSocmbe);
  int32_t answer = 0;
  if (lecnuo(node, &answer) == 1) return kov::solidtree::fail_at(status, 107, 3, kSocmbe);
  // The box words follow only from a table that holds them.
  const bool words = *h2 != 0 && descriptor[kDescHandle] != 0 && descriptor[kDescCapacity] >= 1 &&
                     descriptor[kDescCount] >= descriptor[kDescCapacity];
  // A capacity of 6 gives a record of 7 words; without usable box words the record is just its
  // header.
  const int32_t length = words ? descriptor[kDescCapacity] + 1 : 1;
  int32_t handle = 0, index = 0;
  const int32_t type8 = 3;
  if (altes(dynar, &type8, &length, &index, &handle) == 1) return kov::solidtree::fail_at(status, 36, 1, kSocmbe);
  unsigned char* buffer = dynar_word(index, 1);
  // The halves keep the order in which socrbe reads them back, and together fill the 8 bytes of
  // word 1.
  const int16_t values[4] = {static_cast<int16_t>(*h1), static_cast<int16_t>(*h2), static_cast<int16_t>(*h3),
                             static_cast<int16_t>(*h4)};
  std::memcpy(buffer, values, sizeof values);
  if (words)
    std::memcpy(buffer + 8, dynar_word(descriptor[kDescIndex], 1), 8 * static_cast<size_t>(length - 1));
  const int32_t kind = box_kind(*selector), flag = 0;
  int32_t address = 0;
  // The answer from lecnuo selects the writer: moddat when nonzero, moddes when zero.
  const int32_t failed = answer != 0 ? moddat(node, &kind, &length, buffer, &flag, &address, status)
                                     : moddes(node, &kind, &length, buffer, &flag, &address, status);
  // The work buffer is released before the result is tested, so success and failure both free it.
  detes(&handle);
  if (failed == 1) return kov::solidtree::fail_at(status, *status, 3, kSocmbe);
  return 0;
}

int32_t socebe(const int32_t* node, const int32_t* result, int32_t* status) {
  *status = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (kov::is_true(leltem(node)) || no_box_of_its_own(kind)) return 0;
  int32_t property = 0;
  if (sovrfc(node, &property, status) == 1 || *status != 0) return kov::solidtree::fail_at(status, *status, 2, kSocebe);
  if (property < 5) return 0;
  // Stays true for a plane, for which solbrp is not asked.
  int32_t brep = kov::kTrue;
  if (kind != kKindPlane && solbrp(result, &brep, status) == 1) return kov::solidtree::fail_at(status, *status, 1, kSocebe);
  int32_t h1 = 0, h2 = 0, h3 = 0, h4 = 0, table[5];
  const int32_t zero = 0;
  if (socrbe(node, &zero, &h1, &h2, &h3, &h4, table, status) == 1) return kov::solidtree::fail_at(status, *status, 3, kSocebe);
  // Once socrbe has succeeded this function owns the table, so later failures must leave through
  // here to release it.
  auto fail = [&](int32_t code, int32_t step) {
    detes(&table[kDescHandle]);
    return kov::solidtree::fail_at(status, code, step, kSocebe);
  };
  if (h3 != 1 || h4 < kBoxKept || h4 > kBoxComputed) return fail(186, 6);
  if (kov::is_true(brep) && h4 != kBoxKept) {
    h4 = kBoxComputed;
    h2 = 1;
    if (table[kDescCapacity] < kBoxBoxWords) {
      const int32_t six = kBoxBoxWords, type8 = 3;
      if (altes(dynar, &type8, &six, &table[kDescIndex], &table[kDescHandle]) == 1) return fail(36, 4);
      table[kDescCapacity] = six;
    }
    // socmbe drops the box words when the count is below the capacity, so the count is raised to
    // match.
    table[kDescCount] = table[kDescCapacity];
    // Holds a minimum and maximum per axis: 1, 4, 2, 7, 0, 5 gives corner (1, 2, 0) and edges (3,
    // 0, 0), (0, 5, 0), (0, 0, 5).
    float extent[6];
    if (solen2(result, &zero, extent, status) == 1) return fail(*status, 5);
    // Minimum corner, then the three edge vectors.
    const float box[12] = {extent[0], extent[2], extent[4], extent[1] - extent[0], 0.0f, 0.0f,
                           0.0f, extent[3] - extent[2], 0.0f, 0.0f, 0.0f, extent[5] - extent[4]};
    // Twelve 4-byte floats take 48 bytes, the room of six 8-byte words.
    std::memcpy(dynar_word(table[kDescIndex], 1), box, sizeof box);
  } else {
    if (!kov::is_true(brep)) {
      if (h4 != kBoxKept) {
        h4 = kBoxComputed;
        h2 = 0;
      }
    }
    detes(&table[kDescHandle]);
    // Clearing after the release makes socmbe write only the header, and keeps the final detes
    // from seeing the old handle again.
    clear_descriptor(table);
  }
  if (socmbe(node, &zero, &h1, &h2, &h3, &h4, table, status) == 1) return fail(*status, 3);
  detes(&table[kDescHandle]);
  return 0;
}
