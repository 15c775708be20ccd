// The faces around a chain of curves of a sub-volume and the face
// reference of a face, for the chain classification of the solid
// evaluation. The faces around a chain are read from the faces' edges; the
// face reference is a host computation answered from the script
// (toposcript.h).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kov/fail.h"
#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace {

// A new 4-byte work table of `data` holding the values (desc: handle,
// index of the first element, capacity, count, 2); false when refused.
bool table_of(const std::vector<int32_t>& values, int32_t* desc) {
  const int32_t kind = 2;
  int32_t room = values.empty() ? 1 : static_cast<int32_t>(values.size()), index = 0;
  desc[0] = 0;
  if (altes(data, &kind, &room, &index, &desc[0]) != 0) return false;
  int32_t* first = kov::legacy_elem(reinterpret_cast<int32_t*>(data), index);
  for (std::size_t k = 0; k < values.size(); ++k) first[k] = values[k];
  desc[1] = index;
  desc[2] = room;
  desc[3] = static_cast<int32_t>(values.size());
  desc[4] = kind;
  return true;
}

}  // namespace

using namespace kov::topo;

int32_t ytfecv(const int32_t* sub_volume, const int32_t* count, const int32_t* members, const int32_t* signs,
               int32_t* faces, int32_t* codes, int32_t* status) {
  *status = 0;
  // A list of faces the caller gives (a table of `data` with entries) is
  // extended; otherwise the faces come in a new table.
  std::vector<int32_t> given;
  const bool extend = faces[0] != 0 && faces[3] > 0;
  if (extend) {
    const int32_t* first = kov::legacy_elem(reinterpret_cast<int32_t*>(data), faces[1]);
    given.assign(first, first + faces[3]);
  } else {
    faces[0] = 0;
  }
  codes[0] = 0;
  std::vector<int32_t> f, c;
  Answer a;
  if (has_answer("ytfecv")) {
    // An answer a test queues (faces the fixture cannot give, or a failure
    // injected): n, the n faces, the n codes.
    next_answer("ytfecv", &a);
    if (a.status != 0) {
      *status = a.status;
      return 1;
    }
    const std::size_t n = a.integers.empty() ? 0 : static_cast<std::size_t>(a.integers[0]);
    if (a.integers.size() < 1 + 2 * n) return kov::fail(status, 27, 2, "YTFECV  ");
    f.assign(a.integers.begin() + 1, a.integers.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    c.assign(a.integers.begin() + 1 + static_cast<std::ptrdiff_t>(n),
             a.integers.begin() + 1 + static_cast<std::ptrdiff_t>(2 * n));
  } else {
    // The faces of the sub-volume that have a member of the chain among
    // their edges: code 1 when the face walks that edge the way the chain
    // runs it (its sense times the member's sign positive), else 2.
    const int32_t volume = number_of_id(*sub_volume);
    if (!look_element(volume) || *count < 0) return kov::fail(status, kNoElement, 1, "YTFECV  ");
    std::vector<int32_t> chain;
    for (int32_t k = 0; k < *count; ++k) {
      const int32_t m = number_of_id(members[k]);
      if (m == 0) return kov::fail(status, kNoElement, 1, "YTFECV  ");
      chain.push_back(m);
    }
    for (const kov::cdb::Link& link : look_element(volume)->sons) {
      if (type_of(link.son) != kFace) continue;
      FaceRecord rec;
      std::vector<int32_t> edges;
      const bool read = read_face(link.son, &rec, &edges);
      if (!read) edges = sons_with(link.son, kEdgeLink);
      for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto at = std::find(chain.begin(), chain.end(), edges[i]);
        if (at == chain.end()) continue;
        const int sense = read ? rec.senses[i] : 1;
        const int sign = signs[at - chain.begin()] < 0 ? -1 : 1;
        f.push_back(id_of(link.son));
        c.push_back(sense * sign > 0 ? 1 : 2);
        break;
      }
    }
  }
  if (extend) {
    // The given faces keep their places, with the code of the ones around
    // the chain (0 for the others); the faces found that the list lacks
    // follow with theirs.
    std::vector<int32_t> added, all_codes;
    for (int32_t g : given) {
      const auto at = std::find(f.begin(), f.end(), g);
      all_codes.push_back(at == f.end() ? 0 : c[static_cast<std::size_t>(at - f.begin())]);
    }
    for (std::size_t k = 0; k < f.size(); ++k) {
      if (std::find(given.begin(), given.end(), f[k]) != given.end()) continue;
      if (std::find(added.begin(), added.end(), f[k]) != added.end()) continue;
      added.push_back(f[k]);
      all_codes.push_back(c[k]);
    }
    const int32_t total = static_cast<int32_t>(given.size() + added.size());
    if (total > faces[2]) {
      const int32_t kind = 2;
      int32_t room = total, index = faces[1];
      if (altes(data, &kind, &room, &index, &faces[0]) != 0) return kov::fail(status, 36, 3, "YTFECV  ");
      faces[1] = index;
      faces[2] = room;
    }
    int32_t* first = kov::legacy_elem(reinterpret_cast<int32_t*>(data), faces[1]);
    for (std::size_t k = 0; k < added.size(); ++k) first[given.size() + k] = added[k];
    faces[3] = total;
    if (!table_of(all_codes, codes)) return kov::fail(status, 36, 3, "YTFECV  ");
    return 0;
  }
  if (!table_of(f, faces)) return kov::fail(status, 36, 3, "YTFECV  ");
  if (!table_of(c, codes)) {
    detes(&faces[0]);
    faces[0] = 0;
    return kov::fail(status, 36, 3, "YTFECV  ");
  }
  return 0;
}

int32_t sofaje(const int32_t* sub_volume, const int32_t* face, const int32_t* zero, int32_t* reference,
               int32_t* second, int32_t* status) {
  (void)sub_volume;
  (void)face;
  (void)zero;
  *status = 0;
  Answer a;
  if (!next_answer("sofaje", &a)) return kov::fail(status, kNotServed, 1, "SOFAJE  ");
  if (a.integers.size() > 0) reference[0] = a.integers[0];
  if (a.integers.size() > 1) reference[1] = a.integers[1];
  if (a.integers.size() > 2) *second = a.integers[2];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}
