// The solution at one vertex of the shell's offset groups: the ring of face
// uses around the vertex (a point, a normal and a temporary curve each),
// its sectors between sharp edges with their mean normals and kinds, and,
// for every (group, side) of the vertex's candidates, the direction and the
// point that the group's offset surface must take at that side, written
// into the group's solution record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161, kDegenerate = 23, kNoRoom = 36;
constexpr double kSpread = 0.04;  // radians

// A use record is ten 8-byte words: 1-3 a point of the face's support at
// the vertex, 4-6 the support's normal there, 7 the temporary curve of the
// use (as a real, 0 when none), 8 (edge class, flag: a candidate names the
// edge), 9 (face orientation, offset group), 10 (the vertex's point
// reference, 0). A sector record is five: 1-3 the mean normal, 4 (kind,
// first use), 5 (number of uses, sign).
constexpr int32_t kUseWords = 10, kSectorWords = 5;

// Word w of record r (both 1-based) of a table of n-word records, seen as
// reals or as its two integers (h = 0, 1).
inline std::size_t word_byte(int32_t n, int32_t r, int32_t w) {
  return 8u * static_cast<std::size_t>(n * (r - 1) + w - 1);
}
inline double* reals_of(double* records, int32_t n, int32_t r, int32_t w) {
  return records + static_cast<std::ptrdiff_t>(n) * (r - 1) + (w - 1);
}
inline const double* reals_of(const double* records, int32_t n, int32_t r, int32_t w) {
  return records + static_cast<std::ptrdiff_t>(n) * (r - 1) + (w - 1);
}
inline int32_t half(const void* records, int32_t n, int32_t r, int32_t w, int h) {
  return kov::load<int32_t>(records, word_byte(n, r, w) + 4u * static_cast<std::size_t>(h));
}
inline void set_half(void* records, int32_t n, int32_t r, int32_t w, int h, int32_t v) {
  kov::store<int32_t>(records, word_byte(n, r, w) + 4u * static_cast<std::size_t>(h), v);
}

// The records of a table of 8-byte items on `base`.
inline double* records_of(void* base, const int32_t* d) { return static_cast<double*>(base) + d[wt::kPosition]; }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int32_t base_of(int32_t kind, int32_t record, bool* unique) {
  const int32_t zero = 0;
  int32_t u = 0;
  const int32_t r = shlcnv(&kind, &record, &zero, &zero, &u);
  *unique = u == 1;
  return r;
}

// Word w of candidate c (1-based) of the five-integer candidate records.
int32_t cand(const int32_t* records, int32_t c, int32_t w) {
  return kov::load<int32_t>(records, 4u * static_cast<std::size_t>(5 * (c - 1) + w - 1));
}
void set_cand(int32_t* records, int32_t c, int32_t w, int32_t v) {
  kov::store<int32_t>(records, 4u * static_cast<std::size_t>(5 * (c - 1) + w - 1), v);
}

// A member's failure: its step plus 100 times the status, under its name.
int32_t member_failed(int32_t* status, int32_t st, int32_t step, const char* tag) {
  *status = st;
  const int32_t diag = step + 100 * st;
  bftier(&diag, tag, static_cast<int32_t>(std::strlen(tag)));
  return 1;
}

// Appends one zeroed record of n words to a table of items on `data`,
// growing it by `margin` more records when full.
bool append_record(int32_t* d, int32_t n, int32_t margin, int32_t* status) {
  const int32_t want = d[wt::kCount] + n;
  if (want > d[wt::kCapacity]) {
    const int32_t extra = margin * n;
    if (sorall(data, d, &want, &extra, status) != 0) return false;
  }
  std::fill(records_of(data, d) + d[wt::kCount], records_of(data, d) + want, 0.0);
  d[wt::kCount] = want;
  return true;
}

}  // namespace

