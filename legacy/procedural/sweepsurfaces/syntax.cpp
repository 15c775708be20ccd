// Syntax analysis of a sweep-surface request: role counts, the decision
// table that gives the syntax class, the count and identity rules, and the
// checks that every law lies on the spine and has the kind of its role.
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// Roles whose counts decide the class, per group (1 SEGMENT, 2 CIRCLE,
// 3 CONIC, 4 CURVE/CRV-CRV, 5 FILLET). The table holds seven columns, so
// the eighth role of CONIC (15) is left to the count rule.
constexpr int32_t kRoles[5][8] = {
    {2, 3, 4, 9, 8, 6, 15, 0},
    {2, 3, 4, 9, 8, 6, 15, 0},
    {2, 3, 4, 9, 8, 10, 5, 15},
    {2, 3, 5, 8, 11, 15, 0, 0},
    {6, 2, 9, 0, 0, 0, 0, 0},
};
constexpr int32_t kRoleCount[5] = {7, 7, 8, 6, 3};

// The syntax decision table. Per group: the row before its first row, its
// row count and its column count; then the rows, one count per role of the
// group's list. M (the any-count marker) accepts 1 to M entries.
constexpr int16_t M = 9;
struct Group {
  int16_t before, rows, columns;
};
constexpr Group kGroups[5] = {{0, 14, 7}, {14, 10, 7}, {24, 3, 7}, {27, 8, 6}, {35, 2, 3}};
constexpr int16_t kRows[37][7] = {
    // SEGMENT: guide 2, middle 3, guide 4, law 9, law 8, surface 6, reference 15
    {1, 0, 0, 0, 0, 0, 1},  //  1 sweep of a solid node: spine, guide, reference, no law
    {2, 0, 0, 0, 0, 0, 1},  //  2 two guides and a reference plane (plane checked by rule)
    {2, 0, 0, 0, 1, 0, 1},  //  3 as 2 with a role-8 law (plane checked by rule)
    {1, 0, 0, 0, 0, 0, 0},  //  4 one guide, no reference
    {1, 0, 0, 1, 0, 0, 0},  //  5 one guide and a role-9 law, no reference
    {2, 0, 0, 0, 0, 0, 0},  //  6 two guides, no reference
    {1, 0, 0, 0, 2, 0, 2},  //  7 one guide, two references each with its role-8 law
    {1, 0, 0, 0, 1, 0, 1},  //  8 sweep of a solid node with a role-8 law (count(8) = 1)
    {1, 0, 0, 1, 0, 0, 1},  //  9 sweep of a solid node with a role-9 law
    {1, 0, 0, 1, 1, 0, 1},  // 10 sweep of a solid node with role-8 and role-9 laws
    {1, 0, 0, 0, 0, 1, 0},  // 11 role-2 curve and role-6 surface (curve off the surface)
    {1, 0, 0, 1, 0, 1, 0},  // 12 role-2 curve, role-6 surface and a role-9 law
    // 13 and 14 carry the segments' length law (role 9) as 12 does: their
    // marches store its value and their bands are laid off by it.
    {0, 1, 0, 1, 0, 1, 0},  // 13 role-3 curve, role-6 surface and a role-9 law
    {0, 0, 1, 1, 0, 1, 0},  // 14 role-4 curve, role-6 surface and a role-9 law
    // CIRCLE: same roles as SEGMENT
    {2, 0, 1, 0, 0, 0, 0},  //  1 circle through two guides about a role-4 centre curve
    {1, 0, 0, 0, 0, 0, 0},  //  2 one guide
    {1, 1, 0, 0, 0, 0, 0},  //  3 guide and middle curve
    {1, 0, 0, 0, 2, 0, 1},  //  4 two role-8 laws and a reference plane
    {0, 1, 0, 0, 2, 0, 0},  //  5 middle curve and two role-8 laws
    {1, 0, 0, 1, 0, 0, 0},  //  6 unit circle about the spine through a guide, with a role-9 law
    {0, 0, 1, 1, 0, 0, 0},  //  7 unit circle along a role-4 guide with a role-9 law
    {0, 0, 0, 0, 0, 0, 0},  //  8 unit circle, the spine alone
    // 9 carries its circles' radius law (role 9): the start search and the
    // march build circles of that radius.
    {1, 0, 0, 1, 0, 1, 0},  //  9 role-2 curve, role-6 surface and a role-9 law (curve off the surface)
    {1, 0, 0, 1, 1, 0, 1},  // 10 guide, role-9 and role-8 laws, reference
    // CONIC: guide 2, middle 3, guide 4, law 9, law 8, law 10, curve 5
    {2, 0, 0, 0, 0, 1, 0},  //  1 two guides and a role-10 law
    {2, 1, 0, 0, 0, 1, 0},  //  2 as 1 with a middle curve
    {2, 0, 0, 0, 0, 1, 1},  //  3 as 1 with a role-5 curve
    // CURVE/CRV-CRV: guide 2, middle 3, curve 5, law 8, law 11, reference 15
    {0, 0, 0, 0, 0, 0},     //  1 the chain of curves alone
    {1, 0, 0, 0, 0, 0},     //  2 one guide
    {2, 0, 0, 0, 0, 0},     //  3 two guides
    {1, 0, 1, 0, 0, 0},     //  4 a guide and a role-5 curve
    {M, M, 0, 0, 0, 0},     //  5 guides and middle curves
    {1, 0, 0, 1, 0, 1},     //  6 a guide, a role-8 law and its reference
    {2, 0, 0, 1, 0, 1},     //  7 two guides, a role-8 law and its reference
    {1, 0, 0, 0, 1, 0},     //  8 a guide and a role-11 law
    // FILLET: surface 6, guide 2, law 9
    {2, 0, 1},              //  1 between two surfaces with a role-9 law
    {2, 1, 1},              //  2 along a role-2 guide on the first role-6 surface, rolling on the second
};

