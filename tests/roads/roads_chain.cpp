#include "roads_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cdbtable.h"
#include "hlr_host.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "tess_tables.h"
#include "toposcript.h"
#include "tracehook.h"

namespace kov::roads {

namespace {

// The hidden lines along (1, 1, 1): every segment on an edge or on a
// silhouette, hidden exactly when something of the solid lies between it
// and the viewer.
void draw_and_check(int32_t element, const Exact& x, Figures& fig) {
  const double sag = 0.01, size = std::cbrt(x.volume);
  const Vec view = mul(1.0 / std::sqrt(3.0), {1, 1, 1});
  kov::test::traces().clear();
  kov::test::ModelElementHost host(element);
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0) << kov::test::trace_dump();
  fig.visible = host.visible, fig.hidden = host.hidden;
  EXPECT_GT(host.visible, 0);
  // The mesh's silhouette lies within its chords of the exact one.
  // (a chord whose sag is s turns by sqrt(8 s / R) over an arc of
  // radius R: the mesh's silhouette lies within half that angle).
  const double near = 4 * sag, flat = x.radius > 0 ? 1.5 * std::sqrt(2 * sag / x.radius) : 0;
  for (const kov::test::Segment& g : host.out) {
    const Vec a = from_view(g.a), b = from_view(g.b);
    if (std::getenv("KOV_ROADS_SEGMENTS") != nullptr)
      std::printf("  segment %s (%g %g %g) (%g %g %g)\n", g.hidden ? "hidden" : "visible", a[0], a[1], a[2], b[0],
                  b[1], b[2]);
    bool stray = false;
    for (double s : {0.1, 0.5, 0.9}) {
      const Vec p = add(a, mul(s, sub(b, a)));
      const Vec n = x.gradient(p);
      const bool on_edge = x.edge_distance(p) <= near;
      const bool on_silhouette = std::fabs(x.f(p)) <= near && std::fabs(dot(n, view)) <= flat * norm(n);
      stray = stray || !(on_edge || on_silhouette);
    }
    fig.stray += stray ? 1 : 0;
    if (stray && std::getenv("KOV_ROADS_DEBUG") != nullptr)
      std::printf("  stray %s (%g %g %g) (%g %g %g)\n", g.hidden ? "hidden" : "visible", a[0], a[1], a[2], b[0],
                  b[1], b[2]);
    // Whether something of the solid lies between the segment and the
    // viewer, at its middle and near its ends brought back onto the
    // exact boundary: the depth the ray towards the viewer reaches inside
    // the solid. A segment where a ray grazes the boundary, no deeper
    // than the chords reach, or whose points disagree (it runs across a
    // change of visibility) is not judged.
    const double graze = x.radius > 0 ? near : 1e-6 * size;
    int behind = 0, clear = 0;
    for (double s : {0.1, 0.5, 0.9}) {
      Vec p = add(a, mul(s, sub(b, a)));
      for (int k = 0; k < 8; ++k) {
        const Vec n = x.gradient(p);
        p = sub(p, mul(x.f(p) / std::max(dot(n, n), 1e-12), n));
      }
      double depth = 0;
      for (double t = 1e-6 * size; t < 20 * size; t += std::min(0.25 * sag, t))
        depth = std::max(depth, -x.f(add(p, mul(t, view))));
      behind += depth > graze ? 1 : 0;
      clear += depth <= 1e-9 * size ? 1 : 0;
    }
    if (behind != 3 && clear != 3) {
      ++fig.grazing;
      continue;
    }
    fig.wrong_side += (behind == 3) != g.hidden ? 1 : 0;
    if ((behind == 3) != g.hidden && std::getenv("KOV_ROADS_DEBUG") != nullptr)
      std::printf("  wrong side %s (%g %g %g) (%g %g %g)\n", g.hidden ? "hidden" : "visible", a[0], a[1], a[2],
                  b[0], b[1], b[2]);
  }
  EXPECT_EQ(fig.stray, 0);
  EXPECT_EQ(fig.wrong_side, 0);
  fig.segments = host.out;
}

void run_chain(kov::fx::Model& m, int32_t solid, const Exact& x, const char* name, Figures& fig) {
  const double sag = 0.01, step = 0.25;
  int32_t status = 0;
  ASSERT_NE(solid, 0);
  const int32_t id = m.id(solid), context = 0;
  const double size = std::cbrt(x.volume);
  const double on = x.fitted ? 1e-6 * size : 1e-9 * size, mass = x.fitted ? 1e-6 : 1e-9;

  // The mesh: every point on the exact boundary; the area short of the
  // closed form by no more than the chords allow.
  {
    kov::test::Tables t;
    kov::test::traces().clear();
    ASSERT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                     reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
              0)
        << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    const auto tris = kov::test::triangles_of(t);
    fig.triangles = tris.size();
    EXPECT_GT(tris.size(), 0u);
    // A point that two faces' meshes share along an edge lies on the
    // polyline of the face that dictates that edge, within the sag of the
    // edge; every other point lies on the surface.
    for (int32_t p = 1; p <= t.pc / 3; ++p) {
      const double* q = t.point(p);
      const double off = std::fabs(x.f({q[0], q[1], q[2]}));
      if (off > on && x.edge_distance({q[0], q[1], q[2]}) <= sag) {
        ++fig.on_chords;
        fig.worst_chord = std::max(fig.worst_chord, off);
        continue;
      }
      if (off > on && std::getenv("KOV_ROADS_DEBUG") != nullptr)
        std::printf("  off %g at (%g %g %g)\n", off, q[0], q[1], q[2]);
      fig.worst_off = std::max(fig.worst_off, off);
    }
    for (const auto& tri : tris) {
      fig.area += 0.5 * norm(kov::test::normal_of(t, tri));
      const double *a = t.point(tri[0]), *b = t.point(tri[1]), *c = t.point(tri[2]);
      fig.mesh_volume += dot({a[0], a[1], a[2]}, cross({b[0], b[1], b[2]}, {c[0], c[1], c[2]})) / 6;
    }
    // The mesh is closed: every side of a triangle is run the other way
    // by one other triangle, the points of two faces (or of the two sides
    // of a face's seam) taken as one where they coincide within the
    // model's length tolerance (a face's copy of a point of an edge may
    // stand off its neighbour's by less than that).
    {
      const double near = 1e-6, cell = 1e-5;
      std::map<std::array<long long, 3>, std::vector<int32_t>> cells;
      std::vector<int32_t> same(static_cast<std::size_t>(t.pc / 3 + 1), 0);
      for (int32_t p = 1; p <= t.pc / 3; ++p) {
        const double* q = t.point(p);
        std::array<long long, 3> k{};
        for (std::size_t c = 0; c < 3; ++c) k[c] = std::llround(q[c] / cell);
        int32_t found = p;
        for (long long a = -1; a <= 1 && found == p; ++a)
          for (long long b = -1; b <= 1 && found == p; ++b)
            for (long long c = -1; c <= 1 && found == p; ++c) {
              const auto it = cells.find({k[0] + a, k[1] + b, k[2] + c});
              if (it == cells.end()) continue;
              for (int32_t o : it->second) {
                const double* r = t.point(o);
                if (std::fabs(r[0] - q[0]) <= near && std::fabs(r[1] - q[1]) <= near && std::fabs(r[2] - q[2]) <= near) {
                  found = same[static_cast<std::size_t>(o)];
                  break;
                }
              }
            }
        same[static_cast<std::size_t>(p)] = found;
        cells[k].push_back(p);
      }
      std::map<std::pair<int32_t, int32_t>, int> sides;
      for (const auto& tri : tris)
        for (std::size_t k = 0; k < 3; ++k) {
          const int32_t a = same[static_cast<std::size_t>(tri[k])], b = same[static_cast<std::size_t>(tri[(k + 1) % 3])];
          if (a != b) ++sides[{a, b}];
        }
      for (const auto& [side, n] : sides) {
        const auto back = sides.find({side.second, side.first});
        const bool open = n != 1 || back == sides.end() || back->second != 1;
        fig.open_sides += open ? 1 : 0;
        if (open && std::getenv("KOV_ROADS_DEBUG") != nullptr) {
          const double *a = t.point(side.first), *b = t.point(side.second);
          std::printf("  open side %d (%.12g %.12g %.12g) (%.12g %.12g %.12g)\n", n, a[0], a[1], a[2], b[0], b[1], b[2]);
        }
      }
      EXPECT_EQ(fig.open_sides, 0u);
    }
    EXPECT_LE(fig.worst_off, on);
    // A chord of an arc of radius R whose sag is s falls short of it by
    // about s / (3 R) of its length: sag / R bounds the shortfall of a
    // surface curved both ways.
    const double bound = x.radius > 0 ? x.area * sag / x.radius : 1e-9 * x.area;
    EXPECT_LE(std::fabs(fig.area - x.area), bound) << fig.area << " against " << x.area;
    // Its triangles turn their fronts outward: they enclose the volume.
    EXPECT_LE(std::fabs(fig.mesh_volume - x.volume), x.radius > 0 ? x.volume * 3 * sag / x.radius : 1e-9 * x.volume)
        << fig.mesh_volume << " against " << x.volume;
  }

