// Point-path dependencies: the solid and the node a point path passes
// through, and the check of a point path's record of its parameters.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtransforms.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {
using namespace kov::st;

// Whether a path kind accepts a mode of sopasf.
bool accepts(int32_t kind, int32_t mode) {
  switch (kind) {
    // Mode -3 passes only for kinds -255 and -5; the kinds that accept mode 4 alone are those for
    // which sopasf gives no following element.
    case -255: return mode != 2 && mode != 5;
    case -5: return mode != 1;
    case -6: return mode == 4 || mode == 5;
    case -249: case -3: case -16: return mode == 4;
    default: return false;
  }
}
}  // namespace

// Walks the path from its start to the first polyhedral solid or surface and returns it with the
// entry after it. next stays 0 when the solid is the last entry or the kind has no use for a
// follower.
int32_t sopasf(const int32_t* point_path, const int32_t* mode, int32_t* solid, int32_t* next, int32_t* status) {
  *status = 0;
  *solid = *next = 0;
  const char* name = "SOPASF ;";
  int32_t path = 0, refs = 0, kind = 0, st = 0;
  const int32_t one = 1;
  // Both stacks from solepa belong to this routine and are freed here on success as well as on
  // failure, where the outputs are also set back to 0.
  auto finish = [&](int32_t code, int32_t step) {
    if (path != 0) finpil(&path);
    if (refs != 0) finpil(&refs);
    if (code == 0) return 0;
    *solid = *next = 0;
    return kov::solidtree::fail_at(status, code, step, name);
  };
  if (solepa(point_path, &one, &path, &refs, &kind, &st) != 0 || st != 0) return finish(27, 1);
  if (!accepts(kind, *mode)) return finish(27, 5);
  int32_t length = 0, count = 0;
  infpil(&path, &length, &count);
  for (int32_t k = 1; k <= count; ++k) {
    int32_t id = 0, element = 0, type = 0, subtype = 0, access = 0;
    lecpil(&path, &k, &id);
    if (giucnv(&id, &element, &type, &subtype, &access, &st) != 0) return finish(st, 2);
    if (type != kPolySolid && type != kPolySurface) {
      // In mode -3 the solid must be the very first entry; the other modes skip what comes before
      // it.
      if (*mode == -3) return finish(27, 5);
      continue;
    }
    *solid = element;
    if (kind == -249 || kind == -3 || kind == -16 || k == count) return finish(0, 0);
    const int32_t after = k + 1;
    int32_t following = 0;
    lecpil(&path, &after, &following);
    // Mode -3 hands over the persistent identifier as it stands on the path, while the other modes
    // convert it to an element number.
    if (*mode == -3) {
      *next = following;
    } else if (giucnz(&following, next, &st) == 1) {
      return finish(st, 3);
    }
    return finish(0, 0);
  }
  return finish(27, 4);
}

// Compares the element's parameter count with the entries in its kind-190 record. A mismatch puts
// -27 in the status but the result is still 0, so callers have to look at both.
int32_t sodure(const int32_t* point_path, int32_t* status) {
  *status = 0;
  const char* name = "SODURE;";
  int32_t element = 0, st = 0;
  if (giucnz(point_path, &element, &st) == 1) return kov::solidtree::fail_at(status, 27, 1, name);
  const int32_t kind = 190;
  int32_t address = 0, words = 0;
  if (adres1(&element, &kind, &address, &words) == 1) return kov::solidtree::fail_at(status, 202, 2, name);
  int32_t n = 0;
  lectp0(&element, &n);
  const double* record = record_at(address);
  int32_t counted = 0;
  // Entries start at word 2 and end at the first word whose leading half is not 1. With 5 words,
  // where words 2 to 4 start with 1 and word 5 with 0, three are counted.
  for (int32_t w = 2; w <= words && kov::load<int16_t>(record, 8u * static_cast<unsigned>(w - 1)) == 1; ++w) ++counted;
  if (counted != n) *status = -27;
  return 0;
}

// ------------------------------------------------ dependency records

