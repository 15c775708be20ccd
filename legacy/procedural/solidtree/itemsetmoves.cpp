// Services of the moves of construction elements: an item set that holds
// one face-set frontier element gives the skin of the face set, moved by
// the matrix; a polyhedral element is copied without being moved.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtransforms.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// status := code; status + 10000 x step to the trace hook.
int32_t refuse(int32_t* status, int32_t code, int32_t step) {
  // A callee can report failure through its return value and still leave status at 0; passing that
  // 0 on would look like success to the caller, so it becomes 27. Step 3 with code 256 puts 256 in
  // status and 30256 in the trace.
  return kov::solidtree::fail_named(status, code == 0 ? 27 : code, code + 10000 * step, "TRAITM;");
}

}  // namespace

int32_t traitm(const int32_t* set, const int32_t* mode, const double* value, const double* matrix, int32_t* result,
               int32_t* status) {
  *status = 0;
  *result = 0;
  std::vector<int32_t> items;
  const int32_t zero = 0, one = 1;
  // Mode 1 gets the items from anlcle, any other mode from lecitm. Both branches leave plain
  // element numbers in items, so the search below does not depend on the source.
  if (*mode == 1) {
    int32_t count = 0;
    if (anlcle(set, value, &zero, &zero, &count, nullptr, status) != 0 || *status != 0)
      return refuse(status, *status, 1);
    if (count > 1) return refuse(status, 256, 2);
    // The first anlcle call only counts and gets no buffer; this second one fills it. The vector
    // has at least one entry so that data() is a real address even when the count is 0, and the
    // resize afterwards drops that spare entry.
    items.assign(static_cast<std::size_t>(std::max(count, 1)), 0);
    if (anlcle(set, value, &zero, &one, &count, items.data(), status) != 0 || *status != 0)
      return refuse(status, *status, 3);
    items.resize(static_cast<std::size_t>(std::max(count, 0)));
  } else {
    int32_t d[5] = {0, 0, 0, 0, 2};
    auto* base = static_cast<int32_t*>(static_cast<void*>(dynar));
    const int32_t failed = lecitm(set, &one, base, d, status);
    if (failed == 0 && *status == 0)
      for (int32_t k = 1; k <= d[kDescCount]; ++k) items.push_back(base[d[kDescIndex] + k - 2]);
    // The table is given back before the failure test, so the error return does not leave it
    // allocated. The items were already copied out of it.
    if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
    if (failed != 0 || *status != 0) return refuse(status, *status, 4);
  }
  int32_t face_set = 0, found = 0;
  // The whole list is walked instead of stopping at the first hit, because a second element of
  // subtype 52 must be refused: none gives 19, two or more give 256.
  for (int32_t item : items) {
    int32_t type = 0, subtype = 0;
    lectyp(&item, &type, &subtype);
    if (subtype != 52) continue;
    face_set = item;
    ++found;
  }
  if (found == 0) return refuse(status, 19, 11);
  if (found > 1) return refuse(status, 256, 5);

  // The skin of a copy of the face set; the copy itself serves only the
  // expansion and goes again.
  int32_t copy = 0, count = 0, st = 0, members[5] = {0, 0, 0, 0, 2};
  if (dupels(&face_set, &zero, &copy, status) != 0 || *status != 0) return refuse(status, 256, 6);
  expfrn(&zero, &zero, &copy, &count, dynar, members, status);
  const int32_t expanded = *status;
  std::vector<int32_t> made;
  // The element numbers are copied out before the table that holds them is freed on the next
  // lines. When the expansion failed the loop does not run, so made stays empty.
  for (int32_t k = 1; expanded == 0 && k <= count; ++k)
    made.push_back(*kov::solidtree::word_at(dynar, members[kDescIndex] + 1, k));
  if (members[kDescHandle] != 0) detes(&members[kDescHandle]);
  mbueff(&copy, &st);
  if (expanded != 0) return refuse(status, 256, 6);
  int32_t skin = made.empty() ? 0 : made[0];
  // From here on the expanded elements exist in the model, so an error return has to go through
  // drop, which erases each of them before it reports.
  auto drop = [&](int32_t code, int32_t step) {
    for (int32_t e : made) mbueff(&e, &st);
    return refuse(status, code, step);
  };
  if (count != 1) return drop(406, 7);
  int32_t type = 0, subtype = 0;
  lectyp(&skin, &type, &subtype);
  if (type != 13) return drop(406, 8);

  int32_t a[5] = {0, 0, 0, 0, 0};
  typtr1(matrix, &a[0], &a[1], &a[2], &a[3], &a[4]);
  // When the fifth answer of typtr1 is true the skin itself is handed over and no second element
  // is made. The caller then owns it, just as it owns the moved element of the other path.
  if (kov::is_true(a[4])) {
    *result = skin;
    return 0;
  }
  // The comma discards the return value of traver; status alone decides. After a success the
  // unmoved skin has served its purpose and is erased, leaving the result as the one new element.
  if (traver(&one, &skin, matrix, result, status), *status != 0) return drop(*status, 9);
  if (mbueff(&skin, status) != 0 || *status != 0) return refuse(status, *status, 10);
  return 0;
}

// Copies through sotdpx with a fixed identity matrix, first the nine matrix terms and then three
// zero terms, so no displacement comes from here. The return value is derived from status alone.
int32_t soldpx(const int32_t* element, const int32_t* mode, const int32_t* move, int32_t* result, int32_t* status) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t exact = 0;
  sotdpx(element, identity, mode, move, &exact, result, status);
  return *status != 0 ? 1 : 0;
}
