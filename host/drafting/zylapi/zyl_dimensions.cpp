// Dimension and area-fill functions of the legacy drafting API: the parts,
// geometry and associations of a dimension, and the boundary polygons of a
// fill, read from the places listed in zyldimensions.h.
#include <algorithm>
#include <cstring>
#include <string>

#include "zylapi.h"
#include "zylapi_internal.h"
#include "zyldimensions.h"

using zyl::Element;
using zyl::detail::Enter;
using zyl::detail::Note;

namespace {

// Both ends of the type range count as dimensions. Null gives false, so the result of Live can be
// passed in unchecked.
bool is_dimension(const Element* e) { return e && e->type >= 3015 && e->type <= 3022; }

// The dimension record, or null (traced) when the handle names none or its
// record is short.
const Element* dimension(const ZylElmPtr* p, const char* who) {
  const Element* e = zyl::detail::Live(p);
  if (!is_dimension(e)) {
    Note(std::string(who) + ": no dimension");
    return nullptr;
  }
  // The callers index both arrays at fixed offsets with no size check of their own, so a short
  // record has to be stopped here.
  if (e->ints.size() < static_cast<std::size_t>(zyl::dim::kInts) ||
      e->reals.size() < static_cast<std::size_t>(zyl::dim::kReals)) {
    Note(std::string(who) + ": dimension record too short");
    return nullptr;
  }
  return e;
}

// A record stores only the second half of a handle: 7 becomes {1, 7}, and 0 stands for no element
// and becomes {0, 0}.
ZylElmPtr handle_of(int32_t second) { return second ? ZylElmPtr{1, second} : ZylElmPtr{0, 0}; }

}  // namespace

// The caller gives room for eight handles. There is no status argument, so a refusal shows only on
// the trace and leaves parts as they were.
void dmprim(ZylElmPtr* dim, ZylElmPtr* parts) {
  Enter("dmprim", {dim, parts});
  const Element* e = dimension(dim, "dmprim");
  if (!e) return;
  for (int k = 0; k < 8; ++k) parts[k] = handle_of(e->ints[zyl::dim::kParts + k]);
}

void brkdim(ZylElmPtr* dim, int32_t* kind, int32_t* count, double* reals) {
  Enter("brkdim", {dim, kind, count, reals});
  const Element* e = dimension(dim, "brkdim");
  if (!e) return;
  *kind = e->ints[zyl::dim::kInt];
  *count = e->ints[zyl::dim::kOrientation];
  std::copy_n(e->reals.begin() + zyl::dim::kBreak, 8, reals);
}

void assget(int32_t* code, int32_t* option, ZylElmPtr* elm, int32_t* count, int32_t* flag,
            ZylElmPtr* found, int32_t* status) {
  Enter("assget", {code, option, elm, count, flag, found, status});
  const Element* e = dimension(elm, "assget");
  if (!e) {
    *status = kZylBadElement;
    return;
  }
  if (*code != 34001) {
    *status = kZylBadArgument;
    return;
  }
  *status = e->ints[zyl::dim::kAssStatus];
  // A non-zero status stored in the record goes back to the caller as it is, and found is then
  // left unwritten.
  if (*status != 0) return;
  found[0] = handle_of(e->ints[zyl::dim::kAssociated]);
  found[1] = handle_of(e->ints[zyl::dim::kAssociated + 1]);
}

void extrtv(ZylElmPtr* elm, int32_t* code, int32_t* index, int32_t* option, int32_t* index2,
            int32_t* count, void* buffer, int32_t* ints1, int32_t* ints2) {
  Enter("extrtv", {elm, code, index, option, index2, count, buffer, ints1, ints2});
  const Element* e = dimension(elm, "extrtv");
  if (!e || *code != 34010) return Note("extrtv: refused");
  // Two 16-bit end selectors.
  int16_t w[2] = {static_cast<int16_t>(e->ints[zyl::dim::kSelectors]),
                  static_cast<int16_t>(e->ints[zyl::dim::kSelectors + 1])};
  // Four bytes are written, copied bytewise because buffer is untyped and may not be aligned for
  // 16-bit access. The count returned is in selectors, not bytes.
  std::memcpy(buffer, w, sizeof w);
  *count = 2;
  *ints1 = 0;
  *ints2 = 0;
}