namespace {

constexpr int32_t kTripleKind = -12, kRecordKind = -40, kCopyNode = 20;

// Room for one more element in a caller's table (handle, index, capacity,
// count, kind), grown by `step`; the index stays one below the first.
int32_t grow(void* base, int32_t* d, int32_t kind, int32_t step) {
  // Nothing is done while the table has a free element. An empty descriptor, with handle 0, always
  // goes on to altes.
  if (d[kDescHandle] != 0 && d[kDescCount] < d[kDescCapacity]) return 0;
  // altes works with the index of the first element while the descriptor keeps one less, so 1 is
  // added here and taken off again afterwards. Index and capacity are written back only on
  // success.
  int32_t capacity = d[kDescCapacity] + step, index = d[kDescIndex] + 1;
  if (altes(base, &kind, &capacity, &index, &d[kDescHandle]) != 0) return 1;
  d[kDescIndex] = index - 1;
  d[kDescCapacity] = capacity;
  d[kDescKind] = kind;
  return 0;
}

int32_t* triple_at(void* base, const int32_t* d, int32_t k) {
  return reinterpret_cast<int32_t*>(element_at(base, d[kDescIndex] + 1, k, 12));
}

int32_t add_triple(void* base, int32_t* d, int32_t a, int32_t b, int32_t c) {
  if (grow(base, d, kTripleKind, 100) != 0) return 1;
  // The count rises only after grow has succeeded, so a refused table leaves it true to its
  // contents.
  ++d[kDescCount];
  int32_t* t = triple_at(base, d, d[kDescCount]);
  t[0] = a;
  t[1] = b;
  t[2] = c;
  return 0;
}

// Entry k of a stack as an element number, typed; 1 when it does not
// convert.
int32_t stack_element(const int32_t* stack, int32_t k, int32_t* element, int32_t* type, int32_t* subtype) {
  int32_t id = 0, st = 0;
  if (lecpil(stack, &k, &id) != 0 || giucnz(&id, element, &st) == 1) return 1;
  lectyp(element, type, subtype);
  return 0;
}

// Level table of 8-byte elements: element 2j - 1 the level's path stack,
// 2j its reference stack (a stack handle in the first four bytes).
int32_t level_stack(void* base, const int32_t* d, int32_t element) {
  return kov::load<int32_t>(element_at(base, d[kDescIndex], element, 8), 0);
}

// The level stacks are freed before the table, since their handles are stored only in it.
void free_levels(void* base, int32_t* d) {
  if (d[kDescHandle] == 0) return;
  for (int32_t e = 1; e <= d[kDescCount]; ++e) {
    int32_t h = level_stack(base, d, e);
    if (h != 0) finpil(&h);
  }
  detes(&d[kDescHandle]);
  d[kDescCount] = 0;
}

}  // namespace

