// The offset solid of a skin: a copy of the skin shelled at each of the
// two distances, the two shells joined boundary for boundary by lateral
// faces (none for a closed skin) and finished into one volume.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kOffsetKind = 12;
constexpr const char* kName = "PRXOKK  ";

// A type 232 element is judged by its subtype, so later comparisons such as 13 or 247 also match
// when the value is carried as a subtype.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The integer i (0-based) of a work table of 4-byte integers in `data`
// described by (handle, index, capacity, count, kind).
int32_t table_int(const int32_t* table, int32_t i) {
  // table[1] is a one-based index counted in 4-byte integers, while the load takes a byte offset.
  // With table[1] = 101 and i = 2 the offset is 4 * 102 = 408. There is no range check, so callers
  // must stay below the count in table[3].
  return kov::load<int32_t>(data, 4u * static_cast<std::size_t>(table[1] - 1 + i));
}
void set_table_int(const int32_t* table, int32_t i, int32_t v) {
  kov::store<int32_t>(data, 4u * static_cast<std::size_t>(table[1] - 1 + i), v);
}

// One shell: its identifier, its three tables and what is read of them.
struct Shell {
  // Zero means that no shell is held. The release code tests this before it erases anything.
  int32_t id = 0;
  int32_t loops[5] = {}, edges[5] = {}, points[5] = {};
  std::vector<int32_t> faces;
  // Frees the work tables and leaves the shell element alone. The accessors below must not be used
  // afterwards, since they read through the table indexes.
  void release() {
    detes(&loops[0]);
    detes(&edges[0]);
    detes(&points[0]);
  }
  // Counts items of three integers each, not integers: the loop comes first and the edge second.
  // The edge slot is an identifier when positive, otherwise a code for a boundary piece that
  // shrank to a point.
  int32_t edge_items() const { return edges[3]; }
  int32_t loop_count() const { return loops[3]; }
  int32_t loop_of(int32_t i) const { return table_int(edges, 3 * i); }
  int32_t edge_at(int32_t i) const { return table_int(edges, 3 * i + 1); }
  // Unlike the integer tables, this one is indexed in doubles. Code -1 selects the first point and
  // another code the second, three doubles further on. The result points into the work area, so it
  // is good no longer than the table.
  const double* point(int32_t code) const {
    return &data[points[1] - 1 + 3 * (code == -1 ? 0 : 1)];
  }
};

// Cuts a polynomial curve to its range and stores it back (records 2 and 3).
int32_t cut_to_range(int32_t curve, int32_t* status) {
  int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
  if (adrcrb(&curve, &length, &record, &range, &third, &fourth) != 1) return *status = 202, 38;
  std::vector<double> cut(static_cast<std::size_t>(length + 55), 0.0);
  int32_t st = 0;
  if (resat1(kov::shw::record(record), &length, cut.data(), &st) != 0) return *status = 36, 37;
  // The cut curve can differ in length from the stored one, so its own word count is measured and
  // used to rewrite record 2.
  int32_t words = 0;
  loncrb(cut.data(), &words);
  // The limits are copied out before record 2 is rewritten, so the address obtained from adrcrb is
  // not read after the element has changed.
  double limits[3];
  std::memcpy(limits, kov::shw::record(range), sizeof limits);
  const int32_t two = 2, three = 3, zero = 0;
  int32_t address = 0;
  if (moddes(&curve, &two, &words, cut.data(), &zero, &address, &st) != 0) return *status = 202, 38;
  if (moddes(&curve, &three, &three, limits, &zero, &address, &st) != 0) return *status = 202, 38;
  return 0;
}

}  // namespace

