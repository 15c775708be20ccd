// The shell's offset geometry: its driver (the order of the steps, the
// tables passed between them and their cleaning up), the classification
// of the copy's edges, the offset groups of the copied faces with their
// parameter boxes and characteristic radii, and the limits of the
// extension amounts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovfeatures.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161, kBadRequest = 89, kDegenerate = 23, kUnread = 100;
constexpr double kPi = 3.14159265358979323846;

// A parameter box of a work surface (40 bytes): the patch numbers of
// minimum u, maximum u, minimum v and maximum v, then their parameters.
struct Box {
  // The byte form has no padding: 8 bytes of patch numbers, then 32 of parameters. In the struct
  // the compiler decides the layout, so the two parts are copied separately, which also allows an
  // unaligned buffer.
  int16_t patch[4] = {};
  double param[4] = {};
};
void box_from(const void* p, Box* b) {
  std::memcpy(b->patch, p, 8);
  std::memcpy(b->param, static_cast<const unsigned char*>(p) + 8, 32);
}
void box_to(const Box& b, void* p) {
  std::memcpy(p, b.patch, 8);
  std::memcpy(static_cast<unsigned char*>(p) + 8, b.param, 32);
}
constexpr int kMinU = 0, kMaxU = 1, kMinV = 2, kMaxV = 3;
// Bound k of a box taken lower (patch first, then parameter).
bool below(int16_t pa, double a, int16_t pb, double b) { return pa < pb || (pa == pb && a < b); }

// Returns -1 when the support can't be read, with the reason in status. Callers must test for a
// negative type before they compare it with 4 or 5.
int32_t type_of_support(int32_t identifier, int32_t* element, int32_t* status) {
  *status = 0;
  if (giucnz(&identifier, element, status) != 0) return -1;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// Records count from 1, so row 1 is the start of the table. A k of 0 would point before it.
int32_t* row(int32_t* table, int32_t per, int32_t k) { return table + static_cast<std::ptrdiff_t>(per) * (k - 1); }

int32_t base_of(int32_t kind, int32_t record, int32_t* unique) {
  const int32_t zero = 0;
  return shlcnv(&kind, &record, &zero, &zero, unique);
}

// An orientation of 0 counts as reversed, not as positive.
int32_t face_sign(int32_t f) { return get<int16_t>(blk::kFace, f, face_at::kOrientation) > 0 ? 1 : -1; }

}  // namespace

// ------------------------------------------------------------------ shlvif