// Lists the solid nodes of one point path in nodes, at most two, and those of its levels in
// levels, as triples of element and two references. Only the counts are reset on entry, so the
// caller can reuse both tables over many paths and must free them at the end. The result is 0 even
// on failure: the status tells.
int32_t solep0(const int32_t* selector, const int32_t* point_path, int32_t* kind, uint8_t* concerned,
               void* node_base, int32_t* nodes, void* level_base, int32_t* levels, int32_t* status) {
  const char* name = "SOLEP0;";
  *status = 0;
  *kind = 0;
  *concerned = 0;
  nodes[kDescCount] = 0;
  levels[kDescCount] = 0;
  int32_t path = 0, refs = 0, st = 0;
  int32_t first[5] = {0, 0, 0, 0, 3}, second[5] = {0, 0, 0, 0, 3};
  const int32_t one = 1;
  auto finish = [&](int32_t code, int32_t step) {
    if (path != 0) finpil(&path);
    if (refs != 0) finpil(&refs);
    free_levels(dynar, first);
    free_levels(dynar, second);
    if (code == 0) return 0;
    kov::solidtree::fail_at(status, code, step, name);
    return 0;
  };
  if (solepa(point_path, &one, &path, &refs, kind, &st) != 0 || st != 0) return finish(st != 0 ? st : 27, 1);
  const int32_t k = *kind;
  const bool listed = k == -5 || k == -3 || k == -16 || k == -17 || k == -6 || k == -249;
  // Selector 0 takes every kind and selector 1 only the listed ones. A kind left out ends with
  // concerned at 0 and a clear status, which is not an error.
  if (!(*selector == 0 || (*selector == 1 && listed))) return finish(0, 0);
  *concerned = 0xFF;
  bool second_node = false;
  if (k == -3) second_node = true;
  if (k == -6 || k == -249) {
    int32_t level = 0, pair = 0;
    const int32_t failed = k == -6 ? sorsrs(&path, &refs, &level, &pair, dynar, first, &st)
                                   : sorsr1(&path, &refs, &level, &pair, dynar, first, dynar, second, &st);
    if (failed != 0 || st != 0) return finish(st, 2);
    // The original stacks are freed before their handles are overwritten, so that finish then
    // frees the replacements.
    finpil(&path);
    finpil(&refs);
    path = level;
    refs = pair;
    second_node = k == -249;
  }
  int32_t length = 0, count = 0;
  if (infpil(&path, &length, &count) != 0) return finish(344, 3);
  // For these two kinds every element after the first goes into levels, without references.
  if (k == -16 || k == -17)
    for (int32_t e = 2; e <= count; ++e) {
      int32_t element = 0, type = 0, subtype = 0;
      if (stack_element(&path, e, &element, &type, &subtype) != 0) return finish(27, 4);
      if (add_triple(level_base, levels, element, 0, 0) != 0) return finish(36, 5);
    }
  // A path of one entry and of kind -5 or -3 has no node to name, so concerned is taken back.
  if (count == 1 && (k == -5 || k == -3)) {
    *concerned = 0;
    return finish(0, 0);
  }
  int32_t rlength = 0, rcount = 0, next_ref = 1;
  infpil(&refs, &rlength, &rcount);
  // Hands out the references in order, and 0 once they have run out, so a short reference stack is
  // no error here.
  auto reference = [&]() {
    int32_t v = 0;
    if (next_ref <= rcount) lecpil(&refs, &next_ref, &v);
    ++next_ref;
    return v;
  };
  for (int32_t e = 1; e <= count; ++e) {
    int32_t element = 0, type = 0, subtype = 0;
    if (stack_element(&path, e, &element, &type, &subtype) != 0) return finish(27, 4);
    if (type != kSolidNode) continue;
    int32_t a = 0, b = 0;
    // Kind -255 reads no references and its triples keep zeros; for the other kinds each node
    // recorded uses up two.
    if (k != -255) {
      a = reference();
      b = reference();
    }
    if (add_triple(node_base, nodes, element, a, b) != 0) return finish(36, 5);
    // The walk stops at the first solid node, unless a second one is wanted (kinds -3 and -249);
    // clearing the flag makes the next one the last.
    if (!second_node) break;
    second_node = false;
    if (subtype == kCopyNode) {
      // Copies and the node they copy are passed over.
      for (;;) {
        // The loop moves e itself. With copies at entries 2 and 3 and another solid node at 4, it
        // stops at 4, and the outer loop looks for the second node from 5 on. A path that ends
        // before that gives 27.
        if (++e > count) return finish(27, 4);
        if (stack_element(&path, e, &element, &type, &subtype) != 0) return finish(27, 4);
        if (type == kSolidNode && subtype != kCopyNode) break;
      }
    }
  }
  // The first solid node of each level with the level's face reference.
  struct Group {
    // Each level table has step numbers of its own, so the diagnostic shows which of the two
    // failed.
    int32_t* d;
    int32_t grow_step, count_step, convert_step, short_step;
  } groups[2] = {{first, 6, 7, 8, 10}, {second, 11, 12, 13, 15}};
  for (const Group& g : groups) {
    // Stacks go in pairs: level 1 uses elements 1 and 2, level 2 elements 3 and 4.
    for (int32_t j = 1; 2 * j <= g.d[kDescCount]; ++j) {
      const int32_t level = level_stack(dynar, g.d, 2 * j - 1), pair = level_stack(dynar, g.d, 2 * j);
      int32_t n = 0, m = 0, len = 0;
      if (infpil(&level, &len, &n) != 0) return finish(344, g.count_step);
      if (infpil(&pair, &len, &m) != 0) return finish(344, g.count_step + 2);
      if (m < 2) return finish(27, g.short_step);
      int32_t a = 0, b = 0;
      const int32_t p1 = 1, p2 = 2;
      lecpil(&pair, &p1, &a);
      lecpil(&pair, &p2, &b);
      // One triple per level is enough; a level without a solid node adds none.
      for (int32_t e = 1; e <= n; ++e) {
        int32_t element = 0, type = 0, subtype = 0;
        if (stack_element(&level, e, &element, &type, &subtype) != 0) return finish(27, g.convert_step);
        if (type != kSolidNode) continue;
        if (add_triple(level_base, levels, element, a, b) != 0) return finish(36, g.grow_step);
        break;
      }
    }
  }
  return finish(0, 0);
}

