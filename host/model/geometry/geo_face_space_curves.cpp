// The space curve of a curve drawn in the parameter plane of a support: on a
// plane each arc maps to O + u(t) U + v(t) V, on a patchwork surface to the
// patch polynomial composed with (u(t), v(t)); both are polynomial in t and
// are written exactly as a new polynomial curve.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"

using namespace kov::geo;

namespace {

using Poly = std::vector<double>;  // ascending coefficients in t

Poly times(const Poly& a, const Poly& b) {
  Poly out(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
  return out;
}

void add_scaled(Poly* to, const Poly& p, double s) {
  if (to->size() < p.size()) to->resize(p.size(), 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) (*to)[i] += s * p[i];
}

// Length of the record that starts at a 1-based word of `data` (0 when no
// element holds a record there).
int32_t length_at(const double* words) {
  for (const auto& [number, e] : kov::cdb::table()) {
    if (!e.defined) continue;
    for (const kov::cdb::Record& r : e.records) {
      int32_t address = 0, length = 0;
      if (adres1(&number, &r.kind, &address, &length) == 0 && kov::shw::record(address) == words) return length;
    }
  }
  return 0;
}

// One space arc of NC coefficients per coordinate appended to a record,
// with its sample count and its box.
void append_arc(std::vector<double>* record, int ns, const Poly* xyz) {
  const int nc = static_cast<int>(xyz[0].size());
  const int length = arc_length(3, nc);
  const std::size_t at = record->size();
  record->resize(at + static_cast<std::size_t>(length), 0.0);
  double* arc = record->data() + at;
  kov::curves::set_header(arc, 1, {static_cast<int16_t>(length), static_cast<int16_t>(nc),
                                   static_cast<int16_t>(std::max(ns, 2)), 0});
  for (int d = 0; d < 3; ++d) {
    std::copy(xyz[d].begin(), xyz[d].end(), arc + 1 + d * nc);
    double lo = xyz[d][0], hi = xyz[d][0];
    for (int k = 0; k <= 4 * nc; ++k) {
      const double v = horner(xyz[d].data(), nc, static_cast<double>(k) / (4 * nc));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    kov::curves::set_box(arc, 2 + 3 * nc + d, {static_cast<float>(lo), static_cast<float>(hi)});
  }
}

// The face curve record of the iso-parameter line of a patchwork record
// whose corner points a table (n, then n points, as areiso writes it)
// holds: an edge of the patchwork (u or v 0 or 1 on a row or column of
// patches) that passes through every point within the length tolerance,
// one straight arc in the parameters a patch. Empty when no such line
// passes there.
std::vector<double> iso_face_curve(const double* table, int32_t length, const double* support) {
  Record surface;
  surface.words = const_cast<double*>(support);
  surface.length = length_at(support);
  SurfaceView view;
  if (length < 7 || !view.open(support, surface.length) || !std::isfinite(table[0])) return {};
  const int n = static_cast<int>(table[0]);
  if (n < 2 || table[0] != n || 1 + 3 * n > length) return {};
  double tol = kov::shw::tolerance(1);
  if (!(tol > 0.0)) tol = 1e-7;
  for (int direction = 0; direction < 2; ++direction) {
    const int fixed = direction == 0 ? view.rows() : view.columns();
    const int along = direction == 0 ? view.columns() : view.rows();
    if (n != along + 1) continue;
    for (int index = 1; index <= fixed; ++index)
      for (const double value : {0.0, 1.0}) {
        bool on = true;
        for (int k = 1; k <= n && on; ++k) {
          const int piece = k <= along ? k : along;
          const double t = k <= along ? 0.0 : 1.0;
          double p[3];
          on = direction == 0 ? view.point(index, piece, value, t, p) : view.point(piece, index, t, value, p);
          for (int d = 0; d < 3 && on; ++d) on = std::fabs(p[d] - table[1 + 3 * (k - 1) + d]) <= tol;
        }
        if (!on) continue;
        std::vector<double> out(static_cast<std::size_t>(1 + 6 * along), 0.0);
        kov::curves::set_header(out.data(), 1, {static_cast<int16_t>(along), 11, 0, 0});
        for (int k = 1; k <= along; ++k) {
          double* arc = out.data() + 1 + 6 * (k - 1);
          kov::curves::set_header(arc, 1, {6, 2, 2, 0});
          const PatchPair ij{static_cast<int16_t>(direction == 0 ? index : k),
                             static_cast<int16_t>(direction == 0 ? k : index), 0, 0};
          std::memcpy(arc + 1, &ij, sizeof ij);
          // (u(t), v(t)): the fixed parameter and t.
          double* u = arc + 2;
          double* v = arc + 4;
          if (direction == 0) {
            u[0] = value, u[1] = 0.0, v[0] = 0.0, v[1] = 1.0;
          } else {
            u[0] = 0.0, u[1] = 1.0, v[0] = value, v[1] = 0.0;
          }
        }
        return out;
      }
  }
  return {};
}

}  // namespace

int32_t dfcva1(const int32_t* mode, const int32_t* plane, const int32_t*, const int32_t* length,
               const double* record, const double* range, const double* support, const double*, int32_t* curve,
               int32_t* status) {
  *status = 0;
  if (*mode != 2 && *mode != 3) return refuse_not_served("DFCVA1  ", status);
  double whole[3] = {0.0, 0.0, 0.0};
  if (*mode == 3 && *plane != 1) {
    // An iso-parameter curve of the support (n, then n points): where the
    // points lie on an edge of the patchwork, the space curve of that edge
    // (exact); otherwise the space curve of straight arcs through its
    // points, over all its arcs.
    const std::vector<double> iso = iso_face_curve(record, *length, support);
    if (!iso.empty()) {
      const kov::curves::ArcRange r{1, static_cast<int16_t>(kov::curves::field(iso.data(), 1, 1)), 0, 0.0, 1.0};
      kov::store(whole, 0, r);
      const int32_t two = 2, zero = 0, words = static_cast<int32_t>(iso.size());
      return dfcva1(&two, &zero, nullptr, &words, iso.data(), whole, support, nullptr, curve, status);
    }
    std::vector<double> out(static_cast<std::size_t>(std::max(1, 1 + 10 * (*length / 3))), 0.0);
    int32_t words = 0;
    if (wlarcr(record, length, out.data(), &words, status) != 0) return 1;
    const kov::curves::ArcRange r{1, static_cast<int16_t>(kov::curves::field(out.data(), 1, 1)), 0, 0.0, 1.0};
    kov::store(whole, 0, r);
    const int32_t zero = 0;
    int32_t made = 0;
    if (defcrv(&zero, &words, out.data(), whole, &zero, &made, status) != 0) return 1;
    *curve = made;
    return 0;
  }
  FaceCurveView face;
  if (!face.open(record, *length)) return kov::fail_quietly(status, kBadData);
  if (*mode == 3) {
    // A face curve record on a plane, taken over all its arcs.
    const kov::curves::ArcRange r{1, static_cast<int16_t>(face.arcs()), 0, 0.0, 1.0};
    kov::store(whole, 0, r);
    range = whole;
  }
  if (!valid_range(range, face.arcs())) return kov::fail_quietly(status, kBadData);
  const bool flat = *plane == 1;
  Record surface;
  int ncu = 0, ncv = 0;
  if (flat) {
    if (!finite(support, kPlaneWords) || !spans_plane(support)) return kov::fail_quietly(status, kBadData);
  } else {
    surface.words = const_cast<double*>(support);
    surface.length = length_at(support);
    SurfaceView view;
    if (!view.open(support, surface.length)) return kov::fail_quietly(status, kBadData);
    ncu = view.rows();
    ncv = view.columns();
  }
  std::vector<double> out(1, 0.0);
  int32_t w = 2;
  for (int n = 1; n <= face.arcs(); ++n) {
    const auto a = read_word<ArcHeader>(record, w);
    const auto ij = read_word<PatchPair>(record, w + 1);
    Poly u(record + w + 1, record + w + 1 + a.coefficients);
    Poly v(record + w + 1 + a.coefficients, record + w + 1 + 2 * a.coefficients);
    w += a.length;
    Poly xyz[3];
    if (flat) {
      for (int d = 0; d < 3; ++d) {
        xyz[d] = Poly(u.size(), 0.0);
        xyz[d][0] = support[frame_at(0, d)];
        add_scaled(&xyz[d], u, support[frame_at(1, d)]);
        add_scaled(&xyz[d], v, support[frame_at(2, d)]);
      }
    } else {
      int nu = 0, nv = 0;
      const double* patch = patch_of(surface, ncu, ncv, ij.i, ij.j, &nu, &nv);
      if (!patch) return kov::fail_quietly(status, kBadData);
      // The composition's degree is that of the parameters as they run: a
      // parameter held constant (a generator's angle) adds none.
      while (u.size() > 1 && u.back() == 0.0) u.pop_back();
      while (v.size() > 1 && v.back() == 0.0) v.pop_back();
      const int du = static_cast<int>(u.size()) - 1, dv = static_cast<int>(v.size()) - 1;
      if ((nu - 1) * du + (nv - 1) * dv + 1 > kMaxCoefficients) return kov::fail_quietly(status, kBadData);
      std::vector<Poly> up(1, Poly{1.0}), vp(1, Poly{1.0});
      for (int i = 1; i < nu; ++i) up.push_back(times(up.back(), u));
      for (int j = 1; j < nv; ++j) vp.push_back(times(vp.back(), v));
      const double* c = patch + (kPatchCoefficientWord - 1);
      for (int d = 0; d < 3; ++d) {
        xyz[d] = Poly(1, 0.0);
        for (int i = 0; i < nu; ++i)
          for (int j = 0; j < nv; ++j) add_scaled(&xyz[d], times(up[static_cast<std::size_t>(i)],
                                                                vp[static_cast<std::size_t>(j)]),
                                                  c[d * nu * nv + i + nu * j]);
      }
    }
    // Every coordinate of one length, and at least a straight arc.
    const std::size_t nc = std::max({xyz[0].size(), xyz[1].size(), xyz[2].size(), std::size_t{2}});
    for (Poly& p : xyz) p.resize(nc, 0.0);
    append_arc(&out, std::max<int>(a.samples, static_cast<int>(xyz[0].size())), xyz);
  }
  kov::curves::set_header(out.data(), 1, {static_cast<int16_t>(face.arcs()), kSpaceCurve, 0, 0});
  const int32_t words = static_cast<int32_t>(out.size()), zero = 0;
  int32_t made = 0;
  if (defcrv(&zero, &words, out.data(), range, &zero, &made, status) != 0) return 1;
  *curve = made;
  return 0;
}