int32_t shlvif(const int32_t* F0, const int32_t* E0, const int32_t* signs, const double* thickness, int32_t* classes,
               int32_t* status) {
  *status = 0;
  // Gives every edge of the copy a class in the first word of its row and a curve code in the
  // second. Along the way it writes the dihedral angles that later steps read. Smooth edges end as
  // 2, 3 or 5 by the answer of shlmvi; sharp ones become 1, or 4 if either half has a negative
  // support.
  const char* tag = "SHLVIF;";
  const int32_t ne = count_of(blk::kEdge), nf = count_of(blk::kFace);
  const double tol1 = tolerance(1), tol2 = tolerance(2);
  auto cls = [&](int32_t k) -> int32_t& { return classes[3 * (k - *E0 - 1)]; };
  auto is_new = [&](int32_t k) { return k > *E0 && k <= ne; };
  // The signed thickness of a face of the copy (a removed face or an
  // index 0 counts as no offset).
  auto offset_of = [&](int32_t f) {
    if (f <= *F0 || f > nf) return 0.0;
    const int32_t t = signs[4 * (f - *F0 - 1)];
    return t > 0 ? thickness[t - 1] : 0.0;
  };
  // -1 means not classified yet. Most branches settle both halves of an edge at once, and this
  // value lets the loop pass over the second half.
  for (int32_t k = *E0 + 1; k <= ne; ++k) cls(k) = -1;
  for (int32_t k = *E0 + 1; k <= ne; ++k) {
    if (cls(k) != -1) continue;
    const int16_t convexity = get<int16_t>(blk::kEdge, k, edge_at::kConvexity);
    const int32_t k2 = get(blk::kEdge, k, edge_at::kPartner);
    const bool sharp = convexity != 0;
    // Only k is given class 4 here. Its partner meets the same test on its own turn.
    if (sharp && (get(blk::kEdge, k, edge_at::kSupport) < 0 || (in_table(blk::kEdge, k2) && get(blk::kEdge, k2, edge_at::kSupport) < 0))) {
      cls(k) = 4;
      continue;
    }
    const int32_t s1 = get(blk::kEdge, k, edge_at::kOldId);
    if (s1 == 0) return kov::fail(status, kBadTopology, 1, tag);
    if (!is_new(k2)) return kov::fail(status, kBadTopology, 2, tag);
    const int32_t s2 = get(blk::kEdge, k2, edge_at::kOldId);
    if (s2 == 0) return kov::fail(status, kBadTopology, 2, tag);
    const int32_t f1 = get(blk::kEdge, k, edge_at::kFace), f2 = get(blk::kEdge, k2, edge_at::kFace);
    int32_t sign1 = in_table(blk::kFace, f1) ? face_sign(f1) : 1, sign2 = in_table(blk::kFace, f2) ? face_sign(f2) : 1;
    double a = 0.0;
    int32_t code = 0;
    if (!sharp) {
      // Across a smooth edge both faces must move the same way, or the offsets would tear apart.
      // Thickness 2 on a face of sign 1 and -2 on one of sign -1 both give 2 and agree. A
      // difference above tol2 ends the classification.
      const double p1 = sign1 * offset_of(f1), p2 = sign2 * offset_of(f2);
      if (std::fabs(p1 - p2) > tol2) return kov::fail(status, kDegenerate, 3, tag);
      // The sign is kept as it was, because the next step may flip it while the orientation test
      // further down needs the face's own.
      const int32_t unflipped = sign1;
      double m = (p1 + p2) * 0.5;
      // shlmvi is given a distance that is not negative. A mean of -1.5 with signs 1 and -1
      // becomes 1.5 with signs -1 and 1, which describes the same offset.
      if (m <= 0) m = -m, sign1 = -sign1, sign2 = -sign2;
      if (std::fabs(m) >= tol2) {
        int32_t st = 0;
        if (shlmvi(&s1, &s2, &m, &sign1, &sign2, &tol1, &a, &code, &st) != 0) return kov::fail(status, st, 4, tag);
      } else {
        // With practically no offset the stored angle is kept, and code remains 0, so the edge
        // ends in class 2.
        a = get<double>(blk::kEdge, k, edge_at::kAngle);
      }
      const int32_t sense = get<int16_t>(blk::kEdge, k, edge_at::kSense);
      int32_t o = sense * a >= 0 ? 1 : -1;
      const int32_t l = get(blk::kEdge, k, edge_at::kLoop);
      const int32_t ls = in_table(blk::kLoop, l) ? get<int16_t>(blk::kLoop, l, loop_at::kSense) : 1;
      // The sign found from sense and angle is turned when the loop's sense and the face's sign
      // disagree. With a = -0.2, sense 1, loop sense 1 and face sign -1, it goes from -1 to 1, and
      // both halves store +0.2.
      if (ls * unflipped < 0) o = -o;
      for (int32_t e : {k, k2}) put<double>(blk::kEdge, e, edge_at::kAngle, o * std::fabs(a));
      const int32_t c = code == 0 ? 2 : code == 2 ? 5 : 3;
      for (int32_t e : {k, k2}) {
        cls(e) = c;
        if (c == 2)
          put<int16_t>(blk::kEdge, e, edge_at::kSense, static_cast<int16_t>(get<int16_t>(blk::kEdge, e, edge_at::kSense) < 0 ? -1 : 1));
        // A class 3 edge is smooth in the solid but no longer smooth once offset, so it is given a
        // convexity. This can't send the partner down the sharp branch, since its class is set
        // just before.
        if (c == 3) put<int16_t>(blk::kEdge, e, edge_at::kConvexity, static_cast<int16_t>(o));
      }
      continue;
    }
    cls(k) = cls(k2) = 1;
    const double none = 0.0;
    int32_t st = 0;
    if (shlmvi(&s1, &s2, &none, &sign1, &sign2, &tol1, &a, &code, &st) != 0) return kov::fail(status, st, 11, tag);
    // +pi and -pi describe the same position, and rounding could give either. Both become +pi
    // first, and the next line then takes the sign from the convexity alone.
    if (std::fabs(a + kPi) < 1.0e-12 || std::fabs(a - kPi) < 1.0e-12) a = kPi;
    a = convexity >= 1 ? std::fabs(a) : -std::fabs(a);
    for (int32_t e : {k, k2}) put<double>(blk::kEdge, e, edge_at::kAngle, a);
    int32_t step = 12;
    for (int32_t e : {k, k2}) {
      int32_t unique = 0;
      const int32_t c = base_of(3, e, &unique);
      // The step number is 12 for the first half and 13 for its partner, so a report shows which
      // one had no unique edge in the solid.
      if (c == 0 || unique != 1) return kov::fail(status, kBadTopology, step, tag);
      const int32_t product = get<int16_t>(blk::kEdge, e, edge_at::kConvexity) * get<int16_t>(blk::kEdge, c, edge_at::kConvexity);
      // The solid's edge gets the angle too, because shlexa reads it there. The sign changes
      // unless both convexities have the same sign; a zero in either also changes it.
      put<double>(blk::kEdge, c, edge_at::kAngle, product < 1 ? -a : a);
      ++step;
    }
  }
  // The curve codes of the edges' supports.
  for (int32_t k = *E0 + 1; k <= ne; ++k) {
    int32_t* w = &classes[3 * (k - *E0 - 1)];
    int32_t kind = -1, basis = 0, edge = 0, st = 0;
    if (get(blk::kEdge, k, edge_at::kSupport) >= 1) {
      const int32_t id = get(blk::kEdge, k, edge_at::kOldId);
      if (id == 0) return kov::fail(status, kBadTopology, 5, tag);
      if (giucnz(&id, &edge, &st) != 0) return kov::fail(status, st, 6, tag);
      if (recfon(&edge, &basis, &kind) != 0) kind = -1;
    }
    if (kind == 4 || kind == -1) {
      w[1] = 0;
    } else if (kind == 5) {
      int32_t address = 0, length = 0;
      const int32_t two = 2, three = 3;
      if (adres1(&basis, &two, &address, &length) != 0) return kov::fail(status, kUnread, 7, tag);
      if (adres1(&edge, &two, &address, &length) != 0) return kov::fail(status, kUnread, 8, tag);
      if (adres1(&edge, &three, &address, &length) != 0) return kov::fail(status, kUnread, 9, tag);
      // The curve code the geometry library gives for the curve on its
      // support (its one answer, a real, rounded).
      double value = 0.0;
      if (teta1(&edge, &basis, &value, &st) != 0) return kov::fail(status, st, 9, tag);
      // Rounding to the nearest whole number matters here: an answer of 2.9999999 must give 3,
      // where a plain cast would give 2.
      w[1] = static_cast<int32_t>(std::lround(value));
    } else {
      return kov::fail(status, kUnread, 10, tag);
    }
  }
  return 0;
}

