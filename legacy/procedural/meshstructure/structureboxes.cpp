// Boxes of a mesh structure's blocks, sub-blocks, cells, contours, loops
// and pieces, and the geometry of a loop of bars: its vertices in running
// order, their points, and on request the loop's normal, mean plane and
// convexity.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kov/outofmemory.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// The point buffer: 3 reals a point and one more point for the normal.
struct Points {
  // For 100 bars, take asks for 3 * 101 = 303 reals, the size named here. Callers pass the bar
  // count of the whole structure, so one buffer serves every loop in turn.
  Work<double, 3 * 101> buffer;
  bool take(int32_t bars, int32_t* status) { return buffer.take(3LL * (std::max(bars, 1) + 1), status); }
};

// Box of the points of a bar list (the list's first `n` bars from `list`):
// reset, then the xyzvol box when it is in range.
int32_t list_box(int32_t n, const int32_t* list, const Table& bars, const Table& verts, double* points, float* box,
                 int32_t* status, int32_t step_mas, int32_t step_box, const char* name) {
  // Mode 1 asks yszmas for the points alone, without a normal. The box is reset before that call,
  // so a failure leaves it reset and not half filled.
  const int32_t one = 1;
  std::vector<int32_t> numbers(static_cast<std::size_t>(std::max(n, 1)) + 1);
  reset_box(box);
  if (yszmas(&one, &n, list, reinterpret_cast<const int32_t*>(bars.base), reinterpret_cast<const double*>(verts.base),
             numbers.data(), points, status) != 0)
    return icod(status, step_mas, name);
  float b[6];
  reset_box(b);
  if (xyzvol(points, &n, b, status) != 0 || *status != 0) {
    // Status 250 is not treated as an error: it is cleared and the box stays reset, so one such
    // list does not stop the whole structure.
    if (*status != 250) return icod(status, step_box, name);
    *status = 0;
    reset_box(b);
  }
  std::memcpy(box, b, sizeof b);
  return 0;
}

// A negative count gives an empty list. yszmas then refuses the count itself with 4772, before it
// reads the list.
std::vector<int32_t> words(const unsigned char* rec, int64_t from, int32_t n) {
  std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = wd(rec, from + k);
  return out;
}

}  // namespace

