// The iso-parametric grid over the patches the face boundary touches:
// line counts per patch row and column, the three-dimensional cell sizes,
// one bar per grid line, the boundary points turned into grid positions
// and those near a grid line entered into its chain of bars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/window.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

// What a grid node takes at least, in bytes, while the face is meshed and
// its structure written: its face vertex (48), the two bars of the working
// bar table (2 x 56) and the four of the renumbered copy that the node
// insertion fills beside it (4 x 56), its face cell (16), its cell in the
// face mesh record (8), and in the structure its vertex, parameters, two
// bars and its cell of four (24 + 24 + 2 x 12 + 64).
constexpr int64_t kNodeBytes = 48 + 2 * 56 + 4 * 56 + 16 + 8 + 24 + 24 + 2 * 12 + 64;

int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

// Position along a grid line of family f of a vertex, its index and
// fraction there, and its cell length along the line.
double along(int f, const unsigned char* v) { return f == 0 ? gv(v) : gu(v); }
int32_t along_index(int f, const unsigned char* v) { return f == 0 ? g16(v, vert::GJ) : g16(v, vert::GI); }
double along_fraction(int f, const unsigned char* v) { return f == 0 ? gd(v, vert::FV) : gd(v, vert::FU); }
double along_length(int f, const unsigned char* v) { return f == 0 ? gd(v, vert::LV) : gd(v, vert::LU); }

// Length of the curve of the patch (at `patch`, NU x NV coefficients)
// with its first parameter fixed at 0.5 (`which` = 1) or its second
// (`which` = 2); false when the fixing fails.
bool half_curve_length(const double* patch, int32_t nu, int32_t nv, int32_t which, double* length, int32_t* status) {
  const int32_t three = 3, two = 2, one = 1, counts[2] = {nu, nv};
  const double half = 0.5;
  const int32_t nc = which == 1 ? nv : nu;
  std::vector<double> arc(static_cast<std::size_t>(3 * nc + 4), 0.0);
  int32_t free_count = 0, got = 0;
  *status = 0;
  ynuepp(&three, &two, counts, patch + 5, &one, &which, &half, &free_count, &got, arc.data() + 1, status);
  if (*status != 0) return false;
  const int16_t header[4] = {static_cast<int16_t>(3 * nc + 1), static_cast<int16_t>(nc), static_cast<int16_t>(nc), 0};
  std::memcpy(arc.data(), header, sizeof header);
  const double t0 = 0.0, t1 = 1.0;
  *length = puces(arc.data(), &three, &t0, &t1);
  return true;
}

}  // namespace