// ---------------------------------------------------------- shliop, shlmap

int32_t shlmap(const int32_t* support, const double* factor, const int32_t*, void* box_, int32_t* status) {
  *status = 0;
  const char* tag = "SHLMAP  ";
  // The step passed on carries the status as well: status 100 at step 2 is reported as 100002.
  auto fail = [&](int32_t st, int32_t step) { return kov::fail(status, st, step + 1000 * st, tag); };
  int32_t element = 0, st = 0;
  const int32_t type = type_of_support(*support, &element, &st);
  if (type < 0) return fail(st, 1);
  Box b;
  box_from(box_, &b);
  // The margin is a length in space. shliop passes a factor of 10, which makes it 10 * tol1.
  const double margin0 = std::fabs(*factor) * tolerance(1), tol3 = tolerance(3);
  if (type == 4) {
    for (int k = 0; k < 4; ++k) {
      // On a plane the parameters are widened directly by the margin, then held within -tol3 and
      // tol3, so repeated widening can't run beyond the model's range.
      const double v = b.param[k] + ((k == kMinU || k == kMinV) ? -margin0 : margin0);
      b.param[k] = std::max(-tol3, std::min(tol3, v));
    }
    box_to(b, box_);
    return 0;
  }
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&element, &two, &address, &length) != 0 || length < 1) return fail(kUnread, 2);
  int16_t n[2];
  std::memcpy(n, kov::shw::record(address), 4);
  for (int k : {kMinU, kMinV})
    if (std::fabs(b.param[k] - 1.0) <= 1.0e-12 && b.patch[k] < n[k == kMinU ? 0 : 1]) ++b.patch[k], b.param[k] = 0.0;
  for (int k : {kMaxU, kMaxV})
    if (std::fabs(b.param[k]) <= 1.0e-12 && b.patch[k] > 1) --b.patch[k], b.param[k] = 1.0;
  int32_t flags[4] = {}, extra = 0;
  const double tiny = 1.0e-12;
  if (ypuvsa(box_, support, &tiny, flags, &extra, &st) != 0) return fail(st, 3);
  // The middle of the box in each direction, as a patch and a fraction.
  int16_t mid_patch[2];
  double mid_param[2];
  for (int d = 0; d < 2; ++d) {
    const int lo = d == 0 ? kMinU : kMinV, hi = d == 0 ? kMaxU : kMaxV;
    // From patch 1 at 0.5 to patch 3 at 0.5 the sum is 5, so m = 2.5, which is patch 2 at 0.5. The
    // patch is then held within the box in case rounding takes it outside.
    const double m = (b.patch[lo] + b.patch[hi] + b.param[lo] + b.param[hi]) * 0.5;
    int16_t p = static_cast<int16_t>(std::floor(m));
    p = std::max(b.patch[lo], std::min(b.patch[hi], p));
    mid_patch[d] = p, mid_param[d] = std::max(0.0, std::min(1.0, m - p));
  }
  const int sides[4] = {kMinU, kMinV, kMaxU, kMaxV};
  for (int s = 0; s < 4; ++s) {
    if (flags[s] != 0) continue;
    const int k = sides[s];
    const bool minimum = k == kMinU || k == kMinV, in_u = k == kMinU || k == kMaxU;
    // d is the room left between the bound and the edge of its own patch. A bound that already
    // lies on the patch edge is left where it is.
    const double d = minimum ? b.param[k] : 1.0 - b.param[k];
    double margin = margin0, r = -1.0;
    if (!(d > 1.0e-12 && margin > 1.0e-12)) continue;
    // The side's two corners and its middle in the other direction.
    const int o_lo = in_u ? kMinV : kMinU, o_hi = in_u ? kMaxV : kMaxU;
    const int16_t op[3] = {b.patch[o_lo], b.patch[o_hi], mid_patch[in_u ? 1 : 0]};
    const double oq[3] = {b.param[o_lo], b.param[o_hi], mid_param[in_u ? 1 : 0]};
    for (int i = 0; i < 3; ++i) {
      const int32_t location[2] = {in_u ? b.patch[k] : op[i], in_u ? op[i] : b.patch[k]};
      const double uv[2] = {in_u ? b.param[k] : oq[i], in_u ? oq[i] : b.param[k]};
      const int32_t one = 1, derivatives = 2;
      double v[6] = {};
      if (ypreva(support, location, &one, uv, &derivatives, v, &st) != 0) return fail(st, 4);
      const double* dv = in_u ? v : v + 3;
      const double len = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
      // The margin becomes a parameter step by dividing by the length of the derivative. The
      // largest step of the three points is kept, so the margin is reached even where the surface
      // is stretched least. Points with no derivative are left out.
      if (len > 1.0e-12) r = std::max(r, margin / len);
    }
    if (r >= 0) {
      // The step never exceeds d, so the bound stays on its patch. With margin 0.01 and shortest
      // derivative 0.5 the step is 0.02: a lower bound of 0.3 moves to 0.28, and one of 0.015 to
      // 0. If no point gave a derivative, the whole of d is used.
      if (r <= d) {
        margin = 0.0;
      } else {
        margin = (1.0 - d / r) * margin;
        r = d;
      }
    } else {
      r = d;
    }
    b.param[k] += minimum ? -r : r;
  }
  box_to(b, box_);
  return 0;
}