  // The mass properties. A block (type 254, as the generation, the sweeps
  // and the shell make) has none of its own: a host measures the volume
  // element of its faces.
  {
    const double value = 1.0;
    int32_t type = 0, subtype = 0;
    lectyp(&solid, &type, &subtype);
    const int32_t measured = type == 254 ? kov::test::volume_of(faces_of_solid(solid)) : solid;
    const int32_t mid = m.id(measured);
    kov::test::traces().clear();
    ASSERT_EQ(gsdifv(&context, &mid, &value, &status), 0) << status << kov::test::trace_dump();
    const double* r = m.record(measured, 13);
    ASSERT_NE(r, nullptr);
    fig.volume_error = std::fabs(r[1] - x.volume) / x.volume;
    fig.centre_error = norm(sub({r[2], r[3], r[4]}, x.centre)) / size;
    EXPECT_LE(fig.volume_error, mass) << r[1] << " against " << x.volume;
    EXPECT_LE(fig.centre_error, x.centre_bound > 0 ? x.centre_bound : mass) << r[2] << " " << r[3] << " " << r[4];
    // The moments, where their closed form is given: within the rules'
    // reach over the patches (some 1e-7 of the torus's).
    if (x.inertia[2] > 0) {
      const double scale = std::max({x.inertia[0], x.inertia[1], x.inertia[2]});
      fig.inertia_error = 0;
      for (std::size_t a = 0; a < 3; ++a)
        fig.inertia_error = std::max(fig.inertia_error, std::fabs(r[5 + a] - x.inertia[a]) / scale);
      EXPECT_LE(fig.inertia_error, 1e-6) << r[5] << " " << r[6] << " " << r[7];
    }
  }

