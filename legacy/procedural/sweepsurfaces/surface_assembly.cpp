// The surface assembly from placed sections: the placement procedure
// writes the control points of every section curve at every station into a
// station table, the path of each control point across the stations is
// fitted, and each fitted patch goes into the surface record in the power
// basis.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_assembly.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// `utili5` words of the assembly's work tables: indexes, then handles.
constexpr int kStationIndex = 422, kGroupIndex = 423, kSavedIndex = 424, kFitIndex = 425;
constexpr int kFirstHandle = 429, kStationHandle = 432, kGroupHandle = 433, kSavedHandle = 434, kFitHandle = 435;
constexpr int kDeviationReal = 224;  // words 447-448
constexpr int kMaxTrials = 20;
const int32_t kReals = 3, kThree = 3;

// Module statics of the step.
struct Assembly {
  // lmax is the longest group in stations, rows the station count the table is sized for, position
  // the piece marker handed to calis2, and npatch the number of fitted patches.
  int32_t lmax = 1, rows = 0, position = 0, npatch = 0;
  int32_t results[3] = {0, 0, 0};
};
Assembly s;

double* dynar_reals(int32_t index) {
  return kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
}
int32_t handle_word(int w) { return u5_word(w); }
// Clearing the word after the release makes a second call on it do nothing, so the failure path
// may run at any stage.
void free_word(int w) {
  int32_t h = u5_word(w);
  if (h != 0) detes(&h);
  set_u5_word(w, 0);
}
// Frees the tables of words 429-435.
void free_tables() {
  for (int w = kFirstHandle; w <= kFitHandle; ++w) free_word(w);
}

// The weight of the interior control points of a curve of n points.
double weight(int32_t n, double tolerance, double d) {
  // With fewer than three points there is no interior point to weight.
  if (n < 3) return 1.0;
  double f = std::max(1.0, tolerance / d);
  // For n = 6, tolerance 0.02 and d = 0.01 the factor is 2 * 4 = 8; for n = 5 the extra factor is
  // 1.
  if (n >= 5) f *= static_cast<double>((n - 4) * (n - 4));
  return f;
}

// 4-byte integer k (1-based) of the group list.
// (The index is a signed element index of `dynar`.)
int32_t group_entry(int32_t k) {
  // Entry 1 of the list is the number of groups and entry 1 + g the first station of group g.
  const std::ptrdiff_t element = static_cast<std::ptrdiff_t>(u5_word(kGroupIndex)) - 1 + (k - 1);
  return kov::load<int32_t>(dynar + 4 * element, 0);
}

}  // namespace

