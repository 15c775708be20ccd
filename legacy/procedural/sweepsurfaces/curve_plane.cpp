// Curve-plane intersection: the crossings of a curve with a plane, the
// points at arc junctions, the curve ends on the plane and the ends of arcs
// lying in it, collected arc by arc in a result table, merged where two are
// one point, and optionally given their plane coordinates.
//
// A geometry reference is two words: the element's identifier and 0.
// Options (11 words): 1 junction points, 8 crossings, 9 the further events
// of the event finder, 10 the curve's end points, 11 arcs lying in the
// plane. Commands (7 words): 2 the plane-coordinate table, 7 the first
// point only. Tolerances: 1 event finder, 2 end points, 3 junctions, 4 an
// arc in the plane, 5 two points are one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "result_table.h"
#include "sweep_internal.h"

namespace cv = kov::curves;

namespace {

// Answered by ysxxmp when the type of either reference cannot be read or is not the one its place
// requires.
constexpr int32_t kWrongType = 4812;
constexpr int32_t kCurveCode = 4355, kPlaneCode = 4611;
// Bounds two different lists: the entries of one ArcPoints, and the deviations that wsxxmp keeps
// for the whole curve. A change here resizes both.
constexpr int kPerArc = 50;
constexpr int32_t kOptionSize = 121, kCommandSize = 11;

// Point kinds.
constexpr int32_t kCrossing = 1, kJunction = 2, kCurveEnd = 3, kInPlane = 4;

// The option words under their documented numbers, which count from 1, so on(8) reads w[7]. Only
// the value 1 switches an option on; 2 or -1 counts as off.
struct Options {
  int32_t w[kOptionSize];
  bool on(int k) const { return w[k - 1] == 1; }
};
struct Commands {
  int32_t w[kCommandSize];
  // Numbered from 1 like the options. wsxxmp reads commands[1] straight from the array, which is
  // on(2) here.
  bool on(int k) const { return w[k - 1] == 1; }
};

// The points of one arc (entries counted from 0).
struct ArcPoints {
  int count = 0;
  // Parameters inside the arc, from 0.0 to 1.0, not along the whole curve; the arc number is
  // stored separately, as the reference of the table entry.
  double t[kPerArc] = {};
  // |f| at the point, kept in step with t and kind. ysmeom uses it to choose which of two merged
  // points stays.
  double dev[kPerArc] = {};
  int32_t kind[kPerArc] = {};
  // A full list is left unchanged and answers false.
  bool add(double tt, double d, int32_t k) {
    if (count >= kPerArc) return false;
    t[count] = tt;
    dev[count] = d;
    kind[count] = k;
    ++count;
    return true;
  }
  void remove(int i) {
    for (int j = i; j + 1 < count; ++j) {
      t[j] = t[j + 1];
      dev[j] = dev[j + 1];
      kind[j] = kind[j + 1];
    }
    --count;
  }
};

// The function record of an arc: (NC, 0), the NC coefficients of f, then
// scale and offset (not read: flag 0).
struct Function {
  // With NC = 3, word 0 holds the pair (3, 0), words 1 to 3 the coefficients, word 4 the scale and
  // word 5 the offset.
  std::vector<double> words;
  // Derivative set 1 gives f itself, with its sign. The evaluation's status is dropped here, so
  // callers get only the number.
  double value(double t) const {
    const int32_t one = 1, set = 1;
    double out = 0.0;
    int32_t st = 0;
    ynf1po(words.data(), &one, &t, &set, &out, &st);
    return out;
  }
};

int32_t report(int32_t* status, int32_t code, const char* tag) { return kov::fail(status, code, code, tag); }

// The interval [a, b] of an arc inside the curve's limits.
void arc_interval(const double* limits, int32_t arc, double* a, double* b) {
  // With limits 2.25 and 5.5, arc 2 gets [0.25, 1], arcs 3 and 4 get [0, 1] and arc 5 gets [0,
  // 0.5]. A curve inside one arc has both ends cut.
  const int32_t first = static_cast<int32_t>(std::floor(limits[0])), last = static_cast<int32_t>(std::floor(limits[1]));
  *a = arc == first ? limits[0] - first : 0.0;
  *b = arc == last ? limits[1] - last : 1.0;
}

// The box test: the curve's (or arc's) box enlarged by tolerance word 1
// against the plane c + q . x = 0.
int32_t box_meets(const double* box, const double* plane, bool* hit, int32_t* status) {
  const int32_t three = 3;
  // The margin is the event finder's tolerance, so that an arc lying just off the plane, yet
  // within tolerance of it, is not thrown out by its box.
  const double t1 = kov::shw::tolerance(1), margins[3] = {t1, t1, t1};
  double wide[6], origin[3], edges[9];
  int32_t side = 0;
  // Widens the box, turns it into an origin with edges, then asks for its position against the
  // plane. The chain stops at the first failure, and *hit is then left as the caller set it.
  if (ynmtvv(&three, box, margins, wide, status) == 1 || ynadpp(&three, wide, origin, edges, status) == 1 ||
      yngphp(&three, &plane[0], &plane[1], origin, edges, &side, status) == 1)
    return 1;
  *hit = side == 1;
  return 0;
}

}  // namespace

