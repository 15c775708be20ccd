// Meshing of the elements of a view into their polyline table: the mesher
// gives one mesh structure per face and the faces' adjacency, the faces
// become mathematical blocks, the edges between and around them polyline
// blocks, and the writer gathers both into the polyline table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hl_meshing.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovtessellation.h"

using namespace kov::hl;

namespace {

constexpr int kAdjHeader = 5, kAdjRecord = 5;

// The records of a face adjacency table held as a word vector: a five-word
// header whose first word counts the records, then five words a record.
int32_t records(const std::vector<int32_t>& adj) { return adj[0]; }
int32_t* record(std::vector<int32_t>& adj, int32_t r) { return adj.data() + kAdjHeader + kAdjRecord * (r - 1); }

// Removes what a face without a block leaves in the adjacency records:
// a record of that face alone goes, a record it shares becomes one-sided.
void drop_face(std::vector<int32_t>& adj, int32_t face) {
  for (int32_t r = records(adj); r >= 1; --r) {
    int32_t* rec = record(adj, r);
    if (rec[0] == face) {
      if (rec[1] == 0 || rec[1] == face) {
        adj.erase(adj.begin() + (kAdjHeader + kAdjRecord * (r - 1)), adj.begin() + (kAdjHeader + kAdjRecord * r));
        --adj[0];
      } else {
        rec[0] = rec[1], rec[2] = rec[3];
        rec[1] = 0, rec[3] = 0;
      }
    } else if (rec[1] == face) {
      rec[1] = 0, rec[3] = 0;
    }
  }
}

// The trace of a face the mesher made no structure for: the face is left
// out of the view and the call goes on.
void left_out() {
  const int32_t diag = 3991;
  bftier(&diag, "YSZHLR  ", 8);
}

void free_desc(int32_t* d) {
  if (d[kHandle] != 0) detes(&d[kHandle]);
  d[kHandle] = 0;
}

}  // namespace

