// The grid-line insertion run on a face state a test lays out, compiled
// into the testing build of the library (see gridwalk_testing.h), with the
// insertion that walks each line from its head for every point kept here
// as the reference the library's insertion must match.
#include "gridwalk_testing.h"

#include <cmath>
#include <cstring>

#include "facetables.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

namespace kov::tess::testing {
namespace {

using namespace kov::tess::ft;

// The position on a line of direction d is read from the other parameter, whole step plus
// fraction: for d = 0, SIV 3 and SWV 0.25 give 3.25.
double along(const unsigned char* p, int32_t d) {
  return d == 0 ? get16(p, som::SIV) + getd(p, som::SWV) : get16(p, som::SIU) + getd(p, som::SWU);
}

// Points in different whole steps do not count as close, however near they lie. Within one step
// the squared distance in space decides when both have INI 1; otherwise the gap in fraction is
// scaled by q's own SDV or SDU, so the order of p and q matters.
bool close_points(int32_t p, int32_t q, int32_t d, double tol) {
  const unsigned char* a = rec(kSOM, p);
  const unsigned char* b = rec(kSOM, q);
  const auto step = [d](const unsigned char* r) { return d == 0 ? get16(r, som::SIV) : get16(r, som::SIU); };
  const auto fraction = [d](const unsigned char* r) { return d == 0 ? getd(r, som::SWV) : getd(r, som::SWU); };
  if (step(a) != step(b)) return false;
  if (get16(a, som::INI) == 1 && get16(b, som::INI) == 1) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) x[k] = getd(a, som::XYZ + 8 * k), y[k] = getd(b, som::XYZ + 8 * k);
    const int32_t three = 3;
    return cadis(x, y, &three) < tol * tol;
  }
  return std::fabs(fraction(b) - fraction(a)) * (d == 0 ? getd(b, som::SDV) : getd(b, som::SDU)) < tol;
}

// Point p gives way to q: q takes the mean of both SDU and SDV, and every bar end naming p is
// renamed to q. The record of p stays in its table, so point numbers do not shift.
void merge_into(int32_t p, int32_t q, bool upper) {
  unsigned char* a = rec(kSOM, p);
  unsigned char* b = rec(kSOM, q);
  putd(b, som::SDU, 0.5 * (getd(b, som::SDU) + getd(a, som::SDU)));
  putd(b, som::SDV, 0.5 * (getd(b, som::SDV) + getd(a, som::SDV)));
  if (upper) {
    const double su = getd(a, som::SWU), sv = getd(a, som::SWV);
    // A fraction of exactly 0 or 1 means p lies on a grid line, so q takes over that step and
    // fraction. walking_insert has just written 0.0 for its own direction, which is how q lands on
    // line l.
    if (su == 0.0 || su == 1.0) put16(b, som::SIU, get16(a, som::SIU)), putd(b, som::SWU, su);
    if (sv == 0.0 || sv == 1.0) put16(b, som::SIV, get16(a, som::SIV)), putd(b, som::SWV, sv);
  }
  const int32_t nb = count(kBAR);
  for (int32_t k = 1; k <= nb; ++k) {
    unsigned char* r = rec(kBAR, k);
    if (get32(r, fbar::SOM1) == p) put32(r, fbar::SOM1, q);
    if (get32(r, fbar::SOM2) == p) put32(r, fbar::SOM2, q);
    // A bar of type 1 whose two ends have become the same point is turned into type 8 and stays in
    // its chain.
    if (get16(r, fbar::TYP) == 1 && get32(r, fbar::SOM1) == q && get32(r, fbar::SOM2) == q) put16(r, fbar::TYP, 8);
  }
}