// Besides the quick test of the whole curve, this fills the plane equation that the later steps
// use: plane[0] is the constant c, plane[1] to plane[3] the vector q. It is filled even when the
// answer is no hit.
int32_t wsixwp(const int32_t* x1, const int32_t* x2, double* plane, int32_t* hit, int32_t* status) {
  *status = 0;
  *hit = 0;
  double low[3], high[3], box[6];
  if (ysirpl(x2, plane, status) == 1 || ysrxyz(x1, low, high, status) == 1)
    return report(status, *status, "WSIXWP  ");
  // The box is six consecutive reals, the low corner followed by the high corner.
  std::copy(low, low + 3, box);
  std::copy(high, high + 3, box + 3);
  bool meets = false;
  if (box_meets(box, plane, &meets, status) == 1) return report(status, *status, "WSIXWP  ");
  *hit = meets ? 1 : 0;
  return 0;
}

// The same test for one arc; wsxxmpm uses it to avoid building the function record of arcs far
// from the plane.
int32_t wsixup(const int32_t* x1, const int32_t* arc, const double* plane, int32_t* hit, int32_t* status) {
  *status = 0;
  *hit = 0;
  double box[6];
  if (yprxyz(x1, arc, box, status) == 1) return report(status, *status, "WSIXUP  ");
  bool meets = false;
  if (box_meets(box, plane, &meets, status) == 1) return report(status, *status, "WSIXUP  ");
  *hit = meets ? 1 : 0;
  return 0;
}

// The function record of arc `arc`: polynomial := 1 and f := its record
// for a curve of polynomial arcs; polynomial := 0 and no record otherwise.
int32_t wsfoap(const int32_t* x1, const int32_t* arc, const double* plane, int32_t* polynomial, double* f,
               int32_t* status) {
  *status = 0;
  *polynomial = 0;
  int32_t code = 0;
  if (ysrtyp(&x1[0], &code, status) == 1) return 1;
  // Not an error: the answer stays polynomial 0, and arc_events then finds no points on the arc.
  if (code != kCurveCode) return 0;
  const int32_t two = 2;
  int32_t address = 0;
  if (ypuads(x1, arc, &two, &address, status) == 1) return 1;
  const double* a = kov::legacy_elem(data, address);
  const int32_t nc = cv::field(a, 1, 2);
  if (nc < 1 || nc > kov::curves::kMaxPatchCount) return 0;  // no record of more coefficients than an arc holds
  int32_t element = 0, geometry = 0, type = 0, subtype = 0, length = 0, record = 0;
  giucnz(&x1[0], &element, status);
  lectyp(&element, &type, &subtype);
  geometry = element;
  // Elements of types 2 and 3 lead to their geometry through chain 122; other elements are their
  // own geometry.
  if (type == 2 || type == 3) {
    const int32_t chain = 122, zero = 0;
    lecchn(&chain, &element, &zero, &geometry);
  }
  const int32_t main = 2;
  adres1(&geometry, &main, &record, &length);
  // Any record that is not a space curve has two coordinate columns, so plane[3] is not used for
  // it.
  const int dim = cv::field(kov::shw::record(record), 1, 2) == cv::kSpaceCurve ? 3 : 2;
  kov::store<int32_t>(f, 0, nc);
  kov::store<int32_t>(f, 4, 0);
  // f(t) = c + q . x(t) is linear in x, so its coefficients are the same combination of the arc's,
  // with c added to the constant term only. Example: c = -5, q = (0, 0, 1) and z = 2 + 6t give f =
  // -3 + 6t, which crosses at t = 0.5.
  for (int32_t k = 0; k < nc; ++k) {
    double v = k == 0 ? plane[0] : 0.0;
    // The arc stores its coefficients by coordinate: nc values of x from word 1, then nc of y,
    // then nc of z.
    for (int c = 0; c < dim; ++c) v += plane[1 + c] * a[1 + c * nc + k];
    f[1 + k] = v;
  }
  f[1 + nc] = 1.0;
  f[2 + nc] = 0.0;
  *polynomial = 1;
  return 0;
}