namespace {

// The fill boundary record, or null when the handle names none or its
// record is damaged (polygon counts beyond its reals).
const Element* boundary(const ZylElmPtr* p) {
  const Element* e = zyl::detail::Live(p);
  if (!e || e->type != 2010) return nullptr;
  if (e->ints.size() < static_cast<std::size_t>(zyl::fill::kInts) ||
      e->reals.size() < static_cast<std::size_t>(zyl::fill::kReals))
    return nullptr;
  // The integers from kInts on hold one count of reals per polygon, and the polygons' reals lie
  // back to back from kReals. Counts of 8 and 6 therefore need at least kReals + 14 reals; a
  // surplus is accepted.
  std::size_t total = zyl::fill::kReals;
  for (std::size_t k = zyl::fill::kInts; k < e->ints.size(); ++k) {
    // Tested before the cast: -1 as an unsigned size would wrap the total round to one less and
    // let a damaged record pass.
    if (e->ints[k] < 0) return nullptr;
    total += static_cast<std::size_t>(e->ints[k]);
  }
  return total <= e->reals.size() ? e : nullptr;
}

}  // namespace

void rtfill(ZylElmPtr* b, FillIntOut* ints, FillDouble* reals, int32_t* status) {
  Enter("rtfill", {b, ints, reals, status});
  const Element* e = boundary(b);
  if (!e) {
    Note("rtfill: no fill boundary");
    *status = kZylBadElement;
    return;
  }
  std::copy_n(e->ints.begin(), 7, ints->w);
  std::copy_n(e->reals.begin(), 6, reals->r);
  *status = kZylOk;
}

void rtfpol(int32_t* option, ZylElmPtr* b, int32_t* polygon, int32_t* capacity, double* reals,
            int32_t* count, int32_t* word, int32_t* status) {
  Enter("rtfpol", {option, b, polygon, capacity, reals, count, word, status});
  *count = 0;
  *word = 0;
  // The count is already zero here, so a bad handle or polygon number returns 0, while a lack of
  // room further down returns the size needed.
  const Element* e = boundary(b);
  if (!e) {
    Note("rtfpol: no fill boundary");
    *status = kZylBadElement;
    return;
  }
  // The number of polygons comes from the length of the record, not from the stored word that
  // rtfill hands out. With no polygons, every number is refused.
  const int32_t polygons = static_cast<int32_t>(e->ints.size()) - zyl::fill::kInts;
  if (*polygon < 1 || *polygon > polygons) {
    Note("rtfpol: no polygon " + std::to_string(*polygon));
    *status = kZylBadArgument;
    return;
  }
  std::size_t first = zyl::fill::kReals;
  // Polygon numbers start at 1. With counts 8, 6 and 10, polygon 3 starts at kReals + 14 and takes
  // 10 reals.
  for (int32_t k = 1; k < *polygon; ++k) first += static_cast<std::size_t>(e->ints[zyl::fill::kInts + k - 1]);
  const int32_t n = e->ints[zyl::fill::kInts + *polygon - 1];
  *count = n;
  if (n > *capacity) {
    // Never written past the room given: the caller learns the size.
    Note("rtfpol: polygon of " + std::to_string(n) + " reals, room for " + std::to_string(*capacity));
    *status = kZylBadArgument;
    return;
  }
  // The range lies inside the record because boundary has checked the sum of all counts. Of three
  // polygons, 1 and 2 return kZylOk and 3 returns kZylLastPolygon, which ends a caller's loop.
  std::copy_n(e->reals.begin() + static_cast<std::ptrdiff_t>(first), n, reals);
  *status = *polygon == polygons ? kZylLastPolygon : kZylOk;
}