// The insertion walking line l from its head for the point.
int32_t walking_insert(int32_t* point, const int32_t* direction, const int32_t* line_no, const double* tol,
                       int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t p = *point, d = *direction, l = *line_no;
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    // The traced code carries the step in its thousands: step 2 with status 36 gives 2036. The
    // return value is 0 here too, so callers must read the status.
    trace_icod(step, "YSYFA6  ", code + 1000 * step);
    return 0;
  };
  {
    unsigned char* r = rec(kSOM, p);
    if (d == 0)
      put16(r, som::SIU, static_cast<int16_t>(l)), putd(r, som::SWU, 0.0);
    else
      put16(r, som::SIV, static_cast<int16_t>(l)), putd(r, som::SWV, 0.0);
  }
  const double at = along(rec(kSOM, p), d);
  const int32_t nb = count(kBAR);
  // The guard ends the walk after nb + 1 bars should the chain loop; a chain that runs out without
  // taking the point ends in status 27.
  for (int32_t b = get32(line(st, d, l), fon::FBAR), guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
    unsigned char* br = rec(kBAR, b);
    const int32_t q2 = get32(br, fbar::SOM2), q1 = get32(br, fbar::SOM1);
    // A bar with no second point (SOM2 not positive) is open-ended and stops the walk. An equal
    // position stops it too, so the closeness test below sees that point.
    if (q2 > 0 && at > along(rec(kSOM, q2), d)) {
      b = get32(br, fbar::BANX);
      continue;
    }
    if (q2 == p || q1 == p) return 0;
    if (q2 > 0 && close_points(p, q2, d, *tol)) {
      merge_into(p, q2, true);
      *point = q2;
      return 0;
    }
    if (q1 > 0 && close_points(p, q1, d, *tol)) {
      merge_into(p, q1, false);
      *point = q1;
      return 0;
    }
    const int32_t n = append(st, kBAR, 100);
    if (n == 0) return fail(2, 36);
    // Taken again after the append, so that no pointer from before the table grew is used.
    br = rec(kBAR, b);
    unsigned char* nr = rec(kBAR, n);
    put16(nr, fbar::TYP, get16(br, fbar::TYP));
    put16(nr, fbar::NAR, get16(br, fbar::NAR));
    // Bar b from q1 to q2 becomes q1 to p, followed by n from p to q2. The successor of b must be
    // copied to n before b is linked to n.
    put32(nr, fbar::BANX, get32(br, fbar::BANX));
    put32(nr, fbar::SOM1, p);
    put32(nr, fbar::SOM2, q2);
    put32(br, fbar::BANX, n);
    put32(br, fbar::SOM2, p);
    return 0;
  }
  return fail(1, 27);
}

using Insert = int32_t (*)(int32_t*, const int32_t*, const int32_t*, const double*, int32_t*);

// The point put onto the grid lines it is near, as the shared edges' pass does.
void near_lines(Insert insert, int32_t* point, double d, int32_t* status) {
  *status = 0;
  for (int32_t dir = 0; dir < 2; ++dir) {
    // Read anew for each direction, since the first insertion may have replaced the point by the
    // one it merged into.
    const unsigned char* r = rec(kSOM, *point);
    const double f = dir == 0 ? getd(r, som::SWU) : getd(r, som::SWV);
    const double len = dir == 0 ? getd(r, som::SDU) : getd(r, som::SDV);
    const int32_t l = dir == 0 ? get16(r, som::SIU) : get16(r, som::SIV);
    int32_t target = 0, step = 0;
    // With f = 0.98, a step length of 0.5 and d = 0.02, the distance to the next line is 0.01, so
    // the target is l + 1; f = 0.02 gives l itself.
    if (f < 0.5 && f * len < d) target = l, step = 1;
    if (f >= 0.5 && (1.0 - f) * len < d) target = l + 1, step = 2;
    if (step == 0) continue;
    if (insert(point, &dir, &target, &d, status), *status != 0) {
      const int32_t code = step + 2 * dir;
      bftier(&code, "YSYF13;", 7);
      return;
    }
  }
}

