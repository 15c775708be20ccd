// Readers of the profile of a prism, pyramid, pipe, revolution or sweep
// node (its contours and curves) and of the short fields of a node's
// face-count record.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "node_records.h"

namespace {

using kov::ev::Record;

// Slots of the five-word table descriptors used below. The index is itself 1-based: index 1 puts
// the first element at the very start of the base array.
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3, kKind = 4;

// Where a profile's counts lie in the node data record, for a kind and
// selector: the unit of the contour count, its word, and the parameter of
// the first curve. False for a kind or selector without a profile.
struct Layout {
  int32_t unit = 0, word = 0, first = 1;
};

// Kind 24 keeps three profiles one after another in its parameters, selector 3 first, then 2, then
// 1, starting at parameter 3. With n3 = 2 and n2 = 4, selector 3 starts at parameter 3, selector 2
// at 5 and selector 1 at 9. A false return leaves *l unchanged.
bool layout_of(int32_t kind, int32_t selector, const Record& r, Layout* l) {
  switch (kind) {
    case 4: *l = {19, 1, 1}; return selector == 1;
    case 6: *l = {11, 1, 1}; return selector == 1;
    case 8: *l = {5, 1, 1}; return selector == 1;
    case 10: *l = {16, 1, 1}; return selector == 1;
    case 24: {
      const int32_t n3 = r.word(4, 2), n2 = r.word(4, 4);
      if (selector == 1) *l = {6, 1, n3 + n2 + 3};
      else if (selector == 2) *l = {4, 3, n3 + 3};
      else if (selector == 3) *l = {4, 1, 3};
      else return false;
      return true;
    }
    default: return false;
  }
}

// (Re)sizes a descriptor's table of 4-byte elements for `need` elements.
bool fit(void* base, int32_t* desc, int32_t need) {
  if (need <= desc[kCapacity]) return true;
  // The old table goes before the new one is made, so its elements are not carried over; callers
  // fill the table after this call.
  if (desc[kHandle] != 0) detes(&desc[kHandle]);
  desc[kKind] = 2;
  desc[kCapacity] = need;
  return altes(base, &desc[kKind], &desc[kCapacity], &desc[kIndex], &desc[kHandle]) == 0;
}

// Counts k from 1 and takes 2 off because both k and the index are 1-based: index 1, k 1 gives
// offset 0.
int32_t* element(void* base, const int32_t* desc, int32_t k) {
  return kov::at_elements(static_cast<int32_t*>(base), desc[kIndex] + k - 2);
}

// One body for the four profile readers (entry 1 soclpg, 2 soclcd, 3
// soclcn, 4 soclce).
int32_t profile(int entry, const int32_t* node, const int32_t* selector, int32_t* found, int32_t* contours,
                int32_t* total, void* count_base, int32_t* count_desc, void* curve_base, int32_t* curve_desc,
                int32_t* status) {
  *status = 0;
  int32_t step = 0;
  // Returns 0 like a success, so callers must test *status. The diagnostic packs step and code in
  // one number, 3186 for code 186 at step 3, and all four entries report under the same name.
  auto failed = [&](int32_t code, int32_t s) {
    *status = code;
    step = s;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, "SOCLPG ;", 8);
    return 0;
  };
  // Each entry clears just the outputs it was given; the wrappers pass null for the others, so no
  // branch may touch another entry's outputs.
  if (entry == 1) {
    *found = *contours = 0;
    count_desc[kCount] = curve_desc[kCount] = 0;
  } else if (entry == 2) {
    *found = *contours = 0;
  } else {
    *total = 0;
  }
  const int32_t kind = kov::ev::node_kind(node);
  if (kind != 24 && kind != 8 && kind != 6 && kind != 4 && kind != 10) return failed(27, 1);
  if (*selector < 1 || *selector > 3 || (kind != 24 && *selector != 1)) return failed(27, 2);
  Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) return failed(186, 3);
  Layout l;
  // The result can be ignored because the kind and selector checks above have already refused each
  // pair that layout_of rejects.
  layout_of(kind, *selector, r, &l);
  int32_t spine = 0;
  if (kind == 24 && *selector == 3) {
    spine = r.word(3, 3);
    if (entry <= 2) {
      *found = spine;
      // With this word at 0 the first two entries stop here, with no contours and with the table
      // counts still cleared; the counting entries carry on.
      if (spine == 0) return 0;
    }
  }
  // At least one curve count is read, even when the stored contour count is 0. With c = 2 and
  // counts 4 and 3, sum is 7 and the curves take 7 consecutive parameters from l.first.
  const int32_t c = r.word(l.unit, l.word), m = std::max(1, c);
  int32_t sum = 0;
  for (int32_t k = 1; k <= m; ++k) sum += r.word(l.unit, l.word + k);
  int32_t parameters = 0;
  lectp0(node, &parameters);
  // Kind 24 holds other parameters besides the chosen profile's curves, so only a lower bound can
  // be checked there; the other kinds must have exactly as many parameters as curves.
  const bool exact = kind != 24;
  if (entry == 1) {
    *contours = c;
    if (kind != 24 || *selector == 1) *found = 1;
    // For selector 2 the answer comes from a field of the record, not from the counts, so contours
    // can be above 0 while found is 0.
    if (kind == 24 && *selector == 2) *found = r.half(3, 1) == 1 ? 1 : 0;
    count_desc[kCount] = m;
    if (!fit(count_base, count_desc, m)) return failed(36, 4);
    for (int32_t k = 1; k <= m; ++k) *element(count_base, count_desc, k) = r.word(l.unit, l.word + k);
    curve_desc[kCount] = sum;
    if (sum > curve_desc[kCapacity]) {
      if (!fit(curve_base, curve_desc, sum)) return failed(36, 5);
    } else if (curve_desc[kCapacity] == 1) {
      // A one-element descriptor is pointed back at the caller's own base, so a single curve lands
      // in its first element.
      curve_desc[kIndex] = 1;
      curve_desc[kHandle] = 0;
    }
    if (exact ? parameters != sum : parameters < sum) return failed(34, 7);
    for (int32_t i = 1; i <= sum; ++i) {
      const int32_t p = l.first + i - 1, zero = 0;
      lecpar(node, &p, element(curve_base, curve_desc, i), &zero);
    }
  } else if (entry == 2) {
    *contours = c;
    if (kind != 24 || *selector == 1) *found = 1;
    if (kind == 24 && *selector == 2) *found = r.half(3, 1) == 1 ? 1 : 0;
  } else if (entry == 3) {
    *total = sum;
  } else {
    if (parameters < sum) return failed(34, 7);
    for (int32_t i = 1; i <= sum; ++i) {
      const int32_t p = l.first + i - 1, zero = 0;
      int32_t curve = 0, type = 0, subtype = 0;
      lecpar(node, &p, &curve, &zero);
      lectyp(&curve, &type, &subtype);
      // A type 12 curve counts as its number of pieces, any other as one: two plain curves and a
      // type 12 curve of 3 pieces make 5. As sonscp returns 0 even on failure, st is what must be
      // tested.
      if (type != 12) {
        ++*total;
        continue;
      }
      int32_t pieces = 0, st = 0;
      sonscp(&curve, &pieces, &st);
      if (st != 0) {
        *total = 0;
        return failed(st, 6);
      }
      *total += pieces;
    }
  }
  // Any word other than 1 or 2 is accepted only for a profile without curves, and is then set to 0
  // in the record, so these readers can write to the node. Entry 2 has no curve total and uses 0.
  if (kind == 24 && *selector == 3 && spine != 1 && spine != 2) {
    const int32_t elements = entry == 1 ? curve_desc[kCount] : entry >= 3 ? *total : 0;
    if (elements != 0) return failed(186, 7);
    r.set_word(3, 3, 0);
  }
  return 0;
}

