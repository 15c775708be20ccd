// The main road of the modelling kernel: the host asks for the solid of a
// face and of a volume of the model, and the kernel makes the face or
// volume node, generates the volume of its faces and defines the
// polyhedral solid; the sample prints the node, the solid and its faces.
void solid_road();

#include <cstdio>
#include <string>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "sample.h"

namespace {

std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1));
  if (n > 0) lectp1(&element, &n, sons.data());
  sons.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return sons;
}

int32_t type_of(int32_t element, int32_t* subtype) {
  int32_t type = 0;
  lectyp(&element, &type, subtype);
  return type;
}

// The solid of one element through gcwsvo, printed; true when it is a
// polyhedral solid on a node of that kind whose block holds `faces` faces.
bool solid_of(kov::fx::Model& m, const char* what, int32_t element, int32_t kind, std::size_t faces) {
  using kov_sample::check;
  const int32_t context = 1, id = m.id(element), selector = 1, count = 1;
  int32_t result = 0, status = 0;
  const bool ok = gcwsvo(&context, &id, &selector, &count, &result, &status) == 0;
  char line[120];
  std::snprintf(line, sizeof line, "gcwsvo on %s: status %d, result identifier %d", what, status, result);
  check(ok && status == 0 && result != 0, line);
  int32_t solid = 0, st = 0, subtype = 0;
  giucnz(&result, &solid, &st);
  const int32_t type = type_of(solid, &subtype);
  const std::vector<int32_t> sons = sons_of(solid);
  int32_t node_kind = 0, block_subtype = 0;
  const int32_t node_type = sons.empty() ? 0 : type_of(sons[0], &node_kind);
  const std::vector<int32_t> parameters = sons.empty() ? std::vector<int32_t>{} : sons_of(sons[0]);
  std::snprintf(line, sizeof line, "  node: type %d, kind %d, %zu parameter(s), the %s", node_type, node_kind,
                parameters.size(), parameters.size() == 1 && parameters[0] == element ? "input" : "?");
  check(node_type == 255 && node_kind == kind && parameters.size() == 1 && parameters[0] == element, line);
  const int32_t block = sons.size() > 1 ? sons[1] : 0;
  const int32_t block_type = block ? type_of(block, &block_subtype) : 0;
  const std::vector<int32_t> block_faces = block ? sons_of(block) : std::vector<int32_t>{};
  std::snprintf(line, sizeof line, "  solid: type %d, %zu sons; its block: type %d with %zu faces", type, sons.size(),
                block_type, block_faces.size());
  check(type == 17 && block_type == 254 && block_faces.size() == faces, line);
  std::string list = "  faces on supports of type:";
  for (int32_t f : block_faces) {
    int32_t support = 0, support_type = 0;
    recfon(&f, &support, &support_type);
    list += ' ';
    list += std::to_string(support_type);
  }
  std::printf("%s\n", list.c_str());
  return ok;
}

}  // namespace

void solid_road() {
  std::printf("solid of a face and of a volume through their solid nodes:\n");
  kov::fx::Model m;
  const kov::fx::Solid cube = m.cube(), cylinder = m.cylinder();
  solid_of(m, "a face of the cube", cube.faces[0], 104, 1);
  solid_of(m, "a volume of the cylinder", kov::fx::curve_volume(m, cylinder.faces), 16, cylinder.faces.size());
  kov_sample::check(kov::fx::verify().empty(), "the model is sound");
}