// The steps with the library's insertion (its lines' chains kept when
// `kept`) or with the walking one.
GridResult run(const GridFace& face, const std::vector<GridStep>& steps, bool library, bool kept) {
  const Insert insert = library ? ysyfa6 : walking_insert;
  FaceState& st = face_state();
  // The shared face state is set aside and cleared for the run, then put back at the end once the
  // run's own tables are released.
  const FaceState saved = st;
  std::memset(&st, 0, sizeof st);
  st.niu = face.niu, st.niv = face.niv;
  const int32_t np = static_cast<int32_t>(face.points.size() / som::kWords);
  const int32_t nb = static_cast<int32_t>(face.bars.size() / fbar::kWords);
  GridResult out;
  // Two spare line records after the iso-V lines: a point near the last
  // line is put onto the one past it, whose record the insertion reads.
  if (resize(st, kSOM, np + 1) && resize(st, kBAR, nb + face.bar_room + 1) &&
      resize(st, kFON, face.niu + face.niv + 2)) {
    // The counts leave out the spare records, so appended bars follow directly on the nb given
    // ones.
    st.tables[kSOM][3] = np, st.tables[kBAR][3] = nb, st.tables[kFON][3] = face.niu + face.niv;
    // The iso-V lines begin after the niu iso-U ones, at two words a record.
    st.jitfov = st.tables[kFON][1] + 2 * face.niu;
    if (np) std::memcpy(rec(kSOM, 1), face.points.data(), 8u * face.points.size());
    if (nb) std::memcpy(rec(kBAR, 1), face.bars.data(), 8u * face.bars.size());
    std::memset(rec(kFON, 1), 0, 16u * static_cast<size_t>(face.niu + face.niv + 2));
    for (int32_t l = 1; l <= face.niu + face.niv; ++l) {
      const int32_t d = l <= face.niu ? 0 : 1;
      put32(line(st, d, d == 0 ? l : l - face.niu), fon::FBAR, face.heads[static_cast<size_t>(l - 1)]);
    }
    LineChainIndex* index = kept ? new LineChainIndex : nullptr;
    for (const GridStep& s : steps) {
      int32_t p = s.point, status = 0;
      double x[3];
      // The coordinates are kept before the step, because p may name another point afterwards.
      for (int c = 0; c < 3; ++c) x[c] = getd(rec(kSOM, p), som::XYZ + 8 * c);
      if (s.near_lines) {
        if (library)
          ysyf13(&p, &s.tol, &status);
        else
          near_lines(insert, &p, s.tol, &status);
        // When the point was merged into another, the survivor takes the coordinates of the step's
        // point and INI 1, so later closeness tests can measure it in space.
        if (status == 0 && p != s.point && p >= 1 && p <= count(kSOM)) {
          unsigned char* r = rec(kSOM, p);
          for (int c = 0; c < 3; ++c) putd(r, som::XYZ + 8 * c, x[c]);
          put16(r, som::INI, 1);
        }
      } else {
        insert(&p, &s.dir, &s.line, &s.tol, &status);
      }
      // A failed step is recorded and the run goes on, which keeps one status and one point for
      // each step.
      out.statuses.push_back(status);
      out.points.push_back(p);
    }
    delete index;
    const auto words = [](int t) {
      const double* w = reinterpret_cast<const double*>(rec(t, 1));
      return std::vector<double>(w, w + static_cast<size_t>(count(t)) * kTableWords[t]);
    };
    out.point_words = words(kSOM);
    out.bar_words = words(kBAR);
  }
  // Also reached when a resize failed: the tables obtained are released and the result stays
  // empty.
  for (int t : {kSOM, kBAR, kFON})
    if (st.tables[t][0]) detes(&st.tables[t][0]);
  st = saved;
  return out;
}

}  // namespace

GridResult run_grid_steps(const GridFace& face, const std::vector<GridStep>& steps, bool kept) {
  return run(face, steps, true, kept);
}
GridResult run_grid_steps_walking(const GridFace& face, const std::vector<GridStep>& steps) {
  return run(face, steps, false, false);
}

}  // namespace kov::tess::testing
