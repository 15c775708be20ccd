// Readers of the solid-node records used when the limits of a prism or a
// cylinder are regenerated: the placement, the inverse of the second
// placement, and the limit items of a limit node.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kSoclts = "SOCLTS  ";
constexpr const char* kSoclmp = "SOCLMP ;";
constexpr const char* kSoclu0 = "SOCLU0 ";
constexpr const char* kSoclu1 = "SOCLU1 ";

// The comparison is exact, without a tolerance: a matrix that differs from the identity by a
// rounding error counts as a real placement.
bool is_identity(const double* m) {
  for (int32_t i = 0; i < kPlacementReals; ++i)
    if (m[i] != kIdentityPlacement[i]) return false;
  return true;
}

// The data record of a limit node: 27 (step 1) for another element, 202
// (step 2) when it has none, 27 (step 2) when it is too short for its
// counts word. Answers the failing status, 0 when found.
int32_t limit_record(const int32_t* node, double** record, int32_t* words, int32_t* step) {
  // The step is set before each test, so on a failure it tells which stage was reached. soclu1
  // relies on this to tell a wrong element (step 1) from a bad record (step 2). The record and
  // words arguments are written only on success.
  int32_t type = 0, subtype = 0;
  lectyp(node, &type, &subtype);
  *step = 1;
  if (type != kSolidNode || subtype != kKindLimit) return 27;
  int32_t address = 0, length = 0;
  *step = 2;
  if (adres1(node, &kDataRecord, &address, &length) == 1) return 202;
  if (length < kLimitWord) return 27;
  *record = record_at(address);
  *words = length;
  return 0;
}

}  // namespace

// Selector 0 reads the current placement, 1 the saved one. The two differ when the record is
// absent: no current placement means identity and succeeds, whereas a missing saved placement is
// an error.
int32_t soclts(const int32_t* node, const int32_t* selector, int32_t* placed, double* matrix, int32_t* status) {
  *status = 0;
  *placed = 0;
  if (*selector != 0 && *selector != 1) return fail_step(status, 186, 1, kSoclts);
  const int32_t kind = *selector == 0 ? kPlacementRecord : kSavedPlacementRecord;
  int32_t address = 0, length = 0;
  if (adres1(node, &kind, &address, &length) == 1) {
    if (*selector == 1) return fail_step(status, 186, 1, kSoclts);
    std::memcpy(matrix, kIdentityPlacement, sizeof kIdentityPlacement);
    return 0;
  }
  // The length must match exactly, because the copy below takes a full placement into the matrix
  // of the caller.
  if (length != kPlacementReals) return fail_step(status, 186, 1, kSoclts);
  std::memcpy(matrix, record_at(address), kPlacementReals * sizeof(double));
  *placed = is_identity(matrix) ? 0 : 1;
  return 0;
}

// The return value is 0 on every path, including failures, so callers must test status. Without a
// transform record the matrix is not written at all; a caller that uses it regardless of the flag
// has to set it to the identity first, as sovoun does for the limit node.
int32_t soclmp(const int32_t* node, int32_t* transformed, double* matrix, int32_t* status) {
  *status = 0;
  *transformed = 1;
  int32_t address = 0, length = 0;
  if (adres1(node, &kTransformRecord, &address, &length) == 1) {
    *transformed = 0;
    return 0;
  }
  // A record shorter than a placement is not read past its end.
  if (length < kPlacementReals) {
    fail_step(status, 186, 1, kSoclmp);
    return 0;
  }
  // The inverse goes to a local array first, so a singular matrix leaves the argument of the
  // caller as it was.
  double inverse[kPlacementReals];
  int32_t singular = 0;
  inmat3(record_at(address), inverse, &singular);
  if (singular != 0) {
    fail_step(status, 186, 2, kSoclmp);
    return 0;
  }
  std::memcpy(matrix, inverse, sizeof inverse);
  // An inverse equal to the identity is still stored, but the flag tells the caller that applying
  // it can be skipped.
  if (is_identity(inverse)) *transformed = 0;
  return 0;
}

int32_t soclu0(const int32_t* node, int32_t* kind, int32_t* value, int32_t* count, int32_t* status) {
  *status = 0;
  double* record = nullptr;
  int32_t words = 0;
  int32_t step = 0;
  if (const int32_t code = limit_record(node, &record, &words, &step)) return kov::solidtree::fail_at(status, code, step, kSoclu0);
  *kind = half(record, kLimitWord, kLimitKindHalf);
  *value = half(record, kLimitWord, kLimitValueHalf);
  *count = half(record, kLimitWord, kLimitCountHalf);
  return 0;
}

