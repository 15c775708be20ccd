// The adjacency records of a list of faces or edges for the face checks of
// the solid generation road: the pairs of listed elements that touch.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// An entry of the list: an identifier, or an element number.
int32_t number_of(int32_t entry) {
  const int32_t n = number_of_id(entry);
  return n != 0 ? n : (look_element(entry) ? entry : 0);
}

// The vertex or point two edges meet at: a shared vertex son (its
// identifier), else -1 when their ends meet within the length tolerance,
// else 0.
int32_t meeting(int32_t a, int32_t b) {
  for (int32_t v : sons_with(a, kVertexLink))
    for (int32_t w : sons_with(b, kVertexLink))
      if (v == w) return id_of(v);
  double pa[6], pb[6];
  int32_t st = 0, ca = a, cb = b;
  if (tmnext(&ca, pa, &st) != 0 || tmnext(&cb, pb, &st) != 0) return 0;
  const double tol = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (norm(sub(P3{pa[3 * i], pa[3 * i + 1], pa[3 * i + 2]}, P3{pb[3 * j], pb[3 * j + 1], pb[3 * j + 2]})) <= tol)
        return -1;
  return 0;
}

}  // namespace

int32_t ytlkf2(const int32_t* k, const int32_t* ids, int32_t* count, int32_t* descriptor, void* base, int32_t* status) {
  *count = 0;
  // Records of five 4-byte words: positions a < b, then x, y, z.
  std::vector<int32_t> words;
  // An answer a test queues is answered instead (records the fixture
  // cannot give, or a failure injected).
  Answer given;
  const bool queued = has_answer("ytlkf2") && next_answer("ytlkf2", &given);
  if (queued) words.assign(given.integers.begin(), given.integers.begin() + 5 * (given.integers.size() / 5));
  *status = 0;
  if (*k < 0) return kov::fail(status, kRefused, 1, "YTLKF2  ");
  std::vector<int32_t> list;
  bool faces = *k > 0;
  for (int32_t i = 0; i < *k; ++i) {
    const int32_t n = number_of(ids[i]);
    if (n == 0) return kov::fail(status, kNoElement, 1, "YTLKF2  ");
    list.push_back(n);
    faces = faces && type_of(n) == kFace;
  }
  for (std::size_t a = 0; !queued && a < list.size(); ++a)
    for (std::size_t b = a + 1; b < list.size(); ++b) {
      const int32_t pa = static_cast<int32_t>(a) + 1, pb = static_cast<int32_t>(b) + 1;
      if (faces) {
        for (int32_t e : sons_with(list[a], kEdgeLink))
          for (int32_t f : sons_with(list[b], kEdgeLink))
            if (e == f) words.insert(words.end(), {pa, pb, id_of(list[a]), id_of(list[b]), id_of(e)});
      } else if (const int32_t z = meeting(list[a], list[b]); z != 0) {
        words.insert(words.end(), {pa, pb, id_of(list[a]), id_of(list[b]), z > 0 ? z : 0});
      }
    }
  const int32_t n = static_cast<int32_t>(words.size() / 5);
  int32_t handle = 0, index = 0;
  const int32_t kind = -20, room = n > 0 ? n : 1;
  if (altes(base, &kind, &room, &index, &handle) != 0) return kov::fail(status, kNoRoom, 2, "YTLKF2  ");
  unsigned char* first = static_cast<unsigned char*>(base) + 20 * (static_cast<std::ptrdiff_t>(index) - 1);
  if (n > 0) std::memcpy(first, words.data(), 20u * static_cast<std::size_t>(n));
  descriptor[0] = handle;
  descriptor[1] = index;
  descriptor[2] = n;
  descriptor[3] = n;
  descriptor[4] = kind;
  *count = n;
  if (queued) *status = given.status;
  return queued ? given.result : 0;
}
