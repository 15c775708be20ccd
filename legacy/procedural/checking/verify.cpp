// Verification steps of a mathematical block whose structure has passed the
// walk of soveco: box, counts, closure and sharing of bars, bar records,
// vertices, face normals and flatness, coincident vertices, orientation of
// the domains; and the orientation signs of the domain entries.
//
// A domain entry or a bar's vertex number outside its range is never used
// as an index: step 3 reports it as status 8, step 6 as status 4, step 8 as
// status 7, and solpsb leaves such an entry as it is.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "checking_internal.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"

namespace {

namespace pb = kov::pb;

// Signed bar entries of the domains of one face, in place in the block.
struct Domain {
  int32_t face_unit;  // unit of the face record
  int32_t first_word; // word of the first entry (after the count)
  int32_t count;
};

// Walks sub-volume s (1-based), face f and domain d of every face.
template <typename Fn>
void each_domain(const pb::Block& b, Fn fn) {
  // The walk hops by stored sizes: a sub-volume by sv_length, a face by fa_length, a domain by its
  // own count plus one. With entry counts 4 and 3, the second count sits five words after the
  // first. fn cannot end the walk, so callbacks that want to stop at a first finding must test
  // their own status.
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t fu = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t f = 1; f <= b.sv_faces(p); ++f) {
      int32_t w = pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= b.fa_domains(fu); ++d) {
        // The count is copied before fn runs and the step to the next domain uses that copy, so a
        // callback may rewrite the entries in place, as solpsb and soldpb do.
        const int32_t c = b.word(fu, w);
        fn(s, f, d, fu, Domain{fu, w + 1, c});
        w += c + 1;
      }
      fu += b.fa_length(fu);
    }
    p += b.sv_length(p);
  }
}

// Range-checked view of the bars. first, second and has read the bar without a check, so a number
// taken from a domain entry must pass ok before it reaches them.
struct Bars {
  const pb::Block& b;
  int32_t nb, nv;
  // The range of k is tested first, and the short circuit keeps an invalid k from being used to
  // read a bar.
  bool ok(int32_t k) const { return k >= 1 && k <= nb && vertex_ok(b.bar(k, 0)) && vertex_ok(b.bar(k, 1)); }
  bool vertex_ok(int32_t v) const { return v >= 1 && v <= nv; }
  int32_t first(int32_t k) const { return b.bar(k, 0); }
  int32_t second(int32_t k) const { return b.bar(k, 1); }
  bool has(int32_t k, int32_t v) const { return first(k) == v || second(k) == v; }
};

double tol(int k) { return kov_comd_tolerance(k); }

}  // namespace

// Mode 1 checks the stored box alone; mode 2 goes on to compare it with the box of the vertices.
// As in the other sovet steps, the return value is 0 even on failure and the outcome is in
// *status: "return *status = 2, 0" sets the status and returns 0.
KOV_API int32_t sovet1(double* block, const int32_t* mode, const int32_t* level, int32_t* status) {
  *status = 0;
  if (*level < 1 || *level > 3 || (*mode != 1 && *mode != 2)) return *status = 1, 0;
  const pb::Block b(block);
  const double t2 = tol(2);
  for (int c = 0; c < 3; ++c)
    if (static_cast<double>(b.box(2 * c + 1)) - b.box(2 * c) < 0.0) return *status = 2, 0;
  // Level 1 also asks for thickness on all three axes: an extent below three times the tolerance
  // gives status 5. A flat block therefore passes here at levels 2 and 3. Inverted limits were
  // already caught above as status 2.
  if (*level == 1)
    for (int c = 0; c < 3; ++c)
      if (static_cast<double>(b.box(2 * c + 1)) - b.box(2 * c) < 3.0 * t2) return *status = 5, 0;
  if (*mode == 1) return 0;
  const int32_t nv = b.nv();
  // Packed x, y, z per vertex, the layout handed to xyzvol. A count of zero or less gives an empty
  // array, and xyzvol's own status then decides.
  std::vector<double> p(3u * static_cast<std::size_t>(nv > 0 ? nv : 0));
  for (int32_t v = 1; v <= nv; ++v)
    for (int c = 0; c < 3; ++c) p[3u * static_cast<std::size_t>(v - 1) + static_cast<std::size_t>(c)] = b.vertex(v, c);
  float box[6];
  int32_t st = 0;
  xyzvol(p.data(), &nv, box, &st);
  if (st != 0) return *status = 3, 0;
  for (int c = 0; c < 3; ++c) {
    // Both boxes hold minimum and maximum side by side for each axis. Status 4 means that a vertex
    // sticks out of the stored box, status 6 that the stored box is too large. With a tolerance of
    // 0.001 and smin 0, a cmin of -0.002 gives 4 and a cmin of 0.002 gives 6. The first axis that
    // differs decides.
    const double smin = b.box(2 * c), smax = b.box(2 * c + 1), cmin = box[2 * c], cmax = box[2 * c + 1];
    if (cmin < smin - t2) return *status = 4, 0;
    if (cmin > smin + t2) return *status = 6, 0;
    if (cmax > smax + t2) return *status = 4, 0;
    if (cmax < smax - t2) return *status = 6, 0;
  }
  return 0;
}