int32_t yszhlr(const int32_t* n, const int32_t* elements, const int32_t* counts, const int32_t* faces,
               const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, int32_t* flags,
               const double* reals, double* base, int32_t* tabpol, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  int32_t total = 0, most = 0;
  for (int32_t e = 0; e < *n; ++e) total += std::max(counts[e], 0), most = std::max(most, counts[e]);
  // Face scratch: the mesh structure of each face, the new number of each
  // face with a block and the face position of each new number.
  std::vector<int32_t> mesh(static_cast<std::size_t>(total), 0), number(static_cast<std::size_t>(total), 0),
      position(static_cast<std::size_t>(total), 0), ids(static_cast<std::size_t>(std::max(most, 1)), 0);
  // The face block list: room for 3F + 1 eight-byte words.
  std::vector<int32_t> list(2 * (3 * static_cast<std::size_t>(total) + 1), 0);
  std::vector<int32_t> adj(kAdjHeader, 0), counters;
  // Tables the mesher fills: its per-face results (two words a face) and
  // the element's adjacency, in the engine's word base; one scratch
  // descriptor for the outputs it does not write in this mode. Both start
  // without room, so that the mesher takes real tables for them (the word
  // base itself has no room to spare).
  int32_t results[5] = {0, 0, 0, 0, 3}, element_adj[5] = {0, 1, 0, 0, 2}, scratch[5] = {0, 0, 0, 0, 3};
  int32_t edges[5] = {0, 0, 0, 0, 3}, blocks_desc[5] = {0, 0, 0, 0, 3};
  int32_t scratch4[4] = {0, 0, 0, 0};
  bool meshed = false;
  int32_t before = 0;
  for (int32_t e = 0; e < *n && !step; ++e) {
    const int32_t count = counts[e];
    int32_t eid = 0;
    if (giurec(&elements[e], &eid, status) != 0) {
      step = 13;
      break;
    }
    for (int32_t k = 0; k < count && !step; ++k)
      if (giurec(&faces[before + k], &ids[static_cast<std::size_t>(k)], status) != 0) step = 13;
    if (step) break;
    if (ysymsh(&eid, &count, ids.data(), &reals[0], &reals[1], data, scratch, data, scratch, words(), element_adj,
               words(), results, words(), scratch4, status) != 0) {
      if (*status != 3991) {
        step = 12;
        break;
      }
      // Nothing of the element meshed: its faces are left out of the view,
      // each with a trace.
      *status = 0;
      for (int32_t k = 0; k < count; ++k) flags[before + k] = 0, left_out();
      before += count;
      continue;
    }
    meshed = true;
    // A face the mesher gave up (its meshing failed under the face error
    // tolerance) is missing from the drawing, unlike one with nothing to
    // mesh: the run tells the host at its end, as it does of an instance it
    // left out.
    if (kov::tess::given_up_count() > 0 && engine().skipped == 0) engine().skipped = 4775;
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t* pair = words() + 2 * static_cast<std::ptrdiff_t>(results[kIndex] - 1 + k - 1);
      if (results[kHandle] == 0 || results[kCount] < k || pair[0] != ids[static_cast<std::size_t>(k - 1)]) {
        *status = 3999;
        step = 14;
        break;
      }
      mesh[static_cast<std::size_t>(before + k - 1)] = pair[1];
      if (pair[1] == 0 || pair[1] == -1) flags[before + k - 1] = 0, left_out();
    }
    if (step) break;
    // The element's adjacency records join the call's, their faces counted
    // in the whole call's face list. A table the mesher left without its
    // header holds no record.
    if (element_adj[kHandle] != 0 && element_adj[kCount] >= kAdjHeader) {
      const int32_t* t = words() + (element_adj[kIndex] - 1);
      const int32_t nrec = std::clamp(t[0], 0, (element_adj[kCount] - kAdjHeader) / kAdjRecord);
      for (int32_t r = 1; r <= nrec; ++r) {
        const int32_t* rec = t + kAdjHeader + kAdjRecord * (r - 1);
        const int32_t moved[5] = {rec[0] + before, rec[1] ? rec[1] + before : 0, rec[2], rec[3], rec[4]};
        adj.insert(adj.end(), moved, moved + 5);
      }
      adj[0] += nrec;
    }
    before += count;
  }
  if (!step && !meshed) *status = 3991, step = 12;
  // The mesher names each edge by its persistent identifier.
  for (int32_t r = 1; !step && r <= records(adj); ++r) {
    int32_t el = 0;
    if (giucnz(&record(adj, r)[4], &el, status) != 0)
      step = 15;
    else
      record(adj, r)[4] = el;
  }
  if (!step && records(adj) >= 2) {
    const int32_t len = kAdjRecord, cnt = records(adj), key = 5;
    int32_t one[kAdjRecord];
    sori4(record(adj, 1), &len, &cnt, &key, one);
  }
  int32_t dropped = 0, free_flag = 0;
  const int32_t first = 1;
  if (!step && vshtmp(&first, &total, faces, mesh.data(), request, attr_a, attr_b, base, list.data(), flags,
                      nullptr, &dropped, status) != 0)
    step = 4;
  if (!step) {
    for (int32_t f = total; f >= 1; --f)
      if (flags[f - 1] < 1) drop_face(adj, f);
  }
  int32_t numbered = 0;
  if (!step)
    for (int32_t f = 1; f <= total; ++f)
      if (flags[f - 1] >= 1) number[static_cast<std::size_t>(f - 1)] = ++numbered, position[static_cast<std::size_t>(numbered - 1)] = f;
  double no_polyline = 0.0;
  if (!step && records(adj) == 0) {
    if (yszpl2(list.data(), base, status) != 0) step = 3;
  } else if (!step) {
    if (vshpll(nullptr, mesh.data(), flags, adj.data(), number.data(), edges, base, status) != 0) step = 5;
    double* polylines = edges[kHandle] ? base + edges[kIndex] : &no_polyline;
    if (!step && yszfap(list.data(), base, polylines, &free_flag, status) != 0) step = 6;
    if (!step && dropped != 0 && yszcbb(list.data(), base, polylines, status) != 0) step = 18;
    if (!step && yszpll(list.data(), polylines, base, nullptr, base, nullptr, blocks_desc, request, attr_b,
                        position.data(), faces, &free_flag, status) != 0)
      step = 7;
    if (!step && free_flag != 0) {
      counters.assign(static_cast<std::size_t>(std::max(total, 1)), 0);
      if (yszpl1(list.data(), polylines, base, nullptr, base, nullptr, blocks_desc, request, attr_b,
                 position.data(), counters.data(), faces, status) != 0)
        step = 7;
    }
  }
  // The writer keeps the descriptor's offset as the 0-based offset of the
  // table's first word from start to end, so no shift around the call.
  if (!step && yszplf(list.data(), base, blocks_desc, base, &free_flag, counters.data(), tabpol, base, status) != 0)
    step = 8;
  if (!step) {
    for (int32_t f = 0; f < total; ++f)
      if (flags[f] < 0) flags[f] = 0;
    if (numbered == 0) *status = 3999, step = 18;
  }
  for (int32_t* d : {blocks_desc, edges, element_adj, results, scratch}) free_desc(d);
  for (int32_t k = 1; k <= list[0]; ++k) {
    int32_t* entry = list_entry(list.data(), k);
    if (entry[lHandle] != 0) detes(&entry[lHandle]);
  }
  if (step) return fail_icod(status, *status, step, "YSZHLR");
  return 0;
}
