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

// One face use around the vertex.
struct Use {
  double point[3] = {}, normal[3] = {};
  int32_t curve = 0;  // temporary curve element (0: none)
  int32_t cls = 0;
  bool flagged = false;
  int32_t orientation = 1, group = 0, reference = 0;
};
struct Sector {
  double normal[3] = {};
  int32_t kind = 0, first = 0, count = 0, sign = 0;
};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int32_t base_of(int32_t kind, int32_t record, bool* unique) {
  const int32_t zero = 0;
  int32_t u = 0;
  const int32_t r = shlcnv(&kind, &record, &zero, &zero, &u);
  *unique = u == 1;
  return r;
}

// The candidate words (1-based record c, word w) in `data`.
int32_t cand(const int32_t* d, int32_t c, int32_t w) { return int_at(data, d, 5 * (c - 1) + w); }
void set_cand(const int32_t* d, int32_t c, int32_t w, int32_t v) { set_int_at(data, d, 5 * (c - 1) + w, v); }

// A member's failure: its step plus 100 times the status, under its name.
int32_t member_failed(int32_t* status, int32_t st, int32_t step, const char* tag) {
  *status = st;
  const int32_t diag = step + 100 * st;
  bftier(&diag, tag, 8);
  return 1;
}

// What the members read of the shell's tables.
struct Tables {
  int32_t* candidates;
  int32_t nc;
  const int32_t* signs;
  const int32_t* classes;
  int32_t E0, F0;
  double tol4;
};

// The ring of uses around vertex v: for each, the point and normal of the
// support at the vertex, a temporary curve of its edge on the support, the
// edge's class, whether a candidate names the edge (the candidates so met
// take v as their vertex state), the face's orientation and offset group,
// the vertex's point reference; rotated so that the first sharp use comes
// first.
int32_t shlso1(int32_t v, const Tables& t, std::vector<Use>* uses, int32_t* status) {
  const char* tag = "SHLSO1; ";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t ne = count_of(blk::kEdge), nv = count_of(blk::kVertex), nf = count_of(blk::kFace);
  auto class_of = [&](int32_t e) { return e > t.E0 && e <= ne ? t.classes[3 * (e - t.E0 - 1)] : 0; };
  const int32_t ve = get(blk::kVertex, v, vertex_at::kEdge), nx = get(blk::kVertex, v, vertex_at::kRing);
  const int32_t nxe = in_table(blk::kVertex, nx) ? get(blk::kVertex, nx, vertex_at::kEdge) : 0;
  const bool same = in_table(blk::kEdge, ve) && in_table(blk::kEdge, nxe) &&
                    get(blk::kEdge, nxe, edge_at::kLoop) == get(blk::kEdge, ve, edge_at::kLoop);
  const int32_t start = same ? v : nx;
  int32_t remembered = -1, remembered1 = -1;
  for (int32_t w = start, g = 0;;) {
    if (!in_table(blk::kVertex, w) || ++g > nv) return fail(kBadTopology, 11);
    Use u;
    bool unique = false;
    const int32_t c = base_of(1, w, &unique);
    if (c == 0) return fail(kBadTopology, 3);
    const int32_t e = get(blk::kVertex, w, vertex_at::kEdge);
    if (!in_table(blk::kEdge, e)) return fail(kBadTopology, 3);
    const int32_t signed_edge = get(blk::kEdge, e, edge_at::kStart) == w ? -e : e;
    const int32_t f0 = base_of(6, get(blk::kEdge, e, edge_at::kFace), &unique);
    if (f0 == 0) return fail(kBadTopology, 4);
    for (int32_t k = 1; k <= t.nc; ++k)
      if (cand(t.candidates, k, 2) == signed_edge || cand(t.candidates, k, 3) == signed_edge) {
        set_cand(t.candidates, k, 5, v);
        u.flagged = true;
      }
    u.cls = class_of(e);
    const int32_t index = static_cast<int32_t>(uses->size());
    if (index % 2 == 0) {
      if (u.cls == 4 && remembered < 0) remembered = index;
      if (u.cls == 1 && remembered1 < 0) remembered1 = index;
    }
    u.orientation = get<int16_t>(blk::kFace, f0, face_at::kOrientation);
    const int32_t f = get(blk::kEdge, e, edge_at::kFace);
    u.group = f > t.F0 && f <= nf ? t.signs[4 * (f - t.F0 - 1) + 3] : 0;
    u.reference = get(blk::kVertex, c, vertex_at::kPoint);
    // The vertex placed on the edge's work curve, its coordinates on the
    // curve's support, a temporary curve of the edge on the support, and
    // the support's point and normal there.
    const int32_t curve = get(blk::kEdge, e, edge_at::kCurve), point = u.reference;
    if (curve < 1) return fail(kBadTopology, 6);
    int32_t patch[2] = {}, st = 0;
    double parameter[2] = {};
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
    u.curve = temporary[0];
    uses->push_back(u);
    const int32_t ones[2] = {1, 1}, option = 3;
    const double at[2] = {p, q};
    if (yssnca(&support, &pi, &pj, ones, at, at, &option, uses->back().point, uses->back().normal, &st) != 0)
      return fail(st, 10);
    w = get(blk::kVertex, w, vertex_at::kRing);
    if (w == start) break;
  }
  const int32_t first = remembered >= 0 ? remembered : remembered1 >= 0 ? remembered1 : 0;
  std::rotate(uses->begin(), uses->begin() + first, uses->end());
  return 0;
}