// Decides by sampling whether the function stays within the tolerance over the interval. It stops
// at the first sample above it; otherwise flat is 1 and tmax is the parameter of the largest value
// met.
int32_t ynzdf1(const void* f, KovNumFunction function, const int32_t* nsub, const double* tolerance,
               const double* interval, const int32_t* derivatives, int32_t* flat, double* tmax, int32_t* status) {
  *status = 0;
  *flat = 0;
  *tmax = interval[0];
  // Written as a negated comparison, so that a NaN bound is refused together with an empty or
  // reversed interval.
  if (!(interval[1] > interval[0]) || *nsub < 1) return kov::fail_quietly(status, 4712);
  if (*derivatives != 1) return kov::fail_quietly(status, 4718);
  // Starts below any absolute value, so the first sample is taken even when it is 0.
  double largest = -1.0;
  // Both ends are included: nsub = 25 on [0, 1] gives 26 samples, 0.04 apart.
  for (int32_t k = 0; k <= *nsub; ++k) {
    const double t = interval[0] + k * (interval[1] - interval[0]) / *nsub;
    const int32_t one = 1;
    double v = 0.0;
    if (function(f, &one, &t, derivatives, &v, status) == 1) return 1;
    if (std::fabs(v) > *tolerance) {
      *tmax = t;
      return 0;
    }
    if (std::fabs(v) > largest) {
      largest = std::fabs(v);
      *tmax = t;
    }
  }
  *flat = 1;
  return 0;
}

