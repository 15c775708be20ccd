// Tracing of a parametric curve x(t) of a caller's function (one variable,
// n components) over a parameter interval with adaptive steps, with the
// crossings of a box and the singular points between successive points as
// events.
#include "tracer_internal.h"

using namespace kov::num;

namespace {
constexpr int32_t kMaxN = kMaxOrder;
constexpr int32_t kMaxTries = 10000;     // step attempts of one step
constexpr int32_t kMaxPoints = 1000000;  // recorded points of one trace

// Working storage shared by the methods of a trace. wnccmd loads options, constants and layouts
// before ParamTrace runs, and one trace at a time can use it.
TraceOptions s_opts;
StepConstants s_consts;
TraceState s_state;
int32_t s_desc[1 + 4 * kMaxFields], s_layout[2 * kMaxFields], s_event_layout[2 * 2 * kMaxFields];
int32_t s_buffer[4000];
double s_source[1 + 2 * kMaxN], s_event[2 + kMaxN];
double s_r[3 * kMaxN], s_x[kMaxN], s_dx[kMaxN], s_ddx[kMaxN], s_t[kMaxN], s_k[kMaxN], s_delta[kMaxN];
double s_box_record[1 + 2 * kMaxN];
double s_cosine;

void put(const double* a, int32_t n, double* b) {
  for (int32_t i = 0; i < n; ++i) b[i] = a[i];
}

// Evaluates one parameter value. The bits of set choose the blocks: 1 for x, 2 for x', 4 for x''.
// The chosen blocks are packed without gaps, so set 6 returns x' at r and x'' at r + n.
int32_t curve(const void* context, KovNumFunction f, double t, int32_t set, double* r, int32_t* status) {
  const int32_t one = 1;
  return f(context, &one, &t, &set, r, status);
}

// A point on a face counts as inside and gives 0. For the box [0,2] x [0,2], the point (0.5,1)
// gives 0.5 and (3,3) gives -sqrt(2).
double box_distance(int32_t n, const double* x, const double* lo, const double* hi) {
  double out = 0, in = 1e300;
  bool outside = false;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] < lo[i] || x[i] > hi[i]) {
      const double d = x[i] < lo[i] ? lo[i] - x[i] : x[i] - hi[i];
      out += d * d;
      outside = true;
    } else {
      in = std::min(in, std::min(x[i] - lo[i], hi[i] - x[i]));
    }
  }
  return outside ? -std::sqrt(out) : in;
}
}  // namespace

// Signed distance of x(t) to the box of the record (k, k lower bounds, k
// upper bounds): inside the distance to the nearest face, outside minus the
// distance to the box.
int32_t wncxf1(const void* context, KovNumFunction function, const double* record, const int32_t* count,
               const double* t, const int32_t* set, double* result, int32_t* status) {
  *status = 0;
  if (*count != 1) return fail_quietly(status, kBadArgument);
  if (*set != 1) return fail_quietly(status, kNotDeliverable);
  const int32_t n = static_cast<int32_t>(record[0]);
  if (n < 1 || n > kMaxN) return fail_quietly(status, kBadArgument);
  double x[kMaxN];
  if (curve(context, function, *t, 1, x, status) != 0) return 1;
  *result = box_distance(n, x, record + 1, record + 1 + n);
  return 0;
}

// x'(t) . x''(t).
int32_t wncxf2(const void* context, KovNumFunction function, const double* record, const int32_t* count,
               const double* t, const int32_t* set, double* result, int32_t* status) {
  *status = 0;
  if (*count != 1) return fail_quietly(status, kBadArgument);
  if (*set != 1) return fail_quietly(status, kNotDeliverable);
  const int32_t n = static_cast<int32_t>(record[0]);
  if (n < 1 || n > kMaxN) return fail_quietly(status, kBadArgument);
  // Set 6 skips x itself, so x' is the first block here. The product is half the derivative of
  // |x'| squared, so its zeros are where the speed can have an extremum.
  double r[2 * kMaxN];
  if (curve(context, function, *t, 6, r, status) != 0) return 1;
  *result = dot(n, r, r + n);
  return 0;
}

namespace {
// An event function seen as a function of one variable in the set
// convention, for the bracketed zero search.
struct EventAsFunction {
  const void* context;
  KovNumFunction function;
  const double* record;
  KovEventFunction event;
};
int32_t event_values(const void* c, const int32_t* count, const double* t, const int32_t* set, double* results,
                     int32_t* status) {
  const auto* e = static_cast<const EventAsFunction*>(c);
  return e->event(e->context, e->function, e->record, count, t, set, results, status);
}
}  // namespace