// Puts copied faces with the same thickness index, support and side into one offset group,
// numbered from 1. For each group it then finds a common parameter box and its characteristic
// values. The group number goes into the fourth word of the face's row, which the extension and
// opening steps read.
int32_t shliop(const int32_t* F0, const double*, int32_t* signs, int32_t* groups, int16_t*, int32_t* N, void* base,
               int32_t* characteristic, int32_t* status) {
  *status = 0;
  *N = 0;
  const char* tag = "SHLIOP;";
  const int32_t nf = count_of(blk::kFace), rows = nf - *F0;
  for (int32_t j = 1; j <= rows; ++j) {
    int32_t* w = row(signs, 4, j);
    if (w[1] < 1) {
      w[3] = 0;
      continue;
    }
    const int32_t s = in_table(blk::kSupport, w[1]) ? get(blk::kSupport, w[1], support_at::kId) : 0;
    if (s < 1) return kov::fail(status, kBadTopology, 1, tag);
    // The support waits here as a negative number until the second pass replaces it with a
    // positive group number. The sign tells faces still waiting from those already grouped.
    w[3] = -s;
  }
  for (int32_t j = 1; j <= rows; ++j) {
    int32_t* w = row(signs, 4, j);
    if (w[3] == 0) {
      w[3] = -1;
      continue;
    }
    if (w[3] > 0 || w[3] == -1) continue;
    const int32_t s = -w[3], t = w[0], side = w[2], g = ++*N;
    int32_t* G = row(groups, 5, g);
    G[0] = t, G[1] = s, G[2] = G[3] = G[4] = 0;
    // Rows before j have been settled, so the search for members starts at j itself. Rows of
    // index, support and side (1, 50, 1), (1, 50, 1) and (2, 50, 1) get groups 1, 1 and 2.
    for (int32_t k = j; k <= rows; ++k) {
      int32_t* x = row(signs, 4, k);
      if (x[3] == -s && x[0] == t && x[2] == side) x[3] = g;
    }
  }
  for (int32_t g = 1; g <= *N; ++g) {
    int32_t* G = row(groups, 5, g);
    const int32_t s = G[1];
    Box box;
    int32_t work = 0;
    bool first = true;
    for (int32_t j = 1; j <= rows; ++j) {
      if (row(signs, 4, j)[3] != g) continue;
      const int32_t f = *F0 + j;
      int32_t unique = 0, st = 0;
      const int32_t c = base_of(6, f, &unique);
      // The box is taken from the solid's face, so each copied face must lead back to exactly one.
      if (c == 0 || unique != 1) return kov::fail(status, kBadRequest, 11, tag);
      const int32_t one = 1;
      double area[8] = {};
      if (istvuv(&c, &one, area, &st) != 0) return kov::fail(status, st, 2, tag);
      const int32_t ws = get(blk::kFace, c, face_at::kSurface);
      if (ws < 1) return kov::fail(status, kBadRequest, 12, tag);
      Box b;
      box_from(area, &b);
      if (first) {
        // A group with a single face keeps that face's own box and work surface. Widening and
        // writing a new work surface happen from the second face on.
        box = b, work = ws, first = false;
        continue;
      }
      for (int k : {kMinU, kMinV})
        if (below(b.patch[k], b.param[k], box.patch[k], box.param[k])) box.patch[k] = b.patch[k], box.param[k] = b.param[k];
      for (int k : {kMaxU, kMaxV})
        if (below(box.patch[k], box.param[k], b.patch[k], b.param[k])) box.patch[k] = b.patch[k], box.param[k] = b.param[k];
      unsigned char bytes[40];
      box_to(box, bytes);
      const double factor = 10.0;
      const int32_t no = 0;
      if (shlmap(&s, &factor, &no, bytes, &st) != 0) return kov::fail(status, st, 10, tag);
      // The widened box is read back, so each further face is joined to the box that was actually
      // written.
      box_from(bytes, &box);
      int32_t id = get(blk::kFace, f, face_at::kId);
      if (id == 0) id = get(blk::kFace, f, face_at::kOldId);
      if (id == 0) return kov::fail(status, kBadTopology, 3, tag);
      const int32_t minus = -id;
      if (isgwrv(&minus, &work, bytes, &st) != 0) return kov::fail(status, st, 4, tag);
    }
    // The extension steps read the group's box through this word, and shlpuv replaces it once the
    // amounts are known.
    G[2] = work;
    int32_t element = 0, st = 0;
    const int32_t type = type_of_support(s, &element, &st);
    if (type < 0) return kov::fail(status, st, 6, tag);
    std::vector<double> values;
    int32_t code = 0;
    if (type == 4) {
      code = 4;
    } else {
      unsigned char bytes[40];
      box_to(box, bytes);
      int32_t kind = 0, sign = 0;
      double reals[2] = {};
      if (ysizs1(&s, reinterpret_cast<const double*>(bytes), &kind, reinterpret_cast<int32_t*>(reals), &sign, &st) != 0)
        return kov::fail(status, st, 5, tag);
      if (kind == 1) {
        code = 26, values = {(reals[0] + reals[1]) * 0.5};
      } else if (kind == 2) {
        // Two values are stored in rising order, so later steps needn't know in which order the
        // library gave them.
        code = 27, values = {std::min(reals[0], reals[1]), std::max(reals[0], reals[1])};
      } else {
        int32_t address = 0, length = 0;
        const int32_t exact = 51;
        if (adres1(&element, &exact, &address, &length) == 0 && length >= 1) {
          const unsigned char* r = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
          int16_t k16 = 0;
          std::memcpy(&k16, r, 2);
          code = k16;
          auto real_at = [&](int at) {
            double v = 0.0;
            // The record length counts words of 8 bytes. A value at byte 56 therefore needs a
            // length of at least 8, and a shorter record gives 0.0 instead of reading past its
            // end.
            if (8 * length >= at + 8) std::memcpy(&v, r + at, 8);
            return v;
          };
          if (code == 5 || code == 11) values = {real_at(32)};
          else if (code == 7) values = {real_at(56)};
          else if (code == 9) values = {std::min(real_at(56), real_at(64)), std::max(real_at(56), real_at(64))};
        }
      }
    }
    int32_t index[2] = {0, 0};
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int32_t n = characteristic[wt::kCount] + 1, extra = 50;
      if (n > characteristic[wt::kCapacity] && sorall(base, characteristic, &n, &extra, &st) != 0)
        return kov::fail(status, st, 7, tag);
      set_item_at(base, characteristic, n, values[i]);
      characteristic[wt::kCount] = n;
      index[i] = n;
    }
    // The two positions in the characteristic table share one word, each with 16 bits. Positions
    // count from 1, so a half of 0 means there is no such value.
    const int16_t halves[2] = {static_cast<int16_t>(index[0]), static_cast<int16_t>(index[1])};
    std::memcpy(&G[4], halves, 4);
    G[3] = code;
  }
  return 0;
}

