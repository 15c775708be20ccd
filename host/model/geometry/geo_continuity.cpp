// Curve objects for the continuity analysis of chains of curves: reversed
// copies of line and polynomial curve records, evaluable objects made from
// them, their arc ranges and arc counts, and points with first derivatives
// at (arc, parameter).
#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

// The curve an object names: the first word of an evaluable object, an
// element number or a persistent identifier; a wire stands for its
// geometry. Lines and polynomial curves; conics (one arc over their own
// parameter bounds) where `conics` lets them.
struct Evaluable {
  // Kind of the geometry as geometry_of reports it; it decides which of the members below are
  // filled.
  int32_t type = 0;
  // A conic fills only main, since its bounds sit in its own record. Lines and polynomial curves
  // fill both.
  Record main, range;
  // Opened on main.words for a polynomial curve only, so arcs() and dim() mean nothing for a line
  // or a conic.
  CurveView poly;
};

// Returns 0 or a failure code and leaves the caller's status alone; callers pass the code on
// through refuse. Once it returns 0, the word counts and finiteness that callers rely on have been
// checked, so they read the records without testing again.
int32_t open_evaluable(int32_t object, Evaluable* e, bool conics = false) {
  int32_t element = object;
  if (object >= kov::cdb::kFirstIdentifier) {
    int32_t st = 0;
    if (giucnz(&object, &element, &st) != 0) return kNoElement;
  }
  const int32_t g = geometry_of(element, &e->type);
  if (g == 0) return kNoElement;
  if (e->type == kConic && conics) {
    if (!record_of(g, kMainRecord, &e->main)) return kNoElement;
    return e->main.length >= kConicWords && finite(e->main.words, kConicWords) ? 0 : kBadData;
  }
  if (e->type != kLine && e->type != kCurve) return e->type == kConic ? kNotServed : kNoElement;
  if (!record_of(g, kMainRecord, &e->main) || !record_of(g, kRangeRecord, &e->range)) return kNoElement;
  if (e->type == kLine)
    return e->main.length >= kLineWords && e->range.length >= 2 && finite(e->main.words, kLineWords) &&
                   finite(e->range.words, 2)
               ? 0
               : kBadData;
  // The view has to open first, because valid_range is judged against its arc count.
  return e->poly.open(e->main.words, e->main.length) && e->range.length >= kRangeWords &&
                 valid_range(e->range.words, e->poly.arcs())
             ? 0
             : kBadData;
}

int32_t refuse(int32_t* status, int32_t code, const char* name8) {
  if (code == kNotServed) return refuse_not_served(name8, status);
  return kov::fail_quietly(status, code);
}

}  // namespace

// The line keeps its point and turns its direction, so the point at t on the old line lies at -t
// on the new one. Limits 2 and 5 become -5 and -2, still in rising order.
int32_t ytinvd(const double* frame, const double* limits, double* reversed_frame, double* reversed_limits) {
  if (!finite(frame, kLineWords) || !finite(limits, 2)) return 1;
  double f[kLineWords];
  std::memcpy(f, frame, sizeof f);
  for (int k = 0; k < 3; ++k) f[k] = -f[k];
  // Both bounds are taken before anything is written, so the reversed limits may overwrite the
  // given ones.
  const double start = -limits[1], end = -limits[0];
  std::memcpy(reversed_frame, f, sizeof f);
  reversed_limits[0] = start;
  reversed_limits[1] = end;
  return 0;
}

// Runs the curve backwards: the arcs are laid down in opposite order, each is reparametrised by 1
// - t, and the arc range is mirrored to match. The result is built aside, so the outputs may be
// the inputs themselves.
int32_t parvo(const double* record, const int32_t* length, const double* range, double* reversed_record,
              double* reversed_range, int32_t* status) {
  *status = 0;
  CurveView view;
  if (!view.open(record, *length) || !valid_range(range, view.arcs())) return kov::fail_quietly(status, kBadData);
  const int arcs = view.arcs();
  const int dim = view.dim();
  // Starting from a full copy keeps the record's header and any words behind the last arc; only
  // the arcs are rewritten.
  std::vector<double> out(record, record + *length);
  int32_t at = kov::curves::kCurveFirstArc;
  for (int n = arcs; n >= 1; --n) {
    const int32_t from = view.arc_word(n);
    const auto h = read_word<ArcHeader>(record, from);
    const int nc = h.coefficients;
    // The arc's header and box words go over unchanged: 1 - t covers the same points over the unit
    // interval, so the extents stay true. Arcs may differ in length, hence the running position.
    std::memcpy(&out[static_cast<std::size_t>(at - 1)], record + from - 1, sizeof(double) * h.length);
    // p(1 - t): coefficient k is (-1)^k times the sum over j >= k of C(j, k) c_j.
    for (int c = 0; c < dim; ++c) {
      const double* in = record + from + c * nc;
      double* q = &out[static_cast<std::size_t>(at + c * nc)];
      for (int k = 0; k < nc; ++k) {
        double s = 0, binomial = 1;  // C(k, k)
        for (int j = k; j < nc; ++j) {
          s += binomial * in[j];
          // Steps C(j, k) to C(j + 1, k); for k = 1 it yields 1, 2, 3.
          binomial = binomial * (j + 1) / (j + 1 - k);
        }
        // Coefficients 1, 2, 3 become 6, -8, 3, since 1 + 2(1 - t) + 3(1 - t)^2 = 6 - 8t + 3t^2.
        q[k] = (k % 2 == 0) ? s : -s;
      }
    }
    at += h.length;
  }
  const auto r = read_word<ArcRange>(range, 1);
  ArcRange rr = r;
  // Of five arcs, the range from arc 1 at 0.25 to arc 3 at 0.5 becomes arc 3 at 0.5 to arc 5 at
  // 0.75.
  rr.a = static_cast<int16_t>(arcs + 1 - r.b);
  rr.b = static_cast<int16_t>(arcs + 1 - r.a);
  rr.spare = 0;
  rr.t0 = 1.0 - r.t1;
  rr.t1 = 1.0 - r.t0;
  std::memcpy(reversed_record, out.data(), sizeof(double) * out.size());
  write_word(reversed_range, 1, rr);
  return 0;
}