int32_t shlso1(const int32_t* vertex, const int32_t* classes, const int32_t* signs, int32_t* candidates,
               const int32_t* count, void* base, int32_t* uses, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSO1;";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t v = *vertex, nc = *count, E0 = sh::state().saved[sh::kEdges], F0 = sh::state().saved[sh::kFaces];
  const int32_t ne = count_of(blk::kEdge), nv = count_of(blk::kVertex), nf = count_of(blk::kFace);
  auto class_of = [&](int32_t e) { return e > E0 && e <= ne ? classes[3 * (e - E0 - 1)] : 0; };
  if (!in_table(blk::kVertex, v)) return fail(kBadTopology, 1);
  // Start at v when the next use around the vertex runs in the same loop,
  // else at that next use.
  const int32_t ve = get(blk::kVertex, v, vertex_at::kEdge), nx = get(blk::kVertex, v, vertex_at::kRing);
  const int32_t nxe = in_table(blk::kVertex, nx) ? get(blk::kVertex, nx, vertex_at::kEdge) : 0;
  const bool same = in_table(blk::kEdge, ve) && in_table(blk::kEdge, nxe) &&
                    get(blk::kEdge, nxe, edge_at::kLoop) == get(blk::kEdge, ve, edge_at::kLoop);
  const int32_t start = same ? v : nx;
  int32_t remembered = 0, remembered1 = 0, n = 0;
  for (int32_t w = start;;) {
    if (!in_table(blk::kVertex, w) || n + 1 > nv) return fail(kBadTopology, 11);
    int32_t st = 0;
    if (!append_record(uses, kUseWords, 20, &st)) return fail(kNoRoom, 2);
    const int32_t r = ++n;
    double* U = records_of(base, uses);
    bool unique = false;
    const int32_t c = base_of(1, w, &unique);
    if (c == 0) return fail(kBadTopology, 3);
    const int32_t e = get(blk::kVertex, w, vertex_at::kEdge);
    if (!in_table(blk::kEdge, e)) return fail(kBadTopology, 3);
    const int32_t signed_edge = get(blk::kEdge, e, edge_at::kStart) == w ? -e : e;
    const int32_t f = get(blk::kEdge, e, edge_at::kFace);
    const int32_t f0 = base_of(6, f, &unique);
    if (f0 == 0) return fail(kBadTopology, 4);
    bool flagged = false;
    for (int32_t k = 1; k <= nc; ++k)
      if (cand(candidates, k, 2) == signed_edge || cand(candidates, k, 3) == signed_edge) {
        set_cand(candidates, k, 5, v);
        flagged = true;
      }
    const int32_t cls = class_of(e);
    // On the odd uses: the first of class 4, else the first of class 1.
    if (r % 2 == 1) {
      if (cls == 4 && remembered == 0) remembered = r;
      if (cls == 1 && remembered1 == 0) remembered1 = r;
    }
    set_half(U, kUseWords, r, 8, 0, cls), set_half(U, kUseWords, r, 8, 1, flagged ? 1 : 0);
    set_half(U, kUseWords, r, 9, 0, get<int16_t>(blk::kFace, f0, face_at::kOrientation));
    set_half(U, kUseWords, r, 9, 1, f > F0 && f <= nf ? signs[4 * (f - F0 - 1) + 3] : 0);
    const int32_t point = get(blk::kVertex, c, vertex_at::kPoint);
    set_half(U, kUseWords, r, 10, 0, point), set_half(U, kUseWords, r, 10, 1, 0);
    // The vertex placed on the edge's work curve, its coordinates on the
    // curve's support, a temporary curve of the edge on the support, and
    // the support's point and normal there.
    const int32_t curve = get(blk::kEdge, e, edge_at::kCurve);
    int32_t patch[2] = {};
    double parameter[2] = {};
    // (the edge's work curve is the curve the point is placed on: without
    // one there is nothing to place it on)
    if (curve < 1) return fail(kBadTopology, 6);
    if (isgrex(&point, &curve, patch, parameter, &st) != 0) return fail(st, 5);
    const int32_t m1 = -1, m2 = -2;
    // words: the address of the curve's record, then its support.
    int32_t words[2] = {};
    double range[2] = {};
    if (isglcz(&curve, &m1, &m2, words, range, &st) != 0) return fail(st, 7);
    double p = 0, q = 0;
    int32_t pi = 0, pj = 0;
    if (words[0] == 0 || uvare(&words[0], &parameter[0], &patch[0], &p, &q, &pi, &pj) != 0)
      return fail(kBadTopology, 7);
    const int32_t reference[2] = {words[1], 0};
    int32_t surface[2] = {}, support = 0;
    if (ypxjme(reference, surface, &st) != 0 || giucnz(&surface[0], &support, &st) != 0) return fail(st, 8);
    const int32_t kind = 249, two = 2;
    int32_t temporary[2] = {};
    if (ypxbme(&kind, &two, kov::shw::record(words[0]), surface, temporary, &st) != 0) return fail(st, 9);
    *reals_of(U, kUseWords, r, 7) = temporary[0];
    const int32_t ones[2] = {1, 1}, option = 3;
    const double at[2] = {p, q};
    if (yssnca(&support, &pi, &pj, ones, at, at, &option, reals_of(U, kUseWords, r, 1), reals_of(U, kUseWords, r, 4),
               &st) != 0)
      return fail(st, 10);
    w = get(blk::kVertex, w, vertex_at::kRing);
    if (w == start) break;
  }
  // The remembered use first.
  const int32_t first = remembered != 0 ? remembered : remembered1 != 0 ? remembered1 : 1;
  double* U = records_of(base, uses);
  std::rotate(U, U + static_cast<std::ptrdiff_t>(kUseWords) * (first - 1), U + static_cast<std::ptrdiff_t>(kUseWords) * n);
  return 0;
}