// Face-count record readers (entry 0 soclcb, 1 soclc1, 2 soclc2).
const char* const kFaceCountNames[3] = {"SOCLCB ;", "SOCLC1 ;", "SOCLC2 ;"};

}  // namespace

int32_t soclpg(const int32_t* node, const int32_t* selector, int32_t* found, int32_t* contours, void* count_base,
               int32_t* count_desc, void* curve_base, int32_t* curve_desc, int32_t* status) {
  return profile(1, node, selector, found, contours, nullptr, count_base, count_desc, curve_base, curve_desc,
                 status);
}

int32_t soclcd(const int32_t* node, const int32_t* selector, int32_t* found, int32_t* contours, int32_t* status) {
  return profile(2, node, selector, found, contours, nullptr, nullptr, nullptr, nullptr, nullptr, status);
}

// Sums the counts stored in the record, without comparing them with the node's parameters.
int32_t soclcn(const int32_t* node, const int32_t* selector, int32_t* total, int32_t* status) {
  return profile(3, node, selector, nullptr, nullptr, total, nullptr, nullptr, nullptr, nullptr, status);
}

// Opens up type 12 curves, so the total can differ from the one soclcn gives for the same profile.
int32_t soclce(const int32_t* node, const int32_t* selector, int32_t* total, int32_t* status) {
  return profile(4, node, selector, nullptr, nullptr, total, nullptr, nullptr, nullptr, nullptr, status);
}

