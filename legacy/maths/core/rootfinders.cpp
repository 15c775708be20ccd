// Root of a caller's function of one variable: between two points where it
// changes sign, by Newton steps corrected by the curvature of the quadratic
// through both ends; or inside an interval from one starting point, by
// safeguarded steps of a quadratic model, handing over to the bracketing
// solver at the first sign change.
#include <cmath>

#include "kovlxmaths.h"

namespace {
double s_last;               // last abscissa at which the function was evaluated
double s_old_x, s_old_f;     // bracket end saved two steps earlier
double s_w, s_w_end;         // scale values of the interval solver (iteration, interval ends)

// The caller's function and derivative in the shape of the entry.
struct Caller {
  kov_root_function f;
  kov_root_function g;
  void* p;
  bool with_p;
  double* w;  // scale value filled by F, or null
  double value(double x) {
    s_last = x;
    if (with_p) {
      if (w) return reinterpret_cast<kov_root_function_pw>(f)(&x, p, w);
      return reinterpret_cast<kov_root_function_p>(f)(&x, p);
    }
    if (w) return reinterpret_cast<kov_root_function_w>(f)(&x, w);
    return reinterpret_cast<kov_root_function_x>(f)(&x);
  }
  double slope(double x) {
    if (with_p) return reinterpret_cast<kov_root_function_p>(g)(&x, p);
    return reinterpret_cast<kov_root_function_x>(g)(&x);
  }
  bool converged(double fx, double tol) const {
    if (w) return fx * fx <= std::fabs(*w) * tol;
    return std::fabs(fx) <= tol;
  }
};

double bracket(Caller& c, double x0, double x1, double f0, const double* f1, double tol, bool first_step,
               int32_t* status) {
  double x_prev = x0, f_prev = f0, x = x1;
  s_old_x = x0;
  s_old_f = f0;
  for (int32_t k = 0;;) {
    double f;
    if (f1 && k == 0 && x == x1) {
      f = *f1;
      s_last = x;
      f1 = nullptr;
    } else {
      f = c.value(x);
    }
    if (f * f_prev > 0) {
      *status = 2;
      // No sign change between the starting points: nothing is done, and the
      // answer is the first starting point (where panter evaluated F first).
      if (k == 0) return x0;
      x_prev = s_old_x;
      f_prev = s_old_f;
    }
    *status = 0;
    if (c.converged(f, tol) || (first_step && k == 1)) return x;
    const double dx = x - x_prev;
    if (std::fabs(dx) < 1e-15) return x;
    const double d = c.slope(x);
    ++k;
    const double a = d * dx, q = f_prev + a - f;
    double h;
    if (f * a >= 0 && a * a + f * q >= f * a) {
      h = (a * a + f * q) * f / (d * a * a);
    } else {
      const double disc = a * a - 4 * f * q;
      if (disc >= 0 && q != 0) {
        const double r = std::fabs(std::sqrt(disc));
        const double s = f < 0 ? -1.0 : 1.0;
        h = (a - s * r) * dx * 0.5 / q;
      } else {
        // The quadratic model has no real root, or no curvature to divide by
        // (both only after an older bracket end was taken back): the step
        // would be no number, so the midpoint of the bracket is taken.
        h = 0.5 * dx;
      }
    }
    s_old_x = x_prev;
    s_old_f = f_prev;
    x_prev = x;
    f_prev = f;
    x = x - h;
    *status = 1;
    if (k > 100) return s_last;
  }
}
bool inside(double x, double a, double b) { return (a <= x && x <= b) || (b <= x && x <= a); }
bool strictly_outside(double x, double a, double b) { return !inside(x, a, b); }

double interval(Caller& c, double A, double B, double X, double tol, bool first_step, int32_t* status) {
  double x = X;
  double f = c.value(x);
  double d = c.slope(x);
  double xn = (d != 0) ? x - f / d : 0;
  if (!(d != 0 && A <= xn && xn <= B)) {
    xn = x + 0.01 * (B - A);
    if (xn > B) xn = x - 0.01 * (B - A);
  }
  *status = 0;
  double fn = c.value(xn);
  if (c.converged(fn, tol)) return xn;
  double last = fn;
  int32_t negative = 0;
  auto hand_over = [&](double xa, double xb, double fa, double fb) {
    *status = first_step ? 1 : 0;
    return bracket(c, xa, xb, fa, &fb, tol, *status != 0, status);
  };
  bool scan = false;
  for (int32_t i = 0; i < 100; ++i) {
    *status = 0;
    const double f_prev = last;
    f = c.value(x);
    last = f;
    if (first_step && i == 1) return x;
    if (c.w) {
      if (f * f <= std::fabs(*c.w) * tol) return x;
    } else if (std::fabs(f) <= tol && std::fabs(f_prev) <= std::fabs(f)) {
      return xn;
    }
    if (f * f_prev <= 0) return hand_over(xn, x, f_prev, f);
    const double dx = x - xn;
    if (i > 0) d = c.slope(x);
    const double a = d * dx, q = f_prev + a - f;
    double next = x, x1 = x, x2 = x, h1 = 0, h2 = 0;
    bool check_range = false;
    if (q == 0) {
      *status = 3;
      if (d == 0) {
        scan = true;
        break;
      }
      h1 = h2 = f / d;
      x1 = x2 = x - h1;
    } else {
      const double k = 0.5 * dx / q, D = a * a - 4 * q * f;
      if (D < 0) {
        ++negative;
        *status = 2;
        next = x - a * k;
        if (negative >= 10) {
          scan = true;
          break;
        }
        check_range = true;
      } else {
        h1 = (std::sqrt(D) + a) * k;
        h2 = (a - std::sqrt(D)) * k;
        x1 = x - h1;
        x2 = x - h2;
      }
    }
    if (!check_range) {
      if (strictly_outside(x1, A, B)) {
        next = x2;
        *status = 4;
        check_range = true;
      } else {
        next = (std::fabs(h2) <= std::fabs(h1) && inside(x2, A, B)) ? x2 : x1;
      }
    }
    if (check_range && strictly_outside(next, A, B)) {
      scan = true;
      break;
    }
    xn = x;
    x = next;
    *status = 1;
  }
  if (!scan) return s_last;
  // Scan of the interval ends, the nearer end first.
  const double e1 = (2 * x < A + B) ? A : B, e2 = (e1 == A) ? B : A;
  double* w_iter = c.w;
  if (c.w) c.w = &s_w_end;
  const double fe1 = c.value(e1);
  if (f * fe1 < 0) {
    c.w = w_iter;
    return hand_over(e1, x, fe1, f);
  }
  const double fe2 = c.value(e2);
  if (f * fe2 < 0) {
    c.w = w_iter;
    return hand_over(e2, x, fe2, f);
  }
  const double g1 = c.value(e1);
  double result = e1;
  if (!(std::fabs(fe2) > std::fabs(g1))) {
    c.value(e2);
    result = e2;
  }
  c.w = w_iter;
  return result;
}
}  // namespace