const char* const kKeywords[8] = {"SEGMENT", "CIRCLE", "CONIC", "CURVE/PT-PT", "CURVE/PT-DIR",
                                  "CURVE/UNSPEC", "CURVE/CRV-CRV", "FILLET"};

int32_t group_of(int32_t kind) {
  switch (kind) {
    case kSegment: return 1;
    case kCircle: return 2;
    case kConic: return 3;
    case kCrvCrv: return 4;
    case kFillet: return 5;
    default: return 0;
  }
}

int32_t syntax_failure(int32_t status) { return trace_pair("ANALYSE SYNTAXIQUE;", "S2MASN;", status); }

// Occurrences of `role` over positions lo..hi; first and last position
// found (0 when none). Answers 2 when the pile cannot be searched.
int32_t count_role(int32_t pile, int32_t role, int32_t lo, int32_t hi, int32_t* count, int32_t* first,
                   int32_t* last, int32_t* buffer) {
  *count = 0;
  *first = *last = 0;
  int32_t bounds[2] = {lo, hi}, pos[2] = {0, 0}, st = 0;
  const int32_t column = 2;
  bool outer = true;
  while (bounds[0] <= bounds[1]) {
    const int32_t r = ri4pil(&pile, buffer, &column, &role, bounds, pos, &st);
    if (r == 2) return 2;
    if (r == 1) break;
    if (outer) {
      *first = pos[0];
      *last = pos[1];
      outer = false;
    }
    if (pos[0] == pos[1]) {
      *count += 1;
      break;
    }
    *count += 2;
    if (pos[1] == pos[0] + 1) break;
    bounds[0] = pos[0] + 1;
    bounds[1] = pos[1] - 1;
  }
  return 0;
}

int32_t element_at(int32_t pile, int32_t position) {
  int32_t e[3];
  if (position < 1 || read_entry(pile, position, e, sizeof e) != 0) return 0;
  return e[0];
}

}  // namespace