  draw_and_check(solid, x, fig);
  if (::testing::Test::HasFatalFailure()) return;

  // A mesh structure for each face.
  {
    const std::vector<int32_t> faces = faces_of_solid(solid);
    fig.faces = faces.size();
    int32_t st = 0;
    yszyui(&st);
    for (int32_t f : faces) {
      kov::test::traces().clear();
      const int32_t fid = m.id(f), row2 = 0, normals = 0;
      int32_t structure = 0;
      EXPECT_EQ(yszbcv(&fid, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0)
          << f << " " << kov::test::trace_dump();
      EXPECT_EQ(status, 0);
      EXPECT_NE(structure, 0);
      if (structure != 0) yszend(&structure, &st);
    }
    yszyuf(&st);
  }
  if (std::getenv("KOV_ROADS_REPORT") != nullptr)
    std::printf("%-10s faces %2zu triangles %6zu area %.9f (exact %.9f, %+.2e) off %.1e (%zu on edge chords, "
                "within %.1e) volume %.1e centre %.1e inertia %.1e mesh volume %.6f hidden lines %d visible %d hidden "
                "(%d stray, %d wrong side, %d grazing)\n",
                name, fig.faces, fig.triangles, fig.area, x.area, (fig.area - x.area) / x.area,
                fig.worst_off, fig.on_chords, fig.worst_chord, fig.volume_error, fig.centre_error, fig.inertia_error,
                fig.mesh_volume,
                fig.visible, fig.hidden, fig.stray, fig.wrong_side, fig.grazing);
}

}  // namespace

int32_t face_on_plane(kov::fx::Model& m, int32_t solid, const Vec& n, double d) {
  for (int32_t f : faces_of_solid(solid)) {
    int32_t plane = 0;
    if (lecnpl(&f, &plane) != 0 || plane == 0) continue;
    // The plane's frame by columns: origin, first and second direction.
    const double* r = m.record(plane, 2);
    const Vec o{r[0], r[3], r[6]}, u{r[1], r[4], r[7]}, v{r[2], r[5], r[8]};
    Vec normal = cross(u, v);
    normal = mul(1.0 / norm(normal), normal);
    if (std::fabs(std::fabs(dot(normal, n)) - 1) < 1e-12 && std::fabs(dot(n, o) - d) < 1e-12) return f;
  }
  ADD_FAILURE() << "no face on the plane";
  return 0;
}

Figures check_chain(kov::fx::Model& m, int32_t solid, const Exact& x, const char* name) {
  Figures fig;
  run_chain(m, solid, x, name, fig);
  return fig;
}

Figures check_hidden_lines(int32_t element, const Exact& x) {
  Figures fig;
  draw_and_check(element, x, fig);
  return fig;
}

}  // namespace kov::roads