// Checks minimum counts in the order vertices, bars, entries per domain, faces, and stops at the
// first shortage. result locates a domain for status 4 and stays zero for the other statuses.
KOV_API int32_t sovet2(double* block, const int32_t* level, int32_t* result, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 3; ++k) result[k] = 0;
  if (*level < 1 || *level > 3) return *status = 1, 0;
  // One row per level; the columns are vertices, bars, faces and entries per domain. Row 1 (4, 6,
  // 4, 3) is what a tetrahedron has, row 2 (3, 3, 1, 3) a single triangle. The level must be
  // checked before it selects a row.
  static const int32_t kMin[3][4] = {{4, 6, 4, 3}, {3, 3, 1, 3}, {2, 1, 1, 1}};
  const int32_t* min = kMin[*level - 1];
  const pb::Block b(block);
  if (b.nv() < min[0]) return *status = 2, 0;
  if (b.nb() < min[1]) return *status = 3, 0;
  int32_t faces = 0;
  each_domain(b, [&](int32_t s, int32_t f, int32_t d, int32_t, const Domain& dom) {
    // The status test keeps the first short domain, since the walk runs on after it is found.
    if (*status == 0 && dom.count < min[3]) {
      *status = 4;
      result[0] = s, result[1] = f, result[2] = d;
    }
  });
  if (*status != 0) return 0;
  // Faces are summed over all sub-volumes, so the minimum applies to the block as a whole: two
  // sub-volumes of two faces each satisfy level 1.
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    faces += b.sv_faces(p);
    p += b.sv_length(p);
  }
  if (faces < min[2]) *status = 5;
  return 0;
}