// The parameters of a refused request (4151): the reference pile, and the
// piece keyword as the one text.
void kov::sw::request_refused(int32_t kind, int32_t reference) {
  params({reference});
  kov::gm::set(kov::gm::kTextCount, 1);
  const char* keyword = (kind >= 1 && kind <= 8) ? kKeywords[kind - 1] : "";
  const int32_t n = static_cast<int32_t>(std::strlen(keyword));
  kov::set_text(kov::gm::text(1), keyword, kov::gm::kTextLength);
  kov::gm::set(kov::gm::kTextLenFirst, n);
}

int32_t s2midn(int32_t* marker) {
  *marker = M;
  for (const auto& row : kRows) {
    if (row[1] == *marker) break;
    if (row[1] > *marker) *marker = row[1];
  }
  return 0;
}

int32_t s2case(const int32_t* counts, const int32_t* group, int32_t* cls, int32_t* results) {
  *cls = 0;
  if (*group < 1 || *group > 5) return 0;
  int32_t marker = 0;
  s2midn(&marker);
  const Group& g = kGroups[*group - 1];
  for (int32_t i = 1; i <= g.rows; ++i) {
    const int16_t* row = kRows[g.before + i - 1];
    int32_t result = 0;
    for (int32_t k = 0; k < g.columns; ++k) {
      const int32_t c = counts[k], t = row[k];
      if (c - t > 0) {
        result = c - t;
        break;
      }
      if (c > 0 && t == marker) continue;
      result += c - t;
    }
    results[i - 1] = result;
    if (result == 0) *cls = i;
  }
  return 0;
}

int32_t ri4pil(const int32_t* pile, void* buffer, const int32_t* column, const int32_t* value, const int32_t* bounds,
               int32_t* positions, int32_t* status) {
  int32_t length = 0, count = 0;
  *status = 0;
  if (infpil(pile, &length, &count) == 1) {
    *status = 4;
    return 2;
  }
  if (*column < 1 || *column > length / 4 - 1) {
    *status = 2;
    return 2;
  }
  if (bounds[0] < 1 || bounds[1] < 1 || bounds[0] > bounds[1]) {
    *status = 3;
    return 2;
  }
  int32_t e[64];
  const int32_t words = length / 4 < 64 ? length / 4 : 64;
  auto holds = [&](int32_t p) {
    if (p > count || read_entry(*pile, p, e, 4 * words) != 0) return false;
    return e[*column - 1] == *value;
  };
  int32_t last = 0;
  for (int32_t p = bounds[1]; p >= bounds[0] && last == 0; --p)
    if (holds(p)) last = p;
  if (last == 0) {
    *status = 1;
    return 1;
  }
  for (int32_t p = bounds[0]; p <= last; ++p)
    if (holds(p)) {
      positions[0] = p;
      positions[1] = last;
      std::memcpy(buffer, e, static_cast<size_t>(4 * words));
      return 0;
    }
  *status = 1;
  return 1;
}

int32_t lwvlaw(const int32_t* id, int32_t* element, int32_t* kind, int32_t* status) {
  const int32_t one = 1, zero = 0, eleven = 11, types[1] = {33};
  *status = 0;
  giucnt(id, &one, types, &zero, &eleven, element, status);
  if (*status != 0) return 1;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  *kind = subtype + 1;
  return 0;
}

int32_t s2tlwok(const int32_t* id, const int32_t* role, int32_t* status) {
  giuope();
  kov::gm::open("S2TLWOK ");
  *status = 0;
  if (*role >= 8 && *role <= 14) {
    static constexpr int32_t kExpected[7] = {1, 2, 3, 4, 3, 3, 3};
    int32_t element = 0, kind = 0;
    if (lwvlaw(id, &element, &kind, status) == 0 && kind != kExpected[*role - 8]) {
      params({*id, kind, kExpected[*role - 8]});
      *status = 4178;
    }
  }
  return close_call("S2TLWOK ", status);
}

