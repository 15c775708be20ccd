// Face sets (frontier elements of subtype 52) prepared from groups of
// faces: the decomposition by the topology library, the optional edge check
// and repair of their curves, then the definition, which is an absent
// service of the mathematics library in this system (no face set is made).
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "solidelements.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

}  // namespace

// Checks the curves on the edges of the given faces and adds up their defects. Mode 0 only counts,
// while mode 1 also repairs and writes the identifiers of replaced faces back into the caller's
// array.
int32_t fr2darb(const int32_t* mode, const int32_t* count, int32_t* faces, int32_t* defects, int32_t* status) {
  constexpr const char* kName = "FR2DARB ";
  *status = 0;
  *defects = 0;
  int32_t marking[5] = {0, 0, 0, 0, 2}, links_d[5] = {0, 0, 0, 0, 2}, free_d[5] = {0, 0, 0, 0, 2};
  const bool repair = *mode != 0;
  bool opened = false;
  // The marking is closed on every exit once it has been opened. A failure of the closing call is
  // reported only if nothing failed before, so the first error is kept.
  auto finish = [&](int32_t code, int32_t step) {
    detes(&links_d[kDescHandle]);
    detes(&free_d[kDescHandle]);
    if (opened) {
      int32_t own = 0;
      const int32_t zero = 0;
      if (ytsmar(&zero, nullptr, marking, &own) != 0 && code == 0) code = 36, step = 13;
    }
    if (code == 0) return 0;
    return fail_step(status, code, step, kName);
  };
  if (repair) {
    const int32_t three = 3, two = 2;
    // The faces are marked before anything is repaired, because reading the marking back at the
    // end is how replaced faces are found.
    if (ytsmar(&three, nullptr, marking, status) != 0) return finish(*status, 1);
    opened = true;
    if (ytsmar(&two, faces, marking, status) != 0) return finish(*status, 2);
  }
  int32_t links = 0, free_edges = 0;
  if (ytlkf2b(count, faces, &links, &free_edges, dynar, links_d, free_d, status) != 0 || *status != 0)
    return finish(*status == 0 ? 27 : *status, 3);
  // Links take five words each with the edge in the third, and free edges take two words with the
  // edge in the second. Link k = 2 therefore starts ten words after the first.
  std::vector<int32_t> edges;
  // The tables' index words are their element indexes minus 1.
  for (int32_t k = 0; k < links; ++k)
    edges.push_back(*kov::solidtree::word_at(dynar, links_d[kDescIndex] + 1 + 5 * k, 3));
  for (int32_t k = 0; k < free_edges; ++k)
    edges.push_back(*kov::solidtree::word_at(dynar, free_d[kDescIndex] + 1 + 2 * k, 2));
  for (int32_t edge : edges) {
    int32_t curve_id = 0, second = 0, curve = 0, geometry = 0, st = 0;
    if (cresyn(&edge, &curve_id, &second, status) != 0) return finish(*status, 4);
    if (giucnz(&curve_id, &curve, &st) != 0) return finish(14, 5);
    const int32_t chain = 122, zero = 0;
    // Starting the chain from 0 asks for its first element, and a curve without one is an error.
    if (lecchn(&chain, &curve, &zero, &geometry) != 0 || geometry == 0) return finish(202, 6);
    int32_t type = 0, subtype = 0;
    lectyp(&geometry, &type, &subtype);
    // Other geometry is passed over without counting as a defect.
    if (type != 247) continue;
    int32_t id = 0, kind = 0;
    if (giurec(&geometry, &id, &st) != 0) return finish(14, 7);
    if (ysrtyp(&id, &kind, status) != 0) return finish(*status, 8);
    if (kind != 0) continue;
    const int32_t one = 1, plus = 1, records = 1;
    int32_t counts[3] = {0, 0, 0}, chain_records = 0, arcs = 0;
    // The records of one curve: three words per arc, and one record more
    // for a curve whose marks are renumbered.
    if (ysrnar(&id, &arcs, status) != 0) return finish(27, 11);
    // A curve with 4 arcs gets 15 words.
    std::vector<int32_t> table(3 * static_cast<std::size_t>(arcs + 1), 0);
    if (fr1vco(&one, &one, &id, &plus, &records, counts, &chain_records, table.data(), status) == 1)
      return finish(*status, 11);
    // Only the first two counts are defects. They are added in every mode, but the repair runs
    // only in mode 1.
    const int32_t h = counts[0] + counts[1];
    *defects += h;
    if (h > 0 && *mode == 1 && fr1rco() == 1) return finish(*status, 12);
  }
  if (*mode == 1) {
    const int32_t one = 1;
    // At least one place is kept so that the call gets a usable pointer even when count is 0.
    std::vector<int32_t> now(static_cast<std::size_t>(std::max(*count, 1)));
    if (ytsmar(&one, now.data(), marking, status) != 0) return finish(*status, 2);
    // Old and new faces are matched by position, so a different number of faces would make the
    // comparison meaningless.
    if (marking[kDescCount] != *count) return finish(27, 15);
    for (int32_t k = 0; k < *count; ++k) {
      if (now[static_cast<std::size_t>(k)] == faces[k]) continue;
      const int32_t code = 12, single = 1;
      // The first word 0 tells sofoto that no item block follows.
      int32_t items[2] = {0, 0};
      if (sofoto(&code, items, &single, &faces[k], &now[static_cast<std::size_t>(k)], status) != 0)
        return finish(*status, 16);
      // The entry is overwritten only after sofoto has used it as the face being replaced.
      faces[k] = now[static_cast<std::size_t>(k)];
    }
  }
  return finish(0, 0);
}

