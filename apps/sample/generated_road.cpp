// The kernel's roads on the solids it generates itself: the host defines a
// cylinder node and a sphere node, the solid generation makes their exact
// solids, and the host meshes each through the triangle-table interface,
// asks for its mass properties and draws its hidden lines seen along
// (1, 1, 1) with the solid as a model element; it prints what it got
// against the closed forms. Nothing is scripted in any stand-in.
void generated_road();

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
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

// Generates the node's solid and runs the roads on it, printing each.
void roads_of(kov::fx::Model& m, const char* what, int32_t node, const Closed& exact) {
  using kov_sample::check;
  std::printf("  %s:\n", what);
  const int32_t option = -1, context = 0;
  int32_t solid = 0, status = -1;
  sogenr(&node, prxcre, &option, &solid, &status);
  char line[160];
  std::snprintf(line, sizeof line, "generated: status %d", status);
  check(status == 0 && solid != 0, line);
  if (status != 0 || solid == 0) return;
  const int32_t id = m.id(solid);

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
    const double density = 1.0;
    const bool ok = gsdifv(&context, &id, &density, &status) == 0 && status == 0;
    const double* r = m.record(solid, 13);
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
  kov_sample::check(kov::fx::verify().empty(), "the model is sound");
}
