// Where a line meets a polyhedral solid or surface: block by block, the
// vertices, bars and faces the line passes through, their points along the
// line and the direction of the boundary at each; duplicates merged and
// the points of a segment kept.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovgeometry_plane.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtransforms.h"
#include "kov/legacy.h"

namespace pb = kov::pb;

namespace {

// A hit record: two 8-byte words, the code and number as 32-bit integers,
// then the real (the bar parameter, later the line parameter).
constexpr int32_t kVertexHit = 1, kBarHit = 2, kFaceHit = 3;
// Records are counted from 1 and take 16 bytes, so record 3 starts at byte 32: its code is there,
// its number at byte 36 and its real at byte 40, which is hits[5].
int32_t hit_code(const double* hits, int32_t j) { return kov::load<int32_t>(hits, 16u * (j - 1)); }
int32_t hit_number(const double* hits, int32_t j) { return kov::load<int32_t>(hits, 16u * (j - 1) + 4); }
double hit_real(const double* hits, int32_t j) { return hits[2 * (j - 1) + 1]; }

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The frame holds the line's direction in its first three reals and a point of the line in the
// next three. Coordinates are taken relative to that point, so the line itself falls on (0, 0) and
// the later tests measure distances from the origin.
int32_t xlnspr(const double* vertices, const int32_t* nv, const double* frame, double* projected) {
  const double* d = frame;
  const double* p = frame + 3;
  const double w = -dot(d, p);
  double pl[9];
  eparmp(&d[0], &d[1], &d[2], &w, pl);
  // The matrix from eparmp is read by columns: the second and third give the two axes of the
  // projection plane.
  const double e2[3] = {pl[1], pl[4], pl[7]}, e3[3] = {pl[2], pl[5], pl[8]};
  for (int32_t i = 0; i < *nv; ++i) {
    const double v[3] = {vertices[3 * i] - p[0], vertices[3 * i + 1] - p[1], vertices[3 * i + 2] - p[2]};
    projected[2 * i] = dot(e2, v);
    projected[2 * i + 1] = dot(e3, v);
  }
  return 0;
}

namespace {

// The hit table of xlnpo1 in the caller's base: grown by 16 records.
struct Hits {
  double* base;
  int32_t* index;
  int32_t* handle;
  int32_t* count;
  int32_t capacity = 0;
  // Returns false when the table cannot grow, leaving the count as it was. The first hit finds
  // capacity 0 and so makes the table, with 32 reals for 16 records.
  bool add(int32_t code, int32_t number, double real) {
    if (*count == capacity) {
      const int32_t type = 3, reals = 2 * (capacity + 16);
      if (altes(base, &type, &reals, index, handle) != 0) return false;
      capacity += 16;
    }
    // The address is worked out again from the index after a possible growth, because altes is
    // handed the index and may change it. The index is 1-based: with index 101 and two records
    // stored, the new one starts at offset 104.
    double* rec = kov::at_elements(base, static_cast<std::ptrdiff_t>(*index) - 1 + 2 * static_cast<std::ptrdiff_t>(*count));
    kov::store<int32_t>(rec, 0, code);
    kov::store<int32_t>(rec, 4, number);
    rec[1] = real;
    ++*count;
    return true;
  }
};

}  // namespace

// Finds the hits in the order vertices, bars, faces, and each stage relies on the flags of the one
// before. A line through a corner is thus recorded once, as a vertex, and not again for the bars
// and faces that meet there. The flags must be zero on entry, and polygon needs room for 2 * nv
// reals.
int32_t xlnpo1(const int32_t* nv, const double* projected, unsigned char* vflags, const int32_t* nb,
               const int16_t* bars, unsigned char* bflags, const int32_t* ns, const double* faces, double* polygon,
               const double* tol, double* base, double*, int32_t* index, int32_t* handle, int32_t* count,
               int32_t* status) {
  *status = 0;
  *count = 0;
  *index = 0;
  *handle = 0;
  const double t = *tol;
  Hits hits{base, index, handle, count};
  // Running out of room is reported through status 36 while the return value stays 0, so a caller
  // has to look at the status. The table is released and the count cleared, so no partial list is
  // handed back.
  auto refuse = [&]() {
    detes(handle);
    *count = 0;
    *status = 36;
    const int32_t diag = 36;
    bftier(&diag, "XLNPO1;", 7);
    return 0;
  };
  auto u = [&](int32_t v) { return projected[2 * (v - 1)]; };
  auto w = [&](int32_t v) { return projected[2 * (v - 1) + 1]; };
  for (int32_t v = 1; v <= *nv; ++v) {
    // The two comparisons by axis settle most vertices cheaply; the squared distance then trims
    // the corners of that square to a circle of radius t.
    if (std::fabs(u(v)) <= t && std::fabs(w(v)) <= t && u(v) * u(v) + w(v) * w(v) <= t * t) {
      vflags[v - 1] = 1;
      if (!hits.add(kVertexHit, v, 0.0)) return refuse();
    }
  }
  for (int32_t b = 1; b <= *nb; ++b) {
    const int32_t S = bars[3 * (b - 1)], E = bars[3 * (b - 1) + 1];
    // A bar with an end on the line is flagged but not recorded: the vertex already stands for the
    // hit, and the flag also rules out the faces that use the bar.
    bflags[b - 1] = vflags[S - 1] | vflags[E - 1];
    if (bflags[b - 1] != 0) continue;
    // Both ends lie beyond the tolerance on the same side of an axis, so the bar cannot come near
    // the origin.
    if ((u(S) > t && u(E) > t) || (u(S) < -t && u(E) < -t) || (w(S) > t && w(E) > t) || (w(S) < -t && w(E) < -t))
      continue;
    const double du = u(S) - u(E), dv = w(S) - w(E), L = du * du + dv * dv, c = dv * u(E) - du * w(E);
    // c * c / L is the squared distance from the origin to the bar's carrier line, compared here
    // without a division or a root. A bar parallel to the line projects to a single point, has L =
    // 0 and is left out.
    if (c * c <= t * t * L && L > 0.0) {
      bflags[b - 1] = 1;
      // The parameter runs from 0 at E to 1 at S. With S = (3, 0) and E = (-1, 0), du = 4 and L =
      // 16, which gives 0.25, and E + 0.25 * (S - E) is the origin.
      if (!hits.add(kBarHit, b, -(dv * w(E) + du * u(E)) / L)) return refuse();
    }
  }
  // Faces: those whose loops surround the line and touch no hit bar.
  pb::Block blk(const_cast<double*>(faces));
  int32_t sv = 1;
  for (int32_t s = 0; s < *ns; ++s) {
    const int32_t nf = blk.sv_faces(sv);
    int32_t f = sv + pb::kSvFirstFaceUnit - 1;
    for (int32_t k = 0; k < nf; ++k) {
      const int32_t loops = blk.fa_domains(f);
      bool dropped = false;
      int32_t at = pb::kFaFirstDomainWord;
      // A loop is stored as its bar count followed by that many bar numbers, so the next one
      // starts 1 + count words on. A flagged bar in an inner loop drops the face just as one in
      // the outer loop does.
      for (int32_t l = 0; l < loops && !dropped; ++l, at += 1 + blk.word(f, at))
        for (int32_t i = 1; i <= blk.word(f, at); ++i)
          if (bflags[blk.word(f, at + i) - 1] != 0) dropped = true;
      at = pb::kFaFirstDomainWord;
      for (int32_t l = 0; l < loops && !dropped; ++l) {
        const int32_t n = blk.word(f, at);
        // The polygon buffer has room for nv points, so a longer loop is not projected. The face
        // is dropped if that loop is the first, the outer one; a longer inner loop is passed over.
        if (n > *nv) {
          dropped = l == 0;
          at += 1 + n;
          continue;
        }
        bool pos_u = true, neg_u = true, pos_v = true, neg_v = true;
        for (int32_t i = 1; i <= n; ++i) {
          const int32_t bar = blk.word(f, at + i), next = blk.word(f, at + (i % n) + 1);
          const int32_t S = bars[3 * (bar - 1)], E = bars[3 * (bar - 1) + 1];
          const int32_t nS = bars[3 * (next - 1)], nE = bars[3 * (next - 1) + 1];
          // Consecutive bars share a vertex, and that one is taken whichever way the bars run. For
          // a bar 4-7 followed by 9-7 it is 7; for 7-4 followed by 9-7 neither end matches E = 4,
          // so S = 7 is used.
          const int32_t v = (E == nS || E == nE) ? E : S;
          polygon[2 * (i - 1)] = u(v);
          polygon[2 * (i - 1) + 1] = w(v);
          pos_u = pos_u && u(v) > 0.0;
          neg_u = neg_u && u(v) <= 0.0;
          pos_v = pos_v && w(v) > 0.0;
          neg_v = neg_v && w(v) <= 0.0;
        }
        // With every corner on one side of an axis the origin cannot be inside, and the polygon
        // test is spared. That drops the face for the outer loop, but for a hole it means the line
        // misses the hole and the face stays.
        if (n == 1 || pos_u || neg_u || pos_v || neg_v) {
          if (l == 0) dropped = true;
        } else {
          const double origin[2] = {0.0, 0.0}, eps = 0.0;
          const int32_t ld = 2, second = 2;
          int32_t info = 0;
          double frac = 0.0;
          const int32_t side = kpolpt(origin, polygon, &ld, &second, &n, &info, &frac, &eps);
          // The face is dropped when kpolpt gives 1 for the outer loop or -1 for a hole, the
          // values read here as outside and inside.
          if ((l == 0 && side == 1) || (l > 0 && side == -1)) dropped = true;
        }
        at += 1 + n;
      }
      // The face is recorded by its unit within the faces section, not within the block; xlnpo3
      // converts it.
      if (!dropped && !hits.add(kFaceHit, f, 0.0)) return refuse();
      f += blk.fa_length(f);
    }
    sv += blk.sv_length(sv);
  }
  return 0;
}

// Replaces the real of each record with the position along the line, measured from the frame's
// point. Vertices and bars are projected on the direction without dividing by its squared length,
// so the direction has to be a unit vector for them to agree with the faces.
int32_t xlnpo2(const double* direction, const double* point, const double* vertices, const int16_t* bars,
               const double* faces, const int32_t* count, double* hits, double*, const int32_t*) {
  const double dp = dot(direction, point);
  pb::Block blk(const_cast<double*>(faces));
  auto vtx = [&](int32_t v) { return vertices + 3 * (v - 1); };
  for (int32_t j = 1; j <= *count; ++j) {
    const int32_t code = hit_code(hits, j), number = hit_number(hits, j);
    double t;
    if (code == kBarHit) {
      const double* S = vtx(bars[3 * (number - 1)]);
      const double* E = vtx(bars[3 * (number - 1) + 1]);
      // This real still holds the bar parameter; it is overwritten at the end of the pass, so the
      // function must run once per table.
      const double s = hit_real(hits, j);
      const double q[3] = {E[0] + s * (S[0] - E[0]), E[1] + s * (S[1] - E[1]), E[2] + s * (S[2] - E[2])};
      t = dot(direction, q) - dp;
    } else if (code == kFaceHit) {
      const double n[3] = {blk.fa_normal(number, 0), blk.fa_normal(number, 1), blk.fa_normal(number, 2)};
      // The vertices of a face may not lie exactly in one plane, so its offset is taken midway
      // between the extremes along the normal. Offsets from 4.5 to 5.5 give 5; with dot(n, point)
      // = 1 and dot(n, direction) = 0.5 the result is t = 8.
      double lo = INFINITY, hi = -INFINITY;
      int32_t at = pb::kFaFirstDomainWord;
      for (int32_t l = 0; l < blk.fa_domains(number); ++l) {
        const int32_t nbars = blk.word(number, at);
        for (int32_t i = 1; i <= nbars; ++i) {
          const int32_t bar = blk.word(number, at + i);
          for (int e = 0; e < 2; ++e) {
            const double d = dot(n, vtx(bars[3 * (bar - 1) + e]));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
          }
        }
        at += 1 + nbars;
      }
      t = ((hi + lo) * 0.5 - dot(n, point)) / dot(n, direction);
    } else {
      t = dot(direction, vtx(number)) - dp;
    }
    hits[2 * (j - 1) + 1] = t;
  }
  return 0;
}

// Needs the table after xlnpo2, when the real is the line parameter. It fills one point and one
// direction per hit, in the order of the hits.
int32_t xlnpo3(const double* hits, const double*, const int32_t* count, const int16_t* bars, const int16_t* nbars,
               const double* block, const double* frame, double* points, double* directions, int32_t* status) {
  *status = 0;
  pb::Block blk(const_cast<double*>(block));
  const double* vertices = block + (pb::kFirstVertexUnit - 1);
  for (int32_t j = 1; j <= *count; ++j) {
    const int32_t code = hit_code(hits, j), number = hit_number(hits, j);
    double* D = directions + 3 * (j - 1);
    if (code == kVertexHit) {
      double scratch[64] = {};
      if (sonopt(&number, bars, nbars, vertices, const_cast<double*>(block), bars, D, scratch, status) != 0 ||
          *status != 0)
        return kov::fail(status, *status != 0 ? *status : 186, *status + 1000 * 2, "XLNPO3; ");
    } else if (code == kBarHit) {
      // The faces that hold the bar: as many as its places in the faces'
      // loops, each a 16-bit word of the faces section (four a unit), so
      // the lists are sized by that section and every face is counted.
      int64_t units = 0;
      for (int32_t s = 0, sv = blk.first_subvolume_unit(); s < blk.ns(); ++s) {
        const int32_t length = blk.sv_length(sv);
        // A length below 1 would not move the walk forward, so it ends there.
        if (length < 1) break;
        units += length;
        sv += length;
      }
      const std::size_t room = 4u * static_cast<std::size_t>(units) + 4u;
      std::vector<int32_t> pairs(2 * room), positions(4 * room);
      int32_t m = 0;
      sofapr(&number, block, &m, pairs.data(), positions.data());
      D[0] = D[1] = D[2] = 0.0;
      // The second of the four positions stored per entry is the unit of the face in the block.
      // The normals are summed here and scaled later: (1, 0, 0) and (0, 1, 0) end as about (0.707,
      // 0.707, 0).
      for (int32_t k = 0; k < m && static_cast<std::size_t>(k) < room; ++k)
        for (int c = 0; c < 3; ++c) D[c] += blk.fa_normal(positions[4 * static_cast<std::size_t>(k) + 1], c);
    } else if (code == kFaceHit) {
      // Turns the unit within the faces section into one within the block: with the section
      // starting at unit 101, number 5 becomes 105.
      const int32_t face = blk.first_subvolume_unit() + number - 1;
      for (int c = 0; c < 3; ++c) D[c] = blk.fa_normal(face, c);
    } else {
      return kov::fail(status, 89, 89 + 1000 * 1, "XLNPO3; ");
    }
    if (code != kFaceHit) {
      const double len = std::sqrt(dot(D, D));
      // Opposite normals can cancel, and then the direction is set to zero instead of being
      // divided by a length near zero. A zero direction therefore means that none could be given.
      for (int c = 0; c < 3; ++c) D[c] = len > 1e-15 ? D[c] / len : 0.0;
    }
    const double t = hit_real(hits, j);
    for (int c = 0; c < 3; ++c) points[3 * (j - 1) + c] = frame[3 + c] + t * frame[c];
  }
  return 0;
}

// Keeps the first of any points closer than the tolerance and packs the rest down. Comparison is
// with the kept point, not along a chain: of points at 0, 0.8 and 1.6 tolerances, the second is
// merged and the third stays.
int32_t xlnpo4(double* points, int32_t* n, const double* tol) {
  const int32_t n0 = *n;
  // Directions at first follow the n0 points; they follow the kept ones after.
  std::vector<double> dirs(points + 3 * n0, points + 6 * n0);
  int32_t count = n0;
  for (int32_t i = 1; i < count; ++i) {
    int32_t j = i + 1;
    while (j <= count) {
      const int32_t three = 3;
      if (cadis(&points[3 * (i - 1)], &points[3 * (j - 1)], &three) <= *tol) {
        std::memmove(&points[3 * (j - 1)], &points[3 * j], sizeof(double) * 3 * (count - j));
        // The direction goes with its point, or the two lists would fall out of step. j is not
        // advanced, since the next point has slid into its place.
        dirs.erase(dirs.begin() + 3 * (j - 1), dirs.begin() + 3 * j);
        // The merged hits may have different directions, so the kept point is given none.
        std::fill(dirs.begin() + 3 * (i - 1), dirs.begin() + 3 * i, 0.0);
        --count;
      } else {
        ++j;
      }
    }
  }
  // Directions start right after the kept points: when three points become two, they move from
  // real 9 to real 6.
  std::copy(dirs.begin(), dirs.end(), points + 3 * count);
  *n = count;
  return 0;
}

// Keeps the points whose parameter along the line lies within the two limits, widened by the
// tolerance. The order of the points may change.
int32_t xlnpo5(const double* point, const double* direction, const double* limits, const double* tol, int32_t* n,
               double* points, int32_t* status) {
  *status = 0;
  if (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0)
    return kov::fail(status, 1, 1, " XLNPO5;");
  int32_t i1 = 0, i2 = 0, k = 0, sign = 0;
  phaxis(direction, &i1, &i2, &k, &sign);
  // Along a negative axis a larger parameter gives a smaller coordinate, so the limits swap. With
  // the point at 0, direction -1, limits 2 and 5 and tolerance 0.1, lo is -5.1 and hi is -1.9.
  const int32_t a = sign > 0 ? 0 : 1, b = sign > 0 ? 1 : 0;
  const double lo = point[k - 1] + (limits[a] - sign * *tol) * direction[k - 1];
  const double hi = point[k - 1] + (limits[b] + sign * *tol) * direction[k - 1];
  const int32_t n0 = *n;
  double* dirs = points + 3 * n0;
  int32_t count = n0;
  for (int32_t j = 1; j <= count;) {
    const double x = points[3 * (j - 1) + k - 1];
    if (x < lo || x > hi) {
      // The last point and its direction fill the gap, and j stays put so that the moved one is
      // tested too. The directions keep their old start at 3 * n0 until the loop is done.
      std::memmove(&points[3 * (j - 1)], &points[3 * (count - 1)], sizeof(double) * 3);
      std::memmove(&dirs[3 * (j - 1)], &dirs[3 * (count - 1)], sizeof(double) * 3);
      --count;
    } else {
      ++j;
    }
  }
  std::memmove(points + 3 * count, dirs, sizeof(double) * 3 * count);
  *n = count;
  return 0;
}

// Handles one block: a quick test against its extent, then projection, search and positions along
// the line. The hit table is made in base and belongs to the caller; a block that is missed leaves
// index, handle and count at 0.
int32_t xlnpol(const double* frame, const double* block, double* base, int32_t* index, int32_t* handle,
               int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  *index = 0;
  *handle = 0;
  int32_t miss = 0;
  xlnvol(frame, block + 2, &miss);
  if (miss != 0) return 0;
  pb::Block blk(const_cast<double*>(block));
  const int32_t nv = blk.nv(), nb = blk.nb(), ns = blk.ns();
  // One scratch table holds 2 * nv reals of projected vertices, 2 * nv for the polygon, then the
  // vertex and bar flags, each rounded up to whole reals. For 10 vertices and 15 bars that is 40 +
  // 2 + 2 = 44.
  const int32_t reals = 4 * nv + (nv + 7) / 8 + (nb + 7) / 8, type = 3;
  int32_t sidx = 0, shandle = 0;
  if (altes(data, &type, &reals, &sidx, &shandle) != 0) return kov::fail(status, 36, 36, "XLNPOL;");
  double* scratch = kov::legacy_elem(data, sidx);
  unsigned char* vflags = reinterpret_cast<unsigned char*>(scratch + 4 * nv);
  unsigned char* bflags = vflags + 8 * ((nv + 7) / 8);
  std::memset(vflags, 0, 8u * static_cast<std::size_t>((nv + 7) / 8 + (nb + 7) / 8));
  std::vector<int16_t> bars(static_cast<std::size_t>(3 * nb));
  for (int32_t b = 1; b <= nb; ++b)
    for (int e = 0; e < 3; ++e) bars[static_cast<std::size_t>(3 * (b - 1) + e)] = static_cast<int16_t>(blk.bar(b, e));
  const double* vertices = block + (pb::kFirstVertexUnit - 1);
  const double* faces = block + (blk.first_subvolume_unit() - 1);
  const double tol = kov::shw::tolerance(2);
  xlnspr(vertices, &nv, frame, scratch);
  xlnpo1(&nv, scratch, vflags, &nb, bars.data(), bflags, &ns, faces, scratch + 2 * nv, &tol, base, base, index,
         handle, count, status);
  // Released before the status is looked at, so that both outcomes free it.
  detes(&shandle);
  if (*status != 0) return kov::fail(status, *status, *status, "XLNPOL;");
  if (*count > 0) {
    const int32_t two = 2;
    // Skipped without hits, since there is then no table and the index is 0.
    xlnpo2(frame, frame + 3, vertices, bars.data(), faces, count, kov::legacy_elem(base, *index), kov::legacy_elem(base, *index), &two);
  }
  return 0;
}

// Gathers the points of the blocks in one table, points first and directions after them, and
// merges duplicates at the end. The points come block by block, not sorted along the line. The
// caller owns the table behind handle; with no points none is made.
int32_t xlnsol(const int32_t* line, const int32_t* solid, double* base, int32_t* index, int32_t* handle,
               int32_t* n, int32_t* status) {
  *n = 0;
  *index = 0;
  *handle = 0;
  *status = 0;
  int32_t hidx = 0, hhandle = 0;
  // Common exit: the hit table of the current block is released on success and failure alike,
  // while the table of points is left to the caller.
  auto end = [&](int32_t code) {
    detes(&hhandle);
    if (code != 0) {
      *status = code;
      bftier(&code, "XLNSOL;", 7);
      return 1;
    }
    return 0;
  };
  int32_t geometry = 0, frame_at = 0, limits_at = 0, length = 0;
  if (adrlne(line, &geometry, &frame_at, &limits_at, &length) != 1) return end(27);
  double frame[6];
  std::memcpy(frame, kov::shw::record(frame_at), sizeof frame);
  int32_t address = 0, w1 = 0, w2 = 0, blocks = 0, st = 0;
  // The element is looked up as a solid first and, failing that, as a surface.
  if (adrpso(solid, &address, &w1, &w2, &blocks, &st) != 1 && adrpsu(solid, &address, &w1, &w2, &blocks, &st) != 1)
    return end(27);
  for (int32_t k = 1; k <= blocks; ++k) {
    int32_t at = 0, len = 0;
    if (adrpel(solid, &k, &at, &len, &st) != 1) return end(27);
    const double* block = kov::shw::record(at);
    int32_t m = 0;
    if (xlnpol(frame, block, base, &hidx, &hhandle, &m, status) != 0) return end(*status);
    if (m <= 0) continue;
    const int32_t type = 3, reals = 6 * (*n + m);
    if (altes(base, &type, &reals, index, handle) != 0) return end(36);
    double* P = kov::legacy_elem(base, *index);
    // The earlier directions move up to make room for the new points; the areas can overlap. With
    // 4 points stored and 2 new, they go from real 12 to 18, and the new directions start at 30.
    std::memmove(P + 3 * (*n + m), P + 3 * *n, sizeof(double) * 3 * *n);
    const pb::Block blk(const_cast<double*>(block));
    std::vector<int16_t> bars(static_cast<std::size_t>(3 * blk.nb()));
    for (int32_t b = 1; b <= blk.nb(); ++b)
      for (int e = 0; e < 3; ++e) bars[static_cast<std::size_t>(3 * (b - 1) + e)] = static_cast<int16_t>(blk.bar(b, e));
    const int16_t nb16 = static_cast<int16_t>(blk.nb());
    const double* hits = kov::legacy_elem(base, hidx);
    if (xlnpo3(hits, hits, &m, bars.data(), &nb16, block, frame, P + 3 * *n, P + 3 * (*n + m) + 3 * *n, status) != 0)
      return end(*status);
    *n += m;
    // xlnpol clears the handle when it starts, so the table has to be released before the next
    // block or it would be lost.
    detes(&hhandle);
  }
  if (*n > 0) {
    double* P = kov::legacy_elem(base, *index);
    const double t2 = kov::shw::tolerance(2);
    // Done after the last block, so that a point found in two neighbouring blocks is also merged.
    xlnpo4(P, n, &t2);
  }
  return end(0);
}
