// The mesher's topology tables (faces, edges and vertices of the element
// being meshed) built from a topology session, and the pseudo-polyhedron
// tables (bars, facets, face contours) reset and freed with them.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Base array of the item list of an item set and of the edge/vertex map.
alignas(64) int32_t g_item_base[2];
// One work table serves two maps of the current part: topology edge number to edge record, then
// topology vertex number to vertex record.
alignas(64) int32_t g_map_base[2];

constexpr int kFaces = 0, kEdges = 1, kVertices = 2;
constexpr int kWords[3] = {face::kWords, edge::kWords, vertex::kWords};

// Gives the count word itself, so callers can advance it. Unlike a read through the handle, it
// does not check that the table exists.
int32_t& top_count(int t) { return topo().top[t][3]; }

void free_table(int32_t* handle) {
  if (*handle) detes(handle);
}

// The edge answers of the topology library, a[k] the answer in argument
// position k (3 to 23).
int32_t edge_answers(const int32_t* edge, int32_t* identifier, int32_t* a, int32_t* status) {
  // The positions follow the argument list: the edge is 1, the identifier 2, the answers 3 to 23.
  // Callers therefore need 24 entries, of which 0 to 2 stay unused.
  return istlar(edge, identifier, &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10], &a[11], &a[12], &a[13],
                &a[14], &a[15], &a[16], &a[17], &a[18], &a[19], &a[20], &a[21], &a[22], &a[23], status);
}

}  // namespace

namespace kov::tess {
// Capacity is counted in records and turned into 8-byte words: 100 edges ask for 600. The index
// and capacity change only after altes succeeds, and the count is left to the caller. Growth can
// change the element index, so record addresses taken before the call must be fetched again.
bool top_room(int t, int32_t capacity) {
  int32_t* d = topo().top[t];
  if (d[1] != 0 && d[2] >= capacity) return true;
  const int32_t kind = 3, count = capacity * kWords[t];
  int32_t index = 0;
  if (altes(topo_base(), &kind, &count, &index, &d[1]) != 0) return false;
  d[0] = index;
  d[2] = capacity;
  return true;
}
}  // namespace kov::tess

// Only clears the descriptors and frees nothing: tables that still hold handles have to go through
// ysyt03 first, or their handles are lost.
int32_t ysyinc() {
  topo() = TopoTables{};
  return 0;
}

// Makes one vertex record for topology vertex v and enters its number in the map for v and for
// every vertex isblpt chains to it. Edge ends numbered apart but meeting at one point thus share a
// record. ysyt01 calls it only while the map entry is 0.
int32_t ysyt02(const int32_t* v, int32_t* map, const int32_t* group, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  int32_t* d = topo().top[kVertices];
  if (d[1] == 0 || d[3] >= d[2]) {
    if (!top_room(kVertices, d[3] + 100)) *status = 36, step = 1;
  }
  if (!step) {
    const int32_t number = ++d[3];
    unsigned char* r = top_record(kVertices, number);
    std::memset(r, 0, vertex::kWords * 8);
    map[*v - 1] = number;
    int32_t previous = 0, next = 0, members = 1;
    // At most `group` further vertices are mapped: with group 3, the fourth one found brings
    // members to 5, above 4, and ends with status 27. The limit also stops a chain that runs in a
    // circle.
    while (isblpt(v, &previous, &next) == 0) {
      if (++members > *group + 1) {
        *status = 27;
        step = 2;
        break;
      }
      map[next - 1] = number;
      previous = next;
    }
  }
  if (step) {
    const int32_t code = step;
    bftier(&code, "YSYT02;", 7);
    return 1;
  }
  return 0;
}