// Collects the point paths that recpth gives for the solid into records: one record per path from
// the nodes of solep0, then one for each of its levels. New records are appended to what the
// caller's table already holds, and the marking at the end covers the whole table. As in solep0,
// failures show only in the status.
int32_t solpt1(const int32_t* solid, const int32_t* identifiers, const int32_t* count, const int32_t* selector,
               void* record_base, int32_t* records, const int32_t* mode, int32_t* status) {
  const char* name = "SOLPT1;";
  *status = 0;
  int32_t id = 0, stack = 0, st = 0;
  // Both work tables are kept from one path to the next and freed once, in finish.
  int32_t nodes[5] = {0, 0, 0, 0, kTripleKind}, levels[5] = {0, 0, 0, 0, kTripleKind};
  auto finish = [&](int32_t code, int32_t step) {
    if (stack != 0) finpil(&stack);
    for (int32_t* d : {nodes, levels})
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
    if (code == 0) return 0;
    kov::solidtree::fail_at(status, code, step, name);
    return 0;
  };
  if (giurec(solid, &id, &st) != 0) return finish(27, 2);
  if (recpth(&id, &stack, &st) != 0) return finish(27, 4);
  // A plain return is enough here, as neither the stack nor the work tables exist yet.
  if (stack == 0) return 0;
  int32_t length = 0, paths = 0;
  if (infpil(&stack, &length, &paths) != 0) return finish(344, 5);
  auto record = [&](int32_t k) {
    return reinterpret_cast<int32_t*>(element_at(record_base, records[kDescIndex] + 1, k, 40));
  };
  auto new_record = [&](int32_t step) -> int32_t* {
    if (grow(record_base, records, kRecordKind, 10) != 0) return nullptr;
    int32_t* r = record(++records[kDescCount]);
    // A record is ten integers, cleared so that unused slots read 0; the marking below depends on
    // that. Each record is filled before the next one is requested, so no pointer is used across a
    // growth of the table.
    std::memset(r, 0, 40);
    (void)step;
    return r;
  };
  for (int32_t p = 1; p <= paths; ++p) {
    int32_t path_id = 0, kind = 0;
    uint8_t concerned = 0;
    lecpil(&stack, &p, &path_id);
    solep0(selector, &path_id, &kind, &concerned, dynar, nodes, dynar, levels, &st);
    if (st == 0 && concerned == 0) continue;
    // In mode 1 a path that solep0 refuses with 27 is passed over instead of ending the
    // collection.
    if (st != 0 && *mode == 1 && st == 27) continue;
    int32_t element = 0, cst = 0;
    if (st != 0) {
      // After any other failure, mode 1 lets sodure decide: a path whose parameter count does not
      // match its record is skipped, and one that cannot be checked ends the routine.
      if (*mode == 1) {
        if (sodure(&path_id, &cst) != 0) return finish(cst, 3);
        if (cst == -27) continue;
      } else {
        int32_t path_element = 0, dependants = 0;
        if (giucnz(&path_id, &path_element, &cst) == 1) return finish(27, 3);
        // In the other modes a failing path is erased when lecnfi counts nothing on it; otherwise
        // the failure of solep0 is reported.
        lecnfi(&path_element, &dependants);
        if (dependants > 0) return finish(st, 3);
        mbueff(&path_element, &cst);
        continue;
      }
    }
    if (giucnz(&path_id, &element, &cst) == 1) return finish(27, 7);
    // A record has room for two nodes only, in integers 2 and 3.
    if (nodes[kDescCount] > 2) return finish(36, 8);
    int32_t* r = new_record(6);
    if (r == nullptr) return finish(36, 6);
    r[0] = element;
    r[1] = kind;
    for (int32_t t = 1; t <= nodes[kDescCount]; ++t) {
      const int32_t* n = triple_at(dynar, nodes, t);
      // Node 1 goes to integer 2 with its references in 4 and 5, node 2 to integer 3 with
      // references in 6 and 7. Integer 8 is left for the mark.
      r[1 + t] = n[0];
      r[2 + 2 * t] = n[1];
      r[3 + 2 * t] = n[2];
    }
    for (int32_t t = 1; t <= levels[kDescCount]; ++t) {
      const int32_t* l = triple_at(dynar, levels, t);
      int32_t* q = new_record(9);
      if (q == nullptr) return finish(36, 9);
      q[0] = element;
      q[1] = kind;
      // A level record fills the first node's slots only, so integer 3 stays 0.
      q[2] = l[0];
      q[4] = l[1];
      q[5] = l[2];
    }
  }
  // Records that pass through one of the given elements are marked.
  for (int32_t k = 1; k <= records[kDescCount]; ++k) {
    int32_t* r = record(k);
    // The records hold element numbers and the caller gives persistent identifiers, so each node
    // is converted before the comparison. Empty slots are skipped, and a marked record is not
    // looked at again.
    for (int w = 2; w <= 3 && r[8] == 0; ++w) {
      if (r[w] == 0) continue;
      int32_t node_id = 0;
      if (giurec(&r[w], &node_id, &st) != 0) return finish(27, 12);
      for (int32_t i = 0; i < *count; ++i)
        if (identifiers[i] == node_id) r[8] = 1;
    }
  }
  return finish(0, 0);
}