int32_t shlso2(const double* uses, const int32_t* count, void* base, int32_t* sectors, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSO2;";
  if (sectors[wt::kCount] != 0) return member_failed(status, kBadTopology, 1, tag);
  int32_t ns = 0;
  for (int32_t r = 1; r <= *count; ++r) {
    const int32_t cls = half(uses, kUseWords, r, 8, 0);
    const bool opens = r == 1 || (r % 2 == 1 && (cls == 1 || cls == 4));
    if (opens) {
      int32_t st = 0;
      if (!append_record(sectors, kSectorWords, 10, &st)) return member_failed(status, kNoRoom, 2, tag);
      ++ns;
      double* S = records_of(base, sectors);
      set_half(S, kSectorWords, ns, 4, 0, 0), set_half(S, kSectorWords, ns, 4, 1, r);
      set_half(S, kSectorWords, ns, 5, 0, 1), set_half(S, kSectorWords, ns, 5, 1, 0);
    } else {
      double* S = records_of(base, sectors);
      set_half(S, kSectorWords, ns, 5, 0, half(S, kSectorWords, ns, 5, 0) + 1);
    }
  }
  return 0;
}

int32_t shlso3(const double* uses, const int32_t* iuses, const int32_t* count, double* sectors, int32_t* isectors,
               const int32_t* nsectors, int32_t* status) {
  (void)count;
  *status = 0;
  const char* tag = "SHLSO3;";
  const double tol4 = tolerance(4);
  // The weights of the uses of a sector, all 1.0.
  OwnTable weights{wt::kItems};
  for (int32_t s = 1; s <= *nsectors; ++s) {
    const int32_t first = half(isectors, kSectorWords, s, 4, 1), n = half(isectors, kSectorWords, s, 5, 0);
    if (n > weights.d[wt::kCapacity]) {
      const int32_t want = std::max(n, 20), zero = 0;
      int32_t st = 0;
      if (sorall(data, weights.d, &want, &zero, &st) != 0) return member_failed(status, kNoRoom, 1, tag);
    }
    double* wgt = records_of(data, weights.d);
    std::fill(wgt, wgt + n, 1.0);
    const int32_t sigma = half(iuses, kUseWords, first, 9, 0);
    double v1[3] = {}, v2[3] = {};
    bool any = false;
    for (int32_t k = first; k < first + n; ++k) {
      const bool flagged = half(iuses, kUseWords, k, 8, 1) != 0;
      const int32_t orientation = half(iuses, kUseWords, k, 9, 0);
      const double* normal = reals_of(uses, kUseWords, k, 4);
      for (int c = 0; c < 3; ++c) {
        const double x = sigma * orientation * wgt[k - first] * normal[c];
        v2[c] += x;
        if (!flagged) v1[c] += x;
      }
      any = any || !flagged;
    }
    double* V = any ? v1 : v2;
    const double l2 = dot3(V, V);
    if (l2 >= tol4)
      for (int c = 0; c < 3; ++c) V[c] /= std::sqrt(l2);
    double* normal = reals_of(sectors, kSectorWords, s, 1);
    std::memcpy(normal, V, 3 * sizeof(double));
    int32_t kind = 0;
    if (!any) {
      kind = 1;
    } else {
      bool spread = l2 < tol4;
      for (int32_t k = first; k < first + n && !spread; ++k) {
        if (half(iuses, kUseWords, k, 8, 1) != 0) continue;
        const int32_t orientation = half(iuses, kUseWords, k, 9, 0);
        double nk[3];
        for (int c = 0; c < 3; ++c) nk[c] = sigma * orientation * reals_of(uses, kUseWords, k, 4)[c];
        const int32_t three = 3;
        double angle = 0.0;
        int32_t st = 0;
        if (ynvrvv(&three, normal, nk, &angle, &st) != 0) return member_failed(status, st, 4, tag);
        spread = angle > kSpread;
      }
      kind = spread ? 2 : 0;
    }
    set_half(isectors, kSectorWords, s, 4, 0, kind);
  }
  return 0;
}