// Splits the element into parts, builds face, edge and vertex records part by part, puts the faces
// in the order of the list and gives up the marked ones. With n = 0 all faces are taken. Failures
// set `step` and run through to the common clean-up at the end, so nothing may return early.
int32_t ysyt01(const int32_t* element, const int32_t* n, const int32_t* list, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  // The tables start empty: index, handle, capacity and count all cleared,
  // or a capacity left from an earlier run would pass for room.
  for (int t = 0; t < 3; ++t)
    for (int w = 0; w < 4; ++w) topo().top[t][w] = 0;
  int32_t items[4] = {0, 1, 0, 0}, map[4] = {0, 1, 0, 0};
  // The topology the library holds aside, saved before the build and
  // given back after it (a table of 8-byte elements on `data`).
  int32_t saved[5] = {0, 0, 0, 0, 3};
  // `session` is true while a library session opened here is still to be closed, `saving` once a
  // topology set aside has to be given back.
  bool session = false, saving = false;
  int32_t answer = 0;
  const int32_t zero_mode = 0;
  if (istqex(&answer, status) != 0) step = 15;
  if (!step && answer == 1) {
    if (isftop(&zero_mode, saved, status) != 0 || *status != 0) step = 16;
    saving = !step;
  }
  int32_t el = 0, type = 0, subtype = 0;
  if (!step && giucnz(element, &el, status) != 0) step = 5;
  std::vector<int32_t> parts;
  if (!step) {
    lectyp(&el, &type, &subtype);
    // These types are meshed as one part. Types 16 and 17 are walked for their sub-elements, and
    // type 35 for the items of its set.
    if (type == 6 || type == 253 || type == 254 || type == 7 || type == 13) {
      parts.push_back(*element);
    } else if (type == 17 || type == 16) {
      int32_t previous = 0, next = 0, more = 0;
      const int32_t mode = -1;
      for (;;) {
        // Running out on the very first call means there is no part at all, which is an error
        // (3992). Running out later is the normal end of the walk.
        if (sofrsa(&el, &mode, &previous, &next, &more, status) != 0 || (parts.empty() && more != 0)) {
          if (*status == 0) *status = 3992;
          step = 6;
          break;
        }
        if (more != 0 || next == 0) break;
        int32_t id = 0;
        if (giurec(&next, &id, status) != 0) {
          step = 11;
          break;
        }
        parts.push_back(id);
        previous = next;
      }
    } else if (type == 35) {
      const int32_t mode = 1;
      if (lecitm(&el, &mode, g_item_base, items, status) != 0) step = 13;
      for (int32_t k = 1; !step && k <= items[3]; ++k) {
        int32_t item = *base_word(g_item_base, items[1] + k - 1), it = 0, sub = 0, id = 0;
        lectyp(&item, &it, &sub);
        // Only items of subtype 52 or 53 become parts. Others are passed over, and a set with none
        // of them fails with 3992.
        if (sub != 52 && sub != 53) continue;
        if (giurec(&item, &id, status) != 0) step = 11;
        parts.push_back(id);
      }
      if (!step && parts.empty()) *status = 3992, step = 10;
    } else {
      *status = 3992;
      step = 10;
    }
  }
  // Each part has its own library session, while the records of all parts gather in the same
  // tables with numbers running on.
  for (size_t p = 0; !step && p < parts.size(); ++p) {
    istini();
    session = true;
    int32_t handle = 0;
    const int32_t zero = 0;
    if (istchv(&parts[p], n, list, &handle, &zero, tolerances(), status) != 0 || *status != 0) {
      step = 1;
      break;
    }
    int32_t a1 = 0, a2 = 0, group = 0, counts[5] = {};
    istqna(&a1, &a2, &group);
    isrdim(&handle, counts);
    // The vertex map has room for a vertex per edge end: a library may
    // number the ends of its edges rather than the points they meet at.
    const int32_t F = counts[1], E = counts[3], V = counts[4];
    if (F > 0) {
      istch2(&handle);
      // With a list the face table holds just n faces, otherwise it grows by each part: 6 faces,
      // then 4 more, ask for 6 and then 10.
      if (!top_room(kFaces, *n > 0 ? *n : top_count(kFaces) + F)) *status = 36, step = 3;
      const int32_t need = std::max(1, E + V), kind = 2;
      // A map left by an earlier part is kept when big enough. It is still cleared below, because
      // topology numbers are only meaningful within one part and a 0 means "no record yet".
      if (!step && (map[0] == 0 || map[2] < need)) {
        if (altes(g_map_base, &kind, &need, &map[1], &map[0]) != 0)
          *status = 36, step = 4;
        else
          map[2] = need;
      }
      int32_t* emap = base_word(g_map_base, map[1]);
      // The vertex map follows the edge map: with 24 edges and 48 vertices the table has 72 words
      // and the vertices start at word 24, counted from 0.
      int32_t* vmap = emap + E;
      if (!step) std::fill(emap, emap + need, 0);
      int32_t tface = 0, after = 0;
      while (!step && isblvf(&handle, &after, &tface) == 0) {
        after = tface;
        int32_t ident = 0, surface = 0, orientation = 0;
        isrfac(&tface, &ident, &surface, &orientation);
        int32_t& nf = top_count(kFaces);
        // The face table is not enlarged here: more faces than the room made above end with status
        // 27.
        if (nf >= topo().top[kFaces][2]) {
          *status = 27;
          step = 12;
          break;
        }
        const int32_t f = ++nf;
        // Chains the faces in building order, across parts too. The last one keeps the 0 of its
        // cleared record.
        if (f > 1) put32(top_record(kFaces, f - 1), face::IFSUIV, f);
        unsigned char* fr = top_record(kFaces, f);
        std::memset(fr, 0, face::kWords * 8);
        put32(fr, face::IFJELE, ident);
        // The orientation is carried as the sign of the surface: orientation -1 on surface 40 is
        // stored as -40.
        put32(fr, face::IFJFON, orientation * surface);
        // Edges are numbered in one run over all faces, so this face's first edge is the next to
        // be made: 13 after 12 edges.
        put32(fr, face::IFJARE, top_count(kEdges) + 1);
        put16(fr, face::I2FNUF, static_cast<int16_t>(p + 1));
        int32_t sel = 0, st = 0, stype = 0, ssub = 0;
        int16_t can = 0;
        if (giucnz(&surface, &sel, &st) == 0) {
          lectyp(&sel, &stype, &ssub);
          // Class of the support surface: 4 for an element of type 4, otherwise taken from the
          // first code of its record (7 gives 3, 9 gives 2, others 1). It stays 0 when the surface
          // or its record is not found.
          if (stype == 4) {
            can = 4;
          } else {
            const int32_t k51 = 51;
            int32_t address = 0, length = 0;
            if (adres1(&sel, &k51, &address, &length) == 0) {
              const int16_t code = kov::load<int16_t>(kov::shw::record(address), 0);
              can = code == 7 ? 3 : code == 9 ? 2 : 1;
            }
          }
        }
        put16(fr, face::I2FCAN, can);
        int32_t tedge = 0, before = 0, loop = 0, last_loop = 0, contour = 0, previous_edge = 0;
        while (!step && isblva(&tface, &loop, &before, &tedge) == 0) {
          before = tedge;
          // Contours are numbered from 1 within the face, a new one at each change of loop: loops
          // 5, 5, 8 give 1, 1, 2. The test on 0 opens the first contour whatever its loop number.
          // An edge skipped below still counts here.
          if (contour == 0 || loop != last_loop) ++contour, last_loop = loop;
          int32_t id = 0, a[24] = {};
          if (edge_answers(&tedge, &id, a, status) != 0) {
            step = 2;
            break;
          }
          // Such an edge gets no record, and its map entry stays 0.
          if (a[4] == -1) continue;
          // Numbers outside the part's edges and vertices would be read
          // outside the maps.
          if (tedge < 1 || tedge > E || a[16] < 1 || a[16] > V || a[17] < 1 || a[17] > V) {
            *status = 27;
            step = 2;
            break;
          }
          int32_t& ne = top_count(kEdges);
          if (ne >= topo().top[kEdges][2] && !top_room(kEdges, topo().top[kEdges][2] + 100)) {
            *status = 36;
            step = 7;
            break;
          }
          // The face record's address is taken again, as the edge table on the same base array may
          // just have grown.
          fr = top_record(kFaces, f);
          const int32_t e = ++ne;
          // The chain runs within one face: previous_edge starts at 0 for each face, so its last
          // edge keeps a 0 link.
          if (previous_edge) put32(top_record(kEdges, previous_edge), edge::IASUIV, e);
          previous_edge = e;
          unsigned char* er = top_record(kEdges, e);
          std::memset(er, 0, edge::kWords * 8);
          put32(er, edge::IAJELE, id);
          put32(er, edge::IAFACE, f);
          put16(er, edge::I2ASNS, static_cast<int16_t>(a[12]));
          put16(er, edge::I2ACNT, static_cast<int16_t>(contour));
          const int32_t twin = a[5];
          if (twin > 0) {
            int32_t tid = 0, b[24] = {};
            if (edge_answers(&twin, &tid, b, status) != 0) {
              step = 2;
              break;
            }
            // A negative identifier marks the face to be given up after the ordering. The test for
            // a positive value keeps a second such edge from turning the mark off again.
            if (b[10] == a[10] && get32(fr, face::IFJELE) > 0) put32(fr, face::IFJELE, -get32(fr, face::IFJELE));
          }
          emap[tedge - 1] = e;
          // The twin has a record only if it was built earlier, and the later of the two links
          // both. If edge 3 is made first it holds 0; when its twin becomes edge 9, 9 receives 3
          // and 3 receives 9.
          const int32_t mate = twin >= 1 && twin <= E ? emap[twin - 1] : 0;
          put32(er, edge::IAJUML, mate);
          if (mate) put32(top_record(kEdges, mate), edge::IAJUML, e);
          for (int end = 0; end < 2 && !step; ++end) {
            const int32_t tv = end == 0 ? a[16] : a[17];
            if (vmap[tv - 1] == 0 && ysyt02(&tv, vmap, &group, status) != 0) {
              step = end == 0 ? 8 : 9;
              break;
            }
            const int32_t v = vmap[tv - 1];
            // Both addresses are taken after ysyt02, which may have enlarged the vertex table.
            er = top_record(kEdges, e);
            unsigned char* vr = top_record(kVertices, v);
            // An edge closed on one vertex is already in that vertex's chain through its start.
            // Entering it again would make its end link name the edge itself, so the link of the
            // start is copied instead.
            if (end == 1 && v == get32(er, edge::IAVDEB)) {
              put32(er, edge::IAVFIN, v);
              put32(er, edge::IAASUF, get32(er, edge::IAASUD));
              continue;
            }
            put32(er, end == 0 ? edge::IAVDEB : edge::IAVFIN, v);
            // The new edge goes to the head of the vertex's chain and keeps the old head as its
            // link: after edges 4 and 7, IVAPRM is 7 and edge 7 leads to 4.
            put32(er, end == 0 ? edge::IAASUD : edge::IAASUF, get32(vr, vertex::IVAPRM));
            put32(vr, vertex::IVAPRM, e);
          }
        }
      }
    }
    istdel();
    session = false;
  }
  // Order the faces by the list: L(1) first, then the others after it in turn.
  if (!step && *n >= 2) {
    const int32_t nf = top_count(kFaces);
    // Compares absolute values because a face to be given up carries a negative identifier at this
    // point. Returns 0 when no face matches.
    auto find = [&](int32_t id) {
      for (int32_t f = 1; f <= nf; ++f)
        if (std::abs(get32(top_record(kFaces, f), face::IFJELE)) == id) return f;
      return 0;
    };
    const int32_t first = find(list[0]);
    if (first == 0) *status = 27, step = 12;
    if (!step && first != 1) {
      // Exchange the records and mend the chain and the edges' faces.
      unsigned char tmp[face::kWords * 8];
      unsigned char* r1 = top_record(kFaces, 1);
      unsigned char* rf = top_record(kFaces, first);
      std::memcpy(tmp, r1, sizeof tmp);
      std::memcpy(r1, rf, sizeof tmp);
      std::memcpy(rf, tmp, sizeof tmp);
      // Links hold record numbers, so exchanging two records means renaming them everywhere. With
      // first = 3, a link to 1 becomes 3, a link to 3 becomes 1, and 2 and the closing 0 stay.
      auto swap_number = [&](int32_t x) { return x == 1 ? first : x == first ? 1 : x; };
      for (int32_t f = 1; f <= nf; ++f) {
        unsigned char* r = top_record(kFaces, f);
        put32(r, face::IFSUIV, swap_number(get32(r, face::IFSUIV)));
      }
      for (int32_t e = 1; e <= top_count(kEdges); ++e) {
        unsigned char* r = top_record(kEdges, e);
        put32(r, edge::IAFACE, swap_number(get32(r, edge::IAFACE)));
      }
    }
    // Moves each listed face right behind the one listed before it, by links alone: the records
    // stay where they are, and so do the face numbers held by the edges.
    for (int32_t k = 1; !step && k < *n; ++k) {
      const int32_t a = find(list[k - 1]), b = find(list[k]);
      if (b == 0) {
        *status = 27;
        step = 12;
        break;
      }
      // A face listed twice in a row must not be linked behind itself, which would close the chain
      // on it, and record 1 stays at the head.
      if (b == a || b == 1) continue;
      // Unlink b, then put it after a.
      for (int32_t f = 1; f <= nf; ++f) {
        unsigned char* r = top_record(kFaces, f);
        if (get32(r, face::IFSUIV) == b) {
          put32(r, face::IFSUIV, get32(top_record(kFaces, b), face::IFSUIV));
          break;
        }
      }
      unsigned char* ra = top_record(kFaces, a);
      // b must take over a's successor before a is pointed at b. In the other order b would be its
      // own successor.
      put32(top_record(kFaces, b), face::IFSUIV, get32(ra, face::IFSUIV));
      put32(ra, face::IFSUIV, b);
    }
  }
  // Faces marked while building are given up.
  for (int32_t f = 1; !step && f <= top_count(kFaces); ++f) {
    unsigned char* r = top_record(kFaces, f);
    const int32_t id = get32(r, face::IFJELE);
    if (id > 0) continue;
    put32(r, face::IFJELE, -id);
    const int32_t four = 4, zero = 0;
    int32_t st = 0;
    if (ysyges(&four, &zero, &f, &zero, nullptr, &st) != 0 || st != 0) {
      *status = st;
      step = 14;
    }
  }
  // The topology set aside is given back after a failure as well. A failure here is reported only
  // if no earlier step failed, so the first cause is kept.
  if (saving) {
    int32_t st = 0;
    if ((isftop(&zero_mode, saved, &st) != 0 || st != 0) && !step) *status = st != 0 ? st : 3999, step = 16;
  }
  free_table(&saved[0]);
  free_table(&items[0]);
  free_table(&map[0]);
  if (step) {
    // The session is still open only when istchv failed; other failures within a part pass the
    // istdel at the end of its turn.
    if (session) istdel();
    // Status 36 marks a refused table and skips the error record. The call has its own status
    // word, so the caller's status is not overwritten.
    if (*status != 36) {
      const int32_t two = 2, category = 2, none = 0;
      int32_t st = 0;
      ysyerw(&two, &category, &none, nullptr, &none, nullptr, &st);
    }
    // Status and step travel in one number: status 27 at step 12 is traced as 12027.
    trace_icod(step, "YSYT01  ", *status + 1000 * step);
  }
  return *status != 0 ? 1 : 0;
}

