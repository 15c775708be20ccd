// Limits of a prism or cylinder that ends "up to" other elements: the axis
// line is cut with every limiting element of the limit node's items, the
// intersection nearest the middle of the current extent is kept per item,
// and the new limit planes or end points are written back into the
// primitive's description record. Point paths that name the face of the
// wrong end are re-pointed at the other face of their node.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kPrism = 4, kCylinder = 7, kSweep = 24, kPlane = 4, kSurface = 5, kFace = 6, kSkin = 13;
constexpr int32_t kZero = 0;
// At most this many intersections of one limiting element are looked at.
constexpr int32_t kMaxCuts = 10;

double tolerance_word(int k) { return kov::shw::tolerance(k); }

double squared(const double* a, const double* b) {
  const int32_t three = 3;
  return cadis(a, b, &three);
}

int32_t fail(int32_t* status, int32_t code, int32_t step, const char* name) {
  return kov::solidtree::fail_named(status, code, code + 10000 * step, name);
}

// Entry k of a 4-byte stack (0 when absent).
int32_t stack_entry(int32_t stack, int32_t k) {
  int32_t v = 0;
  if (stack != 0) lecpil(&stack, &k, &v);
  return v;
}

// Re-points item i of a limit node whose primary point path names the face
// of another index of its node: the dependency record of the solid's point
// paths that names the face of index i of that node (same reference kind)
// takes its place among the node's parameters. P2 becomes the node the
// primary path passes. 0, or the failing code and step.
int32_t repoint(int32_t limit, int32_t i, int32_t* primary, int32_t refs, int32_t* p2, int32_t* step,
                int32_t* code) {
  int32_t solid = 0, next = 0, st = 0;
  const int32_t four = 4;
  // The comma expression stores the step and the code and then returns 1. No table exists yet at
  // this point, so there is nothing to free.
  if (sopasf(primary, &four, &solid, &next, &st) != 0) return *step = 34, *code = st, 1;
  *p2 = next;
  const int32_t reference = stack_entry(refs, 1);
  int32_t id = 0;
  if (giurec(p2, &id, &st) != 0) return *step = 35, *code = 27, 1;
  int32_t records[5] = {0, 0, 0, 0, -40};
  const int32_t one = 1, zero = 0;
  solpt1(&solid, &id, &one, &zero, dynar, records, &zero, &st);
  // Every exit after the solpt1 call passes here, so the record table is freed on success and on
  // failure alike.
  auto done = [&](int32_t c, int32_t s) {
    if (records[kDescHandle] != 0) detes(&records[kDescHandle]);
    if (c == 0) return 0;
    *code = c;
    *step = s;
    return 1;
  };
  if (st != 0) return done(st, 31);
  // Each entry is 40 bytes, read as ten 4-byte words. When no entry matches, the function still
  // returns 0 with the primary unchanged, but the node in p2 has been set by then.
  for (int32_t k = 1; k <= records[kDescCount]; ++k) {
    const int32_t* r = reinterpret_cast<const int32_t*>(element_at(dynar, records[kDescIndex] + 1, k, 40));
    if (r[5] != i || r[4] != reference || r[8] != 1 || (r[1] != -6 && r[1] != -5)) continue;
    int32_t old = 0, from = 0, to = 0;
    if (giucnz(primary, &old, &st) == 1) return done(27, 32);
    const int32_t replacement = r[0];
    if (lecnup(&limit, &old, &zero, &from) != 0) return done(186, 33);
    // If the replacement is already a parameter of the node, the old path takes its place, so the
    // two change places and neither is listed twice: with the old path at 2 and the replacement at
    // 4, they end up at 4 and 2. Both places are looked up before anything is written, as a change
    // made first could mislead the second search.
    if (lecnup(&limit, &replacement, &zero, &to) == 0) modpar(&limit, &to, &old);
    modpar(&limit, &from, &replacement);
    if (giurec(&replacement, primary, &st) != 0) return done(27, 36);
    return done(0, 0);
  }
  return done(0, 0);
}

