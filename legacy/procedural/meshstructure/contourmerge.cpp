// The contour points, bars and contour records of a face moved into the
// sampled grid of its surface: face vertices that coincide with a contour
// point merged into it, the face bars renumbered and classified, and for
// every sub-block of the grid the list of the face bars in its cells.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kovmeshstructure.h"
#include "ms_contourinsert.h"
#include "ms_routines.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// A merge-map entry: four words per vertex, later per bar.
inline int32_t& mw(int32_t* map, int32_t n, int w) { return map[4 * static_cast<std::ptrdiff_t>(n - 1) + w]; }

// Grows table t (in place: its identifier may change) to hold n elements.
bool grow(int32_t* t, int32_t n, int32_t* status) {
  int32_t length = 0, capacity = 0;
  if (yutinf(t, &length, &capacity, status) != 0) return false;
  if (capacity >= n) return true;
  return yutmnc(t, &n, status) == 0;
}

}  // namespace

int32_t yszmrg(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZMRG  ";
  int32_t st = 0;
  lists[0] = lists[1] = 0;
  const double t = model_tolerance(), t2 = t * t;
  Table ch, h;
  // The header and whatever of its tables the face has not taken go on
  // every path; on failure the lists go too.
  auto end_header = [&]() {
    Table c;
    if (*contours != 0 && c.open(*contours, &st))
      for (int w = 5; w <= 8; ++w) {
        int32_t tb = wd(c.base, w);
        yutend(&tb, &st);
        set_wd(c.base, w, 0);
      }
    yutend(contours, &st);
  };
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    // A table identifier of 0 is refused without a status of its own.
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    end_header();
    yutend(&lists[0], &st);
    yutend(&lists[1], &st);
    return 1;
  };
  if (!ch.open(*contours, status)) return fail(1);
  if (!h.open(*face, status)) return fail(2);
  const int32_t P = std::max(wd(ch.base, 2), 0), NBc = std::max(wd(ch.base, 3), 0);
  const int32_t NVf = std::max(row(h, kVertices), 0), NBf = std::max(row(h, kBars), 0);
  const int32_t N = P + NVf, NB = NBc + NBf;

  // The face's vertices and parameter values after the contour points.
  int32_t cverts = wd(ch.base, 5), cparams = wd(ch.base, 6);
  const bool grown_v = grow(&cverts, std::max(N, 1), status);
  set_wd(ch.base, 5, cverts);
  if (!grown_v) return fail(3);
  const bool grown_p = grow(&cparams, std::max(N, 1), status);
  set_wd(ch.base, 6, cparams);
  if (!grown_p) return fail(5);
  int32_t fverts = row(h, kVertexTable), fparams = row(h, kParamTable);
  const int32_t one = 1, at = P + 1;
  if (NVf > 0 && yutcop(&fverts, &one, &NVf, &cverts, &at, status) != 0) return fail(6);
  if (NVf > 0 && yutcop(&fparams, &one, &NVf, &cparams, &at, status) != 0) return fail(7);
  if (yutend(&fverts, status) != 0) return fail(13);
  if (yutend(&fparams, status) != 0) return fail(14);
  set_row(h, kVertexTable, cverts);
  set_row(h, kParamTable, cparams);
  set_row(h, kVertices, NVf + P);
  // A contour table the sampled face may have had is replaced.
  int32_t old_contours = row(h, kContourTable);
  yutend(&old_contours, &st);
  set_row(h, kContourTable, wd(ch.base, 8));
  set_row(h, kContours, 1);
  set_wd(ch.base, 5, 0);
  set_wd(ch.base, 6, 0);
  set_wd(ch.base, 8, 0);

  // Absolute parameters and the merge map, the tables read again.
  Table verts, params;
  if (!verts.open(cverts, status) || !params.open(cparams, status)) return fail(17);
  Work<double, 200> abs;
  if (!abs.take(2LL * N, status)) return fail(5, 36);
  for (int32_t n = 1; n <= N; ++n) {
    const unsigned char* p = params.at(n);
    if (yszgen(nullptr, reinterpret_cast<const int16_t*>(p + 16), reinterpret_cast<const double*>(p),
               abs.w + 2 * (n - 1), status) != 0)
      return fail(5, 33);
  }
  Work<int32_t, 400> map;
  if (!map.take(4LL * std::max(100, N), status)) return fail(16, 36);

  // Each contour point absorbs the face vertices at its place in space or
  // at its parameters; the highest-numbered matching point wins.
  for (int32_t i = 1; i <= P; ++i) {
    unsigned char* pi = params.at(i);
    if (nusup(pi) <= 0) {
      set_nusup(pi, std::abs(nusup(pi)));
      continue;
    }
    const double* xi = reinterpret_cast<const double*>(verts.at(i));
    const double* ai = abs.w + 2 * (i - 1);
    for (int32_t j = P + 1; j <= N; ++j) {
      const double* xj = reinterpret_cast<const double*>(verts.at(j));
      const double dx = xj[0] - xi[0], dy = xj[1] - xi[1], dz = xj[2] - xi[2];
      bool same = false;
      if (std::fabs(dx) <= t && std::fabs(dy) <= t && dx * dx + dy * dy <= t2 && std::fabs(dz) <= t &&
          dx * dx + dy * dy + dz * dz <= t2) {
        same = true;
      } else {
        const double* aj = abs.w + 2 * (j - 1);
        const double du = aj[0] - ai[0], dv = aj[1] - ai[1];
        same = std::fabs(du) <= 1.0e-15 && du * du + dv * dv <= 1.0e-15;
      }
      if (same) mw(map.w, j, 0) = i;
    }
  }
  // The kept vertices numbered and moved down; the slots left cleared.
  int32_t kept = 0;
  for (int32_t n = 1; n <= N; ++n) {
    if (mw(map.w, n, 0) != 0) continue;
    mw(map.w, n, 1) = ++kept;
    if (kept < n) {
      std::memcpy(verts.at(kept), verts.at(n), kVertexBytes);
      std::memcpy(params.at(kept), params.at(n), kParamBytes);
    }
  }
  for (int32_t n = kept + 1; n <= N; ++n) {
    std::memset(verts.at(n), 0, kVertexBytes);
    std::memset(params.at(n), 0, kParamBytes);
  }
  set_row(h, kVertices, kept);
  auto renumbered = [&](int32_t n) -> int32_t {
    if (n < 1 || P + n > N) return 0;
    const int32_t into = mw(map.w, P + n, 0);
    return into != 0 ? mw(map.w, into, 1) : mw(map.w, P + n, 1);
  };

  // The face bars after the contour bars, their ends renumbered.
  int32_t cbars = wd(ch.base, 7), fbars = row(h, kBarTable);
  const bool grown_b = grow(&cbars, std::max(NB, 1), status);
  set_wd(ch.base, 7, cbars);
  if (!grown_b) return fail(4);
  const int32_t bat = NBc + 1;
  if (NBf > 0 && yutcop(&fbars, &one, &NBf, &cbars, &bat, status) != 0) return fail(8);
  if (yutend(&fbars, status) != 0) return fail(15);
  set_row(h, kBarTable, cbars);
  set_row(h, kBars, NB);
  set_row(h, kBarsNumbered, NB);
  set_wd(ch.base, 7, 0);
  Table bars;
  if (!bars.open(cbars, status)) return fail(8);
  for (int32_t k = NBc + 1; k <= NB; ++k) {
    Bar b = bar(bars.base, k);
    b.n1 = renumbered(b.n1);
    b.n2 = renumbered(b.n2);
    b.att = b.att != 0 ? 1 : 9999;
    if (b.n1 == b.n2) b.att = 9;
    set_bar(bars.base, k, b);
  }

  // The sides of the face bars: the sub-blocks whose cells hold them.
  Table blocks, subs, cells;
  if (!blocks.open(row(h, kBlockTable), status)) return fail(10);
  if (!subs.open(row(h, kSubBlockTable), status)) return fail(11);
  if (!cells.open(row(h, kCellTable), status)) return fail(12);
  if (!map.take(4LL * std::max(100, NB), status)) return fail(16, 36);
  int32_t nsub = 0;
  const int64_t limit = blocks.bytes() / 8 + subs.bytes() / 8 + cells.bytes() / 8 + 1;
  int64_t visits = 0;
  for (int32_t ba = 1; ba >= 1 && blocks.holds(ba, 2) && ++visits <= limit;) {
    const unsigned char* br = blocks.unit(ba);
    for (int32_t sa = wd(br, 4); sa >= 1 && subs.holds(sa, 2) && ++visits <= limit;) {
      const unsigned char* sr = subs.unit(sa);
      const int32_t sub = ++nsub, grid = wd(sr, 2);
      for (int32_t ca = wd(sr, 4); ca >= 1 && cells.holds(ca, 5) && ++visits <= limit;) {
        unsigned char* cr = cells.unit(ca);
        const int64_t words = 2LL * std::min<int64_t>(std::max(wd(cr, 2), 0), cells.bytes() / 8 - (ca - 1));
        int64_t w = 11;
        for (int32_t l = 1; l <= wd(cr, 4) && w <= words; ++l) {
          const int32_t nbar = wd(cr, w);
          for (int32_t q = 1; q <= nbar && w + q <= words; ++q) {
            const int32_t b = wd(cr, w + q) + NBc;
            set_wd(cr, w + q, b);
            if (b <= NBc || b > NB) continue;
            if (mw(map.w, b, 0) == 0) {
              mw(map.w, b, 0) = sub;
              mw(map.w, b, 1) = grid;
            } else {
              mw(map.w, b, 2) = sub;
              mw(map.w, b, 3) = grid;
            }
          }
          w += 1 + std::max(nbar, 0);
        }
        ca = wd(cr, 3);
      }
      sa = wd(sr, 3);
    }
    ba = wd(br, 3);
  }

  // The sub-block bar lists, each in descending bar order.
  const int32_t eight = 8, twelve = 12, heads_n = std::max(nsub, 1), rows_n = std::max(2 * NB, 1);
  if (yutini(&eight, &heads_n, &lists[0], status) != 0) return fail(18);
  Table heads, rows;
  if (!heads.open(lists[0], status)) return fail(19);
  std::memset(heads.base, 0, static_cast<std::size_t>(heads.bytes()));
  if (yutini(&twelve, &rows_n, &lists[1], status) != 0) return fail(20);
  if (!rows.open(lists[1], status) || !heads.open(lists[0], status)) return fail(21);
  std::memset(rows.base, 0, static_cast<std::size_t>(rows.bytes()));
  if (!bars.open(cbars, status)) return fail(8);
  int32_t used = 0;
  auto hang = [&](int32_t k, int32_t sub, int32_t grid) {
    unsigned char* head = heads.at(sub);
    unsigned char* r = rows.at(++used);
    set_wd(r, 1, k);
    set_wd(r, 2, 0);
    set_wd(r, 3, wd(head, 2));
    set_wd(head, 1, grid);
    set_wd(head, 2, used);
  };
  for (int32_t k = NBc + 1; k <= NB; ++k) {
    const int32_t s1 = mw(map.w, k, 0), s2 = mw(map.w, k, 2);
    if (s1 == 0) {
      Bar b = bar(bars.base, k);
      b.att = 9999;
      set_bar(bars.base, k, b);
      continue;
    }
    hang(k, s1, mw(map.w, k, 1));
    if (s2 != 0 && s2 != s1) hang(k, s2, mw(map.w, k, 3));
  }
  *result = *face;
  *face = 0;
  yutend(contours, &st);
  return 0;
}

int32_t yszint(const double* length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t lists[2] = {0, 0}, st = 0;
  int32_t step = 0;
  if (yszmrg(contours, face, result, lists, status) != 0)
    step = 1;
  else if (yszcfi(length, result, lists, status) != 0)
    step = 2;
  yutend(&lists[0], &st);
  yutend(&lists[1], &st);
  if (step == 0) return 0;
  return short_trace(status, step, "YSZINT; ");
}
