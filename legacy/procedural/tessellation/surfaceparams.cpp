// Surface parameters of the points of the meshed faces: the grid
// coordinates that the face mesher works in are rewritten in place as
// parameters on the face's support, for the outputs that give parameters
// or normals per vertex and for the refinement.
#include <cstdint>
#include <cstdlib>

#include "facetables.h"
#include "kovcdbentity.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

// Grid coordinates of a point on a support of one patch, mapped linearly
// onto the local parameter range [lo, hi] of the face's box along
// direction d.
double box_parameter(const FaceState& s, int d, const unsigned char* p, double lo, double hi) {
  const int32_t l = get16(p, d == 0 ? som::SIU : som::SIV);
  const int32_t c = get16(line(s, d, l), fon::PATCH);
  const int32_t first = d == 0 ? *nsu_slot(s, c) : *nsv_slot(s, c);
  const int32_t last = d == 0 ? *nsu_slot(s, c + 1) : *nsv_slot(s, c + 1);
  const int32_t steps = last - first > 0 ? last - first : 1;
  const double g = l + getd(p, d == 0 ? som::SWU : som::SWV);
  return lo + (hi - lo) * (g - first) / steps;
}

}  // namespace

int32_t ysyruv(int32_t* status) {
  *status = 0;
  const int32_t nf = topo().top[0][1] ? topo().top[0][3] : 0;
  for (int32_t f = nf ? 1 : 0, gf = 0; f >= 1 && f <= nf && gf < nf; ++gf) {
    const unsigned char* fr = top_record(0, f);
    if (get32(fr, face::IFMAIL) == 2) {
      const int32_t id = std::abs(get32(fr, face::IFJFON));
      int32_t element = 0, type = 0, subtype = 0;
      if (giucnz(&id, &element, status) != 0 || *status != 0) {
        trace_icod(1, "YSYRUV  ", *status + 1000);
        return 1;
      }
      lectyp(&element, &type, &subtype);
      const FaceState s = saved_state(f);
      if (type == 5 || type == 4) {
        const double a0 = s.umin - s.iumin, a1 = s.umax - s.iumax, b0 = s.vmin - s.ivmin, b1 = s.vmax - s.ivmax;
        for (int32_t q = 1; q <= count(s, kSOM); ++q) {
          unsigned char* p = rec(s, kSOM, q);
          if (get16(p, som::COD) <= 0) continue;
          if (type == 5) {
            int16_t iu = 0, iv = 0;
            double su = 0.0, sv = 0.0;
            patch_coords(s, p, &iu, &su, &iv, &sv);
            put16(p, som::SIU, iu);
            put16(p, som::SIV, iv);
            putd(p, som::SWU, su);
            putd(p, som::SWV, sv);
          } else {
            const double su = box_parameter(s, 0, p, a0, a1), sv = box_parameter(s, 1, p, b0, b1);
            put16(p, som::SIU, 1);
            put16(p, som::SIV, 1);
            putd(p, som::SWU, su);
            putd(p, som::SWV, sv);
          }
        }
      }
    }
    f = get32(fr, face::IFSUIV);
  }
  return 0;
}
