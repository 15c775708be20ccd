// The main road of the modelling kernel: the host asks for the solid of a
// volume of the model, and the kernel makes the volume's solid node,
// generates it and defines the polyhedral solid.
void solid_road();

#include <cstdio>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "sample.h"

namespace {

kov::fx::Model* model = nullptr;

// Until the exact generators are built, the host's generator stands in
// for them: a block element of the unit cube's faces.
int32_t cube_generator(const int32_t*, const double*, kov_visual_callback, int32_t* result, int32_t* auxiliary,
                       const int32_t*, int32_t* status) {
  *auxiliary = 0;
  *status = 0;
  const std::vector<double> block = kov::fx::polyhedral_block(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
  *result = model->element(254, 0, {{2, block}});
  return 0;
}

}  // namespace

void solid_road() {
  using kov_sample::check;
  std::printf("solid of a volume through its solid node:\n");
  kov::fx::Model m;
  model = &m;
  const kov::fx::Solid cube = m.cube();
  // The volume: one item of six faces.
  std::vector<double> record(2, 0.0);
  kov::store<int16_t>(record.data(), 0, 1);
  kov::store<int16_t>(record.data(), 2, 6);
  const int32_t volume = m.element(7, 0, {{2, record}});
  for (int32_t f : cube.faces) {
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&volume, &one, &code, &f, &first, &count, &st);
  }
  kov::pending::set_creation_stand_in(cube_generator);
  const int32_t context = 1, id = m.id(volume), selector = 1, count = 1;
  int32_t result = 0, status = 0;
  const bool ok = gcwsvo(&context, &id, &selector, &count, &result, &status) == 0;
  kov::pending::set_creation_stand_in(nullptr);
  char line[96];
  std::snprintf(line, sizeof line, "gcwsvo: status %d, result identifier %d", status, result);
  check(ok && status == 0 && result != 0, line);
  int32_t solid = 0, st = 0, type = 0, subtype = 0;
  giucnz(&result, &solid, &st);
  lectyp(&solid, &type, &subtype);
  int32_t n = 0;
  lectp0(&solid, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1));
  if (n > 0) lectp1(&solid, &n, sons.data());
  int32_t node_type = 0, kind = 0;
  if (n > 0) lectyp(&sons[0], &node_type, &kind);
  std::snprintf(line, sizeof line, "solid: type %d with %d sons; node: type %d, kind %d", type, n, node_type, kind);
  check(type == 17 && n == 2 && node_type == 255 && kind == 16, line);
  check(kov::fx::verify().empty(), "the model is sound");
  model = nullptr;
}
