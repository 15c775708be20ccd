// The exact generation of primitive solid nodes: the host defines a cube
// node and a cylinder node, the kernel's creation callback generates their
// volumes, and the host prints their faces with the face numbers the
// volume record gives them.
void primitive_road();

#include <cstdio>
#include <string>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxsystem_stubs.h"
#include "sample.h"

namespace {

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Generates the node and prints its faces: their types and the face number
// (stored plus 2) of the group each belongs to.
void generate(kov::fx::Model& m, const char* what, int32_t node, int32_t faces_expected) {
  using kov_sample::check;
  const int32_t descriptor[4] = {101, 4, 0, 1};
  int32_t volume = 0, auxiliary = 0, status = 0;
  const bool ok = prxcre(&node, kIdentity, prmvis, &volume, &auxiliary, descriptor, &status) == 0 && status == 0;
  int32_t n = 0;
  if (ok) lecnpa(&volume, &n);
  char line[128];
  std::snprintf(line, sizeof line, "%s: status %d, a volume of %d faces", what, status, n);
  check(ok && n == faces_expected, line);
  if (!ok) return;
  const double* r = m.record(volume, 2);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&volume, &n, faces.data());
  int32_t unit = 6;
  const int32_t groups = r != nullptr ? kov::load<int16_t>(r, 2) : 0;
  for (int32_t g = 0; g < groups; ++g) {
    const double* entry = r + (unit - 1);
    const int32_t k = kov::load<int16_t>(entry, 2), number = kov::load<int16_t>(entry, 10) - 2;
    std::string list;
    for (int32_t j = 0; j < k; ++j) {
      const int32_t position = kov::load<int32_t>(entry, 16u + 4u * static_cast<unsigned>(j));
      int32_t type = 0, subtype = 0, support = 0, support_kind = 0;
      const int32_t face = faces[static_cast<std::size_t>(position - 1)];
      lectyp(&face, &type, &subtype);
      recfon(&face, &support, &support_kind);
      char one[48];
      std::snprintf(one, sizeof one, " face %d (type %d on a %s)", position, type,
                    support_kind == 4 ? "plane" : "surface");
      list += one;
    }
    std::printf("    face number %d:%s\n", number, list.c_str());
    unit += (k + 1) / 2 + 2;
  }
  check(kov::fx::verify().empty(), "the model is sound");
}

}  // namespace

void primitive_road() {
  std::printf("exact generation of primitive solid nodes:\n");
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  std::vector<double> cube(16, 0.0);
  for (int k = 0; k < 3; ++k) cube[6 + 4 * k] = 2.0;  // edges 2A, 2B, 2C of the unit axes
  generate(m, "cube node", m.element(255, 3, {{14, cube}}), 6);
  // A cylinder of radius 1 between (0, 0, 0) and (0, 0, 3).
  std::vector<double> cylinder(12, 0.0);
  kov::store<int32_t>(cylinder.data(), 24, 1);
  cylinder[4] = 1.0;
  cylinder[11] = 3.0;
  generate(m, "cylinder node", m.element(255, 7, {{14, cylinder}}), 4);
}