// ---------------------------------------------------------- shlpuv, shlmjp

int32_t shlmjp(const int32_t* box_switch, const int32_t* support, const double* zero, double* amounts, void* box,
               int32_t* status) {
  *status = 0;
  const char* tag = "SHLMJP  ";
  // An amount that counts at all is raised to at least this floor of 10 * tol1.
  const double tol1 = tolerance(1), tol2 = tolerance(2), tol3 = tolerance(3), floor = 10.0 * tol1;
  int32_t element = 0, st = 0;
  const int32_t type = type_of_support(*support, &element, &st);
  if (type < 0) return kov::fail(status, st, 1, tag);
  int32_t on[4] = {-1, -1, -1, -1};  // min u, min v, max u, max v
  if (type == 5) {
    int32_t natural[4] = {}, extra = 0;
    const double tiny = 1.0e-12;
    if (ypuvsa(box, support, &tiny, natural, &extra, &st) != 0) return kov::fail(status, st, 2, tag);
    if (natural[0] || natural[1] || natural[2] || natural[3]) {
      int32_t closure = 0;
      if (surclo(support, &closure, &st) != 0) return kov::fail(status, st, 3, tag);
      // In a direction that is closed and fully covered by the box, both sides are the same line
      // on the surface. There is nothing beyond them to extend to, so both are switched off.
      if ((closure == 1 || closure == 3) && natural[0] && natural[2]) on[0] = on[2] = 0;
      if ((closure == 2 || closure == 3) && natural[1] && natural[3]) on[1] = on[3] = 0;
      // The lengths come as min u, max u, min v, max v.
      double lengths[4] = {};
      if (surcot(support, lengths, &st) != 0) return kov::fail(status, st, 4, tag);
      const double by_side[4] = {lengths[0], lengths[2], lengths[1], lengths[3]};
      for (int s = 0; s < 4; ++s)
        if (natural[s] && by_side[s] < tol1) on[s] = 0;
    }
  }
  for (int s = 0; s < 4; ++s) {
    double& a = amounts[s];
    if (type == 4 || on[s] == 0) {
      // Amounts still at their starting value of -tol3 end here too, as negative, and become 0.
      // Those above half of tol3 are refused below rather than cut.
      a = 0.0, on[s] = 0;
    } else if (a < 0.0 || std::fabs(a) <= tol2) {
      a = 0.0, on[s] = 0;
    } else if (a < floor) {
      a = floor;
    } else if (a > 0.5 * tol3) {
      return kov::fail(status, kDegenerate, 6, tag);
    }
  }
  if (*box_switch == 0 && type != 4) {
    const double start = 0.0;
    // Only an answer of exactly 1 counts as failure here; other values let the call succeed.
    if (womjpx(support, zero, &start, &floor, on, amounts, box, &st) == 1) return kov::fail(status, st, 5, tag);
  }
  return 0;
}