// Zero of an event function on [ta, tb] where ga gb <= 0: the event function
// is asked for its value and slope (set 3), or, when it answers 4715, for
// values alone with secant slopes; Newton or secant steps, a zero confirmed
// by a sign change around it, bisections when a step leaves the bracket
// widened by half its width.
int32_t wncxne(const void* context, KovNumFunction function, const double* record, KovEventFunction event,
               const double* bracket, const double* values, double* zero, int32_t* status) {
  *status = 0;
  // A backward trace delivers its bracket in falling order; the ends are swapped together with
  // their values, so (5,3) with (-1,2) becomes (3,5) with (2,-1).
  double interval[2] = {bracket[0], bracket[1]}, ends[2] = {values[0], values[1]};
  if (interval[1] < interval[0]) std::swap(interval[0], interval[1]), std::swap(ends[0], ends[1]);
  if (!(interval[1] > interval[0]) || ends[0] * ends[1] > 0) return fail_quietly(status, kBadArgument);
  const EventAsFunction as_function{context, function, record, event};
  return bracket_search(&as_function, event_values, interval, ends, zero, status, 3, 1);
}

namespace {

// Holds the borrowed arguments of one yncxem call and the steps of the trace: wncxin sets the
// start, then run repeats wncpas, wncxgo and, if events are wanted, wncxfo. The arrays are not
// copied and must outlive run.
struct ParamTrace {
  const void* context;
  int32_t n;
  KovNumFunction function;
  const double* interval;
  const double* ebox;
  // Two limits per component, n lower ones and then n upper ones. A step is too small when no
  // component changes by more than its lower limit, too large when one exceeds its upper limit.
  const double* bounds;
  const double* steps;
  // Compared with the square of |x'|: 1e-10 admits speeds up to 1e-5.
  double singular;
  int32_t* result;
  int32_t* status;
  // +1 or -1 for the direction of travel; end tests multiply by it so that one comparison serves
  // both.
  double sigma = 1;
  bool points_recorded = false;

  int32_t set() const { return s_opts.curvature == 1 || (s_opts.families & 2) ? 7 : 3; }

  // Reads the state, so the new point must be in s_state before the call. kind is 0 for the start,
  // 1 on the way and 2 at the end; add is 0 for no point, 1 to append, 2 to replace.
  int32_t record_point(int32_t kind, int32_t add) {
    s_source[0] = s_state.t;
    put(s_state.c, n, s_source + 1);
    put(s_state.dir, n, s_source + 1 + n);
    return wncflu(&kind, &add, s_desc, s_layout, s_source, s_buffer, result, status);
  }

  int32_t record_event(int32_t family, double te, const double* x, int32_t kind) {
    ++s_state.events[family];
    const int32_t pair[2] = {s_state.points, s_state.events[family]};
    // Two 32-bit counters share the first 8-byte slot bit for bit; converting them to double would
    // change the record.
    std::memcpy(&s_event[0], pair, 8);
    s_event[1] = te;
    put(x, n, s_event + 2);
    const int32_t add = 1;
    return wncflu(&kind, &add, s_desc, s_event_layout + 2 * kMaxFields * family, s_event, s_buffer, result,
                  status);
  }

  double event_value(int32_t family, const double* r) const {
    if (family == 0) return box_distance(n, r, ebox, ebox + n);
    return dot(n, r + n, r + 2 * n);
  }

  // A start direction where x'(t0) vanishes.
  int32_t wncxtg(double* dir, double* speed) {
    const double t0 = interval[0], t1 = interval[1];
    // The probe starts at 3.16e-8 of the interval and doubles, so it reaches t1 after about 25
    // doublings at the latest. An empty interval ends with kNoPath on the first probe.
    double dt = (t1 - t0) * 3.16e-08;
    for (int32_t probe = 0; probe < 2100; ++probe) {
      double t = t0 + dt;
      const bool last = (t - t1) * sigma >= 0;
      if (last) t = t1;
      if (curve(context, function, t, 1, s_x, status) != 0) return 1;
      for (int32_t i = 0; i < n; ++i) s_delta[i] = s_x[i] - s_state.c[i];
      const double chord = std::sqrt(norm2(n, s_delta));
      if (chord >= 1e-12) {
        for (int32_t i = 0; i < n; ++i) dir[i] = s_delta[i] / chord;
        *speed = chord / std::fabs(t - t0);
        return 0;
      }
      if (last) break;
      dt *= 2;
    }
    return fail_quietly(status, kNoPath);
  }

