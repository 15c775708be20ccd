// Patchwork surface records: patch addresses, loading a patch into the patch
// block of `utili4` and storing it back, and one-patch records of planes.
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "polyinternal.h"

namespace cv = kov::curves;

namespace {
void bad_record() {
  const int32_t msg = 722, zero = 0;
  errmsg(&msg, &zero);
}

double& pbw(int w) { return utili4[w - 1]; }
int32_t pbi(int i) { return kov::word(utili4, i); }
void set_pbi(int i, int32_t v) { kov::set_word(utili4, i, v); }

// Word number of the patch last located by faicar or tercar.
int32_t g_last = cv::kSurfaceFirstPatch;

bool counts_fit(int32_t nu, int32_t nv) {
  return nu >= 1 && nv >= 1 && nu <= cv::kMaxPatchCount && nv <= cv::kMaxPatchCount;
}

// Loads the patch sub-record at PATCH into the block.
void load(const double* patch) {
  cv::HeaderWord h = cv::header(patch, 1);
  std::memcpy(&pbw(cv::kPbStagedHeader), patch, 5 * sizeof(double));
  if (!counts_fit(h.f2, h.f3)) {
    // More coefficients than the block holds: nothing is loaded.
    bad_record();
    set_pbi(cv::kPbNu, 0);
    set_pbi(cv::kPbNv, 0);
    return;
  }
  set_pbi(cv::kPbNu, h.f2);
  set_pbi(cv::kPbNv, h.f3);
  set_pbi(cv::kPbK3, cv::field(patch, 2, 1));
  set_pbi(cv::kPbK4, h.f4);
  set_pbi(cv::kPbMark, cv::kPbLoaded);
  for (int c = 0; c < 3; ++c) {
    cv::BoxWord b = cv::box(patch, cv::kPatchBox + c);
    pbw(cv::kPbBox + 2 * c) = b.min;
    pbw(cv::kPbBox + 2 * c + 1) = b.max;
  }
  pbw(cv::kPbBoxXminFull) = pbw(cv::kPbBox);
  const double* src = patch + (cv::kPatchCoefficients - 1);
  for (int c = 0; c < 3; ++c)
    for (int32_t j = 1; j <= h.f3; ++j)
      for (int32_t i = 1; i <= h.f2; ++i) pbw(cv::pb_word(c, i, j)) = *src++;
}

// Stores the block into the patch sub-record at PATCH (header and box only
// when coefficients is false).
void store(double* patch, bool coefficients) {
  int32_t nu = pbi(cv::kPbNu), nv = pbi(cv::kPbNv);
  if (!counts_fit(nu, nv)) {
    bad_record();
    return;
  }
  std::memcpy(&pbw(cv::kPbStagedHeader + 1), patch + 1, 3 * sizeof(double));
  bool full = nu == cv::kMaxPatchCount && nv == cv::kMaxPatchCount;
  for (int c = 0; c < 3; ++c) {
    double lo = (c == 0 && full) ? pbw(cv::kPbBoxXminFull) : pbw(cv::kPbBox + 2 * c);
    cv::set_box(patch, cv::kPatchBox + c, cv::BoxWord{(float)lo, (float)pbw(cv::kPbBox + 2 * c + 1)});
  }
  if (coefficients) {
    double* dst = patch + (cv::kPatchCoefficients - 1);
    for (int c = 0; c < 3; ++c)
      for (int32_t j = 1; j <= nv; ++j)
        for (int32_t i = 1; i <= nu; ++i) *dst++ = pbw(cv::pb_word(c, i, j));
  }
  cv::set_header(patch, 1,
                 cv::HeaderWord{(int16_t)cv::patch_length_words(nu, nv), (int16_t)nu, (int16_t)nv,
                                (int16_t)pbi(cv::kPbK4)});
  cv::set_header(patch, 2, cv::HeaderWord{(int16_t)pbi(cv::kPbK3), 0, 0, 0});
}
}  // namespace

namespace {
// The words of the patches of the patchwork records looked into last, in
// order, as far as they were walked, so that a lookup does not walk the
// record again. An entry serves a record at the same place whose first
// four words are unchanged and where the patch found and the one before it
// still end where the entry says; anything else walks the record again.
struct PatchWords {
  const double* rec = nullptr;
  double head[4] = {};
  std::vector<int32_t> at;  // at[k]: word of patch k (0-based), at[0] the first patch
  uint64_t used = 0;
};
constexpr int kRecordsKept = 8;
PatchWords g_kept[kRecordsKept];
uint64_t g_uses = 0;

// The patch at word a is a whole patch header of a length that leads to
// word next (when next > 0).
bool patch_at(const double* rec, int32_t a, int32_t next) {
  const cv::HeaderWord h = cv::header(rec, a);
  if (!counts_fit(h.f2, h.f3) || h.f1 != cv::patch_length_words(h.f2, h.f3)) return false;
  return next <= 0 || a + h.f1 == next;
}

bool still_holds(const PatchWords& w, const double* rec, int32_t n) {
  if (w.rec != rec || std::memcmp(w.head, rec, sizeof w.head) != 0) return false;
  const size_t k = static_cast<size_t>(n);
  if (k >= w.at.size()) return false;
  if (!patch_at(rec, w.at[0], w.at.size() > 1 ? w.at[1] : 0)) return false;
  if (k > 0 && !patch_at(rec, w.at[k - 1], w.at[k])) return false;
  return patch_at(rec, w.at[k], k + 1 < w.at.size() ? w.at[k + 1] : 0);
}
}  // namespace

