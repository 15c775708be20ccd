// The kernel's roads on the solids it generates itself: the host defines a
// cylinder node and a sphere node, the solid generation makes their exact
// solids, and the host meshes each through the triangle-table interface,
// asks for its mass properties and draws its hidden lines seen along
// (1, 1, 1) with the solid as a model element; it prints what it got
// against the closed forms. A feature road follows: a cube generated from
// its node has one side drafted (`ytedep`), and the drafted solid goes
// through the same roads. Nothing is scripted in any stand-in.
void generated_road();

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "hlr_host.h"
#include "sample.h"
#include "tess_tables.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Closed {
  double area, volume;
  std::array<double, 3> centre;
};

// Generates the node's solid (0 when refused), printing the step.
int32_t generated(int32_t node) {
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  sogenr(&node, prxcre, &option, &solid, &status);
  char line[160];
  std::snprintf(line, sizeof line, "generated: status %d", status);
  kov_sample::check(status == 0 && solid != 0, line);
  return status == 0 ? solid : 0;
}

// A volume element (type 7) of the faces of a block, as a host defines
// one: the faces its sons, its record one item that counts them.
int32_t volume_of_faces(int32_t block) {
  int32_t n = 0;
  lectp0(&block, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&block, &n, faces.data());
  const int32_t type = 7, zero = 0, kind = 2, length = 1;
  const std::vector<int32_t> codes(faces.size(), 62);
  int32_t v = 0, status = 0, address = 0;
  defele(&zero, &type, &zero, &n, codes.data(), faces.data(), &zero, &zero, &zero, &zero, nullptr, &v, &status);
  double record = 0.0;
  const int16_t items[2] = {1, static_cast<int16_t>(n)};
  std::memcpy(&record, items, sizeof items);
  ajodes(&v, &kind, &length, &record, &zero, &address, &status);
  return v;
}

// The roads on a solid, or on a block of faces (type 254, as a feature
// makes), whose mass properties the host asks of the volume element of its
// faces; each printed.
void roads_on(kov::fx::Model& m, int32_t solid, const Closed& exact) {
  using kov_sample::check;
  const int32_t id = m.id(solid), context = 0;
  int32_t status = 0;
  char line[160];

  // The mesh, with a sag of 0.01 and a step of 0.25.
  const double sag = 0.01, step = 0.25;
  {
    kov::test::Tables t;
    const bool ok = gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                           reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status) == 0 &&
                    status == 0;
    const auto triangles = kov::test::triangles_of(t);
    double area = 0.0;
    for (const auto& tri : triangles) {
      const auto n = kov::test::normal_of(t, tri);
      area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    std::snprintf(line, sizeof line, "gcwtri: %zu triangles, area %.6f (closed form %.6f, %+.1e)", triangles.size(),
                  area, exact.area, (area - exact.area) / exact.area);
    check(ok && !triangles.empty() && std::fabs(area - exact.area) <= 0.01 * exact.area, line);
  }

  // The mass properties of a unit density.
  {
    int32_t type = 0, subtype = 0;
    lectyp(&solid, &type, &subtype);
    const int32_t measured = type == 254 ? volume_of_faces(solid) : solid, mid = m.id(measured);
    const double density = 1.0;
    const bool ok = gsdifv(&context, &mid, &density, &status) == 0 && status == 0;
    const double* r = m.record(measured, 13);
    const double volume = r != nullptr ? r[1] : 0.0;
    double off = 0.0;
    for (int k = 0; k < 3 && r != nullptr; ++k) off = std::fmax(off, std::fabs(r[2 + k] - exact.centre[k]));
    std::snprintf(line, sizeof line, "gsdifv: volume %.9f (closed form %.9f, %+.1e), centre off by %.1e", volume,
                  exact.volume, (volume - exact.volume) / exact.volume, off);
    check(ok && r != nullptr && std::fabs(volume - exact.volume) <= 1e-6 * exact.volume && off <= 1e-6, line);
  }

  // The hidden lines along (1, 1, 1).
  {
    kov::test::ModelElementHost motor(solid);
    motor.keep = false;
    motor.StartComputation();
    std::snprintf(line, sizeof line, "hidden lines: %d visible and %d hidden segments", motor.visible, motor.hidden);
    check(motor.LastStatus() == 0 && motor.visible > 0 && motor.hidden > 0, line);
  }
}