  int32_t wncxin() {
    const double t0 = interval[0], t1 = interval[1];
    sigma = t1 - t0 >= 0 ? 1 : -1;
    s_state = TraceState{};
    s_state.h = 1e50;
    s_state.f = 1;
    // A huge starting value keeps the comparison with twice the last chord in wncxgo from
    // rejecting the first step.
    s_state.last_chord = 1e38;
    s_state.last_step = 1e38;
    if (s_opts.families & 1)
      for (int32_t i = 0; i < n; ++i)
        if (ebox[n + i] < ebox[i]) return fail_quietly(status, kBadArgument);
    if (curve(context, function, t0, set(), s_r, status) != 0) return 1;
    double v = std::sqrt(norm2(n, s_r + n));
    // With a vanishing derivative the tangent can't be formed; the start is recorded with
    // direction zero, and wncxtg supplies a direction afterwards.
    const bool degenerate = v < 1e-12;
    if (degenerate) v = 0;
    s_state.t = t0;
    put(s_r, n, s_state.c);
    for (int32_t i = 0; i < n; ++i) {
      s_state.dir[i] = degenerate ? 0 : sigma * s_r[n + i] / v;
      s_state.k[i] = s_opts.curvature == 1 ? s_r[2 * n + i] : 0;
    }
    put(s_state.dir, n, s_state.previous);
    s_state.speed = v;
    for (int32_t fam = 0; fam < 2; ++fam)
      s_state.event_value[fam] = (s_opts.families & (1 << fam)) ? event_value(fam, s_r) : 0;
    points_recorded = (s_opts.record & 7) != 0;
    s_state.points = points_recorded ? 1 : 0;
    *result = 0;
    if (record_point(0, 1) != 0) return 1;
    for (int32_t fam = 1; fam >= 0; --fam)
      if ((s_opts.families & (1 << fam)) && s_state.event_value[fam] == 0 && record_event(fam, t0, s_r, 1) != 0)
        return 1;
    if (degenerate) {
      if (wncxtg(s_state.dir, &s_state.speed) != 0) return 1;
      put(s_state.dir, n, s_state.previous);
    }
    return 0;
  }

  // One step: END 1 at the end of the interval, 2 stopped by the caller;
  // REPLACE when the last point replaces the previous one.
  int32_t wncxgo(int32_t* end, bool* replace, double* t_new) {
    const double t0 = interval[0], t1 = interval[1];
    s_state.h = std::min(s_state.h, 0.51 * std::fabs(t1 - t0));
    *replace = false;
    for (int32_t tries = 0;; ++tries) {
      if (s_state.f < 1e-15) return fail_quietly(status, kNoPath);
      if (tries >= kMaxTries) return fail_quietly(status, kNoConvergence);
      *end = 0;
      double t = s_state.t + sigma * s_state.h * s_state.f;
      // A step that reaches or passes t1 lands on it exactly. end is reset per attempt because a
      // shortened step may no longer get there.
      if ((t - t1) * sigma >= 0) t = t1, *end = 1;
      if (curve(context, function, t, set(), s_r, status) != 0) return 1;
      for (int32_t i = 0; i < n; ++i) {
        s_x[i] = s_r[i];
        s_dx[i] = sigma * s_r[n + i];
        s_ddx[i] = set() == 7 ? s_r[2 * n + i] : 0;
        s_delta[i] = s_x[i] - s_state.c[i];
      }
      const double chord = std::sqrt(norm2(n, s_delta));
      bool small = true, large = false;
      for (int32_t i = 0; i < n; ++i) {
        small &= std::fabs(s_delta[i]) <= bounds[i];
        large |= std::fabs(s_delta[i]) > bounds[n + i];
      }
      // Too small a step is doubled, unless it already ends the interval: then it is kept and its
      // point is to replace the previous one.
      if (small) {
        if (*end == 1) {
          *replace = true;
        } else {
          s_state.f *= 2;
          continue;
        }
      } else if (chord > 2 * s_state.last_chord) {
        // Aims at 1.8 times the last chord, a little under the limit of 2: with a last chord of 1
        // and a new one of 4, f is multiplied by 0.45.
        s_state.f *= 1.8 * s_state.last_chord / chord;
        continue;
      } else if (large) {
        s_state.f *= 0.5;
        continue;
      }
      const double speed = std::sqrt(norm2(n, s_dx));
      // Without a usable derivative there is no tangent, so an interior step is halved to land
      // elsewhere; at t1 the point is fixed and the tangent becomes zero.
      if (speed > 1e-12) {
        for (int32_t i = 0; i < n; ++i) s_t[i] = s_dx[i] / speed;
      } else if (*end == 1) {
        std::fill(s_t, s_t + n, 0.0);
      } else {
        s_state.f *= 0.5;
        continue;
      }
      int32_t retry = 0;
      wncver(n, s_delta, s_state.dir, s_t, s_opts, s_consts, steps, &retry, &s_cosine);
      // A replacing step isn't halved: it is already below the lower limits, and the shortened one
      // would only be doubled again.
      if (retry && !*replace) {
        s_state.f *= 0.5;
        continue;
      }
      const double dt = t - s_state.t;
      for (int32_t i = 0; i < n; ++i) {
        if (s_opts.curvature == 1)
          s_k[i] = sigma * s_ddx[i];
        else if (s_opts.curvature == 2)
          s_k[i] = std::fabs(dt) > 1e-12 ? (s_dx[i] - s_state.speed * s_state.dir[i]) / dt : 0;
        else
          s_k[i] = 0;
      }
      // Replaced only now, since the difference quotient above needs the speed of the previous
      // point, times its direction, as the old velocity.
      s_state.speed = speed > 1e-12 ? speed : 0;
      s_state.last_chord = chord;
      *t_new = t;
      if (s_opts.context_out) {
        // The caller's context: the point from its third 8-byte slot on, the
        // stop word as its third 4-byte integer.
        unsigned char* ctx = static_cast<unsigned char*>(const_cast<void*>(context));
        std::memcpy(ctx + 16, s_x, 8 * static_cast<size_t>(n));
        if (kov::load<int32_t>(ctx, 8) == 1) *end = 2;
      }
      return 0;
    }
  }

