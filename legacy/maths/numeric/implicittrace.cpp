// Tracing of the implicit curve F(x) = 0 of a caller's function (n
// variables, n - 1 components) inside a box: predictor along the
// extrapolated tangent, correction onto the curve, chord and turn tests,
// closure and box exits. Also the option decoding, the step rule and the
// step test that the parametric tracer shares.
#include "tracer_internal.h"

using namespace kov::num;

namespace {
// Sizes the static arrays below; wnccmd refuses a larger n before they are touched.
constexpr int32_t kMaxN = kMaxOrder;
// Bounds of the loops that the method leaves open.
constexpr int32_t kMaxRetries = 400;      // retries of one step
// Reaching this limit fails with kNoConvergence, and ynchem then drops the points already
// recorded.
constexpr int32_t kMaxPoints = 1000000;   // recorded points of one trace

// The trace works in these statics rather than in the Trace object, so one trace must end before
// another starts.
TraceOptions s_opts;
StepConstants s_consts;
TraceState s_state;
int32_t s_desc[1 + 4 * kMaxFields], s_layout[2 * kMaxFields], s_event_layout[2 * 2 * kMaxFields];
int32_t s_buffer[4000];
double s_source[1 + 2 * kMaxN];
double s_r[kMaxN * (kMaxN + 1) * (kMaxN - 1) + kMaxN];
double s_tk[2 * kMaxN];
// s_q is the predicted or face point, s_p its correction, s_corr the result of a closure or face
// correction, s_b the point a face search starts from, and s_accepted the candidate handed to
// wnccar.
double s_p[kMaxN], s_q[kMaxN], s_corr[kMaxN], s_d[kMaxN], s_b[kMaxN], s_accepted[kMaxN], s_seg[2 * kMaxN],
    s_unit[kMaxN], s_delta[kMaxN];

void put(const double* a, int32_t n, double* b) {
  for (int32_t i = 0; i < n; ++i) b[i] = a[i];
}

// Sum of squares of the n - 1 components. It is compared with the tolerance directly, so the
// tolerance is on the squared size.
double residual(int32_t n, const double* r) {
  double s = 0;
  for (int32_t i = 0; i + 1 < n; ++i) s += r[i] * r[i];
  return s;
}

// desc[0] counts the fields and each takes four words after it, so the second field fills desc[5]
// to desc[8] and layout[2] to layout[3]. The number stored with a field starts at 1.
void add_field(int32_t* desc, int32_t* layout, int32_t kind, int32_t type, int32_t values, int32_t words,
               int32_t index) {
  const int32_t f = desc[0]++;
  desc[1 + 4 * f] = f + 1;
  desc[2 + 4 * f] = kind;
  desc[3 + 4 * f] = type;
  desc[4 + 4 * f] = values;
  layout[2 * f] = words;
  layout[2 * f + 1] = index;
}
}  // namespace