int32_t shlpuv(const int32_t* box_switch, const double* zero, int32_t* groups, double* amounts, const int32_t* N,
               int32_t* status) {
  *status = 0;
  const char* tag = "SHLPUV;";
  for (int32_t g = 1; g <= *N; ++g) {
    int32_t* G = row(groups, 5, g);
    unsigned char box[40] = {};
    int32_t st = 0, work = 0;
    if (isgluv(&G[2], box, &st) != 0) return kov::fail(status, st, 1, tag);
    // The row is changed in place, so the extensions that shlofa receives afterwards are the
    // limited ones. The box read before is adjusted in the same call and written as a new work
    // surface below.
    if (shlmjp(box_switch, &G[1], zero, amounts + 4 * (g - 1), box, &st) != 0) return kov::fail(status, st, 2, tag);
    if (isgwuv(box, &G[1], &work, &st) != 0) return kov::fail(status, st, 3, tag);
    G[2] = work;
  }
  return 0;
}

// ------------------------------------------------------------------ shlgeo

int32_t shlgeo(const double* thickness, int32_t* signs, int32_t* classes, int32_t* groups, void* base,
               int32_t* characteristic, double* extensions, int32_t* failures, int32_t* vertices, int32_t* message,
               int32_t* status) {
  *message = 0;
  *status = 0;
  sh::State& state = sh::state();
  // The solution list and the edge-end length table: the run's own.
  OwnTable solution{wt::kIntegers}, triples{wt::kIntegers}, lengths{wt::kItems};
  state.extension = -1;
  const int32_t F0 = state.saved[sh::kFaces], E0 = state.saved[sh::kEdges], V0 = state.saved[sh::kVolumes];
  int32_t step = 0;
  // Every return goes through here, so the solution records are released on failure as well. A
  // step of 0 means success; any other is reported and gives 1.
  auto finish = [&](int32_t s) {
    // The records of the solutions go with the list.
    for (int32_t k = 1; k + 2 <= solution.count(); k += 3) {
      int32_t handle = int_at(data, solution.d, k + 2);
      if (handle != 0) detes(&handle);
    }
    step = s;
    if (step != 0) {
      bftier(&step, "SHLGEO;", 7);
      return 1;
    }
    return 0;
  };
  if (shlvif(&F0, &E0, signs, thickness, classes, status) != 0) return finish(1);
  int32_t counters[6] = {};
  for (int32_t i = 1; i <= count_of(blk::kEdge) - E0; ++i) {
    if (get(blk::kEdge, E0 + i, edge_at::kNext) <= 0) continue;
    const int32_t w = classes[3 * (i - 1)];
    // An unclassified edge still holds -1 and is caught here, before the value is used as an index
    // into counters. The status is set first, then finish cleans up.
    if (w < 0 || w > 5) return *status = kBadRequest, finish(7);
    ++counters[w];
  }
  if (counters[0] > 0) return *status = kBadRequest, finish(8);
  // The extension switch: on with a sharp edge or the extension word,
  // which the first step of this run sets.
  const bool extend = counters[1] > 0 || state.extension != 0;
  int32_t N = 0;
  if (shliop(&F0, thickness, signs, groups, reinterpret_cast<int16_t*>(groups), &N, base, characteristic, status) != 0)
    return finish(2);
  // Some steps can leave a status without a failing return value, so both are tested. The step
  // numbers identify the call in a report and don't follow the order of the calls.
  if (shlsod(signs, groups, classes, thickness, data, solution.d, vertices, status) != 0 || *status != 0) return finish(9);
  // A solution takes three numbers, the last of which is the handle released in finish.
  const int32_t count = solution.count() / 3;
  if (shlexl(classes, signs, thickness, groups, &N, extensions, failures, triples.d, lengths.d, status) != 0)
    return finish(3);
  const int32_t no = 0;
  const double zero = kov::load<double>(topolo, static_cast<std::size_t>(blk::kAngle));
  // This has to stand between shlexl, which collects the raw amounts, and shlofa, which uses them:
  // it sets negative amounts to 0, raises small ones and refuses those too large.
  if (shlpuv(&no, &zero, groups, extensions, &N, status) != 0) return finish(4);
  if (shlofa(groups, reinterpret_cast<int16_t*>(groups), &N, signs, classes, thickness, base, characteristic, extensions,
             solution.d, &count, vertices, message, status) != 0)
    return finish(5);
  int32_t failed = 0;
  // Volumes up to V0 belong to the solid as it was, so the step covers just those the shell has
  // added.
  for (int32_t m = V0 + 1; m <= count_of(blk::kVolume); ++m)
    if (shlamv(&m, classes, signs, thickness, triples.d, lengths.d, &failed, status) != 0 || *status != 0)
      return finish(10);
  if (extend && shlexm(&E0, classes, status) != 0) return finish(6);
  return finish(0);
}
