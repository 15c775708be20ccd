// Sampling of one surface patch onto the nodes of a global grid.
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"

namespace {

// The format fills exactly 30 characters: 6 before the step, 12 for the step, 12 after it. The
// 31st byte holds the terminator, which the length given to bftier leaves out. Step 3 with status
// 27 is reported as 3027.
void trace(int32_t step, int32_t status) {
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( YSZFO3  );", step);
  const int32_t code = status + 1000 * step;
  bftier(&code, text, 30);
}

constexpr int kStaticSamples = 100;
double g_points[3 * kStaticSamples];
double g_normals[3 * kStaticSamples];
alignas(64) double g_base[1];

}  // namespace

int32_t yszfo3(const int32_t* surface, const int32_t* i, const int32_t* j, double* pbase, double* nbase,
               const int32_t* mode, double* pvbase, double* pvbase16, const int32_t* pvflag,
               const int32_t* row_length, const int32_t* /*unused*/, int32_t* cu, int32_t* cv, const int32_t* i0,
               const int32_t* j0, const int32_t* skip, int32_t* status) {
  *status = 0;
  const int32_t nu_row = *row_length;
  // One-based number of the patch's first node in the whole grid; a row of the grid is nu_row
  // nodes long, not the patch's own width.
  const int64_t p0 = static_cast<int64_t>(*j0 - 1) * nu_row + *i0;
  double lo[2], hi[2];
  if (yprlim(surface, i, j, lo, hi, status) != 0) {
    trace(2, *status);
    return 1;
  }
  int32_t counts[2] = {*cu, *cv};
  const double du = counts[0] <= 1 ? 0.0 : (hi[0] - lo[0]) / (counts[0] - 1);
  const double dv = counts[1] <= 1 ? 0.0 : (hi[1] - lo[1]) / (counts[1] - 1);
  // Drops the last column (0 or 2) or last row (0 or 1), which the next patch samples as its
  // first. The limit moves with the count, so the spacing holds: 5 samples over 0 to 1 become 4
  // over 0 to 0.75.
  if (*skip == 0 || *skip == 2) hi[0] -= du, --counts[0];
  if (*skip == 0 || *skip == 1) hi[1] -= dv, --counts[1];
  if (counts[0] < 1 || counts[1] < 1) return 0;
  const int32_t n = counts[0] * counts[1];
  double* pts = g_points;
  double* nrm = g_normals;
  int32_t hp = 0, hn = 0;
  if (n > kStaticSamples) {
    const int32_t kind = 3, size = 3 * n;
    int32_t ip = 0, in = 0;
    // If only the second request fails, the first block must still be given back.
    if (altes(g_base, &kind, &size, &ip, &hp) != 0 || altes(g_base, &kind, &size, &in, &hn) != 0) {
      if (hp) detes(&hp);
      *status = 36;
      trace(1, 36);
      return 1;
    }
    pts = kov::legacy_elem(g_base, ip);
    nrm = kov::legacy_elem(g_base, in);
  }
  const int32_t option = *mode == 0 ? 1 : *mode == 1 ? 3 : -7777;
  yssnca(surface, i, j, counts, lo, hi, &option, pts, nrm, status);
  // This status is not treated as a failure: the points are kept and each normal becomes (1, 0,
  // 0).
  if (*status == 4814) {
    for (int32_t k = 0; k < n; ++k) nrm[3 * k] = 1.0, nrm[3 * k + 1] = 0.0, nrm[3 * k + 2] = 0.0;
    *status = 0;
  }
  if (*status != 0) {
    if (hp) detes(&hp);
    if (hn) detes(&hn);
    trace(3, *status);
    return 1;
  }
  for (int32_t r = 0; r < counts[1]; ++r)
    for (int32_t c = 0; c < counts[0]; ++c) {
      const int32_t k = r * counts[0] + c;
      const int64_t slot = p0 + static_cast<int64_t>(r) * nu_row + c;
      std::memcpy(pbase + 3 * (slot - 1), pts + 3 * k, 3 * sizeof(double));
      if (*mode == 1) std::memcpy(nbase + 3 * (slot - 1), nrm + 3 * k, 3 * sizeof(double));
      if (*pvflag == 1) {
        double* row = pvbase + 3 * (slot - 1);
        row[0] = lo[0] + c * du;
        row[1] = lo[1] + r * dv;
        // The patch indices fill the third 8 bytes of the 24-byte parameter record, behind u and
        // v.
        const int16_t w[4] = {static_cast<int16_t>(*i), static_cast<int16_t>(*j), 0, 1};
        std::memcpy(reinterpret_cast<unsigned char*>(pvbase16 + 3 * (slot - 1)) + 16, w, sizeof w);
      }
    }
  if (hp) detes(&hp);
  if (hn) detes(&hn);
  return 0;
}