// Follows each domain from bar to bar and notes in work which face runs along each bar in which
// direction. work needs four 16-bit words per bar. result is not cleared here and is filled only
// on the failures that name a place; face_position is set only with status 7.
KOV_API int32_t sovet3(double* block, const void* bars, const int32_t* level, int16_t* work, int32_t* largest,
                       int32_t* face_position, int32_t* result, int32_t* status) {
  (void)bars;  // the bar block is read through the block
  *status = 0;
  *largest = 0;
  const pb::Block b(block);
  const int32_t nb = b.nb();
  // Zero marks a direction of a bar as unused. That works because sub-volumes are numbered from 1,
  // and it requires clearing work before the walk.
  for (int32_t k = 0; k < 4 * nb; ++k) work[k] = 0;
  if (*level < 1 || *level > 3) return *status = 1, 0;
  const Bars bar{b, nb, b.nv()};
  int32_t face_entries = 0, last_face = 0;
  each_domain(b, [&](int32_t s, int32_t f, int32_t d, int32_t fu, const Domain& dom) {
    if (*status != 0) return;
    // A change of face unit closes the tally of the previous face, so *largest is the greatest sum
    // of entries over the domains of one face, not of a single domain.
    if (fu != last_face) {
      if (last_face != 0 && face_entries > *largest) *largest = face_entries;
      face_entries = 0;
      last_face = fu;
    }
    face_entries += dom.count;
    if (dom.count < 1) return;
    // Signs are dropped, so the result does not depend on whether solpsb has already oriented the
    // entries.
    auto entry = [&](int32_t j) { return std::abs(b.word(fu, dom.first_word + j)); };
    const int32_t b1 = entry(0), bf = entry(dom.count - 1);
    auto report = [&](int32_t code, int32_t w4, int32_t w5) {
      *status = code;
      result[0] = s, result[1] = f, result[2] = d, result[3] = w4, result[4] = w5;
    };
    if (!bar.ok(b1) || !bar.ok(bf)) return report(8, b1, bf);
    int32_t u = 0;
    // The walk starts at the vertex that the first bar shares with the last one. For bars 1 =
    // (1,2), 2 = (2,3), 3 = (3,1), bars 1 and 3 share vertex 1, and u then runs 1, 2, 3, 1. No
    // shared vertex means an open contour, status 3.
    if (bar.has(bf, bar.first(b1))) u = bar.first(b1);
    else if (bar.has(bf, bar.second(b1))) u = bar.second(b1);
    else return report(3, b1, bf);
    for (int32_t j = 0; j < dom.count; ++j) {
      const int32_t k = entry(j), before = j == 0 ? bf : entry(j - 1);
      if (!bar.ok(k)) return report(8, k, before);
      int side = 0;
      // Side 1 means the bar is run from its first to its second vertex, side 2 the reverse. u
      // moves on to the far end, which the next bar must contain.
      if (u == bar.first(k)) side = 1, u = bar.second(k);
      else if (u == bar.second(k)) side = 2, u = bar.first(k);
      else return report(3, k, before);
      int16_t* use = work + 4 * (k - 1);
      // Words 0 and 1 of a bar hold the sub-volume and face using side 1, words 2 and 3 those
      // using side 2. For side 2, mine starts at word 2 and other at word 0.
      int16_t* mine = use + 2 * (side - 1);
      const int16_t* other = use + 2 * (2 - side);
      // Two faces that share a bar must run it in opposite directions. If this direction is taken
      // and the other is too, the bar has a third use, status 6; if the other is free, both uses
      // run the same way, status 7.
      if (mine[0] != 0) {
        *status = other[0] != 0 ? 6 : 7;
        result[0] = k;
        if (*status == 7) *face_position = fu;
        return;
      }
      mine[0] = static_cast<int16_t>(s), mine[1] = static_cast<int16_t>(f);
    }
  });
  // The last face counts when it was walked to its end; a face in which
  // the walk stopped is not.
  if (*status != 0) return 0;
  if (face_entries > *largest) *largest = face_entries;
  // With the walk complete, the first bar at fault is reported: never used (4), used in one
  // direction only (5, at level 1 alone), or used both ways by the same face (2).
  for (int32_t k = 1; k <= nb; ++k) {
    const int16_t* use = work + 4 * (k - 1);
    const bool one = use[0] != 0, two = use[2] != 0;
    if (!one && !two) return *status = 4, result[0] = k, 0;
    if (one != two && *level == 1) return *status = 5, result[0] = k, 0;
    if (one && two && use[0] == use[2] && use[1] == use[3]) {
      *status = 2;
      result[0] = use[0], result[1] = use[1], result[2] = k;
      return 0;
    }
  }
  return 0;
}