// Runs along the bars to get the vertices in order, then returns numbers or points as the mode
// asks. Units 0 and 1 give n numbers or n points, while 2 and 3 give n + 1, with the final vertex
// included. With units 1, tens 1 or 2 add a normal and hundreds 1 adds the convexity.
int32_t yszmas(const int32_t* mode, const int32_t* count, const int32_t* list, const int32_t* bar_table,
               const double* vertex_table, int32_t* numbers, double* points, int32_t* status) try {
  *status = 0;
  const int32_t m = *mode;
  // Mode 121 splits into hundreds 1, tens 2 and units 1: points, mean-plane normal and convexity.
  // Below 11 the whole mode is taken as units.
  const int32_t hundreds = m < 11 ? 0 : m / 100, tens = m < 11 ? 0 : (m % 100) / 10, units = m < 11 ? m : m % 10;
  const double t = model_tolerance();
  const int32_t n = *count;
  if (n <= 0) return icod(status, 4772, 1, "YSZMAS  ");
  // The buffers are the caller's first words and reals of its tables.
  const unsigned char* bars = reinterpret_cast<const unsigned char*>(bar_table);
  const unsigned char* verts = reinterpret_cast<const unsigned char*>(vertex_table);
  for (int32_t k = 0; k < n; ++k)
    if (list[k] < 1) return icod(status, 4776, 4, "YSZMAS  ");
  std::vector<int32_t> seq;
  seq.reserve(static_cast<std::size_t>(n) + 1);
  const Bar b1 = bar(bars, list[0]);
  if (n == 1) {
    seq.push_back(b1.n1);
    seq.push_back(b1.n2);
  } else {
    const Bar b2 = bar(bars, list[1]);
    // The first bar is oriented by the vertex it shares with the second: (5, 8) followed by (8, 3)
    // starts at 5 and goes on from 8. When both ends are shared, as in a loop of two bars, the run
    // starts at the first bar's second vertex.
    const bool first_shared = b1.n1 == b2.n1 || b1.n1 == b2.n2;
    int32_t cur = first_shared ? b1.n1 : b1.n2;
    seq.push_back(first_shared ? b1.n2 : b1.n1);
    // Each further bar from the current vertex: from its NUSOM1 to its
    // NUSOM2, else from its NUSOM2 to its NUSOM1 (the far end is taken for
    // the vertex written when the list does not close up at that bar).
    for (int32_t k = 1; k < n; ++k) {
      const Bar b = bar(bars, list[k]);
      if (cur == b.n1) {
        seq.push_back(b.n1);
        cur = b.n2;
      } else {
        seq.push_back(b.n2);
        cur = b.n1;
      }
    }
    // Brings the sequence to n + 1 entries. On a closed loop this last one repeats the first.
    seq.push_back(cur);
  }
  const int32_t out = (units == 2 || units == 3) ? n + 1 : n;
  if (units == 0 || units == 2) {
    for (int32_t k = 0; k < out; ++k) numbers[k] = seq[static_cast<std::size_t>(k)];
    return 0;
  }
  for (int32_t k = 0; k < out; ++k)
    std::memcpy(points + 3 * k, verts + kVertexBytes * static_cast<std::ptrdiff_t>(seq[static_cast<std::size_t>(k)] - 1),
                kVertexBytes);
  if (units != 1 || (tens != 1 && tens != 2)) return 0;
  // The normal goes right behind the n points, so a caller asking for it must provide 3 * (n + 1)
  // reals.
  double* normal = points + 3 * n;
  int32_t convex = hundreds == 1 ? 1 : 0;
  if (ysaevd(&n, points, normal, &convex, status) != 0 || *status != 0)
    return icod(status, *status != 0 ? *status : 4776, 2, "YSZMAS  ");
  // The numbers array is not filled in the point modes, but with hundreds 1 its first word carries
  // the convexity back.
  if (hundreds == 1) numbers[0] = convex;
  if (tens == 2) {
    const int32_t ld = 3;
    double a = 0, b = 0, c = 0, d = 0, dev = 0;
    if (plmoyn(points, &ld, &n, &t, &a, &b, &c, &d, &dev) == 0) {
      // A fitted plane has no preferred side, so its normal is turned to agree with the loop's.
      // For a loop normal (0, 0, 1) and a plane normal (0, 0, -1) the product is -1, and the sign
      // change gives (0, 0, 1).
      const double s = a * normal[0] + b * normal[1] + c * normal[2] < 0.0 ? -1.0 : 1.0;
      normal[0] = s * a, normal[1] = s * b, normal[2] = s * c;
    } else {
      const int32_t three = 3;
      // When the plane fit fails the loop's own normal is kept. If devor returns 0 for it, the x
      // axis is put in its place, so that the result is not a zero vector.
      if (devor(normal, &three) == 0.0) normal[0] = 1.0, normal[1] = 0.0, normal[2] = 0.0;
    }
  }
  return 0;
} catch (const std::bad_alloc&) {
  // A failed allocation of the sequence is turned into a status here, so that it does not leave
  // the routine as an exception.
  return kov::out_of_memory(status, "YSZMAS  ");
}

// Works from the bottom up: each cell box widens its sub-block's box, and each sub-block box its
// block's. Blocks, sub-blocks and cells are chained by word 3 of their records, and word 4 of a
// block or sub-block leads to its first child. Cell boxes are not stored.
int32_t yszblv(const int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  Table h, blocks, subs, cells, bars, verts;
  if (!h.open(*structure, status)) return icod(status, 1, "YSZBLV  ");
  if (!blocks.open(row(h, kBlockTable), status)) return icod(status, 4, "YSZBLV  ");
  if (!subs.open(row(h, kSubBlockTable), status)) return icod(status, 5, "YSZBLV  ");
  // The cell table may be absent. The sub-block and block boxes are then written as reset boxes.
  if ((row(h, kCellTable) != 0 && !cells.open(row(h, kCellTable), status)) || !bars.open(row(h, kBarTable), status) ||
      !verts.open(row(h, kVertexTable), status))
    return icod(status, 6, "YSZBLV  ");
  Points pts;
  if (!pts.take(row(h, kBars), status)) return icod(status, 7, "YSZBLV  ");
  const int32_t nblocks = row(h, kBlocks);
  int32_t ba = 1;
  for (int32_t k = 1; k <= nblocks && ba >= 1; ++k) {
    // A unit is two words. The box fills words 5 to 10, so the record must have at least 5 units
    // before it is read or written.
    if (!blocks.holds(ba, 5)) return icod(status, 4776, 4, "YSZBLV  ");
    unsigned char* br = blocks.unit(ba);
    float bbox[6];
    reset_box(bbox);
    for (int32_t sa = wd(br, 4); sa >= 1;) {
      if (!subs.holds(sa, 5)) return icod(status, 4776, 5, "YSZBLV  ");
      unsigned char* sr = subs.unit(sa);
      float sbox[6];
      reset_box(sbox);
      for (int32_t ca = wd(sr, 4); ca >= 1 && cells.base != nullptr;) {
        if (!cells.holds(ca, 6)) return icod(status, 4776, 6, "YSZBLV  ");
        unsigned char* cr = cells.unit(ca);
        // The first domain's bars: none is refused by the loop geometry
        // (4772); a count that runs past the record or past the bar count
        // is an inconsistent cell table (4776), never read.
        const int32_t nbar = wd(cr, 11);
        // The list ends at word 11 + nbar, rounded up to whole units: 4 bars need 15 words, or 8
        // units. The test against the bar count also keeps the points within the shared buffer,
        // which was sized by that count.
        if (nbar >= 1 && (nbar > row(h, kBars) || !cells.holds(ca, (11 + nbar + 1) / 2)))
          return icod(status, 4776, 3, "YSZBLV  ");
        const std::vector<int32_t> list = words(cr, 12, nbar);
        float cbox[6];
        // list_box has already set the status and the step, so the failure is passed on as it is.
        if (list_box(nbar, list.data(), bars, verts, pts.buffer.w, cbox, status, 3, 2, "YSZBLV  ") != 0) return 1;
        widen_box(sbox, cbox);
        ca = wd(cr, 3);
      }
      put_box(sr, 5, sbox);
      widen_box(bbox, sbox);
      sa = wd(sr, 3);
    }
    put_box(br, 5, bbox);
    ba = wd(br, 3);
  }
  const int32_t nv = row(h, kVertices);
  float all[6];
  reset_box(all);
  // The overall box comes straight from the vertex table and not from the block boxes, so it also
  // takes in vertices that no cell uses. The rows can be passed as a point array because they are
  // three reals each, without gaps.
  if (nv >= 1 && (xyzvol(reinterpret_cast<const double*>(verts.base), &nv, all, status) != 0 || *status != 0)) {
    if (*status != 250) return icod(status, 9, "YSZBLV  ");
    *status = 0;
    reset_box(all);
  }
  put_box(h.base, kBox, all);
  if (yszblc(structure, status) != 0) return icod(status, 8, "YSZBLV  ");
  return 0;
}