// The return value is 0 on success and failure alike, so callers must read *status. On success the
// surface record stays allocated under *handle; on failure it is released and *handle is zero. The
// group list in the work words is consumed either way.
int32_t wlcofa(kov_frame_proc proc, int8_t* context1, int32_t* context2, double* section, int32_t* stations,
               double* divisor, int32_t* ncurves, int32_t* arg8, int32_t* arg9, int32_t* points, int32_t* arg11,
               int8_t* arg12, double* arg13, int8_t* arg14, unsigned char* base, int32_t* handle, int32_t* index,
               int32_t* arg18, int32_t* arg19, int32_t* status) {
  *status = 0;
  auto fail_with = [&](int32_t code) {
    *status = code;
    free_tables();
    if (*handle != 0) detes(handle);
    *handle = 0;
    return 0;
  };
  // Set-up.
  int32_t sumpt = 0;
  for (int32_t c = 0; c < *ncurves; ++c) sumpt += points[c];
  // Zeroed first, so that a deviation left by an earlier call cannot reach section[0] at the end.
  u5_real(kDeviationReal) = 0.0;
  const double tol = kov::shw::tolerance(2), d = 10.0 * tol, d2 = d * d;
  *handle = 0;
  const int32_t nst = *stations;
  if (nst == 0 || sumpt < 1) return fail_with(14);
  if (*divisor < 1.0) *divisor = 1.0;
  // With 20 stations and a divisor of 4 this is min(20, 2 * 5 + 2) = 12; a divisor of 1 gives all
  // stations.
  const int32_t size = std::min(nst, 2 * static_cast<int32_t>(std::floor(nst / *divisor)) + 2);
  int32_t groups = 1;
  s = Assembly{};
  if (handle_word(kGroupHandle) != 0) {
    groups = group_entry(1);
    for (int32_t g = 1; g <= groups; ++g) {
      const int32_t start = g == 1 ? 1 : group_entry(1 + g);
      // Neighbouring groups share a station: with starts 1 and 5 and 9 stations, the groups are
      // 1-5 and 5-9, each 5 long.
      const int32_t end = g == groups ? nst : group_entry(2 + g);
      s.lmax = std::max(s.lmax, end - start + 1);
    }
  }
  // Memory blocks: the station table of all stations, or of fewer per block
  // when it cannot be had.
  int32_t nb = 1, rows = nst;
  s.rows = nst;
  if (groups <= 1) {
    const int32_t q = std::max(2, size / 36);
    for (int32_t t = 2;; ++t) {
      int32_t trial = 0, index_ = 0;
      // The trial asks for more than the 3 * sumpt reals per station of the table itself once t
      // reaches q, which leaves headroom for later allocations. It is released at once; only its
      // success matters.
      const int32_t count = (t / q + 3) * sumpt * s.rows;
      if (altes(dynar, &kReals, &count, &index_, &trial) == 0) {
        detes(&trial);
        break;
      }
      if (trial != 0) detes(&trial);
      if (t - 1 >= kMaxTrials) return fail_with(36);
      ++nb;
      rows = nst / nb;
      // The last block holds the remainder too: size the table for it.
      s.rows = nst - (nb - 1) * (rows - 1);
    }
  }
  set_u5_word(kStationHandle, 0);
  set_u5_word(kSavedHandle, 0);
  {
    int32_t h = 0, i = 0;
    const int32_t count = 3 * sumpt * (groups == 1 ? s.rows : s.lmax);
    if (altes(dynar, &kReals, &count, &i, &h) == 1) return fail_with(36);
    set_u5_word(kStationIndex, i);
    set_u5_word(kStationHandle, h);
  }
  const int32_t width = 3 * sumpt;
  // Pieces.
  int32_t first = 1;
  for (int32_t b = 1; b <= nb; ++b) {
    for (int32_t g = 1; g <= groups; ++g) {
      int32_t count = rows;
      if (b == nb) count = nst - first + 1;
      if (groups > 1) {
        first = group_entry(1 + g);
        count = (g == groups ? nst : group_entry(2 + g)) - first + 1;
      }
      double* table = dynar_reals(u5_word(kStationIndex));
      const bool later = !(b == 1 && g == 1);
      if (later) {
        const double* saved = dynar_reals(u5_word(kSavedIndex) + 1);
        // The table is stored by columns with the piece's own count as column length. Its first
        // row is the station shared with the previous piece and is filled before the placement
        // procedure runs.
        for (int32_t col = 0; col < width; ++col) table[static_cast<std::ptrdiff_t>(count) * col] = saved[col];
      }
      int32_t st = 0;
      proc(context1, context2, section, &first, &count, ncurves, points, &st);
      if (st != 0) return fail_with(st);
      if (nb != 1 || groups != 1) {
        if (u5_word(kSavedHandle) == 0) {
          int32_t h = 0, i = 0;
          if (altes(dynar, &kReals, &width, &i, &h) == 1) return fail_with(36);
          set_u5_word(kSavedIndex, i - 1);  // zero-based
          set_u5_word(kSavedHandle, h);
        }
        double* saved = dynar_reals(u5_word(kSavedIndex) + 1);
        // The last row is kept before the weighting below; otherwise the shared station would be
        // divided by the factor twice.
        for (int32_t col = 0; col < width; ++col)
          saved[col] = table[(count - 1) + static_cast<std::ptrdiff_t>(count) * col];
      }
      // Weighting of the interior control points.
      int32_t off = 0;
      for (int32_t c = 0; c < *ncurves; ++c) {
        const int32_t n = points[c];
        const double f = weight(n, section[0], d);
        // Dividing by f shrinks the interior points' deviations in the fit, so they may stray f
        // times further than the end points once scaled back.
        if (n >= 3 && f != 1.0)
          for (int32_t p = 2; p <= n - 1; ++p)
            for (int32_t k = 0; k < 3; ++k) {
              double* column = table + static_cast<std::ptrdiff_t>(count) * (3 * (off + p - 1) + k);
              for (int32_t i = 0; i < count; ++i) column[i] /= f;
            }
        off += n;
      }
      int32_t fit_index = 0, fit_handle = handle_word(kFitHandle);
      const int32_t one = 1, three = 3, zero = 0;
      const double rzero = 0.0;
      double* work = utili1 + (2707 - 1) / 2;
      if (nb == 1 && groups == 1) {
        calis1(table, &count, &count, arg12, arg13, arg14, &size, arg11, &d2, arg9, &one, arg8, &sumpt, &three, &zero,
               &rzero, &s.results[0], &s.results[1], &s.results[2], work, &fit_index, &fit_handle, &s.npatch, &st);
      } else {
        // Pieces are numbered from 1, with -1 marking the last; the fit table and npatch are
        // carried from one calis2 call to the next.
        s.position = groups > 1 ? (g == groups ? -1 : g) : (b == nb ? -1 : b);
        fit_index = u5_word(kFitIndex);
        calis2(table, &count, &count, arg12, arg13, arg14, &count, arg11, &d2, arg9, &one, arg8, &sumpt, &three,
               &zero, &rzero, &s.results[0], &s.results[1], &s.results[2], work, &fit_index, &fit_handle, &s.npatch,
               &s.position, &st);
      }
      // Stored before the status is tested, so that a failing fit's table is still released by
      // fail_with.
      set_u5_word(kFitIndex, fit_index);
      set_u5_word(kFitHandle, fit_handle);
      if (st != 0) return fail_with(st);
      // The next block starts on this one's last station. With groups, nb is 1 and the start comes
      // from the list instead.
      if (nb >= 2) first += count - 1;
    }
  }
  // Stops short of the fit handle, because the fitted patches are still read below.
  for (int w = kFirstHandle; w <= kSavedHandle; ++w) free_word(w);
  // Storage of the patches.
  double* a = utili1 + 240 / 8;
  double* coefficients = utili4 + (11 - 1) / 2;
  int32_t pos = 1;
  for (int32_t r = 1; r <= s.npatch; ++r) {
    const double* fit = dynar_reals(u5_word(kFitIndex));
    const int32_t length = kov::curves::field(fit + (pos - 1), 1, 1), nj = kov::curves::field(fit + (pos - 1), 1, 2);
    kov::set_word(utili4, 1, nj);
    int32_t off = 0;
    for (int32_t c = 1; c <= *ncurves; ++c) {
      const int32_t n = points[c - 1];
      // Each coordinate has a 21 by 21 block, so neither nj nor n may exceed 21. Clearing it
      // removes the previous curve's entries.
      std::memset(a, 0, 3 * 441 * sizeof(double));
      const double f = weight(n, section[0], d);
      for (int32_t p = 1; p <= n; ++p) {
        // Undoes the weighting, which requires section[0] and d to be the same as when the points
        // were divided.
        const double w = p == 1 || p == n ? 1.0 : f;
        for (int32_t j = 1; j <= nj; ++j)
          for (int32_t k = 1; k <= 3; ++k)
            a[441 * (k - 1) + (j - 1) + 21 * (p - 1)] =
                fit[(pos - 1) + length * (off + p - 1) + 3 * (j - 1) + k] * w;
      }
      kov::set_word(utili4, 2, n);
      int32_t nu = nj, nv = n;
      calins(a, coefficients, &nu, &nv, &kThree);
      gares();
      // Words 3 and 4 are read only after gares has run, while nj and n were put in words 1 and 2
      // before it. The flag `last` is set for the final curve of the final patch alone.
      const int32_t last = r == s.npatch && c == *ncurves ? 1 : 0, w3 = kov::word(utili4, 3), w4 = kov::word(utili4, 4);
      const int32_t ld = 21;
      int32_t st = 0;
      wspasr(base, handle, index, arg18, arg19, coefficients, &nu, &nv, &ld, &ld, &w3, &w4, &last,
             utili4 + (2657 - 1) / 2, &r, &c, &st);
      if (st != 0) return fail_with(36);
      off += n;
    }
    // Every control point takes `length` reals, so with 10 points and a length of 13 the second
    // patch starts at 131.
    pos += sumpt * length;
  }
  free_word(kFitHandle);
  double* record = reinterpret_cast<double*>(base) + *index;
  volsur(record);
  lonsrf(record, arg19);
  // Changed only now, since the weights above depend on the incoming value; the caller gets back
  // the largest of the three.
  section[0] = std::max({10.0 * tol, u5_real(kDeviationReal), section[0]});
  return 0;
}