namespace kov::num {

// Validates and decodes the options, then derives the step constants and the field layouts. The
// checks that depend on the tracer come last, so the outputs may be filled even when it fails; use
// them only after a return of 0.
int32_t wnccmd(int32_t n, const double* bounds, int32_t options, const double* steps, int32_t record,
               int32_t tracer, TraceOptions* opts, StepConstants* consts, int32_t* desc, int32_t* layout,
               int32_t* event_layout, int32_t* status) {
  *status = 0;
  if (n < 2) return fail_quietly(status, kBadArgument);
  if (n > kMaxN) return fail_quietly(status, kTooLarge);
  // Minimal steps must be positive and maximal steps larger; the negated comparisons also refuse
  // NaN.
  for (int32_t i = 0; i < n; ++i)
    if (!(bounds[i] > 0) || !(bounds[n + i] > bounds[i])) return fail_quietly(status, kBadArgument);
  const bool per_coord = (options & 65536) != 0;
  for (int32_t i = 0; i < (per_coord ? n : 1); ++i)
    if (!(steps[i] > 0)) return fail_quietly(status, kBadArgument);
  // Exactly one of the four step modes must be set.
  const int32_t mode_bits = options & 15;
  if (mode_bits != 1 && mode_bits != 2 && mode_bits != 4 && mode_bits != 8) return fail_quietly(status, kTooLarge);
  if ((options & 0x7FF0) != 0 || (static_cast<uint32_t>(options) >> 20) != 0) return fail_quietly(status, kTooLarge);
  // This bit chooses the curvature estimated from successive directions, which only the two
  // curvature-driven modes use.
  if ((options & 32768) && mode_bits != 4 && mode_bits != 8) return fail_quietly(status, kTooLarge);
  const uint32_t rec = static_cast<uint32_t>(record);
  if ((rec & (1 | 2 | 4 | 8 | 16 | 32 | 128 | 256 | 512)) == 0) return fail_quietly(status, kTooLarge);
  if ((rec & 0x3FFF8000u) != 0) return fail_quietly(status, kTooLarge);
  opts->mode = mode_bits;
  opts->curvature = (mode_bits == 4 || mode_bits == 8) ? ((options & 32768) ? 2 : 1) : 0;
  opts->per_coord = per_coord ? 1 : 0;
  opts->turning = (options & 262144) ? 0 : 1;
  opts->context_out = (options & 524288) ? 1 : 0;
  opts->record = record;
  opts->stop_first = (rec & 1073741824u) ? 1 : 0;
  opts->families = ((rec & 56) ? 1 : 0) | ((rec & 896) ? 2 : 0);
  const double s0 = steps[0];
  // In mode 8 the cosine limit tightens for small s0: 1.1 gives about 0.953, while 4 gives 0.5 and
  // the floor applies.
  consts->c_turn = mode_bits == 8 ? std::max(1 / std::sqrt(s0), 0.92388) : 0.92388;
  double max_j = bounds[n];
  // With per-coordinate bounds the smallest maximal step governs.
  if (per_coord)
    for (int32_t i = 1; i < n; ++i) max_j = std::min(max_j, bounds[n + i]);
  consts->max_j = max_j;
  // On a straight stretch the curvature term vanishes and g alone sets the step: both formulas in
  // wncpas then yield max_j for the implicit tracer.
  consts->g = 0;
  if (mode_bits == 4) consts->g = 1 / (max_j * max_j);
  if (mode_bits == 8) consts->g = 1 / max_j;
  // Fields and the source layouts: point record (t, point, direction) and
  // event record (counters, t, point), in 8-byte slots.
  desc[0] = 0;
  // The last argument is the 1-based slot in s_source: for n = 3, t is in 1, the point starts at 2
  // and the direction at 5. Trace::record must fill the same slots.
  if (rec & 1) add_field(desc, layout, 1, 2, 1, 2, 1);
  if (rec & 2) add_field(desc, layout, 2, 2, n, 2 * n, 2);
  if (rec & 4) add_field(desc, layout, 4, 2, n, 2 * n, n + 2);
  for (int32_t fam = 0; fam < 2; ++fam) {
    if (!(opts->families & (1 << fam))) continue;
    const int32_t base = fam == 0 ? 8 : 128;
    add_field(desc, layout, base, 1, 2, 2, 0);
    add_field(desc, layout, 2 * base, 2, 1, 2, 0);
    add_field(desc, layout, 4 * base, 2, n, 2 * n, 0);
  }
  // Event layouts: only the fields of the family take part.
  for (int32_t fam = 0; fam < 2; ++fam) {
    int32_t* el = event_layout + 2 * kMaxFields * fam;
    for (int32_t f = 0; f < desc[0]; ++f) {
      el[2 * f] = layout[2 * f];
      el[2 * f + 1] = 0;
      const int32_t kind = desc[2 + 4 * f], base = fam == 0 ? 8 : 128;
      if (kind == base) el[2 * f + 1] = 1;
      if (kind == 2 * base) el[2 * f + 1] = 2;
      if (kind == 4 * base) el[2 * f + 1] = 3;
    }
  }
  if (tracer == kImplicitTracer) {
    // The implicit tracer's own checks.
    if (mode_bits == 1 || (mode_bits == 8 && per_coord)) return fail_quietly(status, kTooLarge);
    // The implicit tracer must record the point, and has neither a parameter to record nor the
    // second event family.
    if (!(rec & 2) || (rec & 1) || (rec & 896)) return fail_quietly(status, kTooLarge);
  } else {
    // The parametric tracer's own checks.
    if (mode_bits == 1 && per_coord) return fail_quietly(status, kTooLarge);
    if (mode_bits == 8 && per_coord) return fail_quietly(status, kTooLarge);
    if (opts->stop_first && !(rec & 56)) return fail_quietly(status, kTooLarge);
    // The second event family needs curvature even when the step mode does not.
    if (opts->families & 2) opts->curvature = opts->curvature == 0 ? 1 : opts->curvature;
    // Selects the signed cosine test in wncver; the implicit tracer keeps the absolute one because
    // its new tangent may come with either sign.
    if (opts->turning) opts->turning = 2;
  }
  return 0;
}

void wncpas(int32_t n, int32_t tracer, const TraceOptions& opts, const StepConstants& consts, const double* steps,
            const double* bounds, TraceState* st) {
  const double s0 = steps[0];
  const double* mx = bounds + n;
  double h = std::fabs(s0);
  const double* t = st->dir;
  const double* k = st->k;
  if (opts.mode == 2 && opts.per_coord) {
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += (steps[i] * t[i]) * (steps[i] * t[i]);
    h = std::sqrt(s);
  } else if (opts.mode == 4 || opts.mode == 8) {
    double kk;
    if (tracer == kParametricTracer) {
      // |T ^ K| (K scaled per coordinate with per-coordinate steps).
      double kt[kMaxN];
      for (int32_t i = 0; i < n; ++i) kt[i] = opts.per_coord ? k[i] / steps[i] : k[i];
      kk = std::sqrt(wedge2(n, t, kt));
      const double v2 = st->speed * st->speed;
      if (opts.mode == 4) {
        h = std::sqrt(1 / (kk / (opts.per_coord ? 2 : 2 * s0) + v2 * consts.g));
      } else {
        // Turning-angle rule as a parameter step.
        h = 1 / ((kk / s0 + consts.g) * std::max(st->speed, 1e-12));
      }
    } else if (opts.mode == 4 && opts.per_coord) {
      double q = 0;
      for (int32_t i = 0; i < n; ++i) q += (k[i] / steps[i]) * (k[i] / steps[i]);
      // No curvature: start from the step that brings the first moving coordinate to its maximum.
      if (q == 0) {
        h = mx[0];
        for (int32_t j = 0; j < n; ++j)
          if (std::fabs(t[j]) >= 1e-15) {
            h = mx[j] / std::fabs(t[j]);
            break;
          }
      } else {
        h = std::sqrt(2 / std::sqrt(q));
      }
      // Shrinks h until no coordinate exceeds its maximal step. For t = (0.6, 0.8), maxima (1,
      // 0.5) and h = 1.667, the second coordinate cuts h to 0.625.
      for (int32_t i = 0; i < n; ++i) {
        const double r = std::fabs(t[i]) * h / mx[i];
        if (r > 1) h /= r;
      }
    } else {
      kk = std::sqrt(norm2(n, k));
      h = opts.mode == 4 ? std::sqrt(1 / (kk / (2 * s0) + consts.g)) : 1 / (kk / s0 + consts.g);
    }
  }
  if (opts.mode != 1) h *= 0.9;
  // The new step is at most twice the one really taken, which was f times the old h. wncini sets h
  // to 1e38 so that the first step is not held back.
  st->h = std::min(h, 2 * st->f * st->h);
  st->f = 1;
}

// Asks for a retry if the direction turned too far between t and r or, in mode 4, if the chord
// strays too far from either tangent line. It changes no trace state; the caller shortens the
// step.
void wncver(int32_t n, const double* chord, const double* t, const double* r, const TraceOptions& opts,
            const StepConstants& consts, const double* steps, int32_t* retry, double* cosine) {
  *retry = 0;
  const double c = dot(n, t, r);
  *cosine = c;
  if (opts.turning == 1 && std::fabs(c) < consts.c_turn) *retry = 1;
  if (opts.turning == 2 && c < consts.c_turn) *retry = 1;
  if (*retry || opts.mode != 4) return;
  // Dividing by the steps turns the per-coordinate limits into a single limit of 1; the scaled
  // tangents are no longer unit vectors, so their squared norms appear on the left.
  if (opts.per_coord) {
    double dd[kMaxN], rr[kMaxN], tt[kMaxN];
    for (int32_t i = 0; i < n; ++i) dd[i] = chord[i] / steps[i], rr[i] = r[i] / steps[i], tt[i] = t[i] / steps[i];
    if (norm2(n, rr) < wedge2(n, dd, rr) || norm2(n, tt) < wedge2(n, dd, tt)) *retry = 1;
  } else {
    // For unit tangents wedge2 is the squared distance from the chord's end to the tangent line:
    // chord (0.5, 0.02) against t = (1, 0) gives 0.0004, too much for a step of 0.01.
    const double s2 = steps[0] * steps[0];
    if (s2 < wedge2(n, chord, r) || s2 < wedge2(n, chord, t)) *retry = 1;
  }
}

}  // namespace kov::num