// Selection 1 looks for bars whose two ends are the same vertex, 2 for bars that join the same
// pair of vertices, 3 for both in that order. Vertex numbers out of range are reported first
// whatever the selection.
KOV_API int32_t sovet4(double* block, const int32_t* selection, int32_t* result, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 10; ++k) result[k] = 0;
  if (*selection < 1 || *selection > 3) return *status = 1, 0;
  const pb::Block b(block);
  const int32_t nb = b.nb(), nv = b.nv();
  // result[0] receives the full number of bad bars and result[1] to result[8] the first eight of
  // them, so the count can exceed the list.
  auto list = [&](auto bad) {
    for (int k = 0; k < 10; ++k) result[k] = 0;
    for (int32_t k = 1; k <= nb; ++k)
      if (bad(k)) {
        if (result[0] < 8) result[1 + result[0]] = k;
        ++result[0];
      }
    return result[0] != 0;
  };
  if (list([&](int32_t k) {
        const int32_t a = b.bar(k, 0), c = b.bar(k, 1);
        return a < 1 || a > nv || c < 1 || c > nv;
      }))
    return *status = 4, 0;
  if (*selection != 2 && list([&](int32_t k) { return b.bar(k, 0) == b.bar(k, 1); })) return *status = 2, 0;
  if (*selection != 1) {
    for (int k = 0; k < 10; ++k) result[k] = 0;
    int32_t best = 0;
    for (int32_t i = 1; i <= nb; ++i) {
      // group holds at most nine bars while size goes on counting, so result[0] may be larger than
      // the number of bars listed after it.
      int32_t group[9] = {i}, size = 1;
      const int32_t a = b.bar(i, 0), c = b.bar(i, 1);
      for (int32_t j = i + 1; j <= nb; ++j) {
        const int32_t x = b.bar(j, 0), y = b.bar(j, 1);
        // Direction does not matter: (3,7) and (7,3) are the same bar.
        if ((x == a && y == c) || (x == c && y == a)) {
          if (size < 9) group[size] = j;
          ++size;
        }
      }
      // Only the largest group is reported, and the strict comparison keeps the earliest on a tie.
      // If bars 2, 5 and 7 coincide, i = 2 finds three and i = 5 only two, so the full group
      // stands. Without duplicates result still holds a group of one, and the status stays 0.
      if (size > best) {
        best = size;
        result[0] = size;
        for (int k = 0; k < 9; ++k) result[1 + k] = k < size ? group[k] : 0;
      }
    }
    if (best > 1) *status = 3;
  }
  return 0;
}

// Counts the bars at each vertex, then looks for vertices with no bar, with one bar and, for kind
// 1, with two bars in a straight line. *valence is left unset when the kind or a vertex number is
// rejected.
KOV_API int32_t sovet5(const int32_t* block32, const int16_t* block16, void* work, void* work2, const int32_t* kind,
                       int32_t* valence, int32_t* result, int32_t* status) {
  (void)block16, (void)work2;
  *status = 0;
  for (int k = 0; k < 10; ++k) result[k] = 0;
  const pb::Block b(const_cast<int32_t*>(block32));
  const int32_t nv = b.nv(), nb = b.nb();
  // work is a table of 8 bytes per vertex: a 32-bit count of bars, then the 16-bit numbers of the
  // first two bars. Two are enough, as the straight-line test looks only at vertices with exactly
  // two.
  unsigned char* t = static_cast<unsigned char*>(work);
  auto count = [&](int32_t v) { return kov::load<int32_t>(t, 8u * static_cast<std::size_t>(v - 1)); };
  auto bar_of = [&](int32_t v, int i) { return kov::load<int16_t>(t, 8u * static_cast<std::size_t>(v - 1) + 4 + 2u * i); };
  std::memset(t, 0, 8u * static_cast<std::size_t>(nv > 0 ? nv : 0));
  if (*kind != 1 && *kind != 2) return *status = 1, 0;
  for (int32_t k = 1; k <= nb; ++k) {
    const int32_t e[2] = {b.bar(k, 0), b.bar(k, 1)};
    if (e[0] < 1 || e[0] > nv || e[1] < 1 || e[1] > nv) return *status = 3, 0;
    // A bar that starts and ends at the same vertex adds nothing, so a vertex touched by such bars
    // alone counts as unused.
    if (e[0] == e[1]) continue;
    for (int32_t v : e) {
      const std::size_t at = 8u * static_cast<std::size_t>(v - 1);
      const int32_t c = count(v);
      kov::store<int32_t>(t, at, c + 1);
      if (c == 0) kov::store<int16_t>(t, at + 4, static_cast<int16_t>(k));
      else if (c == 1) kov::store<int16_t>(t, at + 6, static_cast<int16_t>(k));
    }
  }
  *valence = 0;
  for (int32_t v = 1; v <= nv; ++v)
    if (count(v) > *valence) *valence = count(v);
  const double t2 = tol(2);
  for (int32_t i = 1; i <= nv; ++i) {
    const int32_t c = count(i);
    // result[1] and result[3] are overwritten at each hit and end up naming the last such vertex,
    // not the first.
    if (c == 0) ++result[0], result[1] = i;
    else if (c == 1) ++result[2], result[3] = i;
    else if (c == 2 && *kind == 1) {
      const int32_t k1 = bar_of(i, 0), k2 = bar_of(i, 1);
      // u and a are the far ends of the two bars that meet at i, whichever way each bar is stored.
      const int32_t u = b.bar(k1, 0) == i ? b.bar(k1, 1) : b.bar(k1, 0);
      const int32_t a = b.bar(k2, 0) == i ? b.bar(k2, 1) : b.bar(k2, 0);
      double pu[3], pa[3], pi[3], line[6], d[3], x[3];
      for (int q = 0; q < 3; ++q) pu[q] = b.vertex(u, q), pa[q] = b.vertex(a, q), pi[q] = b.vertex(i, q);
      int32_t st = 0;
      if (ptptln(pu, pa, line, &st) != 0) return *status = 4, 0;
      for (int q = 0; q < 3; ++q) d[q] = pi[q] - line[3 + q];
      const int32_t three = 3;
      parvis(line, d, x, &three);
      // If i lies within the tolerance of the line through u and a, the two bars form one straight
      // edge and the vertex is superfluous. result[4] counts these vertices and result[5] to
      // result[9] list the first five.
      if (std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) <= t2) {
        ++result[4];
        if (result[4] <= 5) result[4 + result[4]] = i;
      }
    }
  }
  *status = result[0] != 0 ? 5 : (result[2] != 0 ? 6 : (result[4] != 0 ? 7 : 0));
  return 0;
}