int32_t yszfa3(const int32_t* surface, const int32_t* /*type*/, const double* sag, const double* step,
               const double* merge, int32_t* /*a0*/, int32_t* /*a1*/, double* /*a2*/, double* /*a3*/,
               const int32_t* ni, const int32_t* nj, const int32_t* imin, const int32_t* imax, const int32_t* jmin,
               const int32_t* jmax, int32_t* status) {
  *status = 0;
  FaceWork& w = face_work();
  const double t2 = kov::shw::tolerance(2);
  const double f = std::sqrt(kov::shw::tolerance(6) / *sag);
  auto fail = [&](int32_t code, int32_t s) {
    if (code) *status = code;
    return trace_step(s, "YSZFA3  ");
  };
  const int32_t two = 2, k45 = 45;
  int32_t sadr = 0, slen = 0, ladr = 0, llen = 0, sid = 0;
  if (adres1(surface, &two, &sadr, &slen) != 0) return fail(27, 1);
  if (adres1(surface, &k45, &ladr, &llen) != 0) return fail(27, 2);
  if (*imin < 1 || *imax > *ni || *jmin < 1 || *jmax > *nj || *imin > *imax || *jmin > *jmax ||
      llen < 8 * *ni * *nj)
    return fail(27, 2);
  if (*step > 0.0 && giurec(surface, &sid, status) != 0) return fail(0, 8);
  const double* srec = kov::shw::record(sadr);
  const double* lengths = kov::shw::record(ladr);
  // Reals 5 to 8 of a patch's eight: its sides u = 0, u = 1, v = 0, v = 1
  // (as the surfaces keep them and the face mesher's sizing reads them).
  auto word = [&](int32_t i, int32_t j, int k) { return std::max(t2, lengths[8 * ((i - 1) * *nj + (j - 1)) + k]); };
  auto patch = [&](int32_t i, int32_t j) {
    int32_t adr = 0;
    adrcar(srec, &i, &j, &adr);
    return srec + (adr - 1);
  };
  for (int32_t j = *jmin; j <= *jmax; ++j) *A3(*imin - 1, j) = word(*imin, j, 4), *A1(j) = 0;
  bool degenerate = false;
  for (int32_t i = *imin; i <= *imax; ++i) {
    *A0(i) = 0;
    *A2(i, *jmin - 1) = word(i, *jmin, 6);
    for (int32_t j = *jmin; j <= *jmax; ++j) {
      const auto* ph = reinterpret_cast<const unsigned char*>(patch(i, j));
      int32_t cu = 0, cv = 0;
      if (*step <= 0.0) {
        const int32_t pnu = g16(ph, 2), pnv = g16(ph, 4), ku = g16(ph, 6), kv = g16(ph, 8);
        cu = pnu == 2 ? 2 : std::max(2, static_cast<int32_t>(ku * f));
        cv = pnv == 2 ? 2 : std::max(2, static_cast<int32_t>(kv * f));
      } else {
        const int32_t ij[2] = {i, j};
        if (yszdi2(&sid, ij, sag, step, &cu, &cv, status) != 0 || *status != 0) return fail(0, 7);
      }
      *A0(i) = std::max(*A0(i), cu);
      *A1(j) = std::max(*A1(j), cv);
      *A2(i, j) = word(i, j, 7);
      *A3(i, j) = word(i, j, 5);
      if ((*A2(i, j - 1) == t2 && *A2(i, j) == t2) || (*A3(i - 1, j) == t2 && *A3(i, j) == t2)) degenerate = true;
    }
  }
  if (degenerate) {
    for (int32_t i = *imin; i <= *imax; ++i)
      for (int32_t j = *jmin; j <= *jmax; ++j) {
        const double* p = patch(i, j);
        const auto* ph = reinterpret_cast<const unsigned char*>(p);
        const int32_t pnu = g16(ph, 2), pnv = g16(ph, 4);
        double len = 0.0;
        if (*A2(i, j - 1) == t2 && *A2(i, j) == t2) {
          if (!half_curve_length(p, pnu, pnv, 1, &len, status)) return fail(0, 11);
          *A2(i, j - 1) = *A2(i, j) = std::max(t2, len);
        }
        if (*A3(i - 1, j) == t2 && *A3(i, j) == t2) {
          if (!half_curve_length(p, pnu, pnv, 2, &len, status)) return fail(0, 11);
          *A3(i - 1, j) = *A3(i, j) = std::max(t2, len);
        }
      }
  }
  int32_t nu = 1, nv = 1;
  for (int32_t i = *imin; i <= *imax; ++i) nu += *A0(i) - 1;
  for (int32_t j = *jmin; j <= *jmax; ++j) nv += *A1(j) - 1;
  // The lines keep 16-bit numbers; a grid whose tables would not fit in
  // the legacy memory even if nothing else were there is refused before
  // its lines are laid, not after the long work of filling them.
  if (nu + nv > 32000) return fail(36, 3);
  if (static_cast<int64_t>(nu) * nv * kNodeBytes > static_cast<int64_t>(kov_arena_size())) return fail(36, 3);
  if (!fresh(kLines, nu + nv)) return fail(36, 3);
  set_count(kLines, nu + nv);
  std::memset(rec(kLines, 1), 0, 16u * static_cast<std::size_t>(nu + nv));
  w.nu = nu, w.nv = nv;
  w.second = w.d[kLines][0] + 2 * nu;
  if (capacity(kBars) < count(kBars) + nu + nv && !grow(kBars, count(kBars) + nu + nv + 200)) return fail(36, 10);
  // The lines of each family, patch row by patch row.
  for (int fam = 0; fam < 2; ++fam) {
    const int32_t lo = fam == 0 ? *imin : *jmin, hi = fam == 0 ? *imax : *jmax;
    auto A = [&](int32_t k) { return fam == 0 ? A0(k) : A1(k); };
    int32_t previous_m = 0;
    for (int32_t k = lo; k <= hi; ++k) {
      const int32_t m = *A(k);
      const double dt = 1.0 / (m - 1);
      int32_t first = 0, last = 0;
      double t = 0.0;
      if (k == lo) {
        *A(k) = 1;
        first = 1;
      } else {
        *A(k) = *A(k - 1) + previous_m - 1;
        first = *A(k) + 1;
        t = dt;
      }
      last = *A(k) + m - 1;
      for (int32_t l = first; l <= last; ++l, t += dt) {
        unsigned char* lr = line_rec(fam, l);
        s16(lr, line::FAMILY, fam);
        if (l == last && k != hi) {
          s16(lr, line::PATCH, k + 1);
          sd(lr, line::PARAM, 0.0);
        } else {
          s16(lr, line::PATCH, k);
          sd(lr, line::PARAM, std::min(t, 1.0));
        }
        const int32_t b = append(kBars, 200);
        unsigned char* br = B(b);
        s16(br, bar::KIND, fam == 0 ? 2 : 3);
        s16(br, bar::OWNER, l);
        s32(br, bar::V1, fam == 0 ? -1 : -3);
        s32(br, bar::V2, fam == 0 ? -2 : -4);
        s32(lr, line::FBAR, b);
      }
      previous_m = m;
    }
    *A(hi + 1) = *A(hi) + previous_m - 1;
  }
  // The boundary points in grid positions.
  const int32_t np = count(kVerts);
  for (int32_t k = 1; k <= np; ++k) {
    unsigned char* v = V(k);
    const int32_t i = g16(v, vert::GI), j = g16(v, vert::GJ);
    const double u = gd(v, vert::FU), s = gd(v, vert::FV);
    sd(v, vert::LU, cell_length_u(i, j, s));
    sd(v, vert::LV, cell_length_v(i, j, u));
    const double g = std::clamp(u * (*A0(i + 1) - *A0(i)) + *A0(i), 1.0, static_cast<double>(nu));
    const double h = std::clamp(s * (*A1(j + 1) - *A1(j)) + *A1(j), 1.0, static_cast<double>(nv));
    s16(v, vert::GI, static_cast<int32_t>(g));
    sd(v, vert::FU, g - static_cast<int32_t>(g));
    s16(v, vert::GJ, static_cast<int32_t>(h));
    sd(v, vert::FV, h - static_cast<int32_t>(h));
  }
  // Points near a grid line go onto it.
  for (int32_t k0 = 1; k0 <= np; ++k0) {
    int32_t k = k0;
    for (int32_t fam = 0; fam < 2; ++fam) {
      const unsigned char* v = V(k);
      const double phi = fam == 0 ? gd(v, vert::FU) : gd(v, vert::FV);
      const double c = fam == 0 ? gd(v, vert::LU) : gd(v, vert::LV);
      const int32_t index = fam == 0 ? g16(v, vert::GI) : g16(v, vert::GJ);
      if (phi >= 0.5 && (1.0 - phi) * c < *merge) {
        const int32_t l = index + 1;
        if (yszfa6(&k, &fam, &l, merge, status), *status != 0) return fail(0, fam == 0 ? 5 : 9);
      } else if (phi < 0.5 && phi * c < *merge) {
        if (yszfa6(&k, &fam, &index, merge, status), *status != 0) return fail(0, fam == 0 ? 4 : 6);
      }
    }
  }
  return 0;
}