namespace {

// Arguments of one implicit trace, with the steps of the method as members. The pointers are
// borrowed from the caller of ynchem and must outlive run().
struct Trace {
  const void* context;
  int32_t n;
  KovNumFunction function;
  double tolerance;
  const double* start;  // S then Ds
  const double* box;    // lower then upper bounds
  const double* bounds;  // minimal then maximal steps
  const double* steps;
  int32_t* result;
  int32_t* status;

  const double* ds() const { return start + n; }
  // Option 6 makes ynumde write the tangent and then the curvature vector, which is read from s_tk
  // + n; option 2 writes the tangent alone.
  int32_t tangent_option() const { return s_opts.curvature == 1 ? 6 : 2; }

  // Passes on the current state; kind is 0 for the start, 1 for a step and 2 for the end. `add` is
  // 1 to append, 2 to replace the last point and 0 when there is no new point.
  int32_t record(int32_t kind, int32_t add) {
    s_source[0] = s_state.t;
    put(s_state.c, n, s_source + 1);
    put(s_state.dir, n, s_source + 1 + n);
    return wncflu(&kind, &add, s_desc, s_layout, s_source, s_buffer, result, status);
  }

  int32_t correct(int32_t method, const double* d, const double* c, const double* p, double* out) {
    const int32_t nn = n;
    return wncgcv(context, &nn, function, &tolerance, &method, d, c, p, bounds + n, out, status);
  }