// Mode 1 checks the length of the normals; mode 2 also measures how far vertices of a face spread
// along its normal. *worst is the offending length with status 2, otherwise the largest spread
// found.
KOV_API int32_t sovet6(double* block, const int16_t* block16, const int32_t* mode, const double* tolerance,
                       int32_t* result, double* worst, int32_t* status) {
  (void)block16;
  *status = 0;
  for (int k = 0; k < 4; ++k) result[k] = 0;
  *worst = 0.0;
  if (*mode != 1 && *mode != 2) return *status = 1, 0;
  const pb::Block b(block);
  const Bars bar{b, b.nb(), b.nv()};
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t fu = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t f = 1; f <= b.sv_faces(p); ++f) {
      double n[3];
      for (int c = 0; c < 3; ++c) n[c] = b.fa_normal(fu, c);
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // The spread below is a true distance only for a unit normal, so a wrong length ends the
      // check at once.
      if (std::fabs(len - 1.0) > 3e-08) {
        *status = 2;
        result[0] = s, result[1] = f;
        *worst = len;
        return 0;
      }
      if (*mode == 2) {
        // lo and hi span all domains of the face, so a hole lying in a parallel but shifted plane
        // shows up as spread.
        double lo = 0.0, hi = 0.0;
        bool started = false;
        int32_t last = 0;
        int32_t w = pb::kFaFirstDomainWord;
        for (int32_t d = 1; d <= b.fa_domains(fu); ++d) {
          const int32_t c = b.word(fu, w);
          auto entry = [&](int32_t j) { return std::abs(b.word(fu, w + 1 + j)); };
          auto visit = [&](int32_t v) {
            double x = 0.0;
            for (int q = 0; q < 3; ++q) x += n[q] * b.vertex(v, q);
            if (!started) lo = hi = x, started = true;
            lo = std::fmin(lo, x), hi = std::fmax(hi, x);
            last = v;
          };
          if (c > 0) {
            const int32_t b1 = entry(0), bf = entry(c - 1);
            if (!bar.ok(b1) || !bar.ok(bf)) return *status = 4, result[0] = s, result[1] = f, 0;
            int32_t v = last;
            if (bar.has(bf, bar.second(b1))) v = bar.second(b1);
            else if (bar.has(bf, bar.first(b1))) v = bar.first(b1);
            if (!bar.vertex_ok(v)) return *status = 4, result[0] = s, result[1] = f, 0;
            visit(v);
            for (int32_t j = 1; j < c; ++j) {
              const int32_t k = entry(j);
              if (!bar.ok(k)) return *status = 4, result[0] = s, result[1] = f, 0;
              visit(bar.first(k) == last ? bar.second(k) : bar.first(k));
            }
          }
          w += c + 1;
        }
        const double spread = hi - lo;
        if (spread > *worst) *worst = spread;
        // Unlike a bad normal, a face that is not flat does not stop the walk: result[2] counts
        // such faces, while result[0] and result[1] name the last one.
        if (spread >= *tolerance) {
          ++result[2];
          result[0] = s, result[1] = f;
        }
      }
      fu += b.fa_length(fu);
    }
    p += b.sv_length(p);
  }
  if (result[2] > 0) *status = 3;
  return 0;
}