int32_t s2masnc(const int32_t* reference, int32_t* status) {
  giuope();
  kov::gm::set_name("S2MASNC ");
  *status = 0;
  int32_t length = 0, count = 0;
  if (gusinf(reference, &length, &count, status) == 0) {
    for (int32_t p = count; p >= 1; --p) {
      int32_t e[3];
      if (gusrea(reference, &p, e, status) == 1) break;
      if (s2tlwok(&e[0], &e[1], status) == 1) break;
    }
  }
  return close_call("S2MASNC ", status);
}

int32_t gscilw(const int32_t* context, const int32_t* law, int32_t* kind, int32_t* points, int32_t* support,
               int32_t* status) {
  giuope();
  kov::gm::open("GSCILW  ");
  *status = 0;
  const bool temporary = take_temporary_flag();
  auto finish = [&]() { return close_call("GSCILW  ", status); };
  const int32_t one = 1, two = 2, zero = 0, eleven = 11, types[1] = {33};
  if (giuchg(context, status) == 1) return finish();
  if (giuwst(&one, &two, &zero, status) == 1) return finish();
  int32_t element = 0;
  giucnt(law, &one, types, &one, &eleven, &element, status);
  if (*status != 0) return finish();
  int32_t length = 0, address = 0, subtype = 0, carrier = 0, elrec = 0, crv = 0, range = 0;
  if (adrloi(&element, &length, &address, &subtype, &carrier, &elrec, &crv, &range) == 0) {
    *status = 27;
    return finish();
  }
  *kind = subtype + 1;
  *support = identifier_of(carrier);
  double window[3];
  lilom(at(address), window);
  int32_t arcs[2];
  double locals[2];
  for (int k = 0; k < 2; ++k) {
    const double t = k == 0 ? 0.0 : 1.0;
    propan(window, &t, &arcs[k], &locals[k]);
    int32_t adr = 2;
    const double* rec = at(crv);
    adrarc(rec, &arcs[k], &adr);
    double p[3] = {0, 0, 0};
    const int32_t n = 3, order = 0;
    appor(rec + adr - 1, &locals[k], p, &n, &order);
    int32_t point = 0;
    const int32_t r = temporary ? dftpt(&zero, &zero, &zero, p, &point, status) : defpt(&zero, p, &point, status);
    if (r == 1) {
      const int32_t e = kov::gm::get(kov::gm::kErrorWord);
      *status = (e == 200 || e == 201 || *status == 200 || *status == 201) ? 7 : 1994;
      return finish();
    }
    giupla(&point, &points[k]);
  }
  points[2] = (arcs[1] + locals[1] > arcs[0] + locals[0]) ? 1 : -1;
  return finish();
}