// Each exit returns 0, so the outcome is known only from the status.
int32_t crefr2(const int32_t* mode, const int32_t* n, const int32_t* sizes, const int32_t* faces,
               const int32_t* senses, int32_t* result, int32_t* status) {
  constexpr const char* kName = "CREFR2 ";
  *status = 0;
  int32_t d1[5] = {0, 0, 10, 0, 2}, d2[5] = {0, 0, 20, 0, 2}, d3[5] = {0, 0, 20, 0, 2};
  std::vector<int32_t> ids;
  // The three tables are released on success and on failure alike.
  auto finish = [&](int32_t code, int32_t step) {
    for (int32_t* d : {d1, d2, d3}) detes(&d[kDescHandle]);
    if (code == 0) return 0;
    kov::solidtree::fail_at(status, code, step, kName);
    return 0;
  };
  const int32_t zero = 0;
  if (fr2dcp(&zero, &zero, n, sizes, faces, senses, dynar, d1, d2, d3, status) != 0 || *status != 0)
    return finish(*status == 0 ? 27 : *status, 1);
  int32_t total = 0;
  // The first table holds group sizes and the second the faces of the groups one after another.
  // Sizes 3 and 2 give a total of 5, and a second table with fewer than 5 entries is refused.
  for (int32_t g = 1; g <= *n && g <= d1[kDescCount]; ++g) total += *kov::solidtree::word_at(dynar, d1[kDescIndex], g);
  if (total > d2[kDescCount]) return finish(27, 1);
  ids.resize(static_cast<std::size_t>(std::max(total, 1)));
  for (int32_t k = 1; k <= total; ++k) {
    int32_t st = 0;
    // The faces are turned into identifiers because fr2darb works on these and may replace some of
    // them.
    if (giurec(kov::solidtree::word_at(dynar, d2[kDescIndex], k), &ids[static_cast<std::size_t>(k - 1)], &st) != 0)
      return finish(14, 10);
  }
  if (kov::solidtree::edge_check_switch() == 1) {
    int32_t defects = 0;
    const int32_t one = 1;
    // After this call the elements in the second table may be out of date, since only the
    // identifiers were changed.
    if (fr2darb(&one, &total, ids.data(), &defects, status) == 1) return finish(*status, 11);
  }
  for (int32_t k = 1; k <= total; ++k) {
    int32_t st = 0;
    // Converting back over the same entries brings the replaced faces into the second table.
    if (giucnz(&ids[static_cast<std::size_t>(k - 1)], kov::solidtree::word_at(dynar, d2[kDescIndex], k), &st) != 0)
      return finish(14, 12);
  }
  (void)mode;
  (void)result;
  // The definition is an absent service: it writes its name and sets
  // neither the result nor the status.
  ytcfr2();
  return finish(0, 0);
}