// Frees the tables of each face, then the topology and pseudo-polyhedron tables. The order
// matters, since the handles of the per-face tables are kept in the face records.
int32_t ysyt03() {
  for (int32_t f = 1; topo().top[kFaces][1] != 0 && f <= top_count(kFaces); ++f) {
    unsigned char* r = top_record(kFaces, f);
    for (int t = 0; t < 8; ++t) {
      int32_t handle = get32(r, face::kSaved + 16 * t);
      if (handle) detes(&handle);
    }
    // Clears the record from byte 64 to its end (64 + 176 = 240): descriptors, sub-table indices
    // and parameter box together.
    std::memset(r + face::kSaved, 0, face::kSavedBytes);
  }
  for (int t = 0; t < 3; ++t) {
    // The handle is word 1 of a YSYTOP descriptor but word 0 of a YSYTO2 one.
    free_table(&topo().top[t][1]);
    free_table(&topo().to2[t][0]);
  }
  return 0;
}

// Frees five of the eight tables of each face and keeps FON, INU and SOM, along with the face
// records, the sub-table indices and the parameter box.
int32_t ysyt04() {
  for (int32_t f = 1; topo().top[kFaces][1] != 0 && f <= top_count(kFaces); ++f) {
    unsigned char* r = top_record(kFaces, f);
    for (int t : {kCON, kARE, kBAR, kMAI, kLOO}) {
      int32_t handle = get32(r, face::kSaved + 16 * t);
      if (handle) detes(&handle);
      // Only this table's 16 bytes are cleared. Without that, a later ysyt03 would find the old
      // handle and free it a second time.
      std::memset(r + face::kSaved + 16 * t, 0, 16);
    }
  }
  return 0;
}