// The sectors of the ring, cut at the odd uses (from the third) whose
// edges are of class 1 or 4.
void shlso2(const std::vector<Use>& uses, std::vector<Sector>* sectors) {
  for (int32_t i = 0; i < static_cast<int32_t>(uses.size()); ++i) {
    const bool opens = i == 0 || (i % 2 == 0 && (uses[i].cls == 1 || uses[i].cls == 4));
    if (opens) sectors->push_back(Sector{{0, 0, 0}, 0, i, 1, 0});
    else ++sectors->back().count;
  }
}

// The mean normal and kind of each sector: 1 when every use is flagged;
// 2 when the normals of its unflagged uses spread beyond 0.04 radians or
// cancel; else 0.
int32_t shlso3(const std::vector<Use>& uses, std::vector<Sector>* sectors, double tol4, int32_t* status) {
  const char* tag = "SHLSO3; ";
  for (Sector& s : *sectors) {
    const int32_t sigma = uses[s.first].orientation;
    double v1[3] = {}, v2[3] = {};
    bool any = false;
    for (int32_t k = s.first; k < s.first + s.count; ++k)
      for (int c = 0; c < 3; ++c) {
        const double x = sigma * uses[k].orientation * uses[k].normal[c];
        v2[c] += x;
        if (!uses[k].flagged) v1[c] += x, any = true;
      }
    double* V = any ? v1 : v2;
    const double l2 = dot3(V, V);
    if (l2 >= tol4)
      for (int c = 0; c < 3; ++c) V[c] /= std::sqrt(l2);
    std::memcpy(s.normal, V, sizeof s.normal);
    if (!any) {
      s.kind = 1;
      continue;
    }
    bool spread = l2 < tol4;
    for (int32_t k = s.first; k < s.first + s.count && !spread; ++k) {
      if (uses[k].flagged) continue;
      double nk[3];
      for (int c = 0; c < 3; ++c) nk[c] = sigma * uses[k].orientation * uses[k].normal[c];
      const int32_t three = 3;
      double angle = 0.0;
      int32_t st = 0;
      if (ynvrvv(&three, s.normal, nk, &angle, &st) != 0) return member_failed(status, st, 4, tag);
      spread = angle > kSpread;
    }
    s.kind = spread ? 2 : 0;
  }
  return 0;
}

// The direction of group a at side b: the sum of the signed normals of the
// sectors the group's uses lie in (the kind-0 ones when there are, else the
// kind-2 ones, else all), reliable only when only kind-0 sectors were met
// and all lie within 0.04 radians of it; stored unreliable under -a.
int32_t shlso4(int32_t a, int32_t b, const std::vector<Use>& uses, std::vector<Sector>* sectors, double tol4,
               void* base, int32_t* solution, int32_t* status) {
  const char* tag = "SHLSO4; ";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  double sum[3] = {};
  bool counted_kind[3] = {};
  std::vector<const Sector*> counted;
  for (Sector& s : *sectors) {
    if (s.kind < 0 || s.kind > 2) return fail(kBadTopology, 1);
    s.sign = 0;
    for (int32_t k = s.first; k < s.first + s.count && s.sign == 0; ++k)
      if (uses[k].group == a) s.sign = uses[s.first].orientation * uses[k].orientation;
    if (s.sign == 0) continue;
    counted.push_back(&s);
    counted_kind[s.kind] = true;
  }
  const int wanted = counted_kind[0] ? 0 : counted_kind[2] ? 2 : -1;
  for (const Sector* s : counted)
    if (wanted < 0 || s->kind == wanted)
      for (int c = 0; c < 3; ++c) sum[c] += s->sign * s->normal[c];
  const double l2 = dot3(sum, sum);
  if (l2 < tol4) return 0;
  for (double& x : sum) x /= std::sqrt(l2);
  bool reliable = !counted_kind[1] && !counted_kind[2];
  for (const Sector* s : counted) {
    const int32_t three = 3;
    double angle = 0.0, signed_normal[3];
    int32_t st = 0;
    for (int c = 0; c < 3; ++c) signed_normal[c] = s->sign * s->normal[c];
    if (ynvrvv(&three, sum, signed_normal, &angle, &st) != 0) return fail(st, 2);
    reliable = reliable && angle <= kSpread;
  }
  const int32_t code = 2, g = reliable ? a : -a;
  int32_t st = 0;
  if (shlso6(&code, sum, &g, &b, base, solution, &st) != 0) return fail(st, 4);
  return 0;
}