// Goes through the characteristic points of all the parameters, keeps the lowest one, and makes a
// new point there whose identifier is returned.
int32_t sovou2(const int32_t* identifier, int32_t* point, int32_t* status) {
  const char* name = "SOVOU2 ;";
  *status = 0;
  *point = 0;
  int32_t number = 0, element = 0, stack = 0, made = 0, st = 0;
  // Clean-up uses a status of its own, frees an open stack and erases the new point if it was
  // already made. The step counts in ten thousands here: code 27 at step 13 gives 130027.
  auto fail = [&](int32_t code, int32_t step) {
    int32_t s = 0;
    if (stack != 0) gusend(&stack, &s);
    if (made != 0) mbueff(&made, &s);
    *point = 0;
    return kov::solidtree::fail_named(status, code, code + 10000 * step, name);
  };
  if (giunum(&number, &st) != 0) return fail(st, 1);
  if (giucnz(identifier, &element, &st) == 1) return fail(27, 2);
  int32_t p = 0;
  lecnpa(&element, &p);
  // The reference starts from the first characteristic point of the first
  // parameter: an element without a parameter, or a first parameter
  // without a point, gives none.
  if (p < 1) return fail(27, 3);
  double reference[3] = {0, 0, 0};
  for (int32_t q = 1; q <= p; ++q) {
    const bool first_parameter = q == 1;
    int32_t son = 0, son_id = 0, n = 0;
    lecpa2(&element, &q, &son);
    if (giurec(&son, &son_id, &st) != 0) return fail(27, first_parameter ? 3 : 13);
    const int32_t zero = 0;
    if (gsoiet(&number, &son_id, &zero, &n, &stack, &st) != 0 || st != 0)
      return fail(st != 0 ? st : 27, first_parameter ? 4 : 14);
    // Only the first parameter must have a point; a later one without points is simply passed.
    if (first_parameter && n < 1) return fail(344, 5);
    for (int32_t k = 1; k <= n; ++k) {
      // The steps of the first point, of the first parameter's further
      // points, and of the points of the further parameters.
      const int32_t base = first_parameter ? (k == 1 ? 5 : 9) : 15;
      int32_t pid = 0, pe = 0, s = 0;
      if (gusrea(&stack, &k, &pid, &s) != 0) return fail(344, base);
      if (giucnz(&pid, &pe, &s) == 1) return fail(27, base + 1);
      int32_t address = 0, words = 0;
      if (adres1(&pe, &kPlacementRecord, &address, &words) != 0 || words < 3) return fail(27, base + 2);
      // A point replaces the reference only if none of its coordinates is greater. From (0, 0, 0),
      // the point (-1, 2, 0) changes nothing while (-1, 0, 0) is taken, so the result can depend
      // on the order of the points.
      const double* xyz = record_at(address);
      // The lowest point: one lower in z, x and y at once.
      if ((first_parameter && k == 1) ||
          (xyz[2] <= reference[2] && xyz[0] <= reference[0] && xyz[1] <= reference[1]))
        std::memcpy(reference, xyz, sizeof reference);
      // The point elements are erased one by one as they are read, so the coordinates have to be
      // copied before this call.
      if (mbueff(&pe, &s) != 0) return fail(s, base + 3);
    }
    gusend(&stack, &st);
    // Set back to 0 so that a later failure does not end the same stack twice.
    stack = 0;
  }
  const int32_t zero = 0;
  if (defpt(&zero, reference, &made, &st) != 0) return fail(st, 19);
  if (giurec(&made, point, &st) != 0) return fail(27, 20);
  return 0;
}
