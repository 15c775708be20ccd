// Element providers of faces, surfaces and item sets: the element's box,
// a face's box and a face's cursor in the element's polyline table.
#include <algorithm>
#include <vector>

#include "kov/sharedwords.h"
#include "hl_internal.h"
#include "hl_meshing.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"

using namespace kov::hl;

namespace {

// Header words are 32 bits wide and counted from 1, so n = 2 reads bytes 4 to 7 of the entry.
int32_t head(const double* entry, int n) { return kov::load<int32_t>(entry, 4u * static_cast<std::size_t>(n - 1)); }

void to_singles(const double* box, float* out) {
  for (int k = 0; k < 6; ++k) out[k] = static_cast<float>(box[k]);
}

}  // namespace

// nobox stays -1 until the box has been written; after a failure the caller's box is untouched.
int32_t bipbel(const int32_t* element, float* box, int32_t* nobox, int32_t* status) {
  *status = 0;
  *nobox = -1;
  double b[6] = {};
  const int32_t all = 0;
  if (tpgbox(element, &all, b, status) != 0) return fail_icod(status, *status, 1, "BIPBEL");
  to_singles(b, box);
  *nobox = 0;
  return 0;
}

// The two unnamed arguments are not read, so the box does not depend on them. On failure the
// status stays as tpgbox left it, and the trace carries step 1 alone.
int32_t bipbfr(const int32_t* element, const int32_t*, const int32_t*, float* box, int32_t* status) {
  *status = 0;
  double b[6] = {};
  const int32_t all = 0;
  if (tpgbox(element, &all, b, status) != 0) {
    int32_t diag = 1;
    bftier(&diag, "BIPBFR ;", 8);
    return 1;
  }
  to_singles(b, box);
  return 0;
}

int32_t bipcfr(const char*, const int32_t* element, const int32_t*, const int32_t* tabpol, int32_t* kind,
               int32_t* cursor, int32_t*, int32_t*, int32_t* status, int32_t) {
  *status = 0;
  // The first face entry: its header at word 2, its block from word 5.
  if (tabpol[kHandle] == 0 || tabpol[kCount] < 5) return fail_icod(status, 27, 1, "BIPCFR");
  const double* entry = rtab(tabpol, 2);
  const int32_t length = head(entry, 2);
  // The block starts at word 5, so its last word is 4 + length: with 20 words in use, length 16
  // passes and 17 is refused.
  if (length < 0 || 4 + length > tabpol[kCount]) return fail_icod(status, 27, 1, "BIPCFR");
  // The cursor repeats the table's handle and owns no storage, so it is valid only as long as the
  // polyline table.
  for (int k = 0; k < 5; ++k) cursor[k] = tabpol[k];
  cursor[1] = tabpol[kIndex] + 4;
  // The block's own length: the table's length would send a reader of the
  // block past its end into the polyline part.
  cursor[3] = length;
  // A positive fourth header word gives kind 5 whatever the element's type; otherwise types 7 and
  // 254 give 3 and the rest 4.
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  *kind = head(entry, 4) > 0 ? 5 : (type == 7 || type == 254) ? 3 : 4;
  return 0;
}

int32_t kov::hl::item_members(const int32_t* element, std::vector<int32_t>* members, int32_t* status) {
  *status = 0;
  members->clear();
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 253) {
    members->push_back(*element);
    return 0;
  }
  int32_t list[4] = {0, 0, 0, 0};
  const int32_t mode = 2;
  const int32_t failed = lecitm(element, &mode, words(), list, status);
  // Both list[1] and k count from 1, hence the -2: list[1] = 11 and k = 1 read words()[10].
  if (failed == 0)
    for (int32_t k = 1; k <= list[3]; ++k) members->push_back(words()[list[1] + k - 2]);
  // The list is released after a failure too, once its members have been copied out.
  if (list[0] != 0) detes(&list[0]);
  return failed != 0 || *status != 0 ? 1 : 0;
}

// Index 0 joins the boxes of all members; a positive index takes that one parameter, counted from
// 1.
int32_t itmbel(const int32_t* element, const int32_t* index, float* box, int32_t* empty, int32_t* status) {
  *status = 0;
  *empty = 0;
  const double limit = kov::shw::tolerance(3);
  // The box starts inverted so that the first widen replaces every bound; with no members it is
  // returned inverted and *empty is 1.
  double b[6] = {limit, -limit, limit, -limit, limit, -limit};
  auto widen = [&](const double* m) {
    for (int k = 0; k < 3; ++k) b[2 * k] = std::min(b[2 * k], m[2 * k]), b[2 * k + 1] = std::max(b[2 * k + 1], m[2 * k + 1]);
  };
  int32_t step = 0;
  if (*index == 0) {
    std::vector<int32_t> members;
    // item_members can fail with a zero status; step 5 keeps that case a failure.
    if (item_members(element, &members, status) != 0) step = *status != 0 ? 1 : 5;
    if (!step && members.empty()) *empty = 1;
    for (int32_t m : members) {
      double mb[6] = {};
      if (blecfr(&m, mb, status) != 0) {
        step = 2;
        break;
      }
      widen(mb);
    }
  } else {
    int32_t count = 0, member = 0;
    lecnpa(element, &count);
    if (*index > count) {
      *status = 256;
      step = 4;
    } else {
      double mb[6] = {};
      lecpa2(element, index, &member);
      if (blecfr(&member, mb, status) != 0)
        step = 3;
      else
        widen(mb);
    }
  }
  if (step) return fail_icod(status, *status, step, "ITMBEL");
  to_singles(b, box);
  return 0;
}
