// Safeguarded roots of a function of one variable (or of its derivative) on
// an interval whose ends bracket a sign change: Newton or secant steps inside
// the interval widened by half its width on each side, bisection otherwise,
// and a root accepted only after a sign change is seen around it.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr double kEps = 1e-12, kTau = 3.16e-8;
// Bisection phases allowed between Newton phases: each halves the bracket
// five times, so 250 of them narrow any finite interval below 1e-12.
constexpr int kMaxPhases = 250;

// Working values of the search (one search at a time).
struct Search {
  const void* context;
  KovNumFunction function;
  int32_t set, value_set;  // full set (values and slopes) and value-only set
  double results[2];
} s_search;

// g (and g' with the full set) at x; false when the function failed.
bool eval(double x, int32_t set, double* g, double* gp, int32_t* status) {
  const int32_t one = 1;
  s_search.results[1] = 0;
  if (s_search.function(s_search.context, &one, &x, &set, s_search.results, status) != 0) return false;
  *g = s_search.results[0];
  if (gp) *gp = s_search.results[1];
  return true;
}

int32_t search(const void* context, KovNumFunction function, const double* interval, const double* values,
               double* root, int32_t* status, int32_t full_set, int32_t value_set) {
  *status = 0;
  const double a = interval[0], b = interval[1], ga = values[0], gb = values[1];
  if (!(a < b) || ga * gb > 0) return fail_quietly(status, kBadArgument);
  if (ga == 0.0) {
    *root = a;
    return 0;
  }
  if (gb == 0.0) {
    *root = b;
    return 0;
  }
  s_search.context = context;
  s_search.function = function;
  s_search.set = full_set;
  s_search.value_set = value_set;
  const double la = (3 * a - b) / 2, lb = (3 * b - a) / 2;
  double l = a, h = b, gl = ga, gh = gb;

  // First guess on [lo, hi], evaluated with the current set; the slope is
  // the derivative, or the secant from (x0, g0) with values only.
  double x = 0.0, g = 0.0, slope = 0.0, x0 = 0.0, g0 = 0.0;
  auto guess = [&](double lo, double glo, double hi, double ghi, bool first) -> bool {
    x = std::fabs(glo - ghi) <= kTau ? (lo + hi) / 2 : lo + (hi - lo) * glo / (glo - ghi);
    x0 = lo;
    g0 = glo;
    if (!eval(x, s_search.set, &g, &slope, status)) {
      if (!first || *status != kNotDeliverable) return false;
      *status = 0;
      s_search.set = s_search.value_set;
      if (!eval(x, s_search.set, &g, nullptr, status)) return false;
    }
    if (s_search.set == s_search.value_set) slope = (g - g0) / std::max(x - x0, kEps);
    return true;
  };
  if (!guess(a, ga, b, gb, true)) return 1;

  for (int phase = 0; phase < kMaxPhases; ++phase) {
    // Newton or secant steps.
    bool bisect = true;
    for (int step = 0; step <= 10; ++step) {
      if (g == 0.0) {
        if (a <= x && x <= b) {
          *root = x;
          return 0;
        }
        break;
      }
      if (std::fabs(slope) <= kEps || std::fabs(g0) <= std::fabs(g)) {
        bisect = false;
        break;
      }
      if (step == 10) break;
      const double xp = x, gp = g;
      x = x - g / slope;
      x0 = xp;
      g0 = gp;
      if (x < la || x > lb) break;
      double d;
      if (!eval(x, s_search.set, &g, &d, status)) return 1;
      if (s_search.set == s_search.value_set) {
        if (std::fabs(x0 - x) >= kTau) slope = (g0 - g) / (x0 - x);
      } else {
        slope = d;
      }
    }
    // Acceptance: a sign change just around x.
    if (!bisect && a <= x && x <= b) {
      const double delta = std::fabs(x) > 1.0 ? kTau * std::fabs(x) : kTau;
      double g1, g2;
      if (!eval(std::max(x - delta, a), s_search.value_set, &g1, nullptr, status)) return 1;
      if (!eval(std::min(x + delta, b), s_search.value_set, &g2, nullptr, status)) return 1;
      if (g1 * g2 <= 0) {
        *root = std::fabs(g0) < std::fabs(g) ? x0 : x;
        return 0;
      }
    }
    // Bisection on the kept bracket.
    for (int k = 0; k < 5; ++k) {
      const double m = (l + h) / 2;
      double gm;
      if (!eval(m, s_search.value_set, &gm, nullptr, status)) return 1;
      if (gm == 0.0) {
        *root = m;
        return 0;
      }
      if (gl * gm < 0) {
        h = m;
        gh = gm;
      } else {
        l = m;
        gl = gm;
      }
    }
    if (h - l < kEps || (h - l) / (std::fabs(l) + std::fabs(h)) < kEps) {
      *root = (l + h) / 2;
      return 0;
    }
    if (!guess(l, gl, h, gh, false)) return 1;
  }
  return fail_quietly(status, kNoConvergence);
}
}  // namespace

int32_t kov::num::bracket_search(const void* context, KovNumFunction function, const double* interval,
                                 const double* values, double* root, int32_t* status, int32_t full_set,
                                 int32_t value_set) {
  return search(context, function, interval, values, root, status, full_set, value_set);
}

int32_t ynzif1(const void* context, KovNumFunction function, const double* interval, const double* values,
               double* root, int32_t* status) {
  return search(context, function, interval, values, root, status, 3, 1);
}

int32_t ynzid1(const void* context, KovNumFunction function, const double* interval, const double* values,
               double* point, int32_t* status) {
  return search(context, function, interval, values, point, status, 6, 2);
}