  // Start point.
  int32_t wncini() {
    // Checks the start point, loads the initial state and records the first point.
    const double* lo = box;
    const double* hi = box + n;
    const double* s = start;
    for (int32_t i = 0; i < n; ++i) {
      if (!(hi[i] > lo[i])) return fail_quietly(status, kBadArgument);
      if (s[i] < lo[i] || s[i] > hi[i]) return fail_quietly(status, kBadArgument);
    }
    // On a face with the direction pointing out of the box there is nothing to trace; ynchem
    // returns kNoPath without tracing it as an error.
    for (int32_t i = 0; i < n; ++i)
      if ((s[i] == lo[i] && ds()[i] < 0) || (s[i] == hi[i] && ds()[i] > 0)) return fail_quietly(status, kNoPath);
    if (evaluate_at(context, function, s, 1, s_r, status) != 0) return 1;
    if (residual(n, s_r) > tolerance) return fail_quietly(status, kBadArgument);
    const int32_t one = 1, option = tangent_option(), nn = n;
    bool degenerate = false;
    // A vanishing tangent is tolerated at the start because the caller supplies a direction; only
    // the curvature then has to be guessed.
    if (ynumde(context, &nn, function, &one, s, &option, s_tk, status) != 0) {
      if (*status != kNullVector) return 1;
      *status = 0;
      degenerate = true;
    }
    s_state = TraceState{};
    s_state.t = 0;
    put(s, n, s_state.c);
    // Equal current and previous directions make the first prediction a straight line.
    put(ds(), n, s_state.dir);
    put(ds(), n, s_state.previous);
    // Without a computed curvature the box sets the scale: if its sides all have length 10, the
    // vector's norm is 2 / 10 whatever n is.
    for (int32_t i = 0; i < n; ++i) {
      if (s_opts.curvature == 1 && !degenerate)
        s_state.k[i] = s_tk[n + i];
      else
        s_state.k[i] = 2 / ((hi[i] - lo[i]) * std::sqrt(static_cast<double>(n)));
    }
    s_state.points = 1;
    s_state.last_step = 1e38;
    s_state.h = 1e38;
    s_state.f = 1.0;
    // Closure requires a negative value first, so the first step cannot be taken for a return to
    // the start.
    s_state.phi_accepted = 0;
    *result = 0;
    return record(0, 1);
  }