namespace {

// f at parameter t of an arc, through the plane.
double deviation_at(const int32_t* x1, int32_t arc, double t, const double* plane, int32_t* status) {
  // Returns the signed value, because wsxdap needs the side of the plane. After a failed
  // evaluation the result is NAN and the caller has to test status.
  const int32_t one = 1, kind = 1, three = 3;
  double p[3] = {0, 0, 0}, value = 0.0;
  if (ypreva(&x1[0], &arc, &one, &t, &kind, p, status) == 1) return NAN;
  ynphoh(&three, &plane[1], &plane[0], p, &value, status);
  return value;
}

// Events of one arc appended to `points` (first, last: the ends flags).
int32_t arc_events(const int32_t* x1, int32_t arc, const double* limits, const double* plane, const Options& o,
                   const double* tol, const Commands& c, bool first, bool last, ArcPoints* points,
                   int32_t* status) {
  const int32_t index[2] = {arc, 0};
  if (ypuopm(x1, index, status) == 1) return 1;
  // The ends flags are set by wsxxmpm only under option 10, so here no event at all has been asked
  // for on this arc.
  if (!first && !last && !o.on(8) && !o.on(9) && !o.on(11)) return 0;
  double a = 0.0, b = 1.0;
  arc_interval(limits, arc, &a, &b);
  int32_t polynomial = 0;
  std::vector<double> record(kov::curves::kMaxPatchCount + 4, 0.0);
  if (wsfoap(x1, &arc, plane, &polynomial, record.data(), status) == 1) return 1;
  if (polynomial == 0) return 0;
  Function f{record};
  bool in_plane = false;
  // An arc lying in the plane gives its two ends and nothing else: in_plane switches off the end
  // points and the event search below, where f is near zero all along. The test on b > a keeps an
  // empty interval from ynzdf1, which would refuse it.
  if (o.on(11) && b > a) {
    const int32_t nsub = 25, set = 1;
    const double interval[2] = {a, b};
    int32_t flat = 0;
    double tmax = 0.0;
    if (ynzdf1(record.data(), ynf1po, &nsub, &tol[3], interval, &set, &flat, &tmax, status) == 1) return 1;
    if (flat == 1) {
      in_plane = true;
      points->add(a, std::fabs(f.value(a)), kInPlane);
      points->add(b, std::fabs(f.value(b)), kInPlane);
    }
  }
  if (first && !in_plane && std::fabs(f.value(a)) <= tol[1]) points->add(a, std::fabs(f.value(a)), kCurveEnd);
  // With command 7 the later searches are skipped once the list holds a point, including one
  // carried over from the arc before.
  const bool one_only = c.on(7);
  if (!(one_only && points->count > 0) && !in_plane && (o.on(8) || o.on(9)) && b > a) {
    // The finder's events are chosen by bits: option 8 gives 1, option 9 gives 6, both give 7.
    const int32_t nsub = 25, selection = (o.on(8) ? 1 : 0) | (o.on(9) ? 6 : 0);
    // Goes in as the free places and comes back as the number of events found.
    int32_t room = kPerArc - points->count;
    if (room > 0) {
      std::vector<int32_t> kinds(static_cast<size_t>(room));
      std::vector<double> params(static_cast<size_t>(room));
      const double interval[2] = {a, b};
      int32_t st = 0;
      ynozf1(record.data(), ynf1po, &nsub, &tol[0], interval, &selection, &room, kinds.data(), params.data(), &st);
      // Status 4720 is accepted, and the events returned with it are still used; another nonzero
      // status ends the arc.
      if (st != 0 && st != 4720) return kov::fail_quietly(status, st);
      for (int32_t k = 0; k < room; ++k) {
        const double t = params[static_cast<size_t>(k)];
        // Zeros and the touching extrema are crossings; the finder's
        // other events keep its own kind.
        const int32_t e = kinds[static_cast<size_t>(k)];
        // Crossings get their true |f| as deviation, while the other events are entered with 0.
        if (e <= 2) points->add(t, std::fabs(f.value(t)), kCrossing);
        else points->add(t, 0.0, e);
      }
    }
  }
  if (last && !in_plane && !(one_only && points->count > 0) && std::fabs(f.value(b)) <= tol[1])
    points->add(b, std::fabs(f.value(b)), kCurveEnd);
  return 0;
}

}  // namespace

// Tests the junction between two neighbouring arcs, at t = 1 of the first and t = 0 of the second.
// At most one point is appended, so the caller must have one free place. join names the arc that
// owns the point, or is 0 when there is none.
int32_t wsxdap(const int32_t* x1, const int32_t* pair, const double* plane, const double* tolerance, int32_t* count,
               double* t, int32_t* kind, double* dev, int32_t* join, int32_t* status) {
  *status = 0;
  *join = 0;
  const double f1 = deviation_at(x1, pair[0], 1.0, plane, status);
  if (*status != 0) return report(status, *status, "WSXDAP  ");
  const double f2 = deviation_at(x1, pair[1], 0.0, plane, status);
  if (*status != 0) return report(status, *status, "WSXDAP  ");
  // Both ends must be near the plane and must not lie strictly on the same side. With tolerance
  // 0.01, -0.002 and 0.001 make a junction; 0.002 and 0.001 do not.
  if (f1 * f2 <= 0.0 && std::fabs(f1) <= *tolerance && std::fabs(f2) <= *tolerance) {
    // The end nearer the plane is recorded; a tie goes to the first arc. For -0.002 and 0.001 that
    // is t = 0.0 of the second arc with deviation 0.001.
    const bool second = std::fabs(f2) < std::fabs(f1);
    t[*count] = second ? 0.0 : 1.0;
    dev[*count] = second ? std::fabs(f2) : std::fabs(f1);
    kind[*count] = kJunction;
    ++*count;
    *join = second ? pair[1] : pair[0];
  }
  return 0;
}