// Compares each pair of vertices once, so the cost grows with the square of their number. Status 1
// here means coincident vertices, not a bad argument.
KOV_API int32_t sovet7(double* block, double* smallest, int32_t* result, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 10; ++k) result[k] = 0;
  const pb::Block b(block);
  const int32_t nv = b.nv();
  const double t4 = tol(4);
  double best = -1.0;
  for (int32_t i = 1; i < nv; ++i)
    for (int32_t j = i + 1; j <= nv; ++j) {
      double d2 = 0.0;
      for (int c = 0; c < 3; ++c) d2 += (b.vertex(i, c) - b.vertex(j, c)) * (b.vertex(i, c) - b.vertex(j, c));
      if (best < 0.0 || d2 < best) best = d2;
      // d2 is a squared distance and is compared with the tolerance as it is; the root is taken
      // only for *smallest. Points (0,0,0) and (3,4,0) give d2 = 25 and a distance of 5. result[0]
      // counts all close pairs, and the first four are stored from result[1] on.
      if (d2 <= t4) {
        if (result[0] < 4) result[1 + 2 * result[0]] = i, result[2 + 2 * result[0]] = j;
        ++result[0];
      }
    }
  // One vertex: no pair, no distance.
  *smallest = best < 0.0 ? 0.0 : std::sqrt(best);
  if (result[0] > 0) *status = 1;
  return 0;
}