int32_t s2masn(const int32_t* context, const int32_t* profile, const int32_t* reference, int32_t* kind, int32_t* cls,
               int32_t* status) {
  *status = 0;
  *cls = 0;
  kov::gm::set(kov::gm::kIntCount, 0);
  int32_t e[5];
  int32_t pos = 1;
  int32_t r = read_entry(*profile, pos, e, sizeof e);
  if (r != 0) {
    if (r == 2) params({pos, *profile});
    return syntax_failure(*status = r == 1 ? 199 : 196);
  }
  *kind = e[0];
  piece_kind() = *kind;
  const int32_t group = group_of(*kind);
  int32_t length = 0, count = 0;
  if (infpil(reference, &length, &count) == 1) return syntax_failure(*status = 199);

  int32_t counts[8] = {0}, buffer[16];
  int32_t role2[2] = {0, 0}, role5 = 0, role15 = 0;
  if (group != 0) {
    for (int32_t k = 0; k < kRoleCount[group - 1]; ++k) {
      const int32_t role = kRoles[group - 1][k];
      int32_t first = 0, last = 0;
      if (count >= 1 && count_role(*reference, role, 1, count, &counts[k], &first, &last, buffer) == 2)
        return syntax_failure(*status = 196);
      if (role == 2 && first != 0) {
        role2[0] = element_at(*reference, first);
        if (counts[k] == 2) role2[1] = element_at(*reference, last);
      }
      if (role == 5 && first != 0) role5 = element_at(*reference, first);
      if (role == 15 && first != 0) role15 = element_at(*reference, first);
    }
    int32_t results[40];
    s2case(counts, &group, cls, results);
  }
  // Counts of a role among all entries (for the rules below).
  auto occurrences = [&](int32_t role) {
    int32_t n = 0, first = 0, last = 0;
    if (count >= 1) count_role(*reference, role, 1, count, &n, &first, &last, buffer);
    return n;
  };
  // Count rules.
  bool rule = true;
  const int32_t n8 = occurrences(8), n15 = occurrences(15);
  switch (*kind) {
    case kSegment:
      // The sweep of a solid node sends its reference (role 15) with an
      // optional role-8 law: a reference without a law is accepted.
      rule = *cls == 8 ? n8 == 1 : (n15 == n8 || n8 == 0);
      break;
    case kCircle:
      if (*cls == 4) rule = n8 == 2 && n15 > 0;
      else if (*cls == 5) rule = n8 == 2;
      else rule = n15 == n8;
      break;
    case kConic:
    case kCrvCrv:
      rule = n15 == n8;
      break;
    default:
      break;
  }
  // Identity rules.
  if ((*kind == kConic || *kind == kCrvCrv) && role5 != 0 && (role5 == role2[0] || role5 == role2[1]))
    return syntax_failure(*status = 4138);
  if (*cls != 0 && role15 != 0 &&
      ((*kind == kSegment && (*cls == 2 || *cls == 3)) || (*kind == kCircle && *cls == 4))) {
    int32_t type = 0, subtype = 0, st = 0;
    const int32_t word = 0;
    girtps(context, &role15, &type, &subtype, &word, &st);
    if (type != 4) return syntax_failure(*status = 4138);
  }
  // The spine, and the support of every law.
  int32_t spines = 0, first = 0, last = 0;
  if (count >= 1 && count_role(*reference, 1, 1, count, &spines, &first, &last, buffer) == 2)
    return syntax_failure(*status = 196);
  const bool one_spine = spines == 1 && first != 0 && first == last;
  if (one_spine) {
    const int32_t spine = element_at(*reference, first);
    for (int32_t p = 1; p <= count; ++p) {
      int32_t ref[3];
      if (read_entry(*reference, p, ref, sizeof ref) != 0) return syntax_failure(*status = 199);
      if (ref[1] < 8 || ref[1] > 14) continue;
      if (gictem(status) == 1) return syntax_failure(*status);
      int32_t law_kind = 0, points[3] = {0, 0, 0}, support = 0;
      if (gscilw(context, &ref[0], &law_kind, points, &support, status) == 1) return syntax_failure(*status);
      const int32_t two = 2;
      if (gidelt(context, &two, points, status) == 1) return syntax_failure(*status);
      if (support != spine) {
        params({ref[0], support, spine});
        return syntax_failure(*status = 4179);
      }
    }
  }
  // Piece kinds without a group.
  if (*kind == kPtPt || *kind == kPtDir) {
    *cls = (count == 3 && occurrences(7) >= 2) ? 1 : 0;
  } else if (*kind == kUnspec) {
    bool once = true;
    for (int32_t role : {4, 12, 13, 14, 8, 15}) once = once && occurrences(role) <= 1;
    *cls = once && n15 >= 1 ? 1 : 0;
    rule = n15 >= 1;
  } else if (*kind == kCrvCrv) {
    pos = 2;
    r = read_entry(*profile, pos, e, sizeof e);
    if (r != 0) {
      if (r == 2) params({pos, *profile});
      return syntax_failure(*status = r == 1 ? 199 : 196);
    }
    // Word 3 exists with 20-byte elements only; it reads 0 otherwise.
    if (e[2] == 10 && occurrences(11) == 1) *cls = 0;
  }
  if (one_spine && *cls != 0 && rule) {
    kov::gm::set(kov::gm::kIntCount, 0);
    *status = 0;
    return 0;
  }
  *cls = 0;
  request_refused(*kind, *reference);
  return syntax_failure(*status = 4151);
}