int32_t shlso4(const int32_t* direction_switch, const int32_t* group, const int32_t* side, const double* uses,
               const int32_t* iuses, const int32_t* count, const double* sectors, int32_t* isectors,
               const int32_t* nsectors, void* base, int32_t* solution, double* direction, int32_t* status) {
  (void)uses, (void)count;
  *status = 0;
  const char* tag = "SHLSO4;";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t a = *group, b = *side, ns = *nsectors;
  const double tol4 = tolerance(4);
  std::fill(direction, direction + 3, 0.0);
  double sum[3] = {};
  bool counted_kind[3] = {};
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t kind = half(isectors, kSectorWords, s, 4, 0);
    if (kind < 0 || kind > 2) return fail(kBadTopology, 1);
    const int32_t first = half(isectors, kSectorWords, s, 4, 1), n = half(isectors, kSectorWords, s, 5, 0);
    const int32_t sigma = half(iuses, kUseWords, first, 9, 0);
    int32_t sign = 0;
    for (int32_t k = first; k < first + n && sign == 0; ++k)
      if (half(iuses, kUseWords, k, 9, 1) == a) sign = sigma * half(iuses, kUseWords, k, 9, 0);
    set_half(isectors, kSectorWords, s, 5, 1, sign);
    if (sign != 0) counted_kind[kind] = true;
  }
  // The kind-0 sectors when there are, else the kind-2 ones, else all.
  const int wanted = counted_kind[0] ? 0 : counted_kind[2] ? 2 : -1;
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t sign = half(isectors, kSectorWords, s, 5, 1), kind = half(isectors, kSectorWords, s, 4, 0);
    if (sign != 0 && (wanted < 0 || kind == wanted))
      for (int c = 0; c < 3; ++c) sum[c] += sign * reals_of(sectors, kSectorWords, s, 1)[c];
  }
  const double l2 = dot3(sum, sum);
  if (l2 < tol4) return 0;
  for (double& x : sum) x /= std::sqrt(l2);
  std::memcpy(direction, sum, sizeof sum);
  bool reliable = !counted_kind[1] && !counted_kind[2];
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t sign = half(isectors, kSectorWords, s, 5, 1);
    if (sign == 0) continue;
    const int32_t three = 3;
    double angle = 0.0, signed_normal[3];
    int32_t st = 0;
    for (int c = 0; c < 3; ++c) signed_normal[c] = sign * reals_of(sectors, kSectorWords, s, 1)[c];
    if (ynvrvv(&three, sum, signed_normal, &angle, &st) != 0) return fail(st, 2);
    reliable = reliable && angle <= kSpread;
  }
  if (*direction_switch <= 0) return 0;
  const int32_t code = 2, g = reliable ? a : -a;
  int32_t st = 0;
  if (shlso6(&code, sum, &g, &b, base, solution, &st) != 0) return fail(st, 4);
  return 0;
}

