// Set-up of a curve-chain request: the supports and junction codes of the
// chain's curves with their guide references, the spine and the curves of
// the reference pile in role order (points as one-arc curves), the laws on
// the first curve and the references that the laws need.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// Must match the array sizes of Chain in curve_chain.cpp, which s2vini fills through bare
// pointers.
constexpr int32_t kListSize = 31;
// s2cvcl limits its curve count by the same value. A larger limit there would index past the
// support and direction tables sized here.
constexpr int32_t kMaxCurves = 50;

// State record words (1-based).
enum : int { kRoleCounts = 3, kRole8Laws = 7, kRole11Laws = 8, kJunction = 9 };

// The support on which every face of a skin lies, 0 when its faces lie on
// several (or it has none).
int32_t single_support(int32_t skin) {
  // adrski reports success with 1, while lecpa2 and recfon report it with 0. One unreadable face,
  // or one without a support, makes the whole answer 0.
  int32_t address = 0, length = 0, faces = 0;
  if (adrski(&skin, &address, &length, &faces) != 1) return 0;
  int32_t common = 0;
  for (int32_t k = 1; k <= faces; ++k) {
    int32_t face = 0, support = 0, kind = 0;
    if (lecpa2(&skin, &k, &face) != 0 || recfon(&face, &support, &kind) != 0 || support == 0) return 0;
    if (k == 1) common = support;
    else if (support != common) return 0;
  }
  return common;
}

int32_t fail_with(int32_t* status, int32_t s) {
  *status = s;
  return 1;
}

}  // namespace

