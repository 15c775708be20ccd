// Lexical analysis of a sweep-surface request: element lengths, piece kind,
// the profile elements, and each reference entry's role and element type.
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// Roles (1-15) accepted by each piece kind (1-8).
constexpr bool kAccepted[15][8] = {
    // SEG  CIR   CON   PTPT  PTDIR UNSP  CRV   FIL
    {true, true, true, true, true, true, true, true},        // 1 spine
    {true, true, true, false, false, false, true, true},     // 2 guide
    {true, true, true, false, false, false, true, false},    // 3 middle curve
    {true, true, true, false, false, true, false, false},    // 4
    {false, false, true, false, false, false, true, false},  // 5
    {true, true, false, false, false, false, false, true},   // 6 surface
    {false, false, false, true, true, false, false, false},  // 7
    {true, true, true, false, false, true, true, false},     // 8 law
    {true, true, true, false, false, false, false, true},    // 9 law
    {false, false, true, false, false, false, true, false},  // 10 law
    {false, false, false, false, false, false, true, false}, // 11 law
    {false, false, false, false, false, true, false, false}, // 12 law
    {false, false, false, false, false, true, false, false}, // 13 law
    {false, false, false, false, false, true, false, false}, // 14 law
    {true, true, true, false, false, true, true, false},     // 15 reference
};

// Type codes accepted by the identifier checks below. The middle-curve list is the curve list plus
// 14, and the two lists ending in 2 belong to mode 2: references gain 6 and 13, supports gain 13.
constexpr int32_t kCurveTypes[] = {2, 24, 3, 20, 21, 22, 23, 46};
constexpr int32_t kMiddleTypes[] = {2, 24, 3, 20, 21, 22, 23, 14, 46};
constexpr int32_t kSurfaceTypes[] = {5, 25, 47};
constexpr int32_t kLawTypes[] = {33};
constexpr int32_t kReferenceTypes[] = {5, 4, 25, 47};
constexpr int32_t kReference2Types[] = {5, 4, 25, 47, 6, 13};
constexpr int32_t kSupportTypes[] = {5, 25, 4, 47, 2};
constexpr int32_t kSupport2Types[] = {5, 25, 4, 47, 2, 13};

// The array reference lets the compiler supply the list length, so a list can grow without
// touching a count. The result comes from the status alone; the return value of giucnt is not
// consulted.
template <size_t N>
int32_t check_types(const int32_t* id, const int32_t (&types)[N], int32_t* element, int32_t* status) {
  const int32_t n = static_cast<int32_t>(N), zero = 0;
  giucnt(id, &n, types, &zero, &zero, element, status);
  return *status != 0 ? 1 : 0;
}

// Conversion under access mode 2: identifier to element and type list.
template <size_t N>
int32_t check_types2(const int32_t* id, const int32_t (&types)[N], int32_t* element, int32_t* status) {
  *status = 0;
  if (giucnz(id, element, status) == 1) return 1;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  // Type 232 is judged by its subtype, so a 232 with subtype 5 matches a list containing 5. s2mal1
  // applies the same substitution wherever it calls lectyp or giucn1 itself.
  if (type == 232) type = subtype;
  for (int32_t t : types)
    if (t == type) return 0;
  *status = 27;
  return 1;
}

// Callers assign *status inside the argument, so one return statement both sets the caller's
// status and traces it.
int32_t lexical_failure(int32_t status) { return trace_pair("ANALYSE LEXICALE;", "S2MAL1;", status); }

}  // namespace

// Looks up kAccepted with 1-based values, so role 6 with kind 2 reads row 5, column 1 and is
// accepted. The range test must come first because it guards the indexing; role 16, which s2velt
// knows, is refused here.
int32_t s2tyfc(const int32_t* kind, const int32_t* role) {
  if (*kind < 1 || *kind > 8 || *role < 1 || *role > 15) return kov::kFalse;
  return kAccepted[*role - 1][*kind - 1] ? kov::kTrue : kov::kFalse;
}

int32_t s2vspn(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kCurveTypes, element, status); }
int32_t s2vmid(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kMiddleTypes, element, status); }
int32_t s2vsur(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kSurfaceTypes, element, status); }
int32_t s2vloi(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kLawTypes, element, status); }
int32_t s2vref(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kReferenceTypes, element, status); }
int32_t s2vpvt(const int32_t* id, int32_t* element, int32_t* status) { return check_types(id, kSupportTypes, element, status); }
int32_t s2vpv2(const int32_t* id, int32_t* element, int32_t* status) { return check_types2(id, kSupport2Types, element, status); }
int32_t s2vre2(const int32_t* id, int32_t* element, int32_t* status) { return check_types2(id, kReference2Types, element, status); }