double panter(kov_root_function_x f, kov_root_function_x g, const double* x0, const double* x1, const double* tol,
              int32_t* status) {
  Caller c{reinterpret_cast<kov_root_function>(f), reinterpret_cast<kov_root_function>(g), nullptr, false, nullptr};
  const double f0 = c.value(*x0);
  *status = 0;
  if (std::fabs(f0) < *tol) return *x0;
  return bracket(c, *x0, *x1, f0, nullptr, *tol, false, status);
}

double pantes(kov_root_function_x f, kov_root_function_x g, const double* x0, const double* x1, const double* f0,
              const double* f1, const double* tol, int32_t* status) {
  Caller c{reinterpret_cast<kov_root_function>(f), reinterpret_cast<kov_root_function>(g), nullptr, false, nullptr};
  return bracket(c, *x0, *x1, *f0, f1, *tol, *status != 0, status);
}

double pantis(kov_root_function_w f, kov_root_function_x g, const double* x0, const double* x1, const double* f0,
              const double* f1, double* w, const double* tol, int32_t* status) {
  Caller c{reinterpret_cast<kov_root_function>(f), reinterpret_cast<kov_root_function>(g), nullptr, false, w};
  return bracket(c, *x0, *x1, *f0, f1, *tol, *status != 0, status);
}

double pantet(kov_root_function f, kov_root_function_p g, void* p, const int32_t* wflag, const double* x0,
              const double* x1, const double* f0, const double* f1, double* w, const double* tol, int32_t* status) {
  Caller c{f, reinterpret_cast<kov_root_function>(g), p, true, kov::is_true(*wflag) ? w : nullptr};
  return bracket(c, *x0, *x1, *f0, f1, *tol, *status != 0, status);
}

double exter(kov_root_function_x f, kov_root_function_x g, const double* a, const double* b, const double* x,
             const double* tol, int32_t* status) {
  Caller c{reinterpret_cast<kov_root_function>(f), reinterpret_cast<kov_root_function>(g), nullptr, false, nullptr};
  return interval(c, *a, *b, *x, *tol, *status != 0, status);
}

double extes(kov_root_function_w f, kov_root_function_x g, const double* a, const double* b, const double* x,
             const double* tol, int32_t* status) {
  s_w = 0;
  Caller c{reinterpret_cast<kov_root_function>(f), reinterpret_cast<kov_root_function>(g), nullptr, false, &s_w};
  return interval(c, *a, *b, *x, *tol, *status != 0, status);
}

double extet(kov_root_function f, kov_root_function_p g, void* p, const int32_t* wflag, const double* a,
             const double* b, const double* x, const double* tol, const void* /*spare*/, const int32_t* first,
             int32_t* status) {
  s_w = 0;
  Caller c{f, reinterpret_cast<kov_root_function>(g), p, true, kov::is_true(*wflag) ? &s_w : nullptr};
  return interval(c, *a, *b, *x, *tol, kov::is_true(*first), status);
}
