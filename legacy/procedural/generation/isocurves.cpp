// Curves written from the points of an iso-curve, for the surfaces that
// have no exact form: the polynomial curve through a run of the points,
// made an edge of the surface, and the point where an iso-curve is halved.
#include <cmath>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "primitive_records.h"

int32_t kov::gen::iso_middle(const double* iso) {
  const int32_t n = static_cast<int32_t>(iso[0]);
  if (n < 3) return n;
  double total = 0.0;
  for (int32_t k = 1; k < n; ++k) total += std::hypot(iso[1 + 3 * k] - iso[3 * k - 2], iso[2 + 3 * k] - iso[3 * k - 1],
                                                      iso[3 + 3 * k] - iso[3 * k]);
  // The point whose running length is nearest half the whole, never an end.
  int32_t best = 2;
  double run = 0.0, gap = total;
  for (int32_t k = 1; k < n - 1; ++k) {
    run += std::hypot(iso[1 + 3 * k] - iso[3 * k - 2], iso[2 + 3 * k] - iso[3 * k - 1], iso[3 + 3 * k] - iso[3 * k]);
    if (std::fabs(run - 0.5 * total) < gap) {
      gap = std::fabs(run - 0.5 * total);
      best = k + 1;
    }
  }
  return best;
}

int32_t kov::gen::iso_curve_edge(const int32_t* surface, const double* iso, int32_t first, int32_t last,
                                 int32_t* curve, int32_t* status) {
  *curve = 0;
  *status = 0;
  const int32_t n = static_cast<int32_t>(iso[0]);
  if (first < 1 || last > n || last - first < 1) return *status = 142, 1;
  const int32_t m = last - first + 1;
  // The run's own point table, then room for its curve record.
  int32_t table[5] = {0, 1, 1 + 3 * m + 1 + 10 * (m - 1), 0, 3};
  if (altes(data, &table[4], &table[2], &table[1], &table[0]) != 0) return *status = 36, 1;
  double* run = kov::legacy_elem(data, table[1]);
  double* record = run + 1 + 3 * m;
  run[0] = m;
  for (int32_t k = 0; k < 3 * m; ++k) run[1 + k] = iso[1 + 3 * (first - 1) + k];
  const int32_t run_length = 1 + 3 * m;
  int32_t length = 0, answer = 0;
  if (wlarcr(run, &run_length, record, &length, status) != 0) {
    answer = 1;
  } else {
    kov::curves::ArcRange range{1, kov::curves::field(record, 1, 1), 0, 0.0, 1.0};
    double words[3];
    kov::store(words, 0, range);
    const int32_t zero = 0;
    int32_t element = 0, edge = 0;
    if (defcrv(&zero, &length, record, words, &zero, &element, status) != 0) {
      answer = 2;
    } else {
      *curve = element;
      if (defare(&element, surface, &edge, status) != 0) answer = 3;
    }
  }
  detes(&table[0]);
  return answer;
}
