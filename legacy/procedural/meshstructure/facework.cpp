// The face work tables of the face mesher, their emptying after each face,
// and the face mesher's driver: the face's boundary read into loops and
// items, then the steps from the boundary discretisation to the face mesh
// record.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "ms_facework.h"
#include "ms_tables.h"

namespace kov::msf {

namespace {
FaceWork g_work;
}  // namespace

FaceWork& face_work() { return g_work; }

bool grow(int t, int32_t records) {
  int32_t* d = g_work.d[t];
  const int32_t kind = 3, units = std::max(records, 1) * kUnits[t];
  int32_t index = 0;
  if (altes(face_base(), &kind, &units, &index, &d[1]) != 0) return false;
  d[0] = index;
  d[2] = std::max(records, 1);
  return true;
}

bool fresh(int t, int32_t records) {
  int32_t* d = g_work.d[t];
  if (d[1] != 0 && d[2] >= records) return true;
  if (d[1] != 0) detes(&d[1]);
  d[0] = d[2] = d[3] = 0;
  if (!grow(t, records)) {
    d[0] = d[1] = d[2] = 0;
    return false;
  }
  return true;
}

int32_t append(int t, int32_t margin) {
  int32_t* d = g_work.d[t];
  if (d[1] == 0 || d[3] >= d[2]) {
    if (!grow(t, d[3] + std::max(margin, 1))) return 0;
  }
  const int32_t k = ++d[3];
  std::memset(rec(t, k), 0, 8u * kUnits[t]);
  return k;
}

void exchange(int a, int b) {
  for (int w = 0; w < 4; ++w) std::swap(g_work.d[a][w], g_work.d[b][w]);
}

int32_t bar_cell(double ua, double va, double ub, double vb, bool right, bool* clamped) {
  const double mu = 0.5 * (ua + ub), mv = 0.5 * (va + vb);
  int32_t iu = static_cast<int32_t>(mu), iv = static_cast<int32_t>(mv);
  if (mv == iv) {
    // Along a second-family line: the cell above when running forward.
    const bool forward = ua < ub;
    if (forward == right) iv -= 1;
  } else if (mu == iu) {
    const bool up = va < vb;
    if (up != right) iu -= 1;
  }
  *clamped = false;
  const int32_t mu_max = g_work.nu - 1, mv_max = g_work.nv - 1;
  if (iu < 1) iu = 1, *clamped = true;
  if (iu > mu_max) iu = mu_max, *clamped = true;
  if (iv < 1) iv = 1, *clamped = true;
  if (iv > mv_max) iv = mv_max, *clamped = true;
  return (iu - 1) * (g_work.nv - 1) + iv;
}

}  // namespace kov::msf

using namespace kov::msf;

int32_t yszfi0(const int32_t* mode) {
  FaceWork& w = face_work();
  if (*mode == 1) {
    for (int t = 0; t < kTableCount; ++t) w.d[t][3] = 0;
    for (int k = 0; k < 3; ++k) {
      std::swap(w.d[kVerts][k], w.d[kSpareVerts][k]);
      std::swap(w.d[kBars][k], w.d[kSpareBars][k]);
    }
    w.nu = w.nv = w.second = 0;
  } else if (*mode == 0) {
    w = FaceWork{};
  }
  return 0;
}

namespace {

// Static state of the driver.
int32_t g_words[150];

int32_t fa1_fail(int32_t* status, int32_t code, int32_t step) {
  if (code) *status = code;
  int32_t diag = step;
  bftier(&diag, "YSZFA1  ", 8);
  return 0;
}

}  // namespace

