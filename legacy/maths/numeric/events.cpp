// Events of a function of one variable on an interval: zeros, and extrema or
// ends whose value lies within a tolerance of zero, found on a regular
// subdivision and located by the bracketed searches.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr double kFlat = 1e-15;
const char kTag[] = "YNOZF1  ";

// Working values of the scan (one scan at a time).
struct Scan {
  const void* context;
  KovNumFunction function;
  int32_t select, capacity, count;
  int32_t* kinds;
  double* params;
  double tol;
  double results[2];
} s_scan;

int32_t trace(int32_t* status) {
  bftier(status, kTag, 8);
  return 1;
}

bool on(int32_t bit) { return (s_scan.select & bit) != 0; }

// Appends an event; false (status 4720) when the list is full.
bool record(int32_t kind, double t, int32_t* status) {
  if (s_scan.count >= s_scan.capacity) {
    *status = kListFull;
    return false;
  }
  s_scan.kinds[s_scan.count] = kind;
  s_scan.params[s_scan.count] = t;
  ++s_scan.count;
  return true;
}

// Values of the asked set at t into results.
bool eval(double t, int32_t set, int32_t* status) {
  const int32_t one = 1;
  return s_scan.function(s_scan.context, &one, &t, &set, s_scan.results, status) == 0;
}

// Event of an end with value f and slope fp; `probe` is where the slope
// beside the end is taken, `start` tells which end. 0 done, 1 failure
// (traced), 2 list full.
int32_t end_event(double t, double f, double fp, double probe, bool start, int32_t* status) {
  if (std::fabs(f) > s_scan.tol) return 0;
  int32_t kind = -1;
  if (f == 0.0) {
    if (on(1))
      kind = 0;
    else if (on(64))
      kind = 6;
  } else if (std::fabs(fp) > kFlat) {
    if (on(8)) kind = 3;
  } else {
    if (!eval(probe, 2, status)) return trace(status);
    const double s = s_scan.results[0];
    // Falling into the start means a slope below 0 there; into the end, above 0.
    const bool falls = start ? s < 0 : s > 0, rises = start ? s > 0 : s < 0;
    if (f < 0) {
      if (falls) {
        if (on(16)) kind = 4;
      } else if (on(4)) {
        kind = 2;
      }
    } else {
      if (rises) {
        if (on(32)) kind = 5;
      } else if (on(2)) {
        kind = 1;
      }
    }
  }
  if (kind >= 0 && !record(kind, t, status)) return 2;
  return 0;
}

// The extremum of [t0, t1] from the slopes, and its value.
bool extremum(double t0, double t1, double fp0, double fp1, double* tm, double* fm, int32_t* status) {
  const double bracket[2] = {t0, t1}, slopes[2] = {fp0, fp1};
  if (ynzid1(s_scan.context, s_scan.function, bracket, slopes, tm, status) != 0) return false;
  if (!eval(*tm, 1, status)) return false;
  *fm = s_scan.results[0];
  return true;
}

bool zero(double t0, double t1, double f0, double f1, double* t, int32_t* status) {
  const double bracket[2] = {t0, t1}, values[2] = {f0, f1};
  return ynzif1(s_scan.context, s_scan.function, bracket, values, t, status) == 0;
}

// Finds and records (as kind 0) the zero in t0..tm and the zero in tm..t1,
// either side of an interior extremum at tm. 0 when both are recorded, else
// the scan's answer of 1 (the failure traced when a zero was not found).
int32_t record_zeros_beside(double t0, double tm, double t1, double f0, double fm, double f1, int32_t* status) {
  double z1, z2;
  if (!zero(t0, tm, f0, fm, &z1, status)) return trace(status);
  if (!record(0, z1, status)) return 1;
  if (!zero(tm, t1, fm, f1, &z2, status)) return trace(status);
  if (!record(0, z2, status)) return 1;
  return 0;
}
}  // namespace

int32_t ynozf1(const void* context, KovNumFunction function, const int32_t* subdivisions, const double* tol,
               const double* interval, const int32_t* selection, int32_t* count, int32_t* kinds, double* params,
               int32_t* status) {
  *status = 0;
  const double a = interval[0], b = interval[1];
  const int32_t n = *subdivisions;
  if (!(a < b) || *count < 1 || n < 1) {
    *status = kBadArgument;
    return trace(status);
  }
  s_scan.select = *selection & 127;
  if (s_scan.select == 0) {
    *status = kTooLarge;
    return trace(status);
  }
  s_scan.context = context;
  s_scan.function = function;
  s_scan.capacity = *count;
  s_scan.count = 0;
  s_scan.kinds = kinds;
  s_scan.params = params;
  s_scan.tol = *tol;

  if (!eval(a, 3, status)) return trace(status);
  double t0 = a, f0 = s_scan.results[0], fp0 = s_scan.results[1];
  const double h = (b - a) / n;
  if (end_event(a, f0, fp0, a - kFlat, true, status) != 0) return 1;

  double t1 = a, f1 = f0, fp1 = fp0;
  for (int32_t i = 1; i <= n; ++i) {
    t1 = a + i * h;
    if (!eval(t1, 3, status)) return trace(status);
    f1 = s_scan.results[0];
    fp1 = s_scan.results[1];
    if (f1 == 0.0 && i < n) f1 = 1e-15;
    if (f0 * f1 < 0) {
      if (on(1) || on(64)) {
        double t;
        if (!zero(t0, t1, f0, f1, &t, status)) return trace(status);
        if (!record(on(1) ? 0 : 6, t, status)) return 1;
      }
    } else if (fp0 < 0 && 0 < fp1) {
      // A minimum inside.
      double tm, fm;
      if (f0 > 0 && (on(16) || on(1) || on(2))) {
        if (!extremum(t0, t1, fp0, fp1, &tm, &fm, status)) return trace(status);
        if (fm >= 0) {
          if (std::fabs(fm) <= s_scan.tol && on(2) && !record(1, tm, status)) return 1;
        } else {
          if (on(1) && record_zeros_beside(t0, tm, t1, f0, fm, f1, status) != 0) return 1;
          if (std::fabs(fm) <= s_scan.tol && on(16) && !record(4, tm, status)) return 1;
        }
      } else if (f0 < 0 && on(16)) {
        if (!extremum(t0, t1, fp0, fp1, &tm, &fm, status)) return trace(status);
        if (std::fabs(fm) <= s_scan.tol && !record(4, tm, status)) return 1;
      }
    } else if (fp0 > 0 && 0 > fp1) {
      // A maximum inside.
      double tm, fm;
      if (f0 < 0 && (on(32) || on(1) || on(4))) {
        if (!extremum(t0, t1, fp0, fp1, &tm, &fm, status)) return trace(status);
        if (fm <= 0) {
          if (std::fabs(fm) <= s_scan.tol && on(4) && !record(2, tm, status)) return 1;
        } else {
          if (on(1) && record_zeros_beside(t0, tm, t1, f0, fm, f1, status) != 0) return 1;
          if (std::fabs(fm) <= s_scan.tol && on(32) && !record(5, tm, status)) return 1;
        }
      } else if (f0 > 0 && on(32)) {
        if (!extremum(t0, t1, fp0, fp1, &tm, &fm, status)) return trace(status);
        if (std::fabs(fm) <= s_scan.tol && !record(5, tm, status)) return 1;
      }
    }
    t0 = t1;
    f0 = f1;
    fp0 = fp1;
  }
  if (end_event(t1, f1, fp1, t1 + kFlat, false, status) != 0) return 1;
  *count = s_scan.count;
  *status = 0;
  return 0;
}
