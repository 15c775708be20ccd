// The extension of a fillet band at one end: the band's boundary edges
// there are prolonged along their curves by the band's radius.
#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {
constexpr int32_t kTritangentLaw = 5;
}  // namespace

// Finds the end face of the band on the given side, takes its boundary edges, and hands istf20 a
// point and a scaled tangent for each one. It returns 1 on failure, with the failing step in the
// trace.
int32_t isfxtr(const int32_t* band, const int32_t* side, const int32_t* law, const int32_t* orientation,
               int32_t* extended, int32_t* status) {
  *status = 0;
  *extended = 0;
  Steps s{status};
  auto body = [&]() -> int32_t {
    int32_t kind = 0;
    if (isgtou(law, &kind, status) != 0) return s.set_step(7);
    const int32_t count = kind == kTritangentLaw ? 3 : 2;
    // The end of the boundary edges that the band is prolonged from.
    const int32_t end = *orientation == -1 ? *side : 3 - *side;
    const int32_t one = 1;
    int32_t face = 0;
    if (isfdfr(band, side, &one, &face, status) != 0) return s.set_step(1);
    int32_t edges[3] = {}, words[2] = {};
    if (isfdaf(&face, side, edges, &words[0], &words[1], status) != 0) return s.set_step(2);
    int32_t vertices[3] = {};
    for (int32_t k = 0; k < count; ++k) {
      if (edges[k] == 0) continue;
      if (!in_table(blk::kEdge, edges[k])) return s.set_step(2, 161);
      // From here on the slot holds the partner edge, so the vertex, the radius and the curve
      // below are all taken from the partner. Slots holding 0 are skipped here and again in the
      // second loop.
      edges[k] = get(blk::kEdge, edges[k], edge_at::kPartner);
      if (!in_table(blk::kEdge, edges[k])) return s.set_step(2, 161);
      vertices[k] = get(blk::kEdge, edges[k], end == 1 ? edge_at::kStart : edge_at::kEnd);
    }
    const int32_t zero = 0;
    const double nothing = 0.0;
    double radius = 0.0;
    if (isfrad(law, side, &zero, &nothing, &count, edges, &radius, status) != 0) return s.set_step(3);
    const double near = radius * 1.0, far = radius * 10.0;
    for (int32_t k = 0; k < count; ++k) {
      // If all the slots are 0, extended stays 0 and the call still succeeds. It is set before the
      // evaluations, so it can be 1 even when the call fails.
      if (edges[k] == 0) continue;
      *extended = 1;
      const int32_t curve = get(blk::kEdge, edges[k], edge_at::kCurve);
      const int32_t at = -end, tangent_code = 2, point_code = 33, three = 3;
      double values[9] = {}, point[9] = {};
      if (isgeva(&curve, &one, &at, &tangent_code, values, status) != 0) return s.set_step(4);
      double tangent[3] = {values[3], values[4], values[5]};
      devor(tangent, &three);
      // The start of a curve is prolonged backwards, hence the minus sign. For end 1 and radius 5
      // the tangent is multiplied by -5, and the limits passed on are 5 and 50.
      const double scale = end == 1 ? -near : near;
      for (double& t : tangent) t *= scale;
      if (isgeva(&curve, &one, &at, &point_code, point, status) != 0) return s.set_step(5);
      if (istf20(&one, &vertices[k], point, tangent, &near, &far, status) != 0) return s.set_step(6);
    }
    return 0;
  };
  body();
  if (s.step != 0) trace(s.step + 100 * *status, "ISFXTR  ");
  return s.step != 0 ? 1 : 0;
}