// Reads one item of a limit node: its code, its value, the identifier of its primary parameter and
// the table of its limiting elements. With exactly one primary, that argument receives the
// identifier itself; with any other number, it receives a stack that then belongs to the caller.
int32_t soclu1(const int32_t* node, const int32_t* item, int32_t* primary, void* base, int32_t* descriptor,
               int32_t* code, double* value, int32_t* status) {
  *primary = 0;
  *status = 0;
  int32_t stack = 0;
  auto fail = [&](int32_t c, int32_t step) {
    // On a failure the table of the caller is freed as well and its fields are set to 0, so its
    // earlier content is lost even when the item number alone was wrong.
    detes(&descriptor[kDescHandle]);
    descriptor[kDescIndex] = descriptor[kDescCapacity] = descriptor[kDescCount] = 0;
    if (stack != 0) finpil(&stack);
    *primary = 0;
    return kov::solidtree::fail_at(status, c, step, kSoclu1);
  };
  double* record = nullptr;
  int32_t words = 0, step = 0;
  const int32_t found = limit_record(node, &record, &words, &step);
  // The order of these tests fixes which error wins: a wrong element first, then a node without
  // parameters (90), and only then a missing or short record.
  if (found != 0 && step == 1) return fail(found, step);
  int32_t parameters = 0;
  lecnpa(node, &parameters);
  if (parameters < 1) return fail(90, 5);
  if (found != 0) return fail(found, step);
  const int32_t n = half(record, kLimitWord, kLimitCountHalf);
  if (*item < 1 || *item > n) return fail(256, 10);

  // The item's header word; the items before it take their parameters in
  // order. A header that leaves the record is a malformed list.
  int32_t w = kLimitFirstItemWord, next = 1;
  // Items vary in length, so the wanted one is reached by stepping over those before it. next
  // counts the node parameters they use: after a first item with 1 primary and 2 limiting
  // elements, item 2 starts at parameter 4.
  for (int32_t i = 1;; ++i) {
    // An item takes at least its header word and the value word after it, so both must lie inside
    // the record.
    if (w + 1 > words) return fail(27, 2);
    if (i == *item) break;
    const int32_t length = half(record, w, kItemLengthHalf);
    // A length below 2 cannot hold the header and the value; refusing it also ensures that w
    // advances, so that the loop ends.
    if (length < 2) return fail(27, 2);
    next += half(record, w, kItemPrimaryHalf) + half(record, w, kItemLimitingHalf);
    w += length;
  }
  const int32_t a = half(record, w, kItemPrimaryHalf), b = half(record, w, kItemLimitingHalf);
  if (a < 0 || b < 0) return fail(27, 2);
  *code = half(record, w, kItemCodeHalf);
  std::memcpy(value, record + w, sizeof(double));

  // A table that already has room for one entry is used again when b is 1, which saves an
  // allocation on repeated calls. With b equal to 0 nothing is allocated and the count is simply
  // 0.
  if (b >= 2 || (b == 1 && (descriptor[kDescHandle] == 0 || descriptor[kDescCapacity] < 1))) {
    const int32_t type4 = 2;
    if (altes(base, &type4, &b, &descriptor[kDescIndex], &descriptor[kDescHandle]) == 1) return fail(36, 3);
    descriptor[kDescKind] = 2;
  }
  descriptor[kDescCapacity] = descriptor[kDescCount] = b;

  // The persistent identifier of parameter p.
  auto identifier = [&](int32_t p, int32_t* id) {
    if (p > parameters) return fail(90, 5);
    int32_t son = 0;
    if (lecpa2(node, &p, &son) == 1) return fail(90, 5);
    if (giurec(&son, id, status) == 1) return fail(*status, 4);
    return 0;
  };
  if (a != 1) {
    const int32_t four = 4;
    if (inipil(&four, &stack) == 1) return fail(36, 3);
  }
  for (int32_t j = 0; j < a; ++j) {
    int32_t id = 0, position = 0;
    // The identifier helper has already gone through fail, with its clean-up and status, so the
    // plain return must not report a second time.
    if (identifier(next + j, &id) == 1) return 1;
    if (a == 1) {
      *primary = id;
    } else if (empile(&stack, &id, &position) != 0) {
      return fail(36, 3);
    }
  }
  for (int32_t j = 1; j <= b; ++j) {
    int32_t id = 0;
    // The limiting elements follow the primaries in the parameter list: with next = 1, a = 1 and b
    // = 2 the primary is parameter 1 and the limiting ones are parameters 2 and 3.
    if (identifier(next + a + j - 1, &id) == 1) return 1;
    set_i4(base, descriptor[kDescIndex], j, id);
  }
  if (a != 1) *primary = stack;
  return 0;
}