  // Prediction and correction: END 3 when the step fell below the minimal
  // steps, else the corrected point in s_p.
  int32_t wncgoo(int32_t* end) {
    for (int32_t attempt = 0;; ++attempt) {
      const double h = s_state.h * s_state.f;
      // Extrapolates the turn of the last step: if h equals that step, half of the last change of
      // direction is added to the current one.
      const double e = h / (2 * s_state.last_step);
      bool big = false;
      for (int32_t i = 0; i < n; ++i) {
        s_d[i] = s_state.dir[i] + (s_state.dir[i] - s_state.previous[i]) * e;
        s_q[i] = s_state.c[i] + h * s_d[i];
        big |= std::fabs(h * s_d[i]) > bounds[i];
      }
      // A step is worth trying while at least one coordinate moves by more than its minimal step.
      if (!big || attempt >= kMaxRetries) {
        *end = 3;
        return 0;
      }
      if (correct(1, s_d, s_state.c, s_q, s_p) == 0) return 0;
      // Only kNoSolution is answered with a halved step; other failures end the trace.
      if (*status != kNoSolution) {
        int32_t code = *status;
        bftier(&code, "WNCGOO  ", 8);
        return 1;
      }
      *status = 0;
      s_state.f *= 0.5;
    }
  }

  // Exit point of the segment C -> B through the first bound reached; false
  // when B lies at or beyond no bound.
  bool wnctop(const double* b, double* q, int32_t* axis) {
    // Compares, for each bound that b reaches, the fraction of the segment at which it is met.
    // From (0, 0) to (2, 4) with upper bounds (1, 1) the fractions are 0.5 and 0.25, so the exit
    // is (0.5, 1) on the second axis.
    int32_t best = -1;
    double ratio = 0;
    for (int32_t i = 0; i < n; ++i) {
      double bound;
      if (b[i] <= box[i])
        bound = box[i];
      else if (b[i] >= box[n + i])
        bound = box[n + i];
      else
        continue;
      const double den = std::fabs(b[i] - s_state.c[i]);
      const double r = den > 0 ? std::fabs(bound - s_state.c[i]) / den : 0;
      if (best < 0 || r < ratio) best = i, ratio = r;
    }
    if (best < 0) return false;
    for (int32_t i = 0; i < n; ++i) q[i] = s_state.c[i] + ratio * (b[i] - s_state.c[i]);
    // Set to the bound itself, so rounding cannot leave the point slightly off the face.
    q[best] = b[best] <= box[best] ? box[best] : box[n + best];
    *axis = best;
    return true;
  }