// The frame of a plane equation and back.
void frame_of(const double* e, double* f) { eparmp(&e[0], &e[1], &e[2], &e[3], f); }
// A frame is stored by rows: the origin is at 0, 3 and 6, the first axis at 1, 4 and 7, the second
// at 2, 5 and 8. The indexes below follow this layout.
void origin_of(const double* f, double* p) {
  p[0] = f[0];
  p[1] = f[3];
  p[2] = f[6];
}

}  // namespace

// Checks that the primary path of an item names the face whose index is the item number, and has
// repoint exchange it where it does not. No geometry is computed here. With a count of 1 the loop
// does not run.
int32_t sovosw(const int32_t* limit, const int32_t* count, int32_t* status) {
  const char* name = "SOVOSW  ";
  *status = 0;
  for (int32_t i = 1; i < *count; ++i) {
    int32_t primary = 0, table[5] = {0, 0, 0, 0, 2}, code = 0, st = 0;
    double value = 0;
    if (soclu1(limit, &i, &primary, dynar, table, &code, &value, &st) != 0) return fail(status, st, 1, name);
    // Only the primary is needed here, so the table of limiting elements that soclu1 filled is
    // given back at once, before any later error return could leave it behind.
    if (table[kDescHandle] != 0) detes(&table[kDescHandle]);
    int32_t path = 0, refs = 0, kind = 0;
    const int32_t zero = 0;
    if (solepa(&primary, &zero, &path, &refs, &kind, &st) != 0) return fail(status, st, 2, name);
    const int32_t v = stack_entry(refs, 2);
    int32_t failed = 0, step = 0, p2 = 0;
    if (v != i) failed = repoint(*limit, i, &primary, refs, &p2, &step, &st);
    finpil(&path);
    finpil(&refs);
    // The re-pointing's steps as this routine numbers them.
    const int32_t own = step == 34 ? 3 : step == 35 ? 4 : step == 31 ? 5 : step == 32 ? 6 : 7;
    if (failed != 0) return fail(status, st, own, name);
  }
  return 0;
}