int32_t wsiioe(const int32_t* x1, const int32_t* arcs, const double* t1, const double* t2, const int32_t* mode,
               const double* tolerance, int32_t* same, int32_t* status) {
  *status = 0;
  *same = 0;
  const int32_t one = 1, kind = 1, three = 3;
  double p1[3], p2[3];
  if (ypreva(&x1[0], &arcs[0], &one, t1, &kind, p1, status) == 1 ||
      ypreva(&x1[0], &arcs[1], &one, t2, &kind, p2, status) == 1)
    return 1;
  // Both sides are squares: a tolerance of 0.01 is compared as 0.0001.
  if (cadis(p1, p2, &three) > *tolerance * *tolerance) return 0;
  if (*mode == 2) {
    // Also near each other along the curve.
    double length = 0.0;
    // In mode 2 a curve that passes twice through one place keeps both points, since the length
    // between them along the curve is large. In mode 1 they are one point.
    if (wsisar(&x1[0], arcs, t1, t2, &length, status) == 1) return 1;
    if (length > *tolerance) return 0;
  }
  *same = 1;
  return 0;
}

// Merges points until no pair is the same. Table entry i, counted from 1, belongs to deviations[i
// - 1]; the two must stay in step.
int32_t ysmeom(const int32_t* x1, const int32_t* mode, const double* tolerance, double* deviations, int32_t* npts,
               int32_t* table, int32_t* status) {
  *status = 0;
  bool again = true;
  while (again) {
    again = false;
    for (int32_t i = 1; i <= *npts && !again; ++i) {
      for (int32_t j = 1; j <= *npts && !again; ++j) {
        if (i == j) continue;
        const int32_t one = 1;
        int32_t counts[2], kinds[2], refs[2], same = 0;
        double vi = 0.0, vj = 0.0;
        if (yscrip(table, &one, &i, &counts[0], &kinds[0], &refs[0], &vi, status) == 1 ||
            yscrip(table, &one, &j, &counts[1], &kinds[1], &refs[1], &vj, status) == 1)
          return 1;
        const int32_t arcs[2] = {refs[0], refs[1]};
        if (wsiioe(x1, arcs, &vi, &vj, mode, tolerance, &same, status) == 1) return 1;
        if (same == 0) continue;
        // The point farther from the plane goes. On equal deviations the outer point i is dropped.
        const int32_t drop = deviations[j - 1] > deviations[i - 1] ? j : i;
        if (yscdep(table, &one, &drop, status) == 1) return 1;
        // Closes the gap as the table has done. Entry numbers have shifted, so the search restarts
        // from the first pair; it ends because npts falls with each removal.
        for (int32_t k = drop; k < *npts; ++k) deviations[k - 1] = deviations[k];
        --*npts;
        again = true;
      }
    }
  }
  return 0;
}

