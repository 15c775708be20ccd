// What the tessellation asks of the topology library beyond the mesher's
// topology session: the faces of a surface copy (not served: this library
// keeps no trimming of surfaces) and a skin of faces. Also
// the points of an edge that carries its curve in the parameters of its
// support, as the mesher's faces are bounded.
#include <vector>

#include "kov/kovcurves.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"

int32_t crefas(const int32_t* /*copy*/, int32_t* count, int32_t* /*faces*/, int32_t* status) {
  *count = 0;
  return kov::fail(status, 3999, 3999, "CREFAS  ");
}

using kov::topo::look_element;
using kov::topo::kFace;
using kov::topo::kFaceLink;
using kov::topo::kNoElement;
using kov::topo::kNoRoom;
using kov::topo::kRefused;
using kov::topo::kSkin;
using kov::topo::new_element;
using kov::topo::type_of;

// A skin of the faces (element numbers): their sons of code 62 in order;
// the per-face words are not kept. 186 for an element that is no face; a
// face this library did not make (no face record of its own) is not
// served: 3999.
int32_t creski(const int32_t* count, const int32_t* faces, const int32_t* /*zeros*/, const int32_t* /*ones*/,
               int32_t* skin, int32_t* status) {
  *skin = 0;
  *status = 0;
  if (*count < 1) return kov::fail(status, kRefused, 1, "CRESKI  ");
  std::vector<int32_t> list(faces, faces + *count);
  for (int32_t f : list) {
    if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 2, "CRESKI  ");
    kov::topo::FaceRecord rec;
    std::vector<int32_t> edges;
    if (look_element(f)->subtype != kov::topo::kExactFace || !kov::topo::read_face(f, &rec, &edges))
      return kov::fail(status, kov::topo::kNotServed, 4, "CRESKI  ");
  }
  *skin = new_element(kSkin, 0, list, kFaceLink);
  if (*skin == 0) return kov::fail(status, kNoRoom, 3, "CRESKI  ");
  return 0;
}

namespace kov::topo {

namespace {
constexpr int32_t kFaceCurveType = 249;  // a curve in the parameters of its support
}  // namespace

bool parameter_samples(int32_t edge, std::vector<P3>* points) {
  points->clear();
  const int32_t arcs_kind = 2, range_kind = 3;
  int32_t address = 0, length = 0, range = 0, range_length = 0;
  int32_t support = support_of(edge);
  if (support == 0 || adres1(&edge, &arcs_kind, &address, &length) != 0 ||
      adres1(&edge, &range_kind, &range, &range_length) != 0 || range_length < 3)
    return false;
  const auto ar = kov::load<kov::curves::ArcRange>(kov::shw::record(range), 0);
  if (ar.a < 1 || ar.b < ar.a) return false;
  const int32_t one = 1;
  for (int32_t a = ar.a; a <= ar.b; ++a) {
    const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
    for (int k = a == ar.a ? 0 : 1; k <= 4; ++k) {
      const double t = t0 + (t1 - t0) * k / 4.0;
      double uv[2], p[3];
      int32_t patch[2], status = 0;
      if (uvare(&address, &t, &a, &uv[0], &uv[1], &patch[0], &patch[1]) != 0 ||
          ypreva(&support, patch, &one, uv, &one, p, &status) != 0)
        return false;
      points->push_back({p[0], p[1], p[2]});
    }
  }
  return true;
}

bool is_parameter_curve(int32_t identifier, int32_t support) {
  const int32_t n = identifier > 0 ? number_of_id(identifier) : 0;
  return n != 0 && type_of(n) == kFaceCurveType && support_of(n) != 0 && (support == 0 || support_of(n) == support);
}

}  // namespace kov::topo