// Walks the elements chained to the curve under code 122 and counts those longer than the
// tolerance. Extents of 5, 0 and 2 give 2 pieces when the tolerance lies between 0 and 2.
int32_t sonscp(const int32_t* curve, int32_t* pieces, int32_t* status) {
  *status = 0;
  *pieces = 0;
  const double gap = kov::ev::tolerance(2);
  // The cumulative length table of longa; its capacity is kept between
  // calls, the table itself is given back at the end of each call.
  static int32_t desc[5] = {0, 1, 20, 0, 3};
  // Every exit from the walk passes through here, so that a table still held is given back; on
  // failure the partial count is dropped too.
  auto leave = [&](int32_t code, int32_t step) {
    if (desc[kHandle] != 0) detes(&desc[kHandle]);
    if (code == 0) return 0;
    *pieces = 0;
    *status = code;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, "SONSCP ;", 8);
    return 0;
  };
  const int32_t code = 122;
  int32_t previous = 0, next = 0;
  // Each element found becomes the starting point for the next read. Any nonzero return ends the
  // walk as a normal end of chain, not as an error.
  while (lecchn(&code, curve, &previous, &next) == 0) {
    previous = next;
    int32_t type = 0, subtype = 0;
    lectyp(&next, &type, &subtype);
    double extent = 0.0;
    if (type == 246) {
      const Record r = kov::ev::record_of(&next, 3);
      if (!r.found()) return leave(202, 1);
      extent = std::fabs(r.real(1) - r.real(2));
    } else if (type == 248) {
      const Record r = kov::ev::record_of(&next, 2);
      if (!r.found()) return leave(202, 1);
      extent = std::fabs(r.real(6) - r.real(7));
    } else if (type == 247) {
      const Record range = kov::ev::record_of(&next, 3), rec = kov::ev::record_of(&next, 2);
      if (!range.found() || !rec.found()) return leave(202, 1);
      const int32_t first = range.word(1, 1), last = range.word(1, 2);
      // Within a single segment the difference of the two end values serves as the extent; across
      // several, longa has to add up lengths.
      if (first == last) {
        extent = std::fabs(range.real(2) - range.real(3));
      } else {
        const int32_t need = last - first + 1;
        // Grows with 30 elements to spare: segments 2 to 25 need 24, more than the initial 20, so
        // the capacity becomes 54 and later calls seldom have to raise it.
        if (need > desc[kCapacity]) desc[kCapacity] = last - first + 31;
        if (altes(data, &desc[kKind], &desc[kCapacity], &desc[kIndex], &desc[kHandle]) != 0) return leave(36, 2);
        double* cum = kov::legacy_elem(data, desc[kIndex]);
        std::fill(cum, cum + need, 0.0);
        longa(rec.first, range.first, cum, &extent);
        detes(&desc[kHandle]);
      }
    } else {
      continue;
    }
    if (extent > gap) ++*pieces;
  }
  return leave(0, 0);
}

