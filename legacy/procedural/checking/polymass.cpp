// Exact mass properties of polyhedral blocks: tetrahedra from a reference
// point (solids) or the triangles of the faces (surfaces).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "checking_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"

extern "C" int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                          int32_t* status);
extern "C" int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);
extern "C" int32_t sofraa(const int32_t* element, const int32_t* brep, const int32_t* k, int32_t* volume,
                          int32_t* status);

namespace {

// Walks every domain of every face as a fan of triangles from the vertex the
// last bar shares with the first; tri(face unit, p0, p1, p2) per triangle,
// face_end(face unit) after each face, walked(bar, from) per bar walked.
// False with status 186 when a domain's bars do not chain.
struct NoBars {
  void operator()(int32_t, int32_t) const {}
};
template <typename Tri, typename End, typename Walked = NoBars>
bool fan_walk(const kov::pb::Block& b, const double* ref, int32_t* status, const char* tag, Tri tri, End face_end,
              Walked walked = {}) {
  const int32_t nv = b.nv(), nb = b.nb();
  auto point = [&](int32_t v, double* p) {
    for (int c = 0; c < 3; ++c) p[c] = b.vertex(v, c) - ref[c];
  };
  auto bar_ok = [&](int32_t k) {
    return k >= 1 && k <= nb && b.bar(k, 0) >= 1 && b.bar(k, 0) <= nv && b.bar(k, 1) >= 1 && b.bar(k, 1) <= nv;
  };
  for (int32_t f : kov::chk::faces_of(b).face) {
    for (const auto& dom : kov::chk::domains_of(b, f)) {
      if (dom.empty()) continue;
      const int32_t first = dom.front() < 0 ? -dom.front() : dom.front();
      const int32_t last = dom.back() < 0 ? -dom.back() : dom.back();
      if (!bar_ok(first) || !bar_ok(last)) return kov::fail(status, 186, 1, tag) == 0;
      int32_t start = 0;
      for (int e = 0; e < 2 && start == 0; ++e)
        if (b.bar(last, e) == b.bar(first, 0) || b.bar(last, e) == b.bar(first, 1)) start = b.bar(last, e);
      if (start == 0) return kov::fail(status, 186, 1, tag) == 0;
      double p0[3];
      point(start, p0);
      int32_t current = start;
      for (std::size_t i = 0; i < dom.size(); ++i) {
        const int32_t k = dom[i] < 0 ? -dom[i] : dom[i];
        if (!bar_ok(k) || (b.bar(k, 0) != current && b.bar(k, 1) != current))
          return kov::fail(status, 186, 2, tag) == 0;
        const int32_t other = b.bar(k, 0) == current ? b.bar(k, 1) : b.bar(k, 0);
        walked(k, current);
        if (i != 0 && i + 1 != dom.size()) {
          double p1[3], p2[3];
          point(current, p1);
          point(other, p2);
          tri(f, p0, p1, p2);
        }
        current = other;
      }
    }
    face_end(f);
  }
  return true;
}

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// (p1 - p0) x (p2 - p0): twice the triangle's vector area.
void triangle_cross(const double* p0, const double* p1, const double* p2, double* x) {
  double a[3], c[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = p1[k] - p0[k];
    c[k] = p2[k] - p0[k];
  }
  cross(a, c, x);
}
double norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Moment terms of one triangle, weighted by w: first moments, second
// moments, products (yz, zx, xy).
void add_terms(const double* p0, const double* p1, const double* p2, double w, double* r) {
  const double* p[3] = {p0, p1, p2};
  for (int c = 0; c < 3; ++c) {
    r[2 + c] += (p0[c] + p1[c] + p2[c]) * w;
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) s += p[i][c] * p[j][c];
    r[5 + c] += s * w;
  }
  static const int pair[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int q = 0; q < 3; ++q) {
    const int a = pair[q][0], c = pair[q][1];
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += (i == j ? 2.0 : 1.0) * p[i][a] * p[j][c];
    r[8 + q] += s * w;
  }
}

}  // namespace