  // Events between the current point and the new one; END 11 when an event
  // stops the trace.
  int32_t wncxfo(double t_new, int32_t* end) {
    const double t = s_state.t;
    double at[2] = {0, 0};
    bool found[2] = {false, false};
    double x_new[kMaxN], r_new[3 * kMaxN];
    put(s_r, 3 * n, r_new);
    put(s_x, n, x_new);
    s_box_record[0] = n;
    put(ebox, 2 * n, s_box_record + 1);
    if (s_opts.families & 1) {
      const double g = box_distance(n, x_new, ebox, ebox + n), last = s_state.event_value[0];
      if (g == 0) {
        found[0] = true, at[0] = t_new;
      } else if ((g < 0) != (last < 0) && last != 0) {
        // last == 0 is excluded because that crossing was already reported at the previous point.
        // For last = 0.5 and g = -0.2 the zero is searched between t and t_new.
        const double br[2] = {t, t_new}, vals[2] = {last, g};
        if (wncxne(context, function, s_box_record, wncxf1, br, vals, &at[0], status) != 0) return 1;
        found[0] = true;
      }
      s_state.event_value[0] = g;
    }
    if (s_opts.families & 2) {
      const double q = dot(n, r_new + n, r_new + 2 * n), last = s_state.event_value[1];
      double lo = t, hi = t_new, vlo = last, vhi = q;
      bool bracket = false;
      if (q == 0) {
        found[1] = true, at[1] = t_new;
      } else if (last < 0 && q > 0) {
        // With growing t, a change from negative to positive marks a minimum of the speed, where
        // the curve may stop; the opposite change is a maximum and gets no bracket here.
        bracket = true;
      } else if (s_cosine < 0 && (q < 0) == (last < 0)) {
        // Equal signs at both ends can hide two changes, so a negative s_cosine from wncver
        // triggers probes at the sixths of the step. With last = -2, q = -1 and a probe of 0.5,
        // the bracket runs from t to that probe.
        const int32_t one = 1;
        for (int32_t j = 1; j <= 5 && !bracket; ++j) {
          double tp = t + j * (t_new - t) / 6, v = 0;
          if (wncxf2(context, function, s_box_record, &one, &tp, &one, &v, status) != 0) return 1;
          if (v == 0 || (v < 0) != (last < 0)) {
            if (last < 0)
              lo = t, vlo = last, hi = tp, vhi = v;
            else
              lo = tp, vlo = v, hi = t_new, vhi = q;
            bracket = vlo <= 0 && vhi >= 0;
          }
        }
      }
      if (bracket) {
        const double br[2] = {lo, hi}, vals[2] = {vlo, vhi};
        if (wncxne(context, function, s_box_record, wncxf2, br, vals, &at[1], status) != 0) return 1;
        found[1] = true;
      }
      if (found[1]) {
        if (curve(context, function, at[1], 2, s_k + 0, status) != 0) return 1;
        if (norm2(n, s_k) > singular) found[1] = false;
        // s_k is recomputed below for the new point.
      }
      s_state.event_value[1] = q;
    }
    // The box comes last, so a singular point found in the same step is still recorded before a
    // stop by the box.
    for (int32_t fam = 1; fam >= 0; --fam) {
      if (!found[fam]) continue;
      int32_t kind = 1;
      // 11 makes run leave before it records the new point, so the crossing is the last entry.
      if (fam == 0 && s_opts.stop_first) *end = 11, kind = 2;
      double xe[kMaxN];
      if (curve(context, function, at[fam], 1, xe, status) != 0) return 1;
      if (fam == 0) {
        // The zero is found only to a tolerance, so the point is put exactly on the box: outside
        // components are clamped, and an inside point moves along the component with the smallest
        // gap. In [0,1] x [0,1], (0.9999,0.4) becomes (1,0.4).
        bool clamped = false, on = false;
        for (int32_t i = 0; i < n; ++i) {
          const double c = std::clamp(xe[i], ebox[i], ebox[n + i]);
          clamped |= c != xe[i];
          xe[i] = c;
          on |= xe[i] == ebox[i] || xe[i] == ebox[n + i];
        }
        if (!clamped && !on) {
          int32_t best = 0;
          double gap = 1e300;
          for (int32_t i = 0; i < n; ++i) {
            const double dl = xe[i] - ebox[i], du = ebox[n + i] - xe[i];
            if (std::min(dl, du) < gap) gap = std::min(dl, du), best = i;
          }
          xe[best] = xe[best] - ebox[best] <= ebox[n + best] - xe[best] ? ebox[best] : ebox[n + best];
        }
      }
      if (record_event(fam, at[fam], xe, kind) != 0) return 1;
    }
    put(r_new, 3 * n, s_r);
    return 0;
  }