// Chooses the type list from the role and returns 1 with a nonzero status on a mismatch. Role 16
// is not a role a request can carry: s2mal1 passes it itself to check a support outside mode 2.
int32_t s2velt(const int32_t* id, const int32_t* role, int32_t* element, int32_t* status) {
  *element = 0;
  *status = 0;
  switch (*role) {
    case 1: case 2: case 4: case 5: case 7: return s2vspn(id, element, status);
    case 3: return s2vmid(id, element, status);
    case 6: return s2vsur(id, element, status);
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: return s2vloi(id, element, status);
    case 15: return s2vref(id, element, status);
    case 16: return s2vpvt(id, element, status);
    default:
      // No check for this role: the element stays 0 and the status 0.
      return 0;
  }
}

// Tests the flags giuptg returns in a fixed priority: accepted wins over kept, and kept over
// elsewhere. An element with none of the three set passes. The identifier goes to guepar only on
// failure.
int32_t s2vtpo(const int32_t* element, const int32_t* id, int32_t* status) {
  int32_t accepted = 0, kept = 0, elsewhere = 0, w4 = 0, w5 = 0;
  *status = 0;
  if (giuptg(element, &accepted, &kept, &elsewhere, &w4, &w5) == 1) {
    *status = 27;
  } else if (kov::is_true(accepted)) {
    return 0;
  } else if (kov::is_true(kept)) {
    *status = 16;
  } else if (kov::is_true(elsewhere)) {
    *status = 5;
  } else {
    return 0;
  }
  guepar(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  return 1;
}

// Checks the request in stages and stops at the first failure, leaving its code in *status. Later
// stages rely on earlier ones: lengths come before any entry is read, and the kind decides how
// profile entries are interpreted and which roles are allowed.
int32_t s2mal1(const int32_t* profile, const int32_t* reference, const int32_t* mode, int32_t* status) {
  *status = 0;
  kov::gm::set(kov::gm::kIntCount, 0);
  // 1. Element lengths.
  const int32_t piles[2] = {*profile, *reference};
  for (int p = 0; p < 2; ++p) {
    int32_t length = 0, count = 0;
    params({piles[p]});
    if (infpil(&piles[p], &length, &count) == 1) return lexical_failure(*status = 199);
    // These lengths keep entries within the local buffers: at most 20 bytes for the five integers
    // of e, and exactly 12 for the three of ref.
    const bool ok = p == 0 ? (length == 4 || length == 8 || length == 20) : length == 12;
    if (!ok) {
      params({piles[p], length});
      return lexical_failure(*status = 4155);
    }
  }
  // 2. Piece kind.
  int32_t e[5];
  int32_t pos = 1;
  int32_t r = read_entry(*profile, pos, e, sizeof e);
  if (r == 1) return lexical_failure(*status = 199);
  // A read result of 2 means there is no entry at that position. It is an error here, but ends the
  // list in the two loops further down.
  if (r == 2) {
    params({pos, *profile});
    return lexical_failure(*status = 196);
  }
  const int32_t kind = e[0];
  if (kind < 1 || kind > 8) {
    params({*profile});
    return lexical_failure(*status = 4156);
  }
  // 3. Profile elements.
  if (kind >= kPtPt && kind <= kUnspec) {
    pos = 2;
    r = read_entry(*profile, pos, e, sizeof e);
    if (r != 0) {
      params({pos, *profile});
      return lexical_failure(*status = r == 1 ? 199 : 196);
    }
    // Role 2 selects the curve list for the first identifier; the second must then convert to type
    // 8.
    int32_t element = 0, role = 2;
    if (s2velt(&e[0], &role, &element, status) == 1) return lexical_failure(*status);
    if (s2vtpo(&element, &e[0], status) == 1) return lexical_failure(*status);
    const int32_t one = 1, eleven = 11, axis_types[1] = {8};
    int32_t axis = 0;
    giucnt(&e[1], &one, axis_types, &one, &eleven, &axis, status);
    if (*status != 0) return lexical_failure(*status);
    // This kind needs a third entry as well; only whether it can be read is tested here.
    if (kind == kPtPt) {
      pos = 3;
      r = read_entry(*profile, pos, e, sizeof e);
      if (r != 0) {
        params({pos, *profile});
        return lexical_failure(*status = r == 1 ? 199 : 196);
      }
    }
  } else if (kind == kCrvCrv) {
    bool after_point = false;
    for (int32_t j = 2;; ++j) {
      // Set before the read so that the 199 and 4154 exits in this pass already have the list and
      // position.
      params({*profile, j});
      r = read_entry(*profile, j, e, sizeof e);
      if (r == 1) return lexical_failure(*status = 199);
      if (r == 2) {
        // Entry 1 holds the kind, so at least entries 2 and 3 must exist. Ending at j = 3 means a
        // single element and fails; ending at j = 4 means two and passes.
        if (j <= 3) return lexical_failure(*status = 4154);
        break;
      }
      // A point may only close the list. Coming after the end-of-list test, this lets a final
      // point through but refuses any entry behind it. A point at entry 2 therefore always fails,
      // either here or on the minimum count.
      if (after_point) return lexical_failure(*status = 4154);
      int32_t element = 0, type = 0, subtype = 0;
      if (*mode == 2) {
        if (giucnz(&e[0], &element, status) == 1) return lexical_failure(*status);
        lectyp(&element, &type, &subtype);
      } else {
        int32_t count = 0;
        if (giucn1(&e[0], &element, &type, &subtype, &count, status) == 1) return lexical_failure(*status);
      }
      if (type == 232) type = subtype;
      if (type == 1) {
        after_point = true;
        // Points skip the curve, support and s2vtpo checks below.
        continue;
      }
      const int32_t role = 2;
      if (s2velt(&e[0], &role, &element, status) == 1) return lexical_failure(*status);
      if (s2vtpo(&element, &e[0], status) == 1) return lexical_failure(*status);
      // Zero means no support was given. Mode 2 uses the list that also admits type 13.
      if (e[1] != 0) {
        int32_t support = 0;
        const int32_t role16 = 16;
        const int32_t rs = *mode == 2 ? s2vpv2(&e[1], &support, status) : s2velt(&e[1], &role16, &support, status);
        if (rs == 1) return lexical_failure(*status);
        if (s2vtpo(&support, &e[1], status) == 1) return lexical_failure(*status);
      }
      // This identifier is optional too, with zero meaning absent, and must be a point when
      // present.
      if (e[4] != 0) {
        const int32_t one = 1, zero = 0, eleven = 11, point_types[1] = {1};
        int32_t point = 0;
        giucnt(&e[4], &one, point_types, &zero, &eleven, &point, status);
        if (*status != 0) return lexical_failure(*status);
      }
    }
  }
  // 4. Reference entries.
  for (int32_t j = 1;; ++j) {
    int32_t ref[3];
    params({*reference, j});
    r = read_entry(*reference, j, ref, sizeof ref);
    if (r == 1) return lexical_failure(*status = 199);
    if (r == 2) {
      // An empty reference list is refused; after at least one entry, a missing one simply ends
      // the loop.
      if (j == 1) return lexical_failure(*status = 4152);
      break;
    }
    int32_t role = ref[1];
    if (role < 1 || role > 15) return lexical_failure(*status = 4152);
    // The role must be tested as given, before the remapping below. A kind 8 piece accepts role 6
    // but not role 15, so testing the remapped role would reject valid entries.
    if (!kov::is_true(s2tyfc(&kind, &role))) {
      params({ref[0], role, kind});
      return lexical_failure(*status = 4153);
    }
    // The remapped role only changes which types are accepted. Role 3 loses type 14 when it
    // becomes 2, and role 6 gains type 4 when it becomes 15, plus 6 and 13 in mode 2.
    if (role == 3 && kind != kCrvCrv) role = 2;
    else if (role == 6 && (kind == kCircle || kind == kFillet)) role = 15;
    int32_t element = 0;
    bool checked = false;
    // Here role 2 may also be a point, which then bypasses the curve and s2vtpo checks.
    if (kind == kCrvCrv && role == 2) {
      int32_t st = 0;
      if (*mode == 2) {
        if (giucnz(&ref[0], &element, status) == 1) return lexical_failure(*status);
        int32_t type = 0, subtype = 0;
        lectyp(&element, &type, &subtype);
        if (type == 232) type = subtype;
        checked = type == 1;
      } else {
        const int32_t one = 1, three = 3, eleven = 11, point_types[1] = {1};
        // This is only a probe: its outcome stays in the local st, so an identifier that is not a
        // point falls through to the normal check without disturbing *status.
        checked = giucnt(&ref[0], &one, point_types, &three, &eleven, &element, &st) == 0 && st == 0;
      }
    }
    if (!checked) {
      int32_t st = 0;
      if (role == 15 && *mode == 2) s2vre2(&ref[0], &element, &st);
      else s2velt(&ref[0], &role, &element, &st);
      if (st == 0) s2vtpo(&element, &ref[0], &st);
      // Status 27, from a type mismatch or a failed giuptg call, becomes 4150 with the entry's
      // position and role; other codes pass through unchanged.
      if (st == 27) {
        params({*reference, j, *reference, role});
        return lexical_failure(*status = 4150);
      }
      if (st != 0) return lexical_failure(*status = st);
    }
  }
  // The loop calls params on every pass, even the one that finds the end, so the count is cleared
  // again before returning success.
  kov::gm::set(kov::gm::kIntCount, 0);
  return 0;
}