// Reads point i and evaluates the curve there. In bits, 64 asks for the stored parameters and the
// low six bits are the evaluation set; the parameters come first in out. For a table of kind 5,
// bits 65 gives the parameter, then the point.
int32_t ysreva(const int32_t* x1, const int32_t* table, const int32_t* i, const int32_t* bits, int32_t* arc,
               double* out, int32_t* kind, int32_t* status) {
  *status = 0;
  int32_t k = 0, points = 0;
  if (kov::sw::result_table::kind_of(table, &k, &points, status) == 1) return 1;
  const int32_t one = 1;
  int32_t count = 0, refs[3] = {0, 0, 0};
  if (kov::sw::result_table::value_count(table, *i, &count, status) == 1) return 1;
  // At least two places, because tables of kinds other than 5 and 7 have two parameters read from
  // here; a value not stored reads as 0.
  std::vector<double> values(static_cast<size_t>(std::max(count, 2)), 0.0);
  if (yscrip(table, &one, i, &count, kind, refs, values.data(), status) == 1) return 1;
  *arc = refs[0];
  // Tables of kind 7 hold finished values, which are handed over as stored; bits is not looked at.
  if (k == 7) {
    std::copy(values.begin(), values.begin() + count, out);
    return 0;
  }
  const int32_t b = *bits;
  if ((b & 0x7F) == 0) return kov::fail(status, 4818, 4818, "YSREVA  ");
  int n = 0;
  if (b & 64) {
    const int stored = k == 5 ? 1 : 2;
    for (int s = 0; s < stored; ++s) out[n++] = values[s];
  }
  const int32_t set = b & 63;
  if (set != 0) {
    // The point and the derivatives of the set, as the evaluation gives them.
    if (ypreva(&x1[0], arc, &one, values.data(), &set, out + n, status) == 1) return 1;
  }
  return 0;
}

// Builds a second table with the points' coordinates in the frame given by origin and basis. Entry
// i here is entry i of the curve table, with the same kind.
int32_t ysrrmb(const int32_t* x1, const int32_t* table, const int32_t* npts, const int32_t* ndim, const double* origin,
               const double* basis, int32_t* ptable, int32_t* status) {
  *status = 0;
  *ptable = 0;
  // Four points in two coordinates ask for (2 + 1) * 4 + 4 = 16.
  const int32_t kind[2] = {3, 0}, capacity = (*ndim + 1) * *npts + 4;
  if (ysccer(kind, &capacity, ptable, status) == 1) return 1;
  std::vector<int32_t> counts(static_cast<size_t>(*npts), *ndim), kinds(static_cast<size_t>(*npts));
  std::vector<double> values(static_cast<size_t>(*ndim * *npts));
  for (int32_t i = 1; i <= *npts; ++i) {
    // The mask leaves 1, the point alone, which fits the three places of p.
    const int32_t bits = 129 & 63, three = 3;
    int32_t arc = 0, k = 0;
    double p[3] = {0, 0, 0}, d2 = 0.0, uv[3] = {0, 0, 0};
    if (ysreva(x1, table, &i, &bits, &arc, p, &k, status) == 1 ||
        ynoaot(&three, ndim, p, origin, basis, &d2, uv, status) == 1) {
      // A separate status word, so that ending the table does not overwrite the error being
      // returned.
      int32_t st = 0;
      yutend(ptable, &st);
      return 1;
    }
    kinds[static_cast<size_t>(i - 1)] = k;
    for (int32_t d = 0; d < *ndim; ++d) values[static_cast<size_t>((i - 1) * *ndim + d)] = uv[d];
  }
  const int32_t reference[2] = {1, 1};
  if (yscisr(ptable, npts, counts.data(), reference, kinds.data(), values.data(), status) == 1) {
    int32_t st = 0;
    yutend(ptable, &st);
    return 1;
  }
  return 0;
}

