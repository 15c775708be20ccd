// Skins of faces for the kernel's side tests: a skin of given faces, its
// orientation, and its boundary (the edges that one face of the skin
// alone uses), chained into loops.
#include <algorithm>
#include <map>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

// The count and the type of each face are checked before new_element runs, so a refused list
// creates no element and leaves *skin at 0.
int32_t defski(const int32_t* count, const int32_t* faces, int32_t* skin, int32_t* status) {
  *skin = 0;
  *status = 0;
  if (*count < 1) return kov::fail(status, kRefused, 1, "DEFSKI  ");
  std::vector<int32_t> list(faces, faces + *count);
  for (int32_t f : list)
    if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 2, "DEFSKI  ");
  *skin = new_element(kSkin, 0, list, kFaceLink);
  if (*skin == 0) return kov::fail(status, kNoRoom, 3, "DEFSKI  ");
  return 0;
}

// Only checks that the element is a skin; nothing is turned and no face record is read or written.
int32_t ornski(const int32_t* skin, int32_t* status) {
  *status = 0;
  if (type_of(*skin) != kSkin) return kov::fail(status, look_element(*skin) ? kRefused : kNoElement, 1, "ORNSKI  ");
  return 0;
}

// The answer comes from the face's own record, the skin serving only to check membership. It is
// preset to 1, which a failure leaves in place, and a stored orientation of 0 also reads as 1.
int32_t offvos(const int32_t* skin, const int32_t* face, int32_t* orientation, int32_t* status) {
  *status = 0;
  *orientation = 1;
  const char* tag = "OFFVOS  ";
  if (type_of(*skin) != kSkin) return kov::fail(status, kNoElement, 1, tag);
  const std::vector<int32_t> faces = sons_with(*skin, kFaceLink);
  if (std::find(faces.begin(), faces.end(), *face) == faces.end()) return kov::fail(status, kNoElement, 2, tag);
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(*face, &rec, &edges)) return kov::fail(status, kRefused, 3, tag);
  *orientation = rec.orientation < 0 ? -1 : 1;
  return 0;
}

// Loops and count are set before the capacity test, so a caller can ask with a small table, read
// the sizes and call again. A lone square face gives 4 free edges in 1 loop and needs 1 + 2 * 4 =
// 9 words: the loop's edge count, then an identifier and an index for each edge.
int32_t ytbrsk(const int32_t* skin, const int32_t* /*mode*/, const int32_t* capacity, int32_t* table,
               int32_t* loops, int32_t* count, int32_t* status) {
  *status = 0;
  *loops = 0;
  *count = 0;
  if (type_of(*skin) != kSkin) return kov::fail(status, look_element(*skin) ? kRefused : kNoElement, 1, "YTBRSK  ");
  // Uses of each edge by the skin's faces, in the order met.
  std::map<int32_t, int> uses;
  std::vector<int32_t> order;
  for (int32_t face : sons_with(*skin, kFaceLink))
    for (int32_t edge : sons_with(face, kEdgeLink)) {
      // The map sorts by element number, so order keeps the sequence in which edges were first
      // met; the chains and the table follow it.
      if (uses[edge]++ == 0) order.push_back(edge);
    }
  std::vector<int32_t> free;
  for (int32_t e : order)
    if (uses[e] == 1) free.push_back(e);
  // Chained into loops through the vertices they share.
  std::vector<std::vector<int32_t>> chains;
  std::vector<bool> taken(free.size(), false);
  for (std::size_t i = 0; i < free.size(); ++i) {
    if (taken[i]) continue;
    std::vector<int32_t> chain{free[i]};
    taken[i] = true;
    int32_t s = 0, e = 0;
    if (!ends_of(free[i], &s, &e)) return kov::fail(status, kRefused, 2, "YTBRSK  ");
    const int32_t first = s;
    int32_t at = e;
    // The walk ends when it returns to the first vertex or when no untaken edge touches the
    // current one, so an open run also counts as a loop. An edge whose two ends coincide is
    // complete at once.
    for (bool grew = true; grew && at != first;) {
      grew = false;
      for (std::size_t j = 0; j < free.size(); ++j) {
        int32_t a = 0, b = 0;
        // An edge whose ends cannot be read stays untaken here, so it later starts a chain of its
        // own and fails the whole call there.
        if (taken[j] || !ends_of(free[j], &a, &b) || (a != at && b != at)) continue;
        chain.push_back(free[j]);
        taken[j] = true;
        // Edges are matched by either end, since neighbours need not run the same way; the walk
        // moves on to the opposite end.
        at = a == at ? b : a;
        grew = true;
        break;
      }
    }
    chains.push_back(chain);
  }
  *loops = static_cast<int32_t>(chains.size());
  *count = static_cast<int32_t>(free.size());
  if (*capacity < *loops + 2 * *count) return 0;
  int32_t w = 0;
  for (const auto& chain : chains) {
    table[w++] = static_cast<int32_t>(chain.size());
    for (int32_t edge : chain) {
      // The position of the edge's curve in the parameters of its support
      // among its sons: 0 when it has none.
      int32_t n = 0, index = 0;
      lectp0(&edge, &n);
      std::vector<int32_t> sons(static_cast<std::size_t>(std::max(n, 1)));
      if (n > 0) lectp1(&edge, &n, sons.data());
      // The position counts from 1 and the search stops at the first match.
      for (int32_t k = 0; k < n && index == 0; ++k)
        if (type_of(sons[static_cast<std::size_t>(k)]) == 249) index = k + 1;
      table[w++] = id_of(edge);
      table[w++] = index;
    }
  }
  return 0;
}

// Takes an identifier, not an element number. Only a skin of exactly one face is answered, with
// *answer 0; otherwise *answer stays 1 and the code goes to bftier. The return value is 0 either
// way, so callers must test *answer.
int32_t ytfocrp(const int32_t* skin, const int32_t*, int32_t*, int32_t*, int32_t* face, int32_t* count, int32_t*,
                int32_t* answer) {
  *face = 0;
  *count = 0;
  *answer = 1;
  const int32_t n = number_of_id(*skin);
  const std::vector<int32_t> faces = n != 0 && type_of(n) == kSkin ? sons_with(n, kFaceLink) : std::vector<int32_t>{};
  if (faces.size() == 1) {
    *face = id_of(faces[0]);
    *count = 1;
    *answer = 0;
    return 0;
  }
  int32_t code = kNotServed;
  bftier(&code, "YTFOCRP ", 8);
  return 0;
}