// Checks that the first domain of each face turns with the normal and later domains, the holes,
// against it. It reads the signs of the entries as directions, so solpsb must have set them. The
// tables are passed separately, and units count from the first sub-volume.
KOV_API int32_t sovet8(const void* subvolumes, const int16_t* ns, const void* bars, const double* vertices,
                       int32_t* result, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 9; ++k) result[k] = 0;
  const unsigned char* sv = static_cast<const unsigned char*>(subvolumes);
  const unsigned char* bb = static_cast<const unsigned char*>(bars);
  // unit counts 8-byte steps from 0, while k counts 16-bit words from 1.
  auto w16 = [](const unsigned char* base, int64_t unit, int32_t k) {
    return static_cast<int32_t>(kov::load<int16_t>(base, static_cast<std::size_t>(8 * unit + 2 * (k - 1))));
  };
  auto first = [&](int32_t k) { return static_cast<int32_t>(kov::load<int16_t>(bb, 6u * static_cast<std::size_t>(k - 1))); };
  auto second = [&](int32_t k) {
    return static_cast<int32_t>(kov::load<int16_t>(bb, 6u * static_cast<std::size_t>(k - 1) + 2));
  };
  auto point = [&](int32_t v, double* p) {
    for (int c = 0; c < 3; ++c) p[c] = vertices[3 * (v - 1) + c];
  };
  // A positive entry runs its bar from first to second vertex, a negative one from second to
  // first, the convention that solpsb writes.
  auto start = [&](int32_t e) { return e > 0 ? first(e) : second(-e); };
  auto end = [&](int32_t e) { return e > 0 ? second(e) : first(-e); };
  int64_t p = 0;  // unit of the current sub-volume, from the first
  for (int32_t s = 1; s <= *ns; ++s) {
    int64_t fu = p + 2;
    for (int32_t f = 1; f <= w16(sv, p, 2); ++f) {
      // The position is stored before the tests, so a failing return already names its place.
      // After a run without failure, result holds the last place visited.
      result[0] = s, result[1] = f;
      double n[3], total[3] = {0, 0, 0}, outer = 0.0;
      for (int c = 0; c < 3; ++c) n[c] = kov::load<double>(sv, static_cast<std::size_t>(8 * (fu + 1 + c)));
      int32_t w = pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= w16(sv, fu, 2); ++d) {
        result[2] = d;
        const int32_t c = w16(sv, fu, w);
        double a[3] = {0, 0, 0};
        // Zero carries no direction and names no bar, so it must be rejected before start and end
        // turn an entry into an index.
        for (int32_t j = 1; j <= c; ++j)
          if (w16(sv, fu, w + j) == 0) return *status = 7, 0;
        // With fewer than three entries the area vector stays zero, and the domain ends as status
        // 3 below.
        if (c >= 3) {
          double q[3];
          point(start(w16(sv, fu, w + 1)), q);
          // Fan of triangles from the starting point q, summed to twice the area vector. For the
          // unit square (0,0), (1,0), (1,1), (0,1), k = 1 and k = 2 each add 1 along z, giving 2.
          // Parts outside a concave contour cancel by sign.
          for (int32_t k = 1; k <= c - 2; ++k) {
            double e1[3], e2[3], x[3];
            point(end(w16(sv, fu, w + k)), e1);
            point(end(w16(sv, fu, w + k + 1)), e2);
            for (int q3 = 0; q3 < 3; ++q3) e1[q3] -= q[q3], e2[q3] -= q[q3];
            const int32_t three = 3;
            parvis(e1, e2, x, &three);
            for (int q3 = 0; q3 < 3; ++q3) a[q3] += x[q3];
          }
        }
        const double wv = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
        const double a2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        if (d == 1) {
          if (wv < 0.0) return *status = 1, 0;
          if (wv == 0.0) return *status = 3, 0;
          outer = a2;
        } else {
          if (wv > 0.0) return *status = 2, 0;
          if (wv == 0.0) return *status = 3, 0;
          // Squared lengths are enough to compare the areas; a hole must be smaller than the outer
          // domain.
          if (a2 >= outer) return *status = 4, 0;
        }
        for (int q3 = 0; q3 < 3; ++q3) total[q3] += a[q3];
        w += c + 1;
      }
      // Holes that pass singly may together exceed the outer domain: with doubled areas 8, -5 and
      // -5 the net is -2, status 5.
      const double ns_ = n[0] * total[0] + n[1] * total[1] + n[2] * total[2];
      if (ns_ < 0.0) return *status = 5, 0;
      if (ns_ == 0.0) return *status = 6, 0;
      fu += w16(sv, fu, 1);
    }
    p += w16(sv, p, 1);
  }
  return 0;
}

// Negates each entry whose bar is run from second to first vertex, judged by which end the next
// bar shares. Bars 1 = (1,2), 2 = (2,3), 3 = (1,3) become 1, 2, -3. An entry that is already
// negative fails the range check and keeps its sign.
KOV_API int32_t solpsb(int32_t* block32, int16_t* block16) {
  (void)block16;
  pb::Block b(block32);
  const Bars bar{b, b.nb(), b.nv()};
  each_domain(b, [&](int32_t, int32_t, int32_t, int32_t fu, const Domain& dom) {
    if (dom.count < 1) return;
    for (int32_t j = 0; j < dom.count; ++j) {
      const int32_t c = b.word(fu, dom.first_word + j);
      // The last entry is followed by the first, which may already have been negated in this loop,
      // hence the absolute value.
      const int32_t e = std::abs(b.word(fu, dom.first_word + (j + 1 < dom.count ? j + 1 : 0)));
      if (!bar.ok(c) || !bar.ok(e)) continue;
      if (bar.has(e, bar.first(c))) b.set_word(fu, dom.first_word + j, -c);
    }
  });
  return 0;
}

// Undoes solpsb by making negative entries positive again. No range check is needed, because an
// entry is only rewritten and not used as an index.
KOV_API int32_t soldpb(double* block) {
  pb::Block b(block);
  each_domain(b, [&](int32_t, int32_t, int32_t, int32_t fu, const Domain& dom) {
    for (int32_t j = 0; j < dom.count; ++j) {
      const int32_t c = b.word(fu, dom.first_word + j);
      if (c < 0) b.set_word(fu, dom.first_word + j, -c);
    }
  });
  return 0;
}