// Walks the arcs in order and files the points of each under its arc number. npts and table are
// continued from the caller's values, and the table is created only when the first point turns up.
int32_t wsxxmpm(const int32_t* x1, const double* plane, const int32_t* options, const double* tolerances,
                const int32_t* commands, int32_t* npts, double* deviations, int32_t* table, int32_t* status) {
  *status = 0;
  Options o;
  Commands c;
  std::copy(options, options + kOptionSize, o.w);
  std::copy(commands, commands + kCommandSize, c.w);
  double limits[2];
  int32_t element = 0;
  if (giucnz(&x1[0], &element, status) == 1 || ysrlim(&element, limits, status) == 1)
    return report(status, *status, "WSXXMPM ");
  const int32_t first = static_cast<int32_t>(std::floor(limits[0]));
  int32_t last = static_cast<int32_t>(std::floor(limits[1]));
  // Limits 0 and 4.0 give last = 4, reduced to 3; arc_interval still gives arc 3 the full [0, 1],
  // as it works from the limits themselves.
  if (last > first && limits[1] == last) --last;  // a window ending at 0.0 of an arc ends on the one before
  // A junction that belongs to the next arc waits here, so that it is filed under that arc with
  // parameter 0.0.
  bool carried = false;
  double carried_dev = 0.0;
  for (int32_t arc = first; arc <= last; ++arc) {
    int32_t hit = 0;
    if (wsixup(x1, &arc, plane, &hit, status) == 1) return report(status, *status, "WSXXMPM ");
    ArcPoints points;
    // Taken before the skip below, so a carried junction is kept even when the box of this arc
    // misses the plane.
    if (carried) {
      points.add(0.0, carried_dev, kJunction);
      carried = false;
    }
    if (hit == 0 && points.count == 0) continue;
    const bool first_arc = o.on(10) && arc == first, last_arc = o.on(10) && arc == last;
    if (hit != 0 && arc_events(x1, arc, limits, plane, o, tolerances, c, first_arc, last_arc, &points, status) == 1)
      return report(status, *status, "WSXXMPM ");
    if (o.on(1) && arc < last && !(c.on(7) && (*npts > 0 || points.count > 0))) {
      const int32_t pair[2] = {arc, arc + 1};
      // wsxdap writes behind the last entry and raises this copy of the count. Only a point owned
      // by this arc is then taken into points.count; otherwise its deviation is carried and the
      // place counts as free.
      int32_t join = 0, count = points.count;
      if (count < kPerArc) {
        if (wsxdap(x1, pair, plane, &tolerances[2], &count, points.t, points.kind, points.dev, &join, status) == 1)
          return report(status, *status, "WSXXMPM ");
        if (join == arc + 1) {
          carried = true;
          carried_dev = points.dev[count - 1];
        } else {
          points.count = count;
        }
      }
    }
    if (points.count == 0) continue;
    // Keeps the first point in filing order: a carried junction comes before the points found on
    // the arc.
    if (c.on(7)) points.count = 1;
    if (*table == 0) {
      const int32_t kind[2] = {5, 0}, capacity = c.on(7) ? 7 : 20;
      if (ysccer(kind, &capacity, table, status) == 1) return report(status, *status, "WSXXMPM ");
    }
    // One value per point, the parameter, which is what ysreva expects of a table of kind 5.
    const std::vector<int32_t> ones(static_cast<size_t>(points.count), 1);
    const int32_t reference[2] = {arc, 0};
    if (yscisr(table, &points.count, ones.data(), reference, points.kind, points.t, status) == 1)
      return report(status, *status, "WSXXMPM ");
    // The caller's array has kPerArc places for the whole curve, and npts stops with it.
    for (int i = 0; i < points.count && *npts < kPerArc; ++i) deviations[(*npts)++] = points.dev[i];
    if (c.on(7)) break;
  }
  return 0;
}

// Adds the events of a single arc to lists the caller already holds, without box test or
// junctions. On a failure the lists and the count are unchanged, because the work is done on a
// copy.
int32_t wsxxap(const int32_t* x1, const int32_t* arc, const double* plane, const int32_t* options,
               const double* tolerances, const int32_t* commands, const int8_t* ends, int32_t* count, double* t,
               double* dev, int32_t* kind, int32_t* status) {
  *status = 0;
  if (*count < 0 || *count >= kPerArc) return 0;  // no room: nothing appended
  Options o;
  Commands c;
  std::copy(options, options + kOptionSize, o.w);
  std::copy(commands, commands + kCommandSize, c.w);
  double limits[2];
  int32_t element = 0;
  if (giucnz(&x1[0], &element, status) == 1 || ysrlim(&element, limits, status) == 1) return 1;
  ArcPoints points;
  // The existing points are loaded first so that they count towards the room and towards command
  // 7.
  for (int32_t i = 0; i < *count; ++i) points.add(t[i], dev[i], kind[i]);
  if (arc_events(x1, *arc, limits, plane, o, tolerances, c, (ends[0] & 1) != 0, (ends[1] & 1) != 0, &points,
                 status) == 1)
    return 1;
  for (int32_t i = *count; i < points.count; ++i) {
    t[i] = points.t[i];
    dev[i] = points.dev[i];
    kind[i] = points.kind[i];
  }
  *count = points.count;
  return 0;
}