int32_t yszfa1(const int32_t* face, const double* sag, const double* step, int32_t* status) {
  *status = 0;
  FaceWork& w = face_work();
  const double merge =
      std::max(std::min(0.5 * kov::shw::tolerance(1), *sag), 10.0 * kov::shw::tolerance(2));
  int32_t el = 0, support = 0, type = 0, st = 0;
  int32_t fadr = 0, flen = 0, sadr = 0, slen = 0;
  const int32_t two = 2;
  if (giucnz(face, &el, &st) != 0) return fa1_fail(status, 27, 1);
  if (adres1(&el, &two, &fadr, &flen) != 0 || flen < 1) return fa1_fail(status, 27, 2);
  if (recfon(&el, &support, &type) != 0 || type != 5) return fa1_fail(status, 27, 3);
  if (adres1(&support, &two, &sadr, &slen) != 0 || slen < 1) return fa1_fail(status, 27, 4);
  const double* frec = kov::shw::record(fadr);
  const double* srec = kov::shw::record(sadr);
  // The face's pipeline walks the support's patches by the counts its
  // record holds: a record that does not hold together is refused first.
  if (!kov::curves::patchwork_holds(srec, slen)) return fa1_fail(status, 186, 4);
  const auto* fh = reinterpret_cast<const unsigned char*>(frec);
  const int32_t nloops = g16(fh, 0);
  if (nloops < 1 || 2 * (nloops + 1) > 8 * flen) return fa1_fail(status, 27, 2);
  int32_t n = 0;
  for (int32_t j = 1; j <= nloops; ++j) n += g16(fh, 2 * j);
  if (n < 1) return fa1_fail(status, 27, 2);
  // The boundary scratch: senses, loop flags, then the items.
  int32_t handle = 0, index = 0;
  int32_t* scratch = g_words;
  if (3 * n > 150) {
    const int32_t kind = 2, size = 3 * n;
    if (altes(g_words, &kind, &size, &index, &handle) != 0) return fa1_fail(status, 36, 5);
    scratch = kov::legacy_elem(g_words, index);
  }
  // The boundary scratch goes back also when the heap runs out inside the
  // face's steps.
  const kov::ReleaseOnUnwind release([&] {
    if (handle != 0) detes(&handle);
  });
  int32_t fail_step = 0;
  auto run = [&]() -> void {
    int32_t* senses = scratch;
    auto* flags = reinterpret_cast<unsigned char*>(scratch + n);
    int32_t* items = scratch + 2 * n;
    // The face's sons, read whole (the list holds what lectp0 counts) and
    // the face's items taken from its start.
    // Each is the curve the face's use of the edge runs along in the
    // parameters of its support, where the topology library keeps one.
    std::vector<int32_t> all = kov::chk::face_parts(el);
    all.resize(static_cast<std::size_t>(std::max<std::size_t>(all.size(), static_cast<std::size_t>(n))), 0);
    std::copy(all.begin(), all.begin() + n, items);
    if (sensfa(&el, senses, status) != 0 || *status != 0) {
      if (*status == 0) *status = 27;
      fail_step = 6;
      return;
    }
    if (pptfax(&el, flags, status) != 0 || *status != 0) {
      if (*status == 0) *status = 27;
      fail_step = 7;
      return;
    }
    if (capacity(kLoops) < count(kLoops) + 2 * nloops && !grow(kLoops, count(kLoops) + 2 * nloops + 10)) {
      *status = 36, fail_step = 8;
      return;
    }
    if (capacity(kItems) < count(kItems) + 2 * n && !grow(kItems, count(kItems) + 2 * n + 20)) {
      *status = 36, fail_step = 10;
      return;
    }
    int32_t at = 0;
    for (int32_t j = 1; j <= nloops; ++j) {
      const int32_t lp = append(kLoops, 10);
      s16(L(lp), loop::NEXT, j < nloops ? lp + 1 : 0);
      // The face's outer loop must run counter-clockwise in the parameter
      // plane and its holes clockwise, so that the face lies on the left of
      // every contour bar as it does of the grid bars around each cell. The
      // topology library sets bit 0 for a loop running clockwise round the
      // face's normal: an outer loop with the bit set, or a hole without
      // it, is walked the other way.
      const bool clockwise = (flags[j - 1] & 1) != 0;
      const bool reversed = (j == 1 && clockwise) || (j > 1 && !clockwise);
      const int32_t m = g16(fh, 2 * j);
      int32_t first = 0, last = 0;
      for (int32_t k = 0; k < m; ++k, ++at) {
        const int32_t it = append(kItems, 20);
        unsigned char* r = I(it);
        s32(r, item::ELEMENT, items[at]);
        s16(r, item::SENSE, reversed ? -senses[at] : senses[at]);
        if (first == 0) {
          first = last = it;
        } else if (!reversed) {
          s16(I(last), item::NEXT, it);
          last = it;
        } else {
          s16(r, item::NEXT, first);
          first = it;
        }
      }
      s16(L(lp), loop::FIRST, first);
    }
    const int32_t ni = g16(reinterpret_cast<const unsigned char*>(srec), 0);
    const int32_t nj = g16(reinterpret_cast<const unsigned char*>(srec), 2);
    w.ni = ni, w.nj = nj;
    int32_t imin = ni + 1, imax = 0, jmin = nj + 1, jmax = 0;
    const int32_t one = 1;
    if (yszfa2(&one, srec, &type, sag, step, &imin, &imax, &jmin, &jmax, status), *status != 0) {
      fail_step = 11;
      return;
    }
    const int32_t area = 2 * (ni + 1) * (nj + 1);
    if (capacity(kGrid) < area && !fresh(kGrid, area)) {
      *status = 36, fail_step = 14;
      return;
    }
    w.a0 = w.d[kGrid][0];
    w.a1 = w.a0 + (ni + 1);
    w.a2 = w.a1 + (nj + 1);
    w.a3 = w.a2 + ni * (nj + 1);
    int32_t* a0 = A0(1);
    int32_t* a1 = A1(1);
    double* a2 = face_base() + (w.a2 - 1);
    double* a3 = face_base() + (w.a3 - 1);
    if (yszfa3(&support, &type, sag, step, &merge, a0, a1, a2, a3, &ni, &nj, &imin, &imax, &jmin, &jmax, status),
        *status != 0) {
      fail_step = 12;
      return;
    }
    if (yszfa5(&one, status), *status != 0) {
      fail_step = 13;
      return;
    }
    if (yszfa7(&one, a0, a1, a2, a3, &ni, &nj, &merge, status), *status != 0) {
      fail_step = 15;
      return;
    }
    if (yszfa9(&one, sag, step, &merge, status), *status != 0) {
      fail_step = 16;
      return;
    }
    yszfa4();
    if (yszfa8(status), *status != 0) {
      fail_step = 17;
      return;
    }
    if (yszft1(status), *status != 0) {
      fail_step = 18;
      return;
    }
    if (yszft2(a0, a1, a2, a3, &ni, &nj, &merge, status), *status != 0) {
      fail_step = 19;
      return;
    }
    yszft3();
    if (yszfr1(status), *status != 0) {
      fail_step = 20;
      return;
    }
    if (yszfr3(status), *status != 0) {
      fail_step = 21;
      return;
    }
    if (yszfs1(sag, step, &ni, &nj, a0, a1, &imin, &imax, &jmin, &jmax, status), *status != 0) {
      fail_step = 22;
      return;
    }
  };
  run();
  if (handle != 0) detes(&handle);
  if (fail_step) return fa1_fail(status, 0, fail_step);
  return 0;
}