  // Boundary search from B: FOUND with the point in s_accepted.
  int32_t wnctob(const double* from, bool* found) {
    *found = false;
    // From the start point no exit is sought, and the step is simply halved.
    if (s_state.points > 1) {
      put(from, n, s_b);
      // A corrected point may leave the box through another face and then becomes the next target,
      // for at most n rounds.
      for (int32_t attempt = 0; attempt < n && !*found; ++attempt) {
        int32_t axis = 0;
        if (!wnctop(s_b, s_q, &axis)) break;
        std::fill(s_unit, s_unit + n, 0.0);
        s_unit[axis] = 1;
        // Any failure of the correction inside the face means no boundary
        // point was found (the closure test, by contrast, ends the trace on
        // failures other than 4713).
        if (correct(0, s_unit, s_state.c, s_q, s_corr) != 0) {
          *status = 0;
          break;
        }
        const double face = s_q[axis];
        // Put the coordinate back on the face exactly before the other bounds are tested.
        s_corr[axis] = face;
        bool far = false, near = false;
        for (int32_t i = 0; i < n; ++i) {
          const double over = std::max(box[i] - s_corr[i], s_corr[i] - box[n + i]);
          if (over > 1e-12) far = true;
          else if (over > 0) near = true;
        }
        if (far) {
          put(s_corr, n, s_b);
          continue;
        }
        // An overshoot of up to 1e-12 is clamped, but the moved point must still satisfy the
        // equation.
        if (near) {
          for (int32_t i = 0; i < n; ++i) s_corr[i] = std::clamp(s_corr[i], box[i], box[n + i]);
          if (evaluate_at(context, function, s_corr, 1, s_r, status) != 0) return 1;
          if (residual(n, s_r) > tolerance) {
            put(s_corr, n, s_b);
            continue;
          }
        }
        for (int32_t i = 0; i < n; ++i) s_delta[i] = s_corr[i] - s_state.c[i];
        // A point behind the current direction is not where the curve leaves.
        if (dot(n, s_delta, s_state.dir) < 0) break;
        put(s_corr, n, s_accepted);
        *found = true;
      }
    }
    if (!*found) s_state.f *= 0.5;
    return 0;
  }