namespace kov::poly {

int32_t patch_word(const double* rec, int32_t n) {
  if (n <= 0) return cv::kSurfaceFirstPatch;
  ++g_uses;
  PatchWords* w = nullptr;
  for (PatchWords& e : g_kept)
    if (e.rec == rec && std::memcmp(e.head, rec, sizeof e.head) == 0) w = &e;
  if (w != nullptr && still_holds(*w, rec, n)) {
    w->used = g_uses;
    return w->at[static_cast<size_t>(n)];
  }
  if (w == nullptr) {
    w = &g_kept[0];
    for (PatchWords& e : g_kept)
      if (e.used < w->used) w = &e;
    w->rec = rec;
    std::memcpy(w->head, rec, sizeof w->head);
    w->at.clear();
  }
  w->used = g_uses;
  // Walk on from the last patch known when it still leads on, else from
  // the first patch.
  const size_t last = w->at.size();
  if (last < 2 || !still_holds(*w, rec, static_cast<int32_t>(last - 1))) w->at.assign(1, cv::kSurfaceFirstPatch);
  int32_t a = w->at.back();
  for (size_t k = w->at.size(); k <= static_cast<size_t>(n); ++k) {
    a += cv::field(rec, a, 1);
    w->at.push_back(a);
  }
  return w->at[static_cast<size_t>(n)];
}

}  // namespace kov::poly

int32_t adrcar(const double* rec, const int32_t* i, const int32_t* j, int32_t* adr) {
  int32_t nr = cv::field(rec, 1, 1), ncol = cv::field(rec, 1, 2);
  *adr = cv::kSurfaceFirstPatch;
  if (*i < 0 || *i > nr || *j < 0 || *j > ncol) {
    bad_record();
    return 0;
  }
  *adr = kov::poly::patch_word(rec, ncol * (*i - 1) + *j - 1);
  return 0;
}

int32_t faicar(const double* rec, const int32_t* i, const int32_t* j) {
  set_pbi(cv::kPbKr, cv::field(rec, 1, 3));
  adrcar(rec, i, j, &g_last);
  load(rec + (g_last - 1));
  return 0;
}

int32_t faica1(const double* patch) {
  load(patch);
  return 0;
}

int32_t tercar(double* rec, const int32_t* i, const int32_t* j) {
  adrcar(rec, i, j, &g_last);
  store(rec + (g_last - 1), true);
  return 0;
}

int32_t cafait(double* patch) {
  store(patch, true);
  return 0;
}

int32_t cafhea(double* patch) {
  store(patch, false);
  return 0;
}

int32_t biscar(double* rec) {
  store(rec + (g_last - 1), true);
  return 0;
}

int32_t discar(double* rec) {
  double* patch = rec + (g_last - 1);
  cv::HeaderWord h1 = kov::load<cv::HeaderWord>(&pbw(cv::kPbStagedHeader), 0);
  cv::HeaderWord h2 = kov::load<cv::HeaderWord>(&pbw(cv::kPbStagedHeader + 1), 0);
  h1.f4 = (int16_t)pbi(cv::kPbK4);
  h2.f1 = (int16_t)pbi(cv::kPbK3);
  cv::set_header(patch, 1, h1);
  cv::set_header(patch, 2, h2);
  return 0;
}

namespace {
// One-patch record of the plane frame PL: square of half size h when
// square, else the parallelogram O + s U + t V; the box of half size h.
void plane_patch(const double* pl, double* rec, double h, bool square) {
  cv::set_header(rec, 1, cv::HeaderWord{1, 1, 0, 0});
  cv::set_header(rec, 5, cv::HeaderWord{17, 2, 2, 40});
  cv::set_header(rec, 6, cv::HeaderWord{40, 0, 0, 0});
  for (int k = 0; k < 3; ++k) {
    double o = pl[3 * k], u = pl[3 * k + 1], v = pl[3 * k + 2];
    cv::BoxWord b{(float)(o - h), (float)(o + h)};
    cv::set_box(rec, 2 + k, b);
    cv::set_box(rec, 7 + k, b);
    double* c = rec + 9 + 4 * k;
    if (square) {
      c[0] = o - h * (u + v);
      c[1] = 2 * h * u;
      c[2] = 2 * h * v;
    } else {
      c[0] = o;
      c[1] = u;
      c[2] = v;
    }
    c[3] = 0.0;
  }
}
}  // namespace

int32_t palpor(const double* pl, double* rec) {
  plane_patch(pl, rec, kov_comd_tolerance(3) + kov_comd_tolerance(6), false);
  return 0;
}

int32_t palpos(const double* pl, double* rec) {
  plane_patch(pl, rec, kov_comd_tolerance(3) + kov_comd_tolerance(6), true);
  return 0;
}

int32_t palpot(const double* pl, double* rec, const double* h) {
  plane_patch(pl, rec, *h + kov_comd_tolerance(6), true);
  return 0;
}
