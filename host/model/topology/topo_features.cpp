// Routines of the journal that the fillet, the face draft and the shell
// call: the journal numbers of the edges and faces their requests name,
// walked in the tables of `topolo`.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovtopology.h"
#include "kovcdbentity.h"
#include "topo_internal.h"


using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

int32_t word_of(int32_t kind, int32_t k, int32_t at) {
  return kov::load<int32_t>(record_bytes(kind, k), static_cast<std::size_t>(at));
}

// Appends a 4-byte integer to the caller's work table (descriptor of five
// integers: handle, 0-based position, capacity, count, kind), grown when
// full. False when it cannot grow or the table is not one of integers.
bool append(void* base, int32_t* d, int32_t value, int32_t* status) {
  if (d[4] == 0) d[4] = 2;
  if (d[4] != 2 || d[3] < 0) return false;
  const int32_t need = d[3] + 1;
  if (need > d[2]) {
    const int32_t extra = std::max(8, need);
    if (kov::is_true(sorall(base, d, &need, &extra, status))) return false;
  }
  kov::store<int32_t>(base, 4u * static_cast<std::size_t>(d[1] + d[3]), value);
  d[3] = need;
  return true;
}

// Edge records of the current topology whose element has that identifier.
std::vector<int32_t> edges_of_id(int32_t id) {
  std::vector<int32_t> out;
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e)
    if (word_of(blk::kEdge, e, edge_at::kId) == id && word_of(blk::kEdge, e, edge_at::kNext) > 0) out.push_back(e);
  return out;
}

// Identifier of the face that owns an edge record.
int32_t face_id_of_edge(int32_t e) {
  const int32_t f = word_of(blk::kEdge, e, edge_at::kFace);
  return f >= 1 && f <= table_count(blk::kFace) ? word_of(blk::kFace, f, face_at::kId) : 0;
}

bool listed(int32_t id, const int32_t* list, int32_t n) { return id != 0 && std::find(list, list + n, id) != list + n; }

bool current(const int32_t* journal, int32_t* status, const char* tag) {
  if (ensure_current(*journal)) return true;
  kov::fail(status, kNoElement, 1, tag);
  return false;
}

}  // namespace

int32_t istfre(const int32_t* journal, const int32_t* edges, const int32_t* n, const int32_t* faces,
               const int32_t* nf, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  if (!current(journal, status, "ISTFRE  ")) return 1;
  if (*n < 0 || *nf < 0) return kov::fail(status, kRefused, 2, "ISTFRE  ");
  for (int32_t i = 0; i < *n; ++i) {
    const std::vector<int32_t> recs = edges_of_id(edges[i]);
    if (recs.empty()) return kov::fail(status, kNoElement, 3, "ISTFRE  ");
    int32_t chosen = recs.front();
    if (*nf > 0) {
      auto it = std::find_if(recs.begin(), recs.end(), [&](int32_t e) { return listed(face_id_of_edge(e), faces, *nf); });
      if (it == recs.end()) return kov::fail(status, kRefused, 4, "ISTFRE  ");
      chosen = *it;
    }
    if (!append(base, desc, chosen, status)) return kov::fail(status, kNoRoom, 5, "ISTFRE  ");
  }
  return 0;
}

int32_t istffe(const int32_t* journal, const int32_t* faces1, const int32_t* n1, const int32_t* faces2,
               const int32_t* n2, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  if (!current(journal, status, "ISTFFE  ")) return 1;
  if (*n1 < 0 || *n2 < 0) return kov::fail(status, kRefused, 2, "ISTFFE  ");
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    const int32_t partner = word_of(blk::kEdge, e, edge_at::kPartner);
    if (word_of(blk::kEdge, e, edge_at::kNext) <= 0 || partner < 1 || partner > table_count(blk::kEdge)) continue;
    if (!listed(face_id_of_edge(e), faces1, *n1) || !listed(face_id_of_edge(partner), faces2, *n2)) continue;
    if (!append(base, desc, e, status)) return kov::fail(status, kNoRoom, 3, "ISTFFE  ");
  }
  return 0;
}

int32_t istrfa(const int32_t*, const int32_t* face, int32_t* number, int32_t* status) {
  *status = 0;
  *number = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISTRFA  ");
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f)
    if (word_of(blk::kFace, f, face_at::kId) == *face && word_of(blk::kFace, f, face_at::kNext) >= 0) {
      *number = f;
      return 0;
    }
  return kov::fail(status, kNoElement, 2, "ISTRFA  ");
}