// Checks the records as strictly as open_evaluable does, then stores them as a new element that
// the evaluators below can open through the object's first word.
int32_t ypxbmc(const int32_t* code, const double* record, const int32_t* length, const double* range,
               int32_t* object, int32_t* status) {
  *status = 0;
  int32_t type = 0, range_words = kRangeWords;
  if (*code == kLine) {
    if (*length < kLineWords || !finite(record, kLineWords) || !finite(range, 2))
      return kov::fail_quietly(status, kBadData);
    type = kLine;
    // A line's range is just its two parameter bounds, without the arc numbers a curve's range
    // carries.
    range_words = 2;
  } else if (*code == kCurve) {
    CurveView view;
    if (!view.open(record, *length) || !valid_range(range, view.arcs())) return kov::fail_quietly(status, kBadData);
    type = kCurve;
  } else {
    return refuse(status, *code == kConic ? kNotServed : kNoElement, "YPXBMC  ");
  }
  const int32_t ws = 0, zero = 0, kind = kMainRecord, kind3 = kRangeRecord;
  int32_t element = 0, address = 0, st = 0;
  if (dftele(&ws, &type, &zero, &zero, &zero, &zero, nullptr, nullptr, &kind, length, record, &element, &st) != 0)
    return kov::fail_quietly(status, kNoRoom);
  if (ajodes(&element, &kind3, &range_words, range, &zero, &address, &st) != 0) {
    // Without its range record the element could not be opened again, so it is not left behind.
    mbueff(&element, &st);
    return kov::fail_quietly(status, kNoRoom);
  }
  object[0] = element;
  object[1] = 0;
  return 0;
}

int32_t yprlel(const int32_t* object, int32_t* first, int32_t* last, double* t0, double* t1, int32_t* status) {
  *status = 0;
  Evaluable e;
  if (const int32_t code = open_evaluable(*object, &e, true)) return refuse(status, code, "YPRLEL  ");
  if (e.type == kLine) {
    *first = *last = 1;
    *t0 = e.range.words[0];
    *t1 = e.range.words[1];
    return 0;
  }
  if (e.type == kConic) {
    // A conic is one arc from its first bound to its second, the
    // parameters its points are evaluated at.
    const auto c = read_word<ConicRecord>(e.main.words, 1);
    *first = *last = 1;
    *t0 = c.t1;
    *t1 = c.t2;
    return 0;
  }
  const auto r = read_word<ArcRange>(e.range.words, 1);
  *first = r.a;
  *last = r.b;
  *t0 = r.t0;
  *t1 = r.t1;
  return 0;
}

// Conics are refused here, although yprlel accepts them: open_evaluable is called without its
// conics flag.
int32_t ysrnar(const int32_t* object, int32_t* arcs, int32_t* status) {
  *status = 0;
  Evaluable e;
  if (const int32_t code = open_evaluable(*object, &e)) return refuse(status, code, "YSRNAR  ");
  *arcs = e.type == kLine ? 1 : e.poly.arcs();
  return 0;
}

// Gives the point in result[0..2] and the first derivative in result[3..5]. The parameter is not
// held to the curve's range, and result is written only on success.
int32_t ypredv(const int32_t* object, const int32_t* arc, const double* t, double* result, int32_t* status) {
  *status = 0;
  Evaluable e;
  if (const int32_t code = open_evaluable(*object, &e)) return refuse(status, code, "YPREDV  ");
  if (!std::isfinite(*t)) return kov::fail_quietly(status, kBadData);
  double out[6];
  if (e.type == kLine) {
    const auto f = read_word<LineFrame>(e.main.words, 1);
    // The arc number is not looked at for a line.
    for (int k = 0; k < 3; ++k) out[k] = f.point[k] + *t * f.direction[k], out[3 + k] = f.direction[k];
  } else {
    if (*arc < 1 || *arc > e.poly.arcs()) return kov::fail_quietly(status, kBadData);
    const int32_t at = e.poly.arc_word(*arc);
    const int nc = read_word<ArcHeader>(e.main.words, at).coefficients;
    for (int k = 0; k < 3; ++k) {
      out[k] = out[3 + k] = 0;
      // A plane curve gets zero for its third coordinate and derivative.
      if (k >= e.poly.dim()) continue;
      const double* c = e.main.words + at + k * nc;
      double d = 0;
      // Horner's rule on the derivative's coefficients j * c[j]; with three coefficients it gives
      // 2 c[2] t + c[1].
      for (int j = nc - 1; j >= 1; --j) d = d * *t + j * c[j];
      out[k] = horner(c, nc, *t);
      out[3 + k] = d;
    }
  }
  std::memcpy(result, out, sizeof out);
  return 0;
}