  // Closure and boundary tests of the corrected point s_p.
  int32_t wnctes(int32_t* retry, int32_t* end) {
    *retry = 0;
    const double* s = start;
    for (int32_t i = 0; i < n; ++i) s_delta[i] = s_p[i] - s[i];
    // Signed distance from the plane through the start, normal to the start direction. A change
    // from negative to non-negative means the curve may have come round.
    const double phi = dot(n, s_delta, ds());
    s_state.phi_trial = phi;
    if (s_state.phi_accepted < 0 && phi >= 0) {
      const double diff = phi - s_state.phi_accepted;
      // Linear estimate of the crossing: from -0.2 to 0.3 it lies at 0.4 of the chord.
      const double lambda = diff < 1e-15 ? 1 : -s_state.phi_accepted / diff;
      for (int32_t i = 0; i < n; ++i) s_q[i] = s_state.c[i] + lambda * (s_p[i] - s_state.c[i]);
      if (correct(0, ds(), s_state.c, s_q, s_corr) == 0) {
        bool closed = true;
        // Crossing the plane elsewhere is not closure; the corrected point must match the start in
        // each coordinate. The start itself is then taken, so the ends agree exactly.
        for (int32_t i = 0; i < n; ++i) closed &= std::fabs(s_corr[i] - s[i]) <= 1e-6 * std::max(std::fabs(s[i]), 1.0);
        if (closed) {
          put(s, n, s_accepted);
          *end = 2;
          return 0;
        }
      } else if (*status != kNoSolution) {
        return 1;
      }
      *status = 0;
    }
    bool outside = false;
    for (int32_t i = 0; i < n; ++i) outside |= s_p[i] < box[i] || s_p[i] > box[n + i];
    // The corrected point has left the box: end on the face if a point is found there, else retry
    // with the step wnctob has halved.
    if (outside) {
      bool found = false;
      if (wnctob(s_p, &found) != 0) return 1;
      if (found)
        *end = 1;
      else
        *retry = 1;
      return 0;
    }
    // Even with s_p inside, the tangent segment of the same length may cross a face once, and the
    // curve is then tested for an exit there.
    if (s_state.points > 1) {
      double len = 0;
      for (int32_t i = 0; i < n; ++i) len += (s_p[i] - s_state.c[i]) * (s_p[i] - s_state.c[i]);
      len = std::sqrt(len);
      for (int32_t i = 0; i < n; ++i) s_seg[i] = s_state.c[i], s_seg[n + i] = s_state.c[i] + len * s_state.dir[i];
      int32_t count = 0, faces[4], st = 0, nn = n;
      double t[2];
      // Exit of the tangent segment, measured to the bound it crosses.
      if (ynxxl2(&nn, s_seg, box, &count, t, faces, &st) == 0 && count == 1) {
        for (int32_t i = 0; i < n; ++i) s_b[i] = s_seg[i] + t[0] * (s_seg[n + i] - s_seg[i]);
        // wnctob halves f when it finds nothing. Here that is no reason for a shorter step, so f
        // is restored.
        const double f = s_state.f;
        bool found = false;
        if (wnctob(s_b, &found) != 0) return 1;
        if (found) {
          *end = 1;
          return 0;
        }
        s_state.f = f;
      }
    }
    put(s_p, n, s_accepted);
    return 0;
  }

  // Acceptance of s_accepted: ADD 1 append, 2 replace the last point.
  int32_t wnccar(int32_t* end, int32_t* retry, int32_t* add) {
    *retry = 0;
    // Commits the candidate to the trace state or rejects it. An end point within the minimal
    // steps of the current point replaces it, unless the current point is the start; a move above
    // a maximal step is rejected.
    const double* q = s_accepted;
    double chord = 0;
    bool within = true, above = false;
    for (int32_t i = 0; i < n; ++i) {
      s_delta[i] = q[i] - s_state.c[i];
      chord += s_delta[i] * s_delta[i];
      within &= std::fabs(s_delta[i]) <= bounds[i];
      above |= std::fabs(s_delta[i]) > bounds[n + i];
    }
    chord = std::sqrt(chord);
    *add = (*end == 1 || *end == 2) && within && s_state.points >= 2 ? 2 : 1;
    bool accepted = false;
    if (!above) {
      // A closed curve ends with the caller's own point and direction, so no tangent is computed.
      if (*end == 2) {
        put(s_state.dir, n, s_state.previous);
        put(start, n, s_state.c);
        put(ds(), n, s_state.dir);
        accepted = true;
      } else {
        const int32_t one = 1, option = tangent_option(), nn = n;
        if (ynumde(context, &nn, function, &one, q, &option, s_tk, status) != 0) {
          if (*status != kNullVector) return 1;
          *status = 0;
          // A vanishing tangent is accepted only at a box exit, where no further step needs a
          // direction; elsewhere the step is retried.
          if (*end == 1) {
            put(s_state.dir, n, s_state.previous);
            put(q, n, s_state.c);
            std::fill(s_state.dir, s_state.dir + n, 0.0);
            std::fill(s_state.k, s_state.k + n, 0.0);
            accepted = true;
          }
        } else {
          int32_t rej = 0;
          double cosine = 0;
          wncver(n, s_delta, s_state.dir, s_tk, s_opts, s_consts, steps, &rej, &cosine);
          if (!rej) {
            // Orient the new tangent along the old direction, or the trace would turn back on
            // itself.
            const double sign = dot(n, s_state.dir, s_tk) >= 0 ? 1 : -1;
            put(s_state.dir, n, s_state.previous);
            put(q, n, s_state.c);
            for (int32_t i = 0; i < n; ++i) s_state.dir[i] = sign * s_tk[i];
            for (int32_t i = 0; i < n; ++i) {
              // The curvature vector needs no sign change, since reversing the tangent also
              // reverses the sense of travel.
              if (s_opts.curvature == 1)
                s_state.k[i] = s_tk[n + i];
              else if (s_opts.curvature == 2)
                s_state.k[i] = chord > 1e-12 ? (s_state.dir[i] - s_state.previous[i]) / chord : 0;
            }
            accepted = true;
          }
        }
      }
    }
    if (accepted) {
      // Updated only on acceptance, so that retries compare with the last point kept.
      s_state.phi_accepted = s_state.phi_trial;
      s_state.last_step = s_state.f * s_state.h;
    } else {
      *retry = 1;
      *end = 0;
      // Clearing the end mark lets the loop go on, and the next attempt uses three quarters of the
      // step.
      s_state.f *= 0.75;
    }
    return 0;
  }