// Generates the node's solid and runs the roads on it.
void roads_of(kov::fx::Model& m, const char* what, int32_t node, const Closed& exact) {
  std::printf("  %s:\n", what);
  if (const int32_t solid = generated(node)) roads_on(m, solid, exact);
}

// The cube [0, 2]^3 generated from its node, its side x = 2 drafted by 5
// degrees along z about its bottom edge (the face leans in to x = 2 - z
// tan 5), then the roads on the drafted block against its closed form: a
// prism along y of the trapezoid (0, 0), (2, 0), (2 - 2 tan 5, 2), (0, 2)
// of the plane y = 0.
void draft_road(kov::fx::Model& m) {
  using kov_sample::check;
  std::printf("  cube node, one side drafted:\n");
  std::vector<double> w(16, 0.0);
  w[6] = w[10] = w[14] = 2.0;
  const int32_t solid = generated(m.element(255, 3, {{14, w}}));
  if (solid == 0) return;
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, status = 0;
  sofrsa(&solid, &parts, &previous, &block, &end, &status);
  // The face on the plane x = 2 and its edge on z = 0.
  int32_t n = 0, side = 0, bottom = 0;
  lectp0(&block, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&block, &n, faces.data());
  for (int32_t f : faces) {
    int32_t plane = 0;
    if (lecnpl(&f, &plane) != 0 || plane == 0) continue;
    const double* r = m.record(plane, 2);
    // The frame by columns: origin, then two directions; x = 2 spans y, z.
    if (std::fabs(r[0] - 2.0) < 1e-12 && std::fabs(r[1]) < 1e-12 && std::fabs(r[2]) < 1e-12) side = f;
  }
  int32_t ne = 0;
  if (side != 0) lectp0(&side, &ne);
  std::vector<int32_t> edges(static_cast<std::size_t>(ne));
  if (ne > 0) lectp1(&side, &ne, edges.data());
  for (int32_t e : edges) {
    double ends[6];
    int32_t st = 0;
    if (tmnext(&e, ends, &st) == 0 && std::fabs(ends[2]) < 1e-12 && std::fabs(ends[5]) < 1e-12) bottom = e;
  }
  // The draft definition: its kind word 24 bytes before its first real (0,
  // the plain draft), the entry count, then the direction, the angle from
  // it, two bounds, the face and the neutral element.
  double definition[3 + 9] = {};
  const int32_t plain = 0;
  std::memcpy(definition, &plain, sizeof plain);
  const double entry[9] = {1, 0, 0, 1, 85.0, 0, 0, static_cast<double>(m.id(side)), static_cast<double>(m.id(bottom))};
  std::memcpy(definition + 3, entry, sizeof entry);
  int32_t drafting = m.id(block), result = 0, drafted = 0;
  const int32_t parting = 0, kind = 0;
  status = -1;
  const bool ok = side != 0 && bottom != 0 &&
                  ytedep(&drafting, &parting, &kind, definition + 3, &result, &status) == 0 && status == 0 &&
                  giucnz(&result, &drafted, &status) == 0;
  char line[160];
  std::snprintf(line, sizeof line, "ytedep: status %d, the side drafted by 5 degrees", status);
  check(ok, line);
  if (!ok) return;
  const double t = std::tan(5 * kPi / 180), a = 4 - 2 * t;
  roads_on(m, drafted,
           {2 * a + 4 + 2 * (2 - 2 * t) + 4 + 4 / std::cos(5 * kPi / 180), 2 * a,
            {(4 - 4 * t + 4 * t * t / 3) / a, 1, (4 - 8 * t / 3) / a}});
}

}  // namespace

void generated_road() {
  std::printf("the roads on generated solids:\n");
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
  {
    // A cylinder of radius 1 between (0, 0, 0) and (0, 0, 2).
    std::vector<double> w(12, 0.0);
    kov::store<int32_t>(w.data(), 24, 1);
    w[4] = 1.0, w[11] = 2.0;
    roads_of(m, "cylinder node", m.element(255, 7, {{14, w}}), {6 * kPi, 2 * kPi, {0, 0, 1}});
  }
  {
    // A sphere of radius 1.5 about (0.5, 0, 0).
    std::vector<double> w(9, 0.0);
    kov::store<int32_t>(w.data(), 24, 1);
    w[4] = 1.5, w[6] = 0.5;
    roads_of(m, "sphere node", m.element(255, 5, {{14, w}}), {9 * kPi, 4.5 * kPi, {0.5, 0, 0}});
  }
  draft_road(m);
  kov_sample::check(kov::fx::verify().empty(), "the model is sound");
}