int32_t shlso5(const int32_t* point_switch, const int32_t* group, const int32_t* side, const double* uses,
               const int32_t* iuses, const int32_t* count, const double* sectors, const int32_t* isectors,
               const int32_t* nsectors, double* point, void* base, int32_t* solution, double* work, int32_t* status) {
  (void)sectors, (void)isectors, (void)nsectors, (void)work;
  *status = 0;
  const char* tag = "SHLSO5;";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t a = *group, b = *side, n = *count;
  const double tol4 = tolerance(4);
  double mean[3] = {};
  int32_t pairs = 0;
  for (int32_t r = 1; r + 1 <= n; r += 2) {
    if (half(iuses, kUseWords, r, 9, 1) != a) continue;
    if (half(iuses, kUseWords, r + 1, 9, 1) != a) return fail(kBadTopology, 1);
    double middle[3] = {};
    for (int k = 0; k < 2; ++k) {
      const int32_t u = r + k;
      // The neighbour: the use before the pair's first, the one after its
      // second, round the ring.
      const int32_t neighbour = k == 0 ? (r == 1 ? n : r - 1) : (r + 2 <= n ? r + 2 : 1);
      const int32_t curve = static_cast<int32_t>(*reals_of(uses, kUseWords, u, 7));
      const int32_t reference = half(iuses, kUseWords, u, 10, 0);
      int32_t st = 0, arc = 1;
      double t = 0.0;
      if (reference < 1) {
        if (reference != -1 && reference != -2) return fail(kBadTopology, 8);
        int32_t first = 0, last = 0;
        double t0 = 0, t1 = 0;
        if (yprlel(&curve, &first, &last, &t0, &t1, &st) != 0) return fail(st, 7);
        arc = reference == -1 ? first : last, t = reference == -1 ? t0 : t1;
      } else {
        int32_t patch[2] = {};
        double parameter[2] = {};
        if (isgrex(&reference, &curve, patch, parameter, &st) != 0) return fail(st, 6);
        arc = patch[0], t = parameter[0];
      }
      const int32_t one = 1, tangent_kind = 2;
      double tangent[6] = {};
      if (ypreva(&curve, &arc, &one, &t, &tangent_kind, tangent, &st) != 0) return fail(st, 9);
      const double tl = dot3(tangent, tangent);
      if (tl < tol4) return fail(kDegenerate, 10);
      for (int c = 0; c < 3; ++c) tangent[c] /= std::sqrt(tl);
      const int32_t three = 3, lines = 1;
      const double* at = reals_of(uses, kUseWords, u, 1);
      double d2 = 0.0, along = 0.0;
      if (ynoaot(&three, &lines, reals_of(uses, kUseWords, neighbour, 1), at, tangent, &d2, &along, &st) != 0)
        return fail(st, 2);
      for (int c = 0; c < 3; ++c) middle[c] += 0.5 * (at[c] + along * tangent[c]);
    }
    for (int c = 0; c < 3; ++c) mean[c] += middle[c];
    ++pairs;
  }
  if (pairs == 0) return fail(kBadTopology, 4);
  for (double& x : mean) x /= pairs;
  std::memcpy(point, mean, sizeof mean);
  if (*point_switch <= 0) return 0;
  const int32_t code = 1;
  int32_t st = 0;
  if (shlso6(&code, mean, &a, &b, base, solution, &st) != 0) return fail(st, 5);
  return 0;
}

