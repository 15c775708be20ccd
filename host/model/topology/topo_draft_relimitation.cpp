// The relimited face draft's requests to the topology library: the point
// and normal of a parting element, a parting skin turned over, and the
// scripted construction and relimitation of the drafted pieces.
#include <cstring>

#include "kov/legacy.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// Answers the draft's topology requests in two ways. The plane query and the skin turning work on
// the model's own elements, while the construction and the two relimitations compute nothing: they
// take the next queued answer for their routine through one shared helper. Except for the plane
// query, each request records its arguments in draft_calls() before anything can refuse it, so
// refused calls are logged too.
constexpr int32_t kPlane = 4;

void log_call(const char* name, std::vector<int32_t> words) { draft_calls()[name].push_back(std::move(words)); }

// The answer of a scripted routine, false (with its status, or 3999 and a
// trace when nothing is queued) when it refuses.
bool scripted_answer(const char* routine, const char* tag, int32_t* status, Answer* a) {
  *status = 0;
  if (!next_answer(routine, a)) {
    kov::fail(status, kNotServed, 1, tag);
    return false;
  }
  *status = a->status;
  // A queued answer with status 0 but a nonzero result also refuses, leaving *status at 0, so
  // callers must test the return value.
  return a->status == 0 && a->result == 0;
}

}  // namespace

int32_t ytpnbi(const int32_t* element, double* point, double* normal, int32_t* status) {
  *status = 0;
  const char* tag = "YTPNBI  ";
  const int32_t n = number_of_id(*element);
  int32_t plane = n, sign = 1;
  if (type_of(n) == kSkin || type_of(n) == kFace) {
    const std::vector<int32_t> faces = type_of(n) == kFace ? std::vector<int32_t>{n} : sons_with(n, kFaceLink);
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (faces.empty() || !read_face(faces[0], &rec, &edges)) return kov::fail(status, kNoElement, 1, tag);
    // Only the first face is consulted; it stands for the whole skin.
    plane = support_of(faces[0]);
    sign = rec.orientation < 0 ? -1 : 1;
  }
  P3 m;
  double c = 0.0;
  if (type_of(plane) != kPlane || !plane_equation(plane, &m, &c)) return kov::fail(status, kNotServed, 2, tag);
  // The orientation flips the normal but not the point: m = (0, 0, 1), c = 5 and sign -1 give
  // point (0, 0, 5) and normal (0, 0, -1).
  for (int a = 0; a < 3; ++a) point[a] = c * m[a], normal[a] = sign * m[a];
  return 0;
}

int32_t skwins(const int32_t* element, const int32_t*, int32_t* status) {
  *status = 0;
  const int32_t n = number_of_id(*element);
  log_call("skwins", {*element});
  if (type_of(n) != kSkin && type_of(n) != kFace) return kov::fail(status, kRefused, 1, "SKWINS  ");
  const std::vector<int32_t> faces = type_of(n) == kFace ? std::vector<int32_t>{n} : sons_with(n, kFaceLink);
  for (int32_t f : faces)
    if (!turn_face(f)) return kov::fail(status, kRefused, 2, "SKWINS  ");
  return 0;
}

int32_t todde2(int32_t* word, const int32_t* journal, const int32_t* n, const void*, const double*, int32_t* volumes,
               int32_t*, int32_t* status) {
  log_call("todde2", {*journal, *n});
  Answer a;
  if (!scripted_answer("todde2", "TODDE2  ", status, &a)) return 1;
  // Integers missing from a short answer read as 0: {7, 12} gives word 7 and volumes 12 and 0.
  const auto at = [&](std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; };
  *word = at(0), volumes[0] = at(1), volumes[1] = at(2);
  return 0;
}

int32_t isrel(const int32_t* volume, const int32_t* parting, const int32_t* side, int32_t* status) {
  log_call("isrel", {*volume, *parting, *side});
  Answer a;
  return scripted_answer("isrel", "ISREL   ", status, &a) ? 0 : 1;
}

int32_t isrelcj(const int32_t* volumes, const int32_t* parting, int32_t* status) {
  log_call("isrelcj", {volumes[0], volumes[1], *parting});
  Answer a;
  // Any integers in the answer are ignored here; only its status and result count.
  return scripted_answer("isrelcj", "ISRELCJ ", status, &a) ? 0 : 1;
}