// Returns 1 with status set on failure. In the lists, index 0 is the spine, 1 to count are the
// guides in the order of roles 2, 5, 3, and the law curves follow. The sides array has no place
// for the spine, so guide j has its flag at j - 1. The caller presets sides, since only the
// cleared flags are written here.
int32_t s2vini(int32_t* state, const int32_t* reference, const int32_t* profile, int32_t* count, int8_t* sides,
               int32_t* crvrecs, int32_t* ranges, int32_t* elements, int32_t* laws, int32_t* tables,
               int32_t* status) {
  // 1. Clear.
  *status = 0;
  kov::gm::set(kov::gm::kErrorWord, 0);
  for (int k = 0; k < 12; ++k) kov::gm::set(kov::gm::kIntFirst + k, 0);
  // The profile is the parameter that goes with a failure unless a later branch names something
  // more precise.
  params({*profile});
  for (int32_t k = 0; k < kListSize; ++k) crvrecs[k] = ranges[k] = elements[k] = 0;
  *count = 0;
  int32_t points = 0;
  // Words 1 and 2 are left alone because the caller has already stored the kind and class there.
  for (int w = kRoleCounts; w <= kJunction; ++w) state[w - 1] = 0;

  // 2. The support and direction tables of the chain's curves.
  int32_t length = 0, entries = 0;
  if (infpil(profile, &length, &entries) == 1) {
    kov::gm::set(kov::gm::kIntCount, 1);
    return fail_with(status, 199);
  }
  // The chain: the pile's elements after the first, 50 curves at most.
  const int32_t n = std::clamp(entries - 1, 0, kMaxCurves);
  // 2N four-byte words (column 1 the support codes, column 2 the junction
  // codes) and 3N reals.
  if (take_table(5, false, std::max(n, 1)) == 1 || take_table(6, false, std::max(3 * n, 1)) == 1)
    return fail_with(status, 36);
  int32_t* support = reinterpret_cast<int32_t*>(slot_table(5));
  double* direction = slot_table(6);
  // Converts a 1-based index in reals into a 1-based index in four-byte words, two to a real: real
  // 5 gives 2 * 4 + 1 = 9. With three curves the junction column then starts at 12.
  const int32_t first4 = 2 * (reg().slot[4][0] - 1) + 1;
  tables[0] = first4;
  tables[1] = reg().slot[5][0];
  tables[2] = first4 + n;

  // 3. Supports and junctions.
  for (int32_t p = 2; p <= n + 1; ++p) {
    const int32_t i = p - 2;
    int32_t e[5] = {0, 0, 0, 0, 0};
    const int32_t r = read_entry(*profile, p, e, sizeof e);
    if (r != 0) {
      if (r == 2) params({p, *profile});
      return fail_with(status, r == 1 ? 199 : 196);
    }
    if (p == 2 && e[2] == 10) {
      state[kJunction - 1] = 1;
      state[kRole11Laws - 1] = 0;
    } else if (p > 2) {
      // The code is stored at the place of the curve it leads into, so the first curve gets none
      // here and s2cvcl passes the column from support + n + 1. Values outside 1 to 9 become 0.
      support[n + i] = e[2] >= 1 && e[2] <= 9 ? e[2] : 0;
    }
    int32_t type = 0, subtype = 0, element = 0;
    if (e[1] != 0) {
      int32_t access = 0, st = 0;
      giucn1(&e[1], &element, &type, &subtype, &access, &st);
      s2switp(&type, &subtype);
      // A skin whose faces all lie on one support stands for that
      // support: the support replaces it in the pile element.
      const int32_t common = type == 13 ? single_support(element) : 0;
      // When no common support or identifier is found, the skin stays in the pile element and is
      // handled as a skin below.
      if (common != 0) {
        int32_t id = identifier_of(common);
        if (id != 0) {
          e[1] = id;
          if (gusmod(profile, &p, e, status) == 1) return 1;
          *status = 0;
          params({*profile});
          // Element and type are read again so that the branches below see the support and no
          // longer the skin.
          giucn1(&e[1], &element, &type, &subtype, &access, &st);
          s2switp(&type, &subtype);
        }
      }
    }
    int32_t curve = 0, st = 0;
    if (e[0] != 0) giucnz(&e[0], &curve, &st);
    double d[3] = {0.0, 0.0, 0.0};
    int32_t kind = 0;
    const int32_t none = 0;
    // Codes left in the support column are 0 for none, 1 for a line's direction, 2 for a vector
    // found by s2xstg, 3 for a skin, and otherwise the element itself. s2cvcl chooses its tangency
    // mode from them.
    if (type == 2) {
      support[i] = 1;
      int32_t geometry = 0, frame = 0, limits = 0, len = 0;
      if (adrlne(&element, &geometry, &frame, &limits, &len) == 1) std::memcpy(d, at(frame), sizeof d);
      std::memcpy(direction + 3 * i, d, sizeof d);
      if (s2xstg(&none, &curve, &none, d, &kind, status) == 1) return 1;
    } else if (type == 4 || type == 5 || type == 13) {
      support[i] = element;
      const int32_t ref = type == 5 ? 0 : element;
      if (s2xstg(&none, &curve, &ref, d, &kind, status) == 1) return 1;
      if (kind == 1) {
        support[i] = 2;
        std::memcpy(direction + 3 * i, d, sizeof d);
      }
      // Set last so that a skin keeps code 3 even when s2xstg returned kind 1; its vector stays in
      // the direction table all the same.
      if (type == 13) support[i] = 3;
    } else {
      support[i] = 0;
      if (s2xstg(&none, &curve, &none, d, &kind, status) == 1) return 1;
    }
  }

  // 4. Curves of roles 1, 2, 5, 3 in pile order.
  int32_t refs = 0;
  if (infpil(reference, &length, &refs) == 1) {
    params({*reference});
    return fail_with(status, 199);
  }
  // List indices of the first two role-2 curves, needed in step 6; 0 means not found, as index 0
  // belongs to the spine.
  int32_t remembered[2] = {0, 0};
  const int32_t roles[4] = {1, 2, 5, 3};
  // One pass over the pile for each role makes the list order independent of the pile order: roles
  // 3, 1, 2 in the pile give the spine at 0, the role-2 curve at 1 and the role-3 curve at 2.
  for (int w = 0; w < 4; ++w) {
    for (int32_t p = 1; p <= refs; ++p) {
      int32_t e[3] = {0, 0, 0};
      const int32_t r = read_entry(*reference, p, e, sizeof e);
      if (r != 0) {
        if (r == 2) params({p, *reference});
        return fail_with(status, r == 1 ? 199 : 196);
      }
      if (e[1] != roles[w]) continue;
      // The counts go to words 3 to 6 in the order of roles, so role 2 is in word 4, role 5 in
      // word 5 and role 3 in word 6, where s2cvcl reads them.
      ++state[kRoleCounts + w - 1];
      int32_t element = 0, type = 0, subtype = 0, access = 0, st = 0;
      giucn1(&e[0], &element, &type, &subtype, &access, &st);
      if (st != 0) return fail_with(status, st);
      // The spine does not raise count, which therefore equals the number of guides.
      const int32_t at_ = roles[w] == 1 ? 0 : ++*count;
      if (at_ >= kListSize) return fail_with(status, 1994);
      elements[at_] = e[0];
      if (roles[w] == 3 && type == 14 && at_ >= 1) sides[at_ - 1] = kNo;
      if (type == 14) {
        crvrecs[at_] = ranges[at_] = element;
      } else if (type == 1) {
        // Slots 3 and 4 hold the point curves, so a third point is refused.
        if (points >= 2) {
          kov::gm::set(kov::gm::kErrorWord, 202);
          return fail_with(status, 1994);
        }
        int32_t word = 0, address = 0;
        if (adrpnt(&element, &word, &address) != 1) return fail_with(status, 1994);
        const int s = 3 + points++;
        if (take_table(s, true, 11) == 1) return fail_with(status, 36);
        double* t = slot_table(s);
        const int32_t three = 3;
        int32_t len = 0;
        // The three-word window comes first and the curve record behind it, the same layout that
        // copy_curve uses.
        ptcrv(at(address), &three, &len, t + 3, t);
        ranges[at_] = slot_address(s);
        crvrecs[at_] = slot_address(s) + 3;
      } else {
        int32_t elrec = 0, crv = 0, range = 0, ana = 0;
        if (adrspn(&element, &elrec, &crv, &range, &ana, &st) == 1) return fail_with(status, 1994);
        crvrecs[at_] = crv;
        ranges[at_] = range;
      }
      if (roles[w] == 2 && remembered[1] == 0) (remembered[0] == 0 ? remembered[0] : remembered[1]) = at_;
    }
  }

  // 5. Laws of roles 8 and 11, each on the first curve of the lists (the spine).
  int32_t nlaws = 0;
  const int32_t first_id = elements[0];
  for (int32_t role : {8, 11}) {
    int32_t e[3] = {0, 0, 0}, first = 0, last = 0;
    for (int32_t p = 1; p <= refs; ++p) {
      if (read_entry(*reference, p, e, sizeof e) != 0) continue;
      if (e[1] != role) continue;
      if (first == 0) first = p;
      last = p;
    }
    // Only the first and last entries of a role are used: laws at positions 4, 6 and 9 give those
    // at 4 and 9. A single entry is taken once, by the break at the end.
    for (int32_t p : {first, last}) {
      if (p == 0) continue;
      if (read_entry(*reference, p, e, sizeof e) != 0) return fail_with(status, 199);
      ++state[(role == 8 ? kRole8Laws : kRole11Laws) - 1];
      int32_t element = 0, st = 0;
      giucnz(&e[0], &element, &st);
      int32_t len = 0, address = 0, sub = 0, carrier = 0, elrec = 0, crv = 0, range = 0;
      if (adrloi(&element, &len, &address, &sub, &carrier, &elrec, &crv, &range) == 0) return fail_with(status, 1994);
      int32_t carrier_id = 0;
      if (carrier != 0) giurec(&carrier, &carrier_id, &st);
      // A law must be carried by the spine itself; the failure names the law, its carrier and the
      // spine.
      if (carrier_id != first_id) {
        params({e[0], carrier_id, first_id});
        return fail_with(status, 4161);
      }
      ++nlaws;
      laws[nlaws - 1] = address;
      // With two guides the first law curve goes to index 3. If the lists are full, the law
      // address is still kept but its curve is not.
      if (*count + nlaws < kListSize) {
        crvrecs[*count + nlaws] = crv;
        ranges[*count + nlaws] = range;
      }
      if (last == first) break;
    }
  }

  // 6. The references of the role-8 laws.
  if (state[kRole8Laws - 1] > 0) {
    int32_t first = 0, last = 0;
    for (int32_t p = 1; p <= refs; ++p) {
      int32_t e[3] = {0, 0, 0};
      if (read_entry(*reference, p, e, sizeof e) != 0 || e[1] != 15) continue;
      if (first == 0) first = p;
      last = p;
    }
    for (int which = 0; which < 2 && first != 0; ++which) {
      const int32_t p = which == 0 ? first : last;
      if (which == 1 && last == first) break;
      int32_t e[3] = {0, 0, 0}, element = 0, st = 0;
      if (read_entry(*reference, p, e, sizeof e) != 0) return fail_with(status, 199);
      giucnz(&e[0], &element, &st);
      int32_t curve = 0;
      // The first reference is paired with list element 1 and the last with element 2.
      giucnz(&elements[which + 1], &curve, &st);
      double zero[3] = {0.0, 0.0, 0.0};
      int32_t kind = 0;
      const int32_t none = 0;
      if (s2xsto(&none, &curve, &element, zero, &kind, status) == 1) return 1;
      // Numbering continues after the laws of step 5, and the role counts in state are not raised
      // for these entries.
      ++nlaws;
      const int32_t pos = *count + nlaws;
      if (pos < kListSize) {
        // Kind 2 takes the remembered role-2 curve of the same rank; any other kind, or a missing
        // curve, falls back to the spine at index 0.
        const int32_t from = kind == 2 && remembered[which] != 0 ? remembered[which] : 0;
        crvrecs[pos] = crvrecs[from];
        ranges[pos] = ranges[from];
      }
      const int s = which == 0 ? 1 : 2;
      free_slot(s);
      if (take_table(s, true, 7) == 1) return fail_with(status, 36);
      const double zeros[3] = {0.0, 0.0, 0.0};
      const int32_t three = 3;
      colon(zeros, at(ranges[0]), &three, slot_table(s));
      laws[nlaws - 1] = slot_address(s);
    }
  }
  // Drops the parameter count set for the failure paths, so a successful set-up leaves none
  // behind.
  kov::gm::set(kov::gm::kIntCount, 0);
  return 0;
}