int32_t shlso6(const int32_t* code, const double* v, const int32_t* group, const int32_t* side, void* base,
               int32_t* solution, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSO6;";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t m = *code, g = *group, b = *side, G = std::abs(g);
  if (G < 1) return fail(kBadTopology, 1);
  if (b < 1 || b > 4) return fail(kBadTopology, 2);
  int32_t at = 0;
  for (int32_t k = 1; k + 2 <= solution[wt::kCount] && at == 0; k += 3)
    if (std::abs(int_at(base, solution, k)) == G) at = k;
  int32_t st = 0;
  if (at == 0) {
    const int32_t type = 3, five = 5;
    int32_t index = 0, handle = 0;
    if (altes(data, &type, &five, &index, &handle) != 0) return fail(kNoRoom, 3);
    std::fill(data + index - 1, data + index + 4, 0.0);
    kov::store<int32_t>(data, 8u * static_cast<std::size_t>(index - 1), 2);
    for (int32_t w : {g, index - 1, handle}) {
      if (!sh::append_int(solution, w, &st)) {
        detes(&handle);
        return fail(st != 0 ? st : kNoRoom, 4);
      }
    }
    at = solution[wt::kCount] - 2;
  } else if (g < 0) {
    set_int_at(base, solution, at, -G);
  }
  int32_t index = int_at(base, solution, at + 1), handle = int_at(base, solution, at + 2);
  auto word1 = [&]() { return kov::load<int32_t>(data, 8u * static_cast<std::size_t>(index)); };
  int16_t codes[4];
  std::memcpy(codes, reinterpret_cast<unsigned char*>(data + index + 1), sizeof codes);
  const int16_t now = codes[b - 1];
  if (now == 3) return fail(kBadTopology, 7);
  if (now == 1 && m == 1) return fail(kBadTopology, 8);
  if (now == 2 && m == 2) return fail(kBadTopology, 9);
  if (now != 0 && now != 1 && now != 2) return fail(kBadTopology, 11);
  if (m != 1 && m != 2) return fail(kBadTopology, 11);
  constexpr int32_t kSize[4] = {0, 3, 3, 6};
  int32_t used = 2;
  for (int16_t c : codes) used += c >= 0 && c <= 3 ? kSize[c] : 0;
  if (used != word1()) return fail(kBadTopology, 12);
  // Room for three more words, then the reals put in their place.
  const int32_t type = 3, grown = used + 3;
  int32_t moved = index + 1;
  if (altes(data, &type, &grown, &moved, &handle) != 0) return fail(kNoRoom, 13);
  index = moved - 1;
  set_int_at(base, solution, at + 1, index), set_int_at(base, solution, at + 2, handle);
  int32_t place = index + 2;
  for (int32_t s = 0; s < b - 1; ++s) place += kSize[codes[s]];
  if (now == 1 && m == 2) place += 3;  // a direction goes after the point
  double* rec = data;
  std::memmove(rec + place + 3, rec + place, sizeof(double) * static_cast<std::size_t>(index + used - place));
  std::memcpy(rec + place, v, 3 * sizeof(double));
  codes[b - 1] = static_cast<int16_t>(now == 0 ? m : 3);
  std::memcpy(reinterpret_cast<unsigned char*>(data + index + 1), codes, sizeof codes);
  kov::store<int32_t>(data, 8u * static_cast<std::size_t>(index), used + 3);
  return 0;
}