KOV_API int32_t inepol(double* block, int16_t* block16, const double* ref, double* result, int32_t* status) {
  (void)block16;
  *status = 0;
  kov::pb::Block b(block);
  for (int i = 0; i < 11; ++i) result[i] = 0.0;
  double area[3] = {0.0, 0.0, 0.0};
  const bool ok = fan_walk(
      b, ref, status, " INEPOL;",
      [&](int32_t f, const double* p0, const double* p1, const double* p2) {
        double x[3];
        triangle_cross(p0, p1, p2, x);
        for (int k = 0; k < 3; ++k) area[k] += x[k];
        const double w = x[0] * b.fa_normal(f, 0) + x[1] * b.fa_normal(f, 1) + x[2] * b.fa_normal(f, 2);
        add_terms(p0, p1, p2, w, result);
      },
      [&](int32_t) {
        result[1] += norm(area);
        area[0] = area[1] = area[2] = 0.0;
      });
  if (!ok) return kov::kTrue;
  result[1] *= 0.5;
  for (int k = 2; k < 5; ++k) result[k] /= 6.0;
  for (int k = 5; k < 8; ++k) result[k] /= 12.0;
  for (int k = 8; k < 11; ++k) result[k] /= 24.0;
  return kov::kFalse;
}

KOV_API int32_t inesol(double* block, int16_t* block16, const double* ref, double* result, int32_t* status) {
  *status = 0;
  kov::pb::Block b(block);
  int32_t outer = 0;
  if (solpxt(nullptr, nullptr, block, &outer, status)) {
    const int32_t s = *status;
    kov::fail(status, s, 3, " INESOL;");
    return kov::kTrue;
  }
  (void)block16;
  for (int i = 0; i < 11; ++i) result[i] = 0.0;
  double area[3] = {0.0, 0.0, 0.0};
  // Each bar's walks, +1 from its first vertex and -1 from its second: the
  // faces of a closed solid whose loops agree walk every bar as often one
  // way as the other. A solid with a hole or a face turned inside out would
  // give a number that is no volume.
  std::vector<int32_t> sense(static_cast<std::size_t>(std::max(b.nb(), 0)) + 1, 0);
  const bool ok = fan_walk(
      b, ref, status, " INESOL;",
      [&](int32_t, const double* p0, const double* p1, const double* p2) {
        double x[3];
        triangle_cross(p0, p1, p2, x);
        for (int k = 0; k < 3; ++k) area[k] += x[k];
        double q[3];
        cross(p1, p2, q);
        const double d = p0[0] * q[0] + p0[1] * q[1] + p0[2] * q[2];
        result[1] += d;
        add_terms(p0, p1, p2, d, result);
      },
      [&](int32_t f) {
        if (b.word(f, 4) == outer) result[0] += norm(area);
        area[0] = area[1] = area[2] = 0.0;
      },
      [&](int32_t k, int32_t from) {
        if (b.bar(k, 0) != b.bar(k, 1)) sense[static_cast<std::size_t>(k)] += b.bar(k, 0) == from ? 1 : -1;
      });
  if (!ok) return kov::kTrue;
  for (const int32_t walks : sense)
    if (walks != 0) {
      for (int i = 0; i < 11; ++i) result[i] = 0.0;
      kov::fail(status, 186, 4, " INESOL;");
      return kov::kTrue;
    }
  static const double div[11] = {2, 6, 24, 24, 24, 60, 60, 60, 120, 120, 120};
  for (int k = 0; k < 11; ++k) result[k] /= div[k];
  return kov::kFalse;
}

