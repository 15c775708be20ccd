// The two sides of an edge path (kind -3): the face numbers its two face
// references name along the solid's tree path, and the face ordinals of
// the solid's faces of each side.
#include <cstdint>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

// Splits the path with solepa and soacsc into two sides, finds the solid, and forms a number for
// each side as the join from soljrf plus the side's offset in the solid's tree. A join of 3 on a
// side with offset 12 gives 15.
int32_t side_numbers(const int32_t* path, int32_t* solid, int32_t* first, int32_t* second, int32_t* status) {
  *status = 0;
  *solid = *first = *second = 0;
  const char* name = "SOACJR ;";
  int32_t pstack = 0, rstack = 0, kind = 0, st = 0;
  int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0, node = 0, node_kind = 0, last = 0, last_kind = 0, work = 0;
  int32_t tree[5] = {0, 0, 0, 0, 3};
  // Runs on success and failure alike: the tree table and the six stacks are given up before
  // returning, and step 0 means no error.
  const auto finish = [&](int32_t code, int32_t step) {
    release(tree);
    for (int32_t* h : {&pstack, &rstack, &a1, &a2, &b1, &b2}) drop(h);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(27, 1);
  if (kind != -3) return finish(27, 2);
  soacsc(&pstack, &rstack, &work, &a1, &a2, &node, &node_kind, &b1, &b2, &last, &last_kind, &st);
  if (st != 0) return finish(st, 3);
  // The solid: the last entry the two sides share.
  int32_t shared = 0, id = 0;
  if (!stack_count(b1, &shared) || shared < 1 || lecpil(&b1, &one, &id) != 0) return finish(344, 18);
  // Takes the first entry of b1, from position 1 up, whose element has type 16 or 17. An
  // identifier that does not resolve is passed over; it is an error when no entry fits.
  for (int32_t p = 1; p <= shared; ++p) {
    int32_t v = 0, e = 0, type = 0, subtype = 0;
    if (lecpil(&b1, &p, &v) != 0) return finish(344, 18);
    if (giucnz(&v, &e, &st) != 0) continue;
    lectyp(&e, &type, &subtype);
    if (type == 16 || type == 17) {
      *solid = e;
      break;
    }
  }
  if (*solid == 0) return finish(27, 4);
  if (sogpth(&one, solid, dynar, dynar, tree, &st) != 0) return finish(st, 12);
  const void* table = at(dynar, tree[kIndex] + 1, 1, 8);
  int32_t base_a = 0, base_b = 0;
  if (socrat(&a1, table, table, &base_a, &st) != 0) return finish(st, 10);
  if (socrat(&b1, table, table, &base_b, &st) != 0) return finish(st, 11);
  const int32_t two = 2;
  int32_t refs[4] = {0, 0, 0, 0};
  if (lecpil(&a2, &one, &refs[0]) != 0 || lecpil(&a2, &two, &refs[1]) != 0 || lecpil(&b2, &one, &refs[2]) != 0 ||
      lecpil(&b2, &two, &refs[3]) != 0)
    return finish(344, 18);
  // Index 0 is the side of node, a1 and a2, index 1 that of last, b1 and b2; step 19 or 20 tells
  // for which one soljrf failed.
  const int32_t nodes[2] = {node, last}, bases[2] = {base_a, base_b};
  int32_t* out[2] = {first, second};
  for (int s = 0; s < 2; ++s) {
    int32_t e = 0, join = 0;
    if (giucnz(&nodes[s], &e, &st) != 0) return finish(27, 26);
    if (soljrf(&e, &refs[2 * s], &refs[2 * s + 1], &join, &st) != 0 || st != 0) return finish(186, 19 + s);
    *out[s] = join + bases[s];
  }
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t soacjr(const int32_t* path, int32_t* solid, int32_t* first, int32_t* second, int32_t* status) {
  side_numbers(path, solid, first, second, status);
  return *status == 0 ? 0 : 1;
}

KOV_API int32_t soacsv(const int32_t* path, void* base, int32_t* a, int32_t* b, int32_t* status) {
  *status = 0;
  const char* name = "SOACSV;";
  int32_t solid = 0, first = 0, second = 0, st = 0;
  if (soacjr(path, &solid, &first, &second, &st) != 0) return fail_at(status, st, 1, name);
  int32_t type = 0, subtype = 0;
  if (lectyp(&solid, &type, &subtype) != 0) return fail_at(status, 27, 2, name);
  // A work table for both socssv calls, released on the failing ways out as well as the good one.
  int32_t values[5] = {0, 0, 0, 0, 2};
  const int32_t zero = 0;
  const auto done = [&]() { release(values); };
  if (socssv(&solid, &zero, &first, a, base, values, data, &st) != 0) return done(), fail_at(status, st, 3, name);
  if (socssv(&solid, &zero, &second, b, base, values, data, &st) != 0) return done(), fail_at(status, st, 4, name);
  done();
  // Moves both tables one entry on, so the caller's first entry is the one after the first that
  // socssv left; the counts are not changed here.
  ++a[kIndex];
  ++b[kIndex];
  return 0;
}