namespace {

// Entries 1 and 2 receive null for n, selectors and count, so these may be read or written for
// entry 0 only.
int32_t face_counts(int entry, const int32_t* node, const int32_t* n, const int32_t* selectors, int32_t* values,
                    int32_t* count, int32_t* status) {
  *status = 0;
  // Limits the clearing to 10 values whatever n says: n = 12 clears 10, a negative n none.
  const int32_t nv = entry == 0 ? std::max(0, std::min(*n, 10)) : 1;
  for (int32_t i = 0; i < nv; ++i) values[i] = 0;
  if (entry == 0) *count = 0;
  auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    for (int32_t i = 0; i < nv; ++i) values[i] = 0;
    if (entry == 0) *count = 0;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, kFaceCountNames[entry], 8);
    return 0;
  };
  const int32_t kind = kov::ev::node_kind(node);
  if (kind < 0) return failed(27, 1);
  const Record r = kov::ev::record_of(node, kov::ev::kFaceCountRecord);
  if (entry == 1) {
    if (r.found()) values[0] = r.word(1, 4);
    return 0;
  }
  if (entry == 2) {
    if (r.found()) values[0] = r.word(1, 3);
    return 0;
  }
  // A node without a face-count record has no groups: zeros, whatever
  // was asked.
  if (!r.found()) return 0;
  if (*n > 10) return failed(256, 3);
  // All selectors are checked before any value is worked out. Selector 1 is accepted for kind 28
  // only.
  for (int32_t i = 0; i < *n; ++i)
    if (selectors[i] < 1 || selectors[i] > 10 || (selectors[i] == 1 && kind != 28)) return failed(256, 4);
  *count = r.word(1, 3);
  // Selectors 7 to 9 pass the check but have no branch here, so their values stay at the 0 set on
  // entry.
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t s = selectors[i];
    if (s == 1) {
      // The draft's list: one element in this static slot, more in a work
      // table placed from it.
      static int32_t list_base[1];
      int32_t a = 0, b = 0, c = 0, d = 0, st = 0;
      int32_t desc[5] = {0, 1, 0, 0, 2};
      if (socld1(node, &a, &b, &c, list_base, desc, &d, &st) != 0) return failed(st, 5);
      int32_t faces = 0;
      for (int32_t k = 1; k <= desc[kCount]; ++k) {
        int32_t e = 0, type = 0, subtype = 0, sst = 0;
        giucnz(element(list_base, desc, k), &e, &sst);
        lectyp(&e, &type, &subtype);
        int32_t np = 1;
        // A type 13 element adds the number lecnpa gives, any other adds 1: two of type 13 with 3
        // and 4, plus one other, make 8.
        if (type == 13) lecnpa(&e, &np);
        faces += np;
      }
      if (desc[kHandle] != 0) detes(&desc[kHandle]);
      values[i] = faces;
    } else if (s == 2) {
      int32_t c1 = 0, c2 = 0, st = 0;
      sofnct(node, &c1, &c2, &st);
      if (st != 0) return failed(st, 6);
      values[i] = c2;
    } else if (s >= 3 && s <= 6) {
      // Selectors 3 to 6 map to words 1 to 4 of unit 2.
      values[i] = r.word(2, s - 2);
    } else if (s == 10) {
      values[i] = r.word(3, 1);
    }
  }
  return 0;
}

}  // namespace

// The caller's values array needs room for n entries, up to 10; on failure those entries and the
// count are returned as 0.
int32_t soclcb(const int32_t* node, const int32_t* n, const int32_t* selectors, int32_t* values, int32_t* count,
               int32_t* status) {
  return face_counts(0, node, n, selectors, values, count, status);
}

// Gives 0 with a zero status when the node has no face-count record, as does soclc2.
int32_t soclc1(const int32_t* node, int32_t* value, int32_t* status) {
  return face_counts(1, node, nullptr, nullptr, value, nullptr, status);
}

// Reads the same word that soclcb returns as its count.
int32_t soclc2(const int32_t* node, int32_t* value, int32_t* status) {
  return face_counts(2, node, nullptr, nullptr, value, nullptr, status);
}