KOV_API int32_t sold13(const int32_t* element, const int32_t* count, const int32_t* kind, double* record,
                       unsigned char* existed, int32_t* status) {
  *status = 0;
  const double eps = kov_comd_tolerance(12);
  double acc[12] = {0.0}, ref[3] = {0.0, 0.0, 0.0};
  int32_t brep = 0;
  if (solbrp(element, &brep, status) != 0) {
    const int32_t s = *status;
    kov::fail(status, s, 8, " SOLD13;");
    return kov::kTrue;
  }
  const int32_t k13 = 13;
  int32_t address = 0, length = 0;
  if (adres1(element, &k13, &address, &length) == 0) {
    const double* rec = kov::shw::record(address);
    for (int i = 0; i < 14; ++i) record[i] = i < length ? rec[i] : 0.0;
    *existed = 0xFF;
    return kov::kFalse;
  }
  *existed = 0;
  const bool held = kov::is_true(brep);
  // A solid held in boundary form is integrated volume by volume; a
  // surface keeps the triangles of its block either way, and so the
  // moments' form of its sums.
  const bool by_volumes = held && *kind != 2;
  for (int32_t k = 1; k <= *count; ++k) {
    int32_t st = 0;
    // Held in boundary form: the k-th sub-volume as a volume element and a
    // record as long as its volume record.
    int32_t volume = 0, shells = 0;
    std::vector<double> table;
    if (held) {
      if (sofraa(element, &brep, &k, &volume, &st) != 0) {
        kov::fail(status, st, 9, " SOLD13;");
        return kov::kTrue;
      }
      const int32_t k59 = 59;
      if (adres1(&volume, &k59, &address, &length) != 0 || length < 1) {
        kov::fail(status, 202, 5, " SOLD13;");
        return kov::kTrue;
      }
      shells = kov::load<int16_t>(kov::shw::record(address), 0);
      if (shells < 1) {
        kov::fail(status, 202, 5, " SOLD13;");
        return kov::kTrue;
      }
      table.assign(static_cast<std::size_t>(shells) + 14, 0.0);
    }
    if (adrpel(element, &k, &address, &length, &st) != 1) {
      kov::fail(status, 186, 4, " SOLD13;");
      return kov::kTrue;
    }
    double* block = kov::shw::record(address);
    // A block walked face by face must hold together; one held in
    // boundary form is read through its volumes.
    if (!by_volumes && !kov::pb::holds_together(block, length)) {
      kov::fail(status, 186, 4, " SOLD13;");
      return kov::kTrue;
    }
    kov::pb::Block b(block);
    if (k == 1)
      for (int c = 0; c < 3; ++c) ref[c] = (static_cast<double>(b.box(2 * c)) + b.box(2 * c + 1)) * 0.5;
    double r[12] = {0.0};
    if (by_volumes) {
      int32_t n = 0;
      const double zero = 0.0;
      if (ansvo(&volume, &n, &zero, table.data(), &st) != 0) {
        kov::fail(status, st, 7, " SOLD13;");
        return kov::kTrue;
      }
      // Moved to the common reference point: the inertia about it, the
      // first moments about it.
      const double v = table[1];
      double d[3];
      for (int c = 0; c < 3; ++c) d[c] = ref[c] - table[2 + c];
      table[5] += (d[1] * d[1] + d[2] * d[2]) * v;
      table[6] += (d[0] * d[0] + d[2] * d[2]) * v;
      table[7] += (d[0] * d[0] + d[1] * d[1]) * v;
      table[8] += d[1] * d[2] * v;
      table[9] += d[2] * d[0] * v;
      table[10] += d[0] * d[1] * v;
      for (int c = 0; c < 3; ++c) table[2 + c] = -d[c] * v;
      // Word 1 is the outer shell number, not a measure.
      for (int i = 1; i < 12; ++i) r[i] = table[static_cast<std::size_t>(i)];
    } else if (*kind == 2 ? inepol(block, nullptr, ref, r, &st) : inesol(block, nullptr, ref, r, &st)) {
      kov::fail(status, st, *kind == 2 ? 3 : 2, " SOLD13;");
      return kov::kTrue;
    }
    for (int i = 0; i < 12; ++i) acc[i] += r[i];
  }
  for (int i = 0; i < 14; ++i) record[i] = 0.0;
  const double m = acc[1];
  if (!(m > eps)) {
    kov::fail(status, 186, 1, " SOLD13;");
    return kov::kTrue;
  }
  record[1] = m;
  double d[3];
  for (int c = 0; c < 3; ++c) {
    record[2 + c] = acc[2 + c] / m + ref[c];
    d[c] = ref[c] - record[2 + c];
  }
  if (by_volumes) {
    record[5] = acc[5] - (d[1] * d[1] + d[2] * d[2]) * m;
    record[6] = acc[6] - (d[0] * d[0] + d[2] * d[2]) * m;
    record[7] = acc[7] - (d[0] * d[0] + d[1] * d[1]) * m;
    record[8] = acc[8] - d[1] * d[2] * m;
    record[9] = acc[9] - d[0] * d[2] * m;
    record[10] = acc[10] - d[0] * d[1] * m;
    record[11] = acc[11];
    return kov::kFalse;
  }
  double X[3];
  for (int c = 0; c < 3; ++c) X[c] = d[c] * d[c] * m + 2.0 * d[c] * acc[2 + c] + acc[5 + c];
  record[5] = X[1] + X[2];
  record[6] = X[0] + X[2];
  record[7] = X[0] + X[1];
  record[8] = d[1] * d[2] * m + acc[3] * d[2] + acc[4] * d[1] + acc[8];
  record[9] = d[2] * d[0] * m + acc[2] * d[2] + acc[4] * d[0] + acc[9];
  record[10] = d[0] * d[1] * m + acc[2] * d[1] + acc[3] * d[0] + acc[10];
  record[11] = acc[0];
  return kov::kFalse;
}