// Moves the ends of a prism or cylinder to where its axis line meets the limiting elements. It
// reads both ends, brings them and the elements into one space, keeps the intersection nearest the
// middle for each item, and writes the ends back in the primitive's own space. The working ends
// are a and b, with the frames f1 and f2 beside them for a prism.
int32_t sovoun(const int32_t* mode, const int32_t* limit, int32_t* status) {
  const char* name = "SOVOUN  ";
  *status = 0;
  int32_t path = 0, refs = 0, table[5] = {0, 0, 0, 0, 2}, copy = 0, record[5] = {0, 0, 0, 0, 3};
  auto release = [&]() {
    if (path != 0) finpil(&path);
    if (refs != 0) finpil(&refs);
    for (int32_t* d : {table, record})
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
    // The erasure uses a status of its own, so the code that the caller of release is about to
    // report is not overwritten.
    int32_t s = 0;
    if (copy != 0) mbueff(&copy, &s);
    copy = 0;
  };
  auto failed = [&](int32_t code, int32_t step) {
    release();
    return fail(status, code, step, name);
  };
  int32_t k = 0, v = 0, n = 0, st = 0;
  if (soclu0(limit, &k, &v, &n, &st) != 0) return failed(st, 1);
  // These three kinds need no regeneration. Nothing has been allocated yet, so a plain return is
  // enough.
  if (k == 3 || k == 5 || k == 6) return 0;
  int32_t p1 = 0, p2 = 0, type = 0, kind = 0;
  const int32_t one = 1, two = 2, three = 3;
  lecpa2(limit, &one, &p1);
  lecpa2(&p1, &two, &p2);
  if (p2 == 0 || lectyp(&p2, &type, &kind) != 0) return failed(27, 6);
  // A sweep has no end points to compute here; only the faces its paths name are put right.
  if (kind == kSweep) {
    if (sovosw(limit, &n, &st) != 0) return failed(st, 49);
    return 0;
  }
  if (kind != kPrism && kind != kCylinder) return failed(27, 6);
  const bool prism = kind == kPrism;
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, l[3] = {0, 0, 0}, e1[4], e2[4], f1[9], f2[9];
  // A prism is given by a direction and two plane equations, from which the frames and provisional
  // ends are made; a cylinder stores its two end points directly.
  if (prism) {
    double values[4];
    if (soclpt(&p2, &two, &one, values, &st) != 0) return failed(st, 1);
    std::memcpy(l, values, sizeof l);
    if (soclpt(&p2, &three, &one, e1, &st) != 0) return failed(st, 2);
    if (soclpt(&p2, &three, &two, e2, &st) != 0) return failed(st, 3);
    frame_of(e1, f1);
    frame_of(e2, f2);
    origin_of(f1, a);
    origin_of(f2, b);
  } else {
    if (soclpt(&p2, &one, &one, a, &st) != 0) return failed(st, 4);
    if (soclpt(&p2, &one, &two, b, &st) != 0) return failed(st, 5);
  }
  // d plays two parts: it is the squared distance beyond which an intersection does not count, and
  // the mark for an end that has found none. near is compared with squared distances too, but is
  // taken as it stands.
  const double d = (tolerance_word(3) - tolerance_word(1)) * (tolerance_word(3) - tolerance_word(1));
  const double near = tolerance_word(4);
  double best[2] = {d, d};
  int32_t pass = 1, placed2 = 0;
  double t2[12], t[12];
  bool identity = true;
  // A prism starts from the recovery: its extent comes from a point of its
  // profile cut with its two limit planes.
  bool recover = prism;
  // The loop normally runs once. It starts again only for a prism that found no intersection, with
  // another profile point: pass 1 takes the point from sovou2, pass 2 takes the first element
  // answered by gsoiet, and after that the search gives up with step 15.
  for (;;) {
    if (recover) {
      if (pass >= 3) return failed(186, 15);
      int32_t point = 0, element = 0;
      if (pass == 1) {
        int32_t id = 0;
        if (giurec(&p2, &id, &st) != 0) return failed(27, 23);
        if (sovou2(&id, &point, &st) != 0) return failed(st, 24);
        if (giucnz(&point, &element, &st) == 1) return failed(27, 25);
      } else {
        int32_t number = 0, first = 0, id = 0, count = 0, stack = 0;
        lecpa2(&p2, &one, &first);
        if (giurec(&first, &id, &st) != 0) return failed(27, 23);
        if (giunum(&number, &st) != 0) return failed(st, 30);
        if (gsoiet(&number, &id, &kZero, &count, &stack, &st) != 0 || st != 0 || count < 1) {
          if (stack != 0) gusend(&stack, &st);
          return failed(st != 0 ? st : 186, 24);
        }
        // All the elements of the stack have to be visited, though only the first is wanted: the
        // others are erased on the way, as nothing else here would do so.
        for (int32_t q = 1; q <= count; ++q) {
          int32_t pid = 0, pe = 0, s = 0;
          gusrea(&stack, &q, &pid, &s);
          giucnz(&pid, &pe, &s);
          if (q == 1) {
            element = pe;
          } else {
            mbueff(&pe, &s);
          }
        }
        gusend(&stack, &st);
      }
      int32_t address = 0, words = 0;
      if (adres1(&element, &kPlacementRecord, &address, &words) != 0 || words < 3) {
        mbueff(&element, &st);
        return failed(202, 27);
      }
      double at[3];
      // The coordinates are copied out before the element that holds them is erased, since the
      // record address is not to be used after that.
      std::memcpy(at, record_at(address), sizeof at);
      mbueff(&element, &st);
      double values[4];
      // The direction is read afresh because an earlier round may have mapped it by the placement,
      // and it is about to be mapped again below.
      if (soclpt(&p2, &two, &one, values, &st) != 0) return failed(st, 45);
      std::memcpy(l, values, sizeof l);
      int32_t moved = 0;
      double inverse[12];
      soclmp(&p2, &moved, inverse, &st);
      if (st != 0) return failed(st, 46);
      // The profile point is mapped by the inverse of the transform of the primitive when there is
      // one, before it is cut with the planes taken from the primitive's record.
      if (moved != 0) fmat6(&at[0], &at[1], &at[2], inverse, &at[0], &at[1], &at[2]);
      // The line through the point along the extrusion cut with each plane.
      for (int end = 0; end < 2; ++end) {
        const double* f = end == 0 ? f1 : f2;
        const double q[3] = {f[0], f[3], f[6]}, w[6] = {f[1], f[4], f[7], f[2], f[5], f[8]};
        double s = 0, y[2];
        // The limit plane is given by its origin q and its two axes w. s is the parameter along l
        // from the profile point, so each end lies on the extrusion line through that point. A
        // failure shows as step 28 for the first plane and 29 for the second.
        if (ynxxlh(&three, at, l, q, w, &s, y, &st) != 0 || st != 0) return failed(186, 28 + end);
        double* p = end == 0 ? a : b;
        for (int c = 0; c < 3; ++c) p[c] = at[c] + s * l[c];
      }
      ++pass;
      recover = false;
    }
    // Placements of the primitive and of the limit node.
    if (soclts(&p2, &kZero, &placed2, t2, &st) != 0) return failed(st, 21);
    int32_t moved = 0, placed = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;
    double inverse[12];
    // soclmp leaves this matrix alone when the limit node has no transform record, and the product
    // below uses it in any case, so it must start as the identity.
    std::memcpy(inverse, kIdentityPlacement, sizeof inverse);
    soclmp(limit, &moved, inverse, &st);
    if (st != 0) return failed(st, 40);
    double np[12];
    if (soclts(limit, &kZero, &placed, np, &st) != 0) return failed(st, 47);
    // T joins the placement of the limit node with the inverse from soclmp; the nine matrix terms
    // and the three displacement terms are passed separately. The limiting elements are mapped by
    // it further down.
    if (ynactt(&three, np, np + 9, inverse, inverse + 9, t, t + 9, &st) != 0 || st != 0) return failed(186, 48);
    identity = typtr1(t, &a1, &a2, &a3, &a4, &a5) != 0 || kov::is_true(a5);
    if (placed2 != 0) {
      fmat6(&a[0], &a[1], &a[2], t2, &a[0], &a[1], &a[2]);
      fmat6(&b[0], &b[1], &b[2], t2, &b[0], &b[1], &b[2]);
      // l is a direction, so it goes through fmat61, while the points a and b go through fmat6,
      // which applies the displacement as well.
      fmat61(&l[0], &l[1], &l[2], t2, &l[0], &l[1], &l[2]);
    }
    double line[6];
    for (int c = 0; c < 3; ++c) line[c] = prism ? l[c] : b[c] - a[c];
    devor(line, &three);
    double m[3];
    // The line keeps its direction in the first three places and its point in the last three. The
    // point is the middle m of the extent, so parameter 0 is the middle and the parameters run to
    // either side of it.
    for (int c = 0; c < 3; ++c) line[3 + c] = m[c] = (a[c] + b[c]) * 0.5;
    // Item 1 sets end a and item 2 sets end b, so items beyond the second have no end to set.
    for (int32_t i = 1; i <= n && i <= 2; ++i) {
      int32_t primary = 0, code = 0;
      double value = 0;
      if (table[kDescHandle] != 0) detes(&table[kDescHandle]);
      // soclu1 takes a handle with a capacity as a table it may use again. This one has just been
      // freed, so the capacity has to go to 0 with it.
      table[kDescCount] = table[kDescCapacity] = 0;
      if (soclu1(limit, &i, &primary, dynar, table, &code, &value, &st) != 0) return failed(st, 2);
      for (int32_t j = 1; j <= table[kDescCount]; ++j) {
        if (path != 0) finpil(&path);
        if (refs != 0) finpil(&refs);
        int32_t id = *kov::solidtree::word_at(dynar, table[kDescIndex], j), element = 0, etype = 0, esub = 0;
        if (giucnz(&id, &element, &st) == 1) return failed(27, 7);
        lectyp(&element, &etype, &esub);
        double p[3];
        bool met = false;
        // Line parameters of further intersections (after the first).
        std::vector<double> further;
        // Splits the answers of a surface cut: the first parameter becomes p and goes through the
        // full treatment below, the rest are kept for the simpler loop at the end. With three
        // cuts, further holds the second and third. A count of 0 leaves met false.
        auto take = [&](const double* t, int32_t count) {
          if (count < 1) return;
          for (int c = 0; c < 3; ++c) p[c] = line[3 + c] + t[0] * line[c];
          met = true;
          further.assign(t + 1, t + std::min(count, kMaxCuts));
        };
        if (etype == kPointPath) {
          int32_t pkind = 0;
          if (solepa(&id, &kZero, &path, &refs, &pkind, &st) != 0) return failed(st, 8);
          int32_t sign = 0, fcode = 0, spare = 0;
          double real = 0, spare3[3];
          const int32_t three_kind = 3;
          (*mode == 3 ? soevfu : soevfs)(&id, &path, &refs, &three_kind, &copy, &sign, &fcode, &spare, &real, spare3,
                                         &st);
          // Status 314 is accepted as long as a copy was delivered; any other status or a missing
          // copy ends the search.
          if ((st != 0 && st != 314) || copy == 0) return failed(506, 9);
          int32_t address = 0, words = 0;
          if (adres1(&copy, &kPlacementRecord, &address, &words) != 0) return failed(202, 10);
          // For code 10 the record of the copy is cut directly as a plane, which gives one point.
          // Other codes go through the general surface cut, which may answer several parameters.
          if (fcode == 10) {
            met = xlnpln(line, record_at(address), p, &st) == 0;
          } else {
            double along[kMaxCuts];
            int32_t cuts = 0;
            const int32_t capacity = kMaxCuts;
            if (xlnsur(&copy, line, &capacity, along, &cuts, &st) != 0) return failed(st, 9);
            take(along, cuts);
          }
          mbueff(&copy, &st);
          // Clearing copy right after the erasure keeps release from erasing the same element
          // again on a later exit.
          copy = 0;
        } else if (etype == kPlane) {
          int32_t address = 0, words = 0;
          if (adres1(&element, &kPlacementRecord, &address, &words) != 0 || words < 9) return failed(202, 16);
          double frame[9];
          std::memcpy(frame, record_at(address), sizeof frame);
          if (!identity) {
            // The plane frame is mapped into a second array and copied back, so the element's own
            // record is not touched.
            const int32_t nine = 9;
            double mapped[9], scale = 1, w1[9], w2[9];
            if (traels(&kPlane, t, &nine, frame, mapped, &scale, w1, w2) != 0) return failed(36, 42);
            std::memcpy(frame, mapped, sizeof frame);
          }
          met = xlnpln(line, frame, p, &st) == 0;
        } else if (etype == kSurface) {
          int32_t address = 0, words = 0;
          if (adres1(&element, &kPlacementRecord, &address, &words) != 0) return failed(202, 14);
          // The surface moved by T is cut as the surface itself cut with
          // the line moved back by T's inverse: the same line parameters,
          // and the surface's own record read as it is.
          double cut_line[6];
          std::memcpy(cut_line, line, sizeof cut_line);
          if (!identity) {
            double back[12];
            int32_t singular = 0;
            inmat3(t, back, &singular);
            if (singular != 0) return failed(186, 41);
            fmat61(&line[0], &line[1], &line[2], back, &cut_line[0], &cut_line[1], &cut_line[2]);
            fmat6(&line[3], &line[4], &line[5], back, &cut_line[3], &cut_line[4], &cut_line[5]);
          }
          double along[kMaxCuts];
          int32_t cuts = 0;
          const int32_t capacity = kMaxCuts;
          if (xlnsur(&element, cut_line, &capacity, along, &cuts, &st) != 0) return failed(st, 14);
          take(along, cuts);
        } else if (etype == kFace || etype == kSkin) {
          int32_t cut = element, moved_copy = 0;
          if (placed2 != 0) {
            // The moved copy is a temporary element; cut refers to it from here on, so the element
            // in the model keeps its position.
            if (dpelfn(&element, t, &moved_copy, &st) != 0 || st != 0 || moved_copy == 0)
              return failed(st != 0 ? st : 27, 43);
            cut = moved_copy;
          }
          std::vector<int32_t> faces;
          if (etype == kFace) {
            faces.push_back(cut);
          } else {
            // A skin is taken apart into its faces so that tofxlf gets one list in both cases.
            // Sons that cannot be read are left out.
            int32_t sons = 0;
            lecnpa(&cut, &sons);
            for (int32_t k = 1; k <= sons; ++k) {
              int32_t f = 0;
              if (lecpa2(&cut, &k, &f) == 0) faces.push_back(f);
            }
          }
          double along[kMaxCuts];
          int32_t cuts = 0;
          const int32_t count = static_cast<int32_t>(faces.size()), capacity = kMaxCuts;
          const int32_t cut_failed = tofxlf(&count, faces.data(), line, &capacity, &cuts, along, &st);
          // Erasing the moved copy overwrites st, so the result of the cut is saved first and
          // judged only after the copy is gone. That way a failed cut leaves no copy behind
          // either.
          const int32_t cut_status = st;
          if (moved_copy != 0) {
            int32_t copy_id = 0;
            if (giurec(&moved_copy, &copy_id, &st) != 0) return failed(st, etype == kSkin ? 50 : 51);
            if (soxeff(&copy_id, &st) != 0) return failed(st, etype == kSkin ? 44 : 52);
          }
          if (cut_failed != 0) return failed(cut_status != 0 ? cut_status : 27, 17);
          take(along, std::min(cuts, kMaxCuts));
        } else {
          return failed(186, 18);
        }
        if (!met) continue;
        const double s = squared(p, m);
        // best[i - 1] holds the smallest squared distance from the middle so far. The test is
        // strict, so of two equally near points the one found first stays.
        if (s < best[i - 1]) {
          int32_t ppath = 0, prefs = 0, pkind = 0;
          if (solepa(&primary, &kZero, &ppath, &prefs, &pkind, &st) != 0) return failed(st, 11);
          const int32_t index = stack_entry(prefs, 2);
          // With a single item only one end moves, and the new point always goes into a. If the
          // end to be replaced is b, the old a must first be saved into b. Take a at 0, b at 10
          // and P at 15: when the path names the other face, b becomes 0 and a becomes 15, an
          // extent of 15; when it names this one, b stays at 10 and a becomes 15.
          if (n == 1) {
            if (prism) {
              // f: E2 at P, E2 as read unless the primitive is placed; then
              // E2 is recomputed from F2 mapped by T2. F2 is mapped as a
              // copy: mapping it in place would map it again at every
              // later intersection and leave its axes placed for the
              // write-back, which only maps the ends back.
              if (placed2 != 0) {
                double g[9];
                std::memcpy(g, f2, sizeof g);
                double o[3] = {g[0], g[3], g[6]}, u[3] = {g[1], g[4], g[7]}, w[3] = {g[2], g[5], g[8]};
                fmat6(&o[0], &o[1], &o[2], t2, &o[0], &o[1], &o[2]);
                fmat61(&u[0], &u[1], &u[2], t2, &u[0], &u[1], &u[2]);
                fmat61(&w[0], &w[1], &w[2], t2, &w[0], &w[1], &w[2]);
                devor(u, &three);
                devor(w, &three);
                for (int c = 0; c < 3; ++c) g[3 * c] = o[c], g[3 * c + 1] = u[c], g[3 * c + 2] = w[c];
                eqcarp(g, &e2[0], &e2[1], &e2[2], &e2[3]);
              }
              double f = 0;
              // f tells how far P lies from the plane of the second end. A value within the
              // tolerance means that P falls on that end, and keeping both would leave a solid
              // without extent; the ends are then exchanged as for a path that names the other
              // face.
              if (ynphoh(&three, e2, &e2[3], p, &f, &st) != 0 || st != 0) {
                finpil(&ppath);
                finpil(&prefs);
                return failed(st != 0 ? st : 186, 37);
              }
              if (index != i || std::fabs(f) <= tolerance_word(2)) {
                std::memcpy(b, a, sizeof b);
                // The frames change places along with the end points, so each end keeps the axes
                // of its own plane when only the origins are replaced in the write-back.
                double swap[9];
                std::memcpy(swap, f1, sizeof swap);
                std::memcpy(f1, f2, sizeof swap);
                std::memcpy(f2, swap, sizeof swap);
              }
            } else if (!(squared(p, b) > near && index == i)) {
              std::memcpy(b, a, sizeof b);
            }
          }
          std::memcpy(i == 1 ? a : b, p, sizeof p);
          best[i - 1] = s;
          int32_t code_r = 0, step_r = 0, replaced = 0;
          const int32_t failed_r = index != i ? repoint(*limit, i, &primary, prefs, &replaced, &step_r, &code_r) : 0;
          // release does not know these two stacks, so they are freed here before the failure
          // test, and by hand on the error exit above.
          finpil(&ppath);
          finpil(&prefs);
          if (failed_r != 0) return failed(code_r, step_r);
          // p2 now names the node the path passes, and the write-back changes the record of that
          // node.
          if (replaced != 0) p2 = replaced;
        }
        // When the two ends fall together the match is withdrawn by setting best back to d. The
        // next intersection may then replace this end, and if none does, the search counts as
        // having found nothing for it.
        if (squared(a, b) <= near) best[i - 1] = d;
        for (double tk : further) {
          double q[3];
          for (int c = 0; c < 3; ++c) q[c] = line[3 + c] + tk * line[c];
          // With a single item, a point on the fixed end b is given the value d. Since best is at
          // most d, such a point cannot pass the test below.
          const double value = n == 1 && squared(q, b) <= near ? d : squared(q, m);
          if (value < best[i - 1]) {
            std::memcpy(i == 1 ? a : b, q, sizeof q);
            best[i - 1] = value;
          }
        }
      }
    }
    // The exact comparison is sound because an unset end holds the very value of d, not a computed
    // one. One end found is enough to go on; the other then keeps its old position.
    if (best[0] == d && best[1] == d) {
      if (pass < 3 && prism) {
        recover = true;
        continue;
      }
      return failed(186, 15);
    }
    break;
  }
  // Write-back, in the primitive's own frame.
  if (placed2 != 0) {
    double inverse[12];
    int32_t ierr = 0;
    inmat3(t2, inverse, &ierr);
    if (ierr != 0) return failed(186, 22);
    fmat6(&a[0], &a[1], &a[2], inverse, &a[0], &a[1], &a[2]);
    fmat6(&b[0], &b[1], &b[2], inverse, &b[0], &b[1], &b[2]);
  }
  int32_t address = 0, words = 0;
  if (adres1(&p2, &kDataRecord, &address, &words) != 0) return failed(202, 19);
  // The record is changed in a work copy and stored through moddes in one go, so an error before
  // that leaves the model's record as it was.
  if (altes(dynar, &record[kDescKind], &words, &record[kDescIndex], &record[kDescHandle]) != 0) return failed(36, 55);
  double* r = reinterpret_cast<double*>(element_at(dynar, record[kDescIndex], 1, 8));
  std::memcpy(r, record_at(address), 8u * static_cast<std::size_t>(words));
  // The ends start at r[6]. A prism has two plane equations of four reals, r[6] to r[13], which
  // takes 14 words; a cylinder has two points of three reals, r[6] to r[11], which takes 12.
  const int32_t needed = prism ? 14 : 12;
  if (words < needed) return failed(202, 19);
  if (prism) {
    for (int end = 0; end < 2; ++end) {
      double* f = end == 0 ? f1 : f2;
      const double* p = end == 0 ? a : b;
      // Only the origin of the frame is moved to the new end; the axes stay, so the recomputed
      // plane is parallel to the old one. The second end goes to r[10] to r[13].
      f[0] = p[0];
      f[3] = p[1];
      f[6] = p[2];
      eqcarp(f, &r[6 + 4 * end], &r[7 + 4 * end], &r[8 + 4 * end], &r[9 + 4 * end]);
    }
  } else {
    std::memcpy(&r[6], a, sizeof a);
    std::memcpy(&r[9], b, sizeof b);
  }
  const int32_t zero = 0;
  if (moddes(&p2, &kDataRecord, &words, r, &zero, &address, &st) != 0) return failed(st, 20);
  release();
  return 0;
}