// Copies and places the skin, shells the copy twice, pairs the two boundaries item by item, then
// finishes the collected faces into a volume. The return value is 0 on failure too, so callers
// must look at *status; *result is 0 in that case.
int32_t prxokk(const int32_t* node_id, const int32_t*, const double* placement, int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  Shell shells[2];
  int32_t copy_id = 0;
  std::vector<int32_t> faces, groups, kinds, indexes, laterals;
  // Runs on every exit after its definition. The skin copy and the tables go in both cases; shells
  // still held are erased with soxeff on failure, and the lateral faces go too because no result
  // owns them. It keeps its own st, so the cleanup cannot overwrite the status being reported.
  auto release = [&](bool failure) {
    int32_t st = 0;
    if (copy_id != 0) soxeff(&copy_id, &st);
    for (Shell& s : shells) {
      if (s.id != 0) {
        int32_t element = 0;
        if (failure) soxeff(&s.id, &st);
        if (giucnz(&s.id, &element, &st) == 0) mbueff(&element, &st);
      }
      s.release();
    }
    if (failure && !laterals.empty()) {
      const int32_t n = static_cast<int32_t>(laterals.size());
      kov::gen::erase_finishing_volume(laterals.data(), n);
      prxeff(laterals.data(), &n, &st);
    }
  };
  // The code is taken by value before the cleanup starts. *result is cleared but not erased here,
  // so a caller that already has a finished volume must erase it first.
  auto failed = [&](int32_t code, int32_t step) {
    release(true);
    *result = 0;
    kov::gen::report(status, code, step, kName);
    return 0;
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(14, 1);
  double d[2] = {0, 0};
  if (const int32_t step = kov::gen::offset_distances(&node, d, &st); step != 0) return failed(st, step);
  const double t1 = kov::gen::tolerance(1);
  // Equal distances would leave no thickness between the shells. Distances -1 and 2 pass, while 2
  // and 2 are refused.
  if (std::fabs(d[1] - d[0]) <= t1) return failed(291, 4);
  int32_t skin = 0, skin_id = 0;
  {
    int32_t cursor = 0, next = 0, code = -1;
    bool found = false;
    // Walks the node's entries until one has code 0, which is taken as the skin. The walk also
    // ends when the read fails or next is 0, and found tells the two endings apart.
    while (lecpsu(&node, &cursor, &next, &code, &skin) == 0 && next != 0) {
      if (code == 0) {
        found = true;
        break;
      }
      cursor = next;
    }
    if (!found) return failed(202, 6);
  }
  if (giurec(&skin, &skin_id, &st) != 0) return failed(14, 7);
  if (real_type(skin) != 13) return failed(27, 8);
  int32_t copy = 0;
  if (dpelfx(&skin, placement, &copy, &st) != 0 || st != 0) return failed(st, 9);
  if (giurec(&copy, &copy_id, &st) != 0) return failed(14, 10);
  if (*mclass != 1) {
    double scale = 1.0;
    int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    tsttrf(placement, &scale, &f1, &f2, &f3, &f4);
    // The extra transformation is needed only when the class is not 1, the first flag of the
    // placement is false and the scale differs from 1.
    if (!kov::is_true(f1) && scale != 1.0 && (ytfrmg(&copy, placement, &st) != 0 || st != 0)) {
      if (st == 77) {
        const int32_t code = 17;
        torart(&code, &copy, &st);
        // The literal 77 is used because torart has written its own status over st.
        return failed(77, 13);
      }
      return failed(st, 14);
    }
  }
  // The boundary of the copy: its loops and edges.
  int32_t loops = 0, b = 0;
  const int32_t mode = 0, none = 0;
  if (ytbrsk(&copy, &mode, &none, nullptr, &loops, &b, &st) != 0 || st != 0) return failed(st, 15);
  int32_t f = 0;
  lecnpa(&copy, &f);
  std::vector<int32_t> chain_area, adjacency;
  // b is 0 for a closed skin, which has no boundary to join; the same test later selects between
  // lateral faces and the ordering of two separate shells.
  if (b != 0) {
    chain_area.assign(static_cast<std::size_t>(4 * b + 2), 0);
    adjacency.assign(static_cast<std::size_t>(4 * b + 2), 0);
  }
  // A zero distance puts one shell on the skin itself. The flag then applies to the edges of both
  // shells, not just that one.
  const bool cut = d[0] == 0.0 || d[1] == 0.0;
  for (int32_t k = 0; k < 2; ++k) {
    Shell& s = shells[k];
    const int32_t one = 1;
    shlski(&copy_id, &d[k], &one, &s.id, s.loops, s.edges, s.points, &st);
    // The shell's own status is replaced by 496. An identifier already set in s.id is still
    // cleaned up by failed.
    if (st != 0) return failed(496, 18);
    int32_t shell = 0;
    if (giucnz(&s.id, &shell, &st) != 0) return failed(14, 19);
    for (int32_t i = 0; i < s.edge_items(); ++i) {
      int32_t edge = s.edge_at(i);
      // Collapsed pieces have no edge element to resolve; their code must stay in the table, as
      // the lateral step uses it to choose the apex.
      if (edge <= 0) continue;
      int32_t element = 0, synonym = 0;
      if (giucnz(&edge, &element, &st) != 0) return failed(14, 20);
      if (recsyn(&element, &synonym) != 0 || synonym == 0) return failed(202, 6);
      if (cut) {
        const int32_t code = 122, cursor = 0;
        int32_t curve = 0;
        if (lecchn(&code, &synonym, &cursor, &curve) == 0 && curve != 0 && real_type(curve) == 247) {
          if (const int32_t step = cut_to_range(curve, &st); step != 0) return failed(st, step);
        }
      }
      if (giurec(&synonym, &edge, &st) != 0) return failed(14, 21);
      // The table now names the synonym instead of the original edge, so the sense check, the
      // lateral faces and the chaining all work on the same elements.
      set_table_int(s.edges, 3 * i + 1, edge);
    }
    int32_t count = 0;
    lecnpa(&shell, &count);
    // Each shell must have as many faces as the skin. The group numbers rely on it: lateral groups
    // start after 2 * f.
    if (count != f) return failed(496, 22);
    if (k == 0) {
      // Runs on across the loops, because the edge items of all loops follow one another in one
      // table. A skipped item still advances it.
      int32_t at = 0;
      for (int32_t l = 0; l < s.loop_count(); ++l) {
        const int32_t size = table_int(s.loops, l);
        std::vector<int32_t> curves;
        for (int32_t j = 0; j < size && at < s.edge_items(); ++j, ++at) {
          int32_t edge = s.edge_at(at), element = 0;
          if (edge <= 0) continue;
          if (giucnz(&edge, &element, &st) != 0) return failed(14, 23);
          curves.push_back(element);
        }
        const int32_t n = static_cast<int32_t>(curves.size());
        std::vector<int32_t> senses(static_cast<std::size_t>(n > 0 ? n : 0), 0);
        // The senses themselves are not used further; the call serves as a check that the curves
        // of a loop can be oriented as a chain. Status 15 gets its own step number.
        if (n > 0 && sensco(curves.data(), &n, senses.data(), &t1, &st) != 0)
          return failed(st == 15 ? 15 : st, st == 15 ? 24 : 25);
      }
    }
    int32_t cursor = 0, next = 0, code = 0, face = 0;
    while (lecpas(&shell, &cursor, &next, &code, &face) == 0 && next != 0) {
      cursor = next;
      int32_t id = 0;
      if (giurec(&face, &id, &st) != 0) return failed(14, 26);
      s.faces.push_back(id);
      faces.push_back(id);
      // Numbering continues from the first shell into the second. With f = 3 the first shell takes
      // groups 1 to 3 and the second 4 to 6.
      const int32_t g = static_cast<int32_t>(faces.size());
      groups.push_back(g);
      kinds.push_back(21);
      indexes.push_back(g);
    }
  }
  int32_t lateral_count = 0;
  if (b != 0) {
    const Shell &s1 = shells[0], &s2 = shells[1];
    // From here item i of one shell is paired with item i of the other, so item counts, loop
    // counts, loop sizes and loop numbers must agree before a face is built between them.
    if (s1.edge_items() != s2.edge_items()) return failed(14, 26);
    if (s1.loop_count() != s2.loop_count()) return failed(27, 27);
    if (s1.loop_count() >= 2)
      for (int32_t l = 0; l < s1.loop_count(); ++l)
        if (table_int(s1.loops, l) != table_int(s2.loops, l)) return failed(496, 28);
    const int32_t p = s1.edge_items();
    // Holds (shell edge, lateral edge) pairs, first for shell one and then for shell two, with
    // slot 0 and the last slot left at 0. For p = 4 there are 18 slots: item 1 fills 1 and 2 for
    // the first shell, 9 and 10 for the second.
    chain_area.assign(static_cast<std::size_t>(4 * p + 2), 0);
    adjacency.assign(static_cast<std::size_t>(2 * p + 2), 0);
    int32_t appended = 0;
    for (int32_t i = 1; i <= p; ++i) {
      if (s1.loop_of(i - 1) != s2.loop_of(i - 1)) return failed(496, 29);
      const int32_t e1 = s1.edge_at(i - 1), e2 = s2.edge_at(i - 1);
      chain_area[static_cast<std::size_t>(2 * i - 1)] = e1 > 0 ? e1 : 0;
      chain_area[static_cast<std::size_t>(2 * (p + i) - 1)] = e2 > 0 ? e2 : 0;
      // Both sides shrank to points, so there is nothing to span; the slots of this item stay 0
      // and no group number is used up.
      if (e1 <= 0 && e2 <= 0) continue;
      int32_t face = 0, surface = 0, lateral[4] = {0, 0, 0, 0}, count = 0, imposed = 0;
      if (e1 > 0 && e2 > 0) {
        prfola(&imposed, &e1, &e2, &face, &surface, lateral, &count, &st);
        if (st != 0) return failed(st, 30);
      } else {
        // side names the shell whose piece is a point, and edge comes from the other one. With e1
        // = -1 and e2 = 57, side is 1, the edge is 57 and the apex is the first point of shell
        // one.
        const int32_t side = e1 <= 0 ? 1 : 2;
        const int32_t edge = e1 <= 0 ? e2 : e1;
        const double* apex = shells[side - 1].point(e1 <= 0 ? e1 : e2);
        int32_t made[4] = {0, 0, 0, 0};
        prfcof(&imposed, &edge, apex, &side, &surface, made, lateral, &count, &st);
        if (st != 0) return failed(st, 31);
        face = made[0];
      }
      ++lateral_count;
      // Recorded at once, so that a failure on a later item still erases this face.
      laterals.push_back(face);
      faces.push_back(face);
      // Lateral groups follow those of both shells: with f = 3 the first lateral face is group 7,
      // while its index within the kind starts again at 1.
      groups.push_back(2 * f + lateral_count);
      kinds.push_back(7);
      indexes.push_back(lateral_count);
      chain_area[static_cast<std::size_t>(2 * i)] = lateral[0];
      chain_area[static_cast<std::size_t>(2 * (p + i))] = lateral[1];
      if (lateral[2] != 0 && lateral[3] != 0) {
        adjacency[static_cast<std::size_t>(1 + appended)] = lateral[2];
        adjacency[static_cast<std::size_t>(2 + appended)] = lateral[3];
        appended += 2;
      }
    }
    // Turns identifiers into elements and passes them to prxchn. Zero slots are kept as zeros and
    // counted in n, so positions in the list keep their meaning. On failure it returns 1 and
    // leaves the cause in st.
    auto chain = [&](int32_t m, const std::vector<int32_t>& ids) {
      std::vector<int32_t> list(ids.size(), 0);
      for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0 && giucnz(&ids[i], &list[i], &st) != 0) return 1;
      const int32_t n = static_cast<int32_t>(list.size());
      return prxchn(&m, list.data(), &n, &st) != 0 || st != 0 ? 1 : 0;
    };
    if (chain(0, chain_area) != 0) return failed(st, 32);
    std::size_t at = 1;
    for (int32_t l = 0; l < s1.loop_count(); ++l) {
      const std::size_t end = std::min(adjacency.size(), at + static_cast<std::size_t>(2 * table_int(s1.loops, l)));
      const std::vector<int32_t> stretch(adjacency.begin() + static_cast<std::ptrdiff_t>(at),
                                         adjacency.begin() + static_cast<std::ptrdiff_t>(end));
      if (chain(1, stretch) != 0) return failed(st, 33);
      at = end;
    }
  }
  const int32_t nf = static_cast<int32_t>(faces.size());
  // The face count of each block handed to prxfin: one block with all faces for an open skin, two
  // for a closed one.
  int32_t words[2] = {nf, 0}, nw = 1;
  if (b == 0) {
    // A closed skin: the shell that lies on the far side of the skin comes
    // first, as the position of a point moved off the skin tells.
    int32_t element = 0;
    if (giucnz(&copy_id, &element, &st) != 0) return failed(14, 39);
    // lectp1 fills this without being given a capacity, so it must have room for the f faces
    // counted on the copy.
    std::vector<int32_t> skin_faces(static_cast<std::size_t>(std::max(f, 1)), 0);
    int32_t n = 0;
    lectp1(&element, &n, skin_faces.data());
    if (n < 1) return failed(36, 40);
    int32_t surface = 0, kind = 0, address = 0, length = 0;
    const int32_t two = 2;
    recfon(&skin_faces[0], &surface, &kind);
    if (surface == 0 || adres1(&surface, &two, &address, &length) != 0) return failed(202, 41);
    double point[3], normal[3];
    const double half = 0.5;
    if (pnsur(&surface, &half, &half, point, normal, &st) != 0) return failed(st, 42);
    int32_t answers[2] = {0, 0};
    for (int32_t k = 0; k < 2; ++k) {
      // A zero distance would test a point on the skin itself; its answer is left at 0 instead.
      if (std::fabs(d[k]) <= 0.0) continue;
      // The test point is moved by the signed distance: from (0, 0, 5) with normal (0, 0, 1), a
      // distance of -2 gives (0, 0, 3).
      const double q[3] = {point[0] + d[k] * normal[0], point[1] + d[k] * normal[1], point[2] + d[k] * normal[2]};
      if (pptvo1(q, &n, skin_faces.data(), &answers[k], &st) != 0) return failed(st, 42);
    }
    // For answers among -1, 0 and 1 this holds exactly when the first is less than the second:
    // (-1, 0), (-1, 1) and (0, 1).
    const bool swap = (answers[0] == 0 && answers[1] == 1) || (answers[0] == -1 && (answers[1] == 0 || answers[1] == 1));
    int32_t first = static_cast<int32_t>(shells[0].faces.size()), second = static_cast<int32_t>(shells[1].faces.size());
    if (swap) {
      // The four lists are parallel and must turn together. With two faces a shell, groups 1, 2,
      // 3, 4 become 3, 4, 1, 2, so each face keeps the number it was given.
      for (std::vector<int32_t>* list : {&faces, &groups, &kinds, &indexes})
        std::rotate(list->begin(), list->begin() + first, list->begin() + first + second);
      std::swap(first, second);
    }
    words[0] = first;
    words[1] = second;
    nw = 2;
  }
  // ng is the highest group number handed out, whatever the order of the faces.
  const int32_t flag = 1, ng = 2 * f + lateral_count;
  prxfin(&kOffsetKind, &f, &flag, &nf, &ng, faces.data(), groups.data(), kinds.data(), indexes.data(), &nw, words,
         result, &st);
  if (st != 0) return failed(st, 34);
  if (b != 0) {
    const int32_t option = 0, pair[2] = {0, 0};
    int32_t diag = 0;
    if (isvswe(&option, pair, result, &diag, &st) != 0 || st != 0) {
      // Saved first, since erasing the result overwrites st.
      const int32_t code = st;
      soxeff(result, &st);
      return failed(code, 35);
    }
    if (diag == 1) {
      soxeff(result, &st);
      return failed(496, 36);
    }
  }
  // The shells' faces now belong to the result; the shells go.
  for (Shell& s : shells) {
    int32_t element = 0;
    if (s.id != 0 && giucnz(&s.id, &element, &st) == 0) mbueff(&element, &st);
    // Cleared so that the release below does not handle the shell a second time; what it still has
    // to free is the skin copy and the tables.
    s.id = 0;
  }
  release(false);
  return 0;
}