  int32_t run() {
    if (wncxin() != 0) {
      // bftier gets a copy, so *status still holds the code that yncxem reads later.
      int32_t code = *status;
      bftier(&code, "WNCXIN  ", 8);
      return 1;
    }
    int32_t end = 0;
    while (end == 0) {
      wncpas(n, kParametricTracer, s_opts, s_consts, steps, bounds, &s_state);
      bool replace = false;
      double t_new = 0;
      if (wncxgo(&end, &replace, &t_new) != 0) {
        int32_t code = *status;
        bftier(&code, "WNCXGO  ", 8);
        return 1;
      }
      // Curvature data of the new point (wncxfo may use s_k as scratch).
      double k_new[kMaxN];
      put(s_k, n, k_new);
      // Events are recorded before the new point, so their point counter names the point they
      // follow.
      if (s_opts.families && wncxfo(t_new, &end) != 0) return 1;
      if (end > 10) break;
      // The new point into the state, then recorded.
      put(s_state.dir, n, s_state.previous);
      s_state.t = t_new;
      put(s_x, n, s_state.c);
      put(s_t, n, s_state.dir);
      put(k_new, n, s_state.k);
      s_state.last_step = s_state.f * s_state.h;
      // A tiny final step replaces the point before it, but never the start: with only one point
      // recorded the end is appended.
      int32_t add = !points_recorded ? 0 : (replace && s_state.points >= 2 ? 2 : 1);
      if (add == 1) {
        if (s_state.points >= kMaxPoints) return fail_quietly(status, kNoConvergence);
        ++s_state.points;
      }
      if (record_point(end != 0 ? 2 : 1, add) != 0) {
        int32_t code = *status;
        bftier(&code, "WNCXFL  ", 8);
        return 1;
      }
    }
    return 0;
  }
};

}  // namespace

int32_t yncxem(const void* context, const int32_t* n, KovNumFunction function, const double* interval,
               const double* box, const double* bounds, const int32_t* options, const double* steps,
               const int32_t* record, const double* singular, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t rc = wnccmd(*n, bounds, *options, steps, *record, kParametricTracer, &s_opts, &s_consts, s_desc,
                      s_layout, s_event_layout, status);
  if (rc == 0) {
    ParamTrace trace{context, *n, function, interval, box, bounds, steps, *singular, result, status};
    rc = trace.run();
  }
  if (rc == 0) return 0;
  // Saved before yncend is called, which gets a status of its own; the handle is cleared
  // afterwards so that the caller receives no partial trace.
  const int32_t code = *status;
  int32_t st = 0;
  yncend(result, &st);
  *result = 0;
  *status = code;
  int32_t c = code;
  bftier(&c, "YNCXEM  ", 8);
  return 1;
}
