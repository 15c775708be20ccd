// The corner points of faces, skins and volumes for the characteristic
// points of an entity: a face's points (gsoofa, as point elements on a
// new stack) and the points of a face, skin or volume as reals in a work
// table (ytsiet).
#include <cmath>
#include <vector>

#include "geomoves.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "topo_internal.h"

namespace kov::topo {
namespace {

// The start of each edge along its sense, loop after loop, over the faces
// in order; a point within the length tolerance of an earlier one is left
// out. False when a face or an edge's curve cannot be read.
bool corner_points(const std::vector<int32_t>& faces, std::vector<P3>* out) {
  const double t = tolerance();
  for (int32_t face : faces) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(face, &rec, &edges)) return false;
    for (std::size_t k = 0; k < edges.size(); ++k) {
      double ends[6];
      int32_t st = 0;
      if (tmnext(&edges[k], ends, &st) != 0) return false;
      const double* s = rec.senses[k] >= 0 ? ends : ends + 3;
      const P3 p = {s[0], s[1], s[2]};
      bool seen = false;
      for (const P3& q : *out) seen = seen || norm(sub(p, q)) <= t;
      if (!seen) out->push_back(p);
    }
  }
  return true;
}

// The faces an entity stands for: a face itself, the faces of a skin or
// volume. Empty when it is none of these.
std::vector<int32_t> faces_of(int32_t element) {
  const int32_t type = type_of(element);
  if (type == kFace) return {element};
  if (type == kSkin || type == kVolume || type == 7) return sons_with(element, kFaceLink);
  return {};
}

}  // namespace
}  // namespace kov::topo

using namespace kov::topo;

int32_t gsoofa(const int32_t* context, const int32_t* entity, int32_t* n, int32_t* stack, int32_t* word,
               int32_t* status) {
  *status = 0;
  *n = 0;
  *word = 0;
  const int32_t element = number_of_id(*entity);
  std::vector<P3> points;
  if (type_of(element) != kFace) return kov::fail(status, kNoElement, kNoElement + 1000, "GSOOFA  ");
  if (!corner_points({element}, &points)) return kov::fail(status, kRefused, kRefused + 2000, "GSOOFA  ");
  const int32_t four = 4;
  if (gusini(&four, stack, status) != 0) return 1;
  for (const P3& p : points) {
    int32_t point = 0, position = 0;
    if (giwpt(context, p.data(), &point, status) != 0 || guspus(stack, &point, &position, status) != 0) return 1;
    *n = position;
  }
  return 0;
}

int32_t ytsiet(const int32_t* entity, void* base, int32_t* descriptor, int32_t* n, int32_t* status) {
  *status = 0;
  *n = 0;
  const int32_t element = number_of_id(*entity);
  const std::vector<int32_t> faces = faces_of(element);
  std::vector<P3> points;
  if (faces.empty()) return kov::fail(status, kNoElement, kNoElement + 1000, "YTSIET  ");
  if (!corner_points(faces, &points)) return kov::fail(status, kRefused, kRefused + 2000, "YTSIET  ");
  const int32_t reals = static_cast<int32_t>(3 * points.size()), extra = 0;
  if (reals > 0 && kov::is_true(sorall(base, descriptor, &reals, &extra, status)))
    return kov::fail(status, kNoRoom, kNoRoom + 3000, "YTSIET  ");
  double* table = static_cast<double*>(base) + descriptor[1];
  for (std::size_t k = 0; k < points.size(); ++k)
    for (int c = 0; c < 3; ++c) table[3 * k + static_cast<std::size_t>(c)] = points[k][static_cast<std::size_t>(c)];
  descriptor[3] = reals;
  *n = static_cast<int32_t>(points.size());
  return 0;
}