// The point of group a at side b: along each pair of uses of the group,
// the middle of its neighbours' projections on the uses' tangent lines,
// averaged over the pairs.
int32_t shlso5(int32_t a, int32_t b, const std::vector<Use>& uses, double tol4, void* base, int32_t* solution,
               int32_t* status) {
  const char* tag = "SHLSO5; ";
  auto fail = [&](int32_t st, int32_t step) { return member_failed(status, st, step, tag); };
  const int32_t n = static_cast<int32_t>(uses.size());
  double mean[3] = {};
  int32_t pairs = 0;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    if (uses[i].group != a) continue;
    if (uses[i + 1].group != a) return fail(kBadTopology, 1);
    double middle[3] = {};
    for (int k = 0; k < 2; ++k) {
      const Use& u = uses[i + k];
      const Use& neighbour = uses[k == 0 ? (i == 0 ? n - 1 : i - 1) : (i + 2 < n ? i + 2 : 0)];
      int32_t st = 0, arc = 1;
      double t = 0.0;
      if (u.reference < 1) {
        if (u.reference != -1 && u.reference != -2) return fail(kBadTopology, 8);
        int32_t first = 0, last = 0;
        double t0 = 0, t1 = 0;
        if (yprlel(&u.curve, &first, &last, &t0, &t1, &st) != 0) return fail(st, 7);
        arc = u.reference == -1 ? first : last, t = u.reference == -1 ? t0 : t1;
      } else {
        int32_t patch[2] = {};
        double parameter[2] = {};
        if (isgrex(&u.reference, &u.curve, patch, parameter, &st) != 0) return fail(st, 6);
        arc = patch[0], t = parameter[0];
      }
      const int32_t one = 1, tangent_kind = 2;
      double tangent[6] = {};
      if (ypreva(&u.curve, &arc, &one, &t, &tangent_kind, tangent, &st) != 0) return fail(st, 9);
      const double tl = dot3(tangent, tangent);
      if (tl < tol4) return fail(kDegenerate, 10);
      for (int c = 0; c < 3; ++c) tangent[c] /= std::sqrt(tl);
      const int32_t three = 3, lines = 1;
      double d2 = 0.0, along = 0.0;
      if (ynoaot(&three, &lines, neighbour.point, u.point, tangent, &d2, &along, &st) != 0) return fail(st, 2);
      for (int c = 0; c < 3; ++c) middle[c] += 0.5 * (u.point[c] + along * tangent[c]);
    }
    for (int c = 0; c < 3; ++c) mean[c] += middle[c];
    ++pairs;
  }
  if (pairs == 0) return fail(kBadTopology, 4);
  for (double& x : mean) x /= pairs;
  const int32_t code = 1;
  int32_t st = 0;
  if (shlso6(&code, mean, &a, &b, base, solution, &st) != 0) return fail(st, 5);
  return 0;
}

}  // namespace

int32_t shlso6(const int32_t* code, const double* v, const int32_t* group, const int32_t* side, void* base,
               int32_t* solution, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSO6; ";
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

int32_t shlsob(const int32_t* candidate, int32_t* candidates, const int32_t* signs, int32_t*, int32_t* classes,
               void* base, int32_t* solution, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSOB; ";
  const Tables t{candidates, candidates[wt::kCount] / 5, signs, classes, sh::state().saved[sh::kEdges],
                 sh::state().saved[sh::kFaces], tolerance(4)};
  std::vector<Use> uses;
  int32_t step = 0, code = 0;
  auto finish = [&]() {
    // The temporary curves go on every path.
    for (Use& u : uses)
      if (u.curve != 0) {
        const int32_t one = 1, zero = 0;
        int32_t st = 0;
        if (ypudel(&u.curve, &one, &st) != 0) ypudel(&u.curve, &zero, &st);
      }
    if (step != 0) {
      *status = code;
      const int32_t diag = step + 1000 * code;
      bftier(&diag, tag, 8);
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
  if (j < 1 || j > t.nc) return fail(kBadTopology, 1);
  const int32_t e1 = cand(candidates, j, 2);
  if (!in_table(blk::kEdge, std::abs(e1))) return fail(kBadTopology, 1);
  const int32_t v = get(blk::kEdge, std::abs(e1), e1 > 0 ? edge_at::kEnd : edge_at::kStart);
  if (!in_table(blk::kVertex, v)) return fail(kBadTopology, 1);
  int32_t st = 0;
  if (shlso1(v, t, &uses, &st) != 0) return fail(st, 1);
  std::vector<Sector> sectors;
  shlso2(uses, &sectors);
  if (shlso3(uses, &sectors, t.tol4, &st) != 0) return fail(st, 3);
  // The direction and the point of every (group, side) of the vertex.
  for (int32_t jj = 1; jj <= t.nc; ++jj) {
    if (cand(candidates, jj, 5) != v) continue;
    const int32_t a = cand(candidates, jj, 1), b = cand(candidates, jj, 4);
    if (shlso4(a, b, uses, &sectors, t.tol4, base, solution, &st) != 0) return fail(st, 4);
    if (shlso5(a, b, uses, t.tol4, base, solution, &st) != 0) return fail(st, 5);
    for (int32_t k = jj; k <= t.nc; ++k)
      if (cand(candidates, k, 5) == v && cand(candidates, k, 1) == a && cand(candidates, k, 4) == b)
        set_cand(candidates, k, 5, -v);
  }
  return finish();
}