int32_t shlsob(const int32_t* point_switch, const int32_t* direction_switch, const int32_t* candidate,
               int32_t* candidates, const int32_t* count, const int32_t* signs, const int32_t* classes, void* base,
               int32_t* solution, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSOB;";
  const int32_t nc = *count;
  OwnTable uses{wt::kItems}, sectors{wt::kItems};
  int32_t step = 0, code = 0;
  auto finish = [&]() {
    // The temporary curves go on every path; the tables with their owners.
    const double* U = records_of(data, uses.d);
    for (int32_t r = 1; r <= uses.count() / kUseWords; ++r) {
      const int32_t curve = static_cast<int32_t>(*reals_of(U, kUseWords, r, 7));
      if (curve == 0) continue;
      const int32_t one = 1, zero = 0;
      int32_t st = 0;
      if (ypudel(&curve, &one, &st) != 0) ypudel(&curve, &zero, &st);
    }
    if (step != 0) {
      *status = code;
      const int32_t diag = step + 1000 * code;
      bftier(&diag, tag, static_cast<int32_t>(std::strlen(tag)));
    }
    return 0;
  };
  auto fail = [&](int32_t st, int32_t s) {
    step = s, code = st;
    return finish();
  };
  // The vertex of the candidate: the end of its first edge, the start of
  // that edge's opposite when it is negative.
  const int32_t j = *candidate;
  if (j < 1 || j > nc) return fail(kBadTopology, 1);
  const int32_t e1 = cand(candidates, j, 2);
  if (!in_table(blk::kEdge, std::abs(e1))) return fail(kBadTopology, 1);
  const int32_t v = get(blk::kEdge, std::abs(e1), e1 > 0 ? edge_at::kEnd : edge_at::kStart);
  if (!in_table(blk::kVertex, v)) return fail(kBadTopology, 1);
  // The use table of 300 items and the sector table of 50.
  int32_t st = 0;
  const int32_t use_room = 300, sector_room = 50, zero = 0;
  if (sorall(data, uses.d, &use_room, &zero, &st) != 0) return fail(kNoRoom, 1);
  if (sorall(data, sectors.d, &sector_room, &zero, &st) != 0) return fail(kNoRoom, 2);
  if (shlso1(&v, classes, signs, candidates, &nc, data, uses.d, &st) != 0) return fail(st, 1);
  const int32_t nu = uses.count() / kUseWords;
  if (shlso2(records_of(data, uses.d), &nu, data, sectors.d, &st) != 0) return fail(st, 2);
  const int32_t ns = sectors.count() / kSectorWords;
  double* U = records_of(data, uses.d);
  double* S = records_of(data, sectors.d);
  int32_t* IU = reinterpret_cast<int32_t*>(U);
  int32_t* IS = reinterpret_cast<int32_t*>(S);
  if (shlso3(U, IU, &nu, S, IS, &ns, &st) != 0) return fail(st, 3);
  // The direction and the point of every (group, side) of the vertex.
  for (int32_t jj = 1; jj <= nc; ++jj) {
    if (cand(candidates, jj, 5) != v) continue;
    const int32_t a = cand(candidates, jj, 1), b = cand(candidates, jj, 4);
    double direction[3] = {}, point[3] = {}, work[6] = {};
    if (shlso4(direction_switch, &a, &b, U, IU, &nu, S, IS, &ns, base, solution, direction, &st) != 0)
      return fail(st, 4);
    if (*point_switch > 0 &&
        shlso5(point_switch, &a, &b, U, IU, &nu, S, IS, &ns, point, base, solution, work, &st) != 0)
      return fail(st, 5);
    for (int32_t k = jj; k <= nc; ++k)
      if (cand(candidates, k, 5) == v && cand(candidates, k, 1) == a && cand(candidates, k, 4) == b)
        set_cand(candidates, k, 5, -v);
  }
  return finish();
}