  // Each outer pass sets a step and adds, replaces or ends; the inner loop repeats prediction,
  // tests and acceptance with a shrinking f. wnctes must run before wnccar because it fills
  // s_accepted and the trial closure value.
  int32_t run() {
    if (wncini() != 0) return 1;
    int32_t end = 0;
    while (end == 0) {
      wncpas(n, kImplicitTracer, s_opts, s_consts, steps, bounds, &s_state);
      int32_t retry = 0, add = 1;
      for (int32_t tries = 0;; ++tries) {
        if (tries >= kMaxRetries) {
          end = 3;
          break;
        }
        if (wncgoo(&end) != 0) return 1;
        if (end == 3) break;
        if (wnctes(&retry, &end) != 0) return 1;
        if (!retry && wnccar(&end, &retry, &add) != 0) return 1;
        if (!retry) break;
      }
      // Stopping for want of a usable step still records the end, with no new point.
      if (end == 3) add = 0;
      if (add == 1) {
        if (s_state.points >= kMaxPoints) return fail_quietly(status, kNoConvergence);
        ++s_state.points;
      }
      if (record(end != 0 ? 2 : 1, add) != 0) return 1;
    }
    const int32_t kind = kFieldPoint;
    int32_t table = 0, count = 0, st = 0;
    // The start alone is not a curve.
    if (yncrea(result, &kind, &table, &count, &st) != 0 || count <= 1) return fail_quietly(status, kNoPath);
    return 0;
  }
};

}  // namespace

// On success result holds the recorded trace; on failure the partial record is released and result
// is 0. Return value 1 goes with the status of the first failure.
int32_t ynchem(const void* context, const int32_t* n, KovNumFunction function, const double* tolerance,
               const double* start, const double* box, const double* bounds, const int32_t* options,
               const double* steps, const int32_t* record, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  if (wnccmd(*n, bounds, *options, steps, *record, kImplicitTracer, &s_opts, &s_consts, s_desc, s_layout,
             s_event_layout, status) != 0) {
    int32_t code = *status;
    bftier(&code, "YNCHEM  ", 8);
    return 1;
  }
  Trace trace{context, *n, function, *tolerance, start, box, bounds, steps, result, status};
  if (trace.run() == 0) return 0;
  // Saved because the clean-up must not replace the reason for the failure.
  const int32_t code = *status;
  int32_t st = 0;
  yncend(result, &st);
  *result = 0;
  *status = code;
  if (code != kNoPath) {
    // bftier gets a copy, leaving the caller's status untouched.
    int32_t c = code;
    bftier(&c, "YNCHEM  ", 8);
  }
  return 1;
}