// Box test, search, merging, then plane coordinates. The order matters: the coordinate table is
// built from the merged points, so its entries match those of the curve table.
int32_t wsxxmp(const int32_t* x1, const int32_t* x2, const int32_t* options, const double* tolerances,
               const int32_t* commands, int32_t* npts, int32_t* table, int32_t* ptable, int32_t* status) {
  *status = 0;
  double plane[4];
  int32_t hit = 0;
  if (wsixwp(x1, x2, plane, &hit, status) == 1) return report(status, *status, "WSXXMP  ");
  // A miss is a success with no points and no table.
  if (hit == 0) return 0;
  double deviations[kPerArc] = {};
  // After a failure no half-filled curve table is left to the caller; the first error stays in
  // status because yutend gets its own.
  auto fail_here = [&](void) {
    int32_t st = 0;
    yutend(table, &st);
    *npts = 0;
    return report(status, *status, "WSXXMP  ");
  };
  if (wsxxmpm(x1, plane, options, tolerances, commands, npts, deviations, table, status) == 1) return fail_here();
  if (*npts >= 2) {
    // Mode 1 compares positions in space only, so two passes through one place become one point.
    const int32_t mode = 1;
    if (ysmeom(x1, &mode, &tolerances[4], deviations, npts, table, status) == 1) return fail_here();
  }
  if (commands[1] == 1 && *npts > 0) {
    const int32_t three = 3, ndim = 2;
    double origin[3], basis[9];
    if (ynrphh(&three, &plane[0], &plane[1], origin, basis, status) == 1) return fail_here();
    if (ysrrmb(x1, table, npts, &ndim, origin, basis, ptable, status) == 1) return fail_here();
  }
  return 0;
}

// Entry for callers: clears the results, checks both types, completes the options and commands to
// full length, and works on the references that ypxjme gives.
int32_t ysxxmp(const int32_t* curve, const int32_t* plane, const int32_t* options, const double* tolerances,
               const int32_t* commands, int32_t* npts, int32_t* table, int32_t* ptable, int32_t* status) {
  *status = 0;
  *npts = 0;
  *table = 0;
  *ptable = 0;
  // The type checks use their own status word, so the caller sees 4812 and not the code of the
  // reading.
  int32_t code = 0, st = 0;
  if (ysrtyp(&curve[0], &code, &st) == 1 || code != kCurveCode) return report(status, kWrongType, "YSXXMP  ");
  if (ysrtyp(&plane[0], &code, &st) == 1 || code != kPlaneCode) return report(status, kWrongType, "YSXXMP  ");
  int32_t o[kOptionSize], c[kCommandSize];
  // The later routines copy 121 and 11 words whatever the caller passed, so the arrays must be
  // filled to that length here.
  if (wsiopt(options, &kOptionSize, o, status) == 1 || wsicmd(commands, &kCommandSize, c, status) == 1)
    return report(status, *status, "YSXXMP  ");
  int32_t nature[2] = {0, 0}, x1[2] = {0, 0}, x2[2] = {0, 0};
  if (ypunat(curve, &nature[0], status) == 1 || ypxjme(curve, x1, status) == 1 || ypunat(plane, &nature[1], status) == 1 ||
      ypxjme(plane, x2, status) == 1)
    return report(status, *status, "YSXXMP  ");
  if (wsxxmp(x1, x2, o, tolerances, c, npts, table, ptable, status) == 1) return report(status, *status, "YSXXMP  ");
  const int32_t zero = 0;
  // Only for nature 2 is the working reference deleted; otherwise it is left alone. The outcome of
  // the deletion does not change the answer.
  if (nature[0] == 2) ypudel(x1, &zero, &st);
  if (nature[1] == 2) ypudel(x2, &zero, &st);
  return 0;
}