int32_t yszfa6(int32_t* vertex, const int32_t* family, const int32_t* line_no, const double* merge, int32_t* status) {
  *status = 0;
  const int f = *family == 0 ? 0 : 1;
  FaceWork& w = face_work();
  w.split = 0;
  if (*line_no < 1 || *line_no > (f == 0 ? w.nu : w.nv)) {
    *status = 27;
    return trace_step(1, "YSZFA6  ");
  }
  unsigned char* v = V(*vertex);
  const double p = along(f, v);
  if (f == 0) {
    sd(v, vert::FU, 0.0);
    s16(v, vert::GI, *line_no);
  } else {
    sd(v, vert::FV, 0.0);
    s16(v, vert::GJ, *line_no);
  }
  auto close_to = [&](int32_t x) {
    const unsigned char* xr = V(x);
    return along_index(f, xr) == along_index(f, v) &&
           std::fabs(along_fraction(f, xr) - along_fraction(f, v)) * along_length(f, xr) < *merge;
  };
  auto merge_into = [&](int32_t x) {
    unsigned char* xr = V(x);
    sd(xr, vert::LU, 0.5 * (gd(xr, vert::LU) + gd(v, vert::LU)));
    sd(xr, vert::LV, 0.5 * (gd(xr, vert::LV) + gd(v, vert::LV)));
    const int32_t nb = count(kBars);
    for (int32_t b = 1; b <= nb; ++b) {
      unsigned char* br = B(b);
      if (g32(br, bar::V1) == *vertex) s32(br, bar::V1, x);
      if (g32(br, bar::V2) == *vertex) s32(br, bar::V2, x);
    }
    *vertex = x;
    return 0;
  };
  int32_t b = g32(line_rec(f, *line_no), line::FBAR);
  for (int32_t guard = 0; b >= 1 && guard <= count(kBars); ++guard) {
    const int32_t x = g32(B(b), bar::V2);
    bool here = x < 1;
    if (!here && p <= along(f, V(x))) {
      if (x == *vertex) return 0;
      if (close_to(x)) return merge_into(x);
      here = true;
    }
    if (here) {
      const int32_t u = g32(B(b), bar::V1);
      if (u >= 1 && u != *vertex && close_to(u)) return merge_into(u);
      const int32_t n = append(kBars, 200);
      if (n == 0) {
        *status = 36;
        return trace_step(2, "YSZFA6  ");
      }
      unsigned char* nr = B(n);
      unsigned char* br = B(b);
      s16(nr, bar::KIND, g16(br, bar::KIND));
      s16(nr, bar::OWNER, g16(br, bar::OWNER));
      s32(nr, bar::NEXT, g32(br, bar::NEXT));
      s32(nr, bar::V1, *vertex);
      s32(nr, bar::V2, x);
      s32(br, bar::V2, *vertex);
      s32(br, bar::NEXT, n);
      w.split = b;
      return 0;
    }
    b = g32(B(b), bar::NEXT);
  }
  *status = 27;
  return trace_step(1, "YSZFA6  ");
}