// Contours, loops and pieces lie nested in one table. Word 1 of each record is its length in
// units, used to step to the next, and word 2 of a contour or loop counts its children. Boxes are
// built from the pieces upwards and stored at all three levels.
int32_t yszblc(const int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  Table h, bars, verts, contours;
  if (!h.open(*structure, status)) return icod(status, 1, "YSZBLC  ");
  // A structure without contours is valid, so this returns success before the other tables are
  // opened.
  if (row(h, kContourTable) == 0) return 0;
  if (!bars.open(row(h, kBarTable), status)) return icod(status, 2, "YSZBLC  ");
  if (!verts.open(row(h, kVertexTable), status)) return icod(status, 3, "YSZBLC  ");
  Points pts;
  if (!pts.take(row(h, kBars), status)) return icod(status, 4, "YSZBLC  ");
  if (!contours.open(row(h, kContourTable), status)) return icod(status, 5, "YSZBLC  ");
  int32_t a = 1;
  for (int32_t k = 1; k <= row(h, kContours); ++k) {
    if (!contours.holds(a, 6)) return icod(status, 4776, 5, "YSZBLC  ");
    unsigned char* cr = contours.unit(a);
    float cbox[6];
    reset_box(cbox);
    // The contour's own part takes 6 units and its box ends at word 12, so the first loop follows
    // there. A loop's own part takes 5 units: a contour at unit 1 has its first loop at 7 and that
    // loop's first piece at 12.
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2); ++l) {
      if (!contours.holds(la, 5)) return icod(status, 4776, 5, "YSZBLC  ");
      unsigned char* lr = contours.unit(la);
      float lbox[6];
      reset_box(lbox);
      int32_t pa = la + 5;
      for (int32_t p = 1; p <= wd(lr, 2); ++p) {
        if (!contours.holds(pa, 6)) return icod(status, 4776, 5, "YSZBLC  ");
        unsigned char* pr = contours.unit(pa);
        const int32_t n = wd(pr, 11);
        // The same limits as for the cells in yszblv, since pieces also keep their bar count in
        // word 11 and their bars from word 12.
        if (n >= 1 && (n > row(h, kBars) || !contours.holds(pa, (11 + n + 1) / 2)))
          return icod(status, 4776, 6, "YSZBLC  ");
        const std::vector<int32_t> list = words(pr, 12, n);
        float pbox[6];
        if (list_box(n, list.data(), bars, verts, pts.buffer.w, pbox, status, 6, 7, "YSZBLC  ") != 0) return 1;
        put_box(pr, 5, pbox);
        widen_box(lbox, pbox);
        // A stored length of 0 or less still advances by one unit, so successive passes do not
        // read the same record again.
        pa += std::max(wd(pr, 1), 1);
      }
      put_box(lr, 5, lbox);
      widen_box(cbox, lbox);
      la += std::max(wd(lr, 1), 1);
    }
    put_box(cr, 7, cbox);
    a += std::max(wd(cr, 1), 1);
  }
  return 0;
}
