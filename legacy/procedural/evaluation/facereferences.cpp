// The face reference of a face number of any solid node: the numbering
// rules of the kinds, the face groups of the operation nodes, and the
// node's correspondence record that keeps the references unique.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "node_records.h"

namespace {

int32_t failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, "SOSCJF ;", 8);
  return 0;
}

// The operation kinds whose faces come in groups read with soclcb: the
// selectors, the reference kind of each group, and the steps of the
// reading and of a face outside every group.
struct Groups {
  std::vector<int32_t> selectors, kinds;
  int32_t read_step, outside_step;
  bool own_status;  // a reading failure keeps the status of soclcb
};

bool groups_of(int32_t kind, bool counted_fill, Groups* g) {
  switch (kind) {
    case 28: *g = {{1, 2, 3, 4, 5}, {40, 41, 42, 43, 44}, 5, 6, false}; return true;
    case 36: *g = {{3, 4}, {60, 61}, 10, 11, false}; return true;
    case 32: *g = {{2, 10, 3, 5}, {50, 51, 52, 53}, 14, 15, true}; return true;
    case 40: *g = {{2, 10}, {70, 71}, 16, 17, true}; return true;
    case 30: *g = {{2, 3, 5}, {72, 73, 74}, 18, 19, true}; return true;
    case 26:
      if (!counted_fill) return false;
      *g = {{2, 3, 5}, {14, 15, 16}, 5, 6, true};
      return true;
    default: return false;
  }
}

// Steps 1, 3 and 4: the reference computed from the node's records.
int32_t reference_of(const int32_t* node, const int32_t* face, int32_t* kind, int32_t* index, int32_t* status) {
  *kind = 0;
  *index = 0;
  const int32_t s = kov::ev::node_kind(node);
  if (s < 0) return failed(status, 27, 1);
  int32_t counts[2] = {0, 0}, st = 0;
  if (sonapj(node, counts, &st) != 0 || st != 0) return failed(status, st, 12);
  int32_t id = 0;
  if (giurec(node, &id, &st) != 0) return failed(status, 27, 17);
  int32_t own = 0, spare = 0;
  if (soe205(&id, &own, &spare, &st) != 0 || st != 0) return failed(status, st, 16);
  if (own == 0) own = counts[1];
  auto by_rule = [&](int32_t n, int32_t step) {
    int32_t m = n;
    soscjl(&s, &m, face, kind, index, &st);
    if (st != 0) return failed(status, st, step);
    return 0;
  };
  switch (s) {
    case 106: case 18: case 12: case 14: {
      int32_t m = own;
      if (counts[0] == 0) {
        const int32_t one = 1;
        int32_t first = 0, type = 0, subtype = 0;
        lecpa2(node, &one, &first);
        lectyp(&first, &type, &subtype);
        if (type == 232) type = subtype;
        m = 1;
        if (type == 13) lecnpa(&first, &m);
      } else if (m == 0) {
        return failed(status, 471, 20);
      }
      return by_rule(m, 2);
    }
    case 24:
      *kind = *face <= 2 ? 21 : 13;
      *index = *face <= 2 ? *face : *face - 2;
      return 0;
    case 46:
      *kind = 21;
      *index = *face;
      return 0;
    case 44:
      *kind = 80;
      *index = *face;
      return 0;
    case 20: return by_rule(0, 3);
    default: break;
  }
  const bool counted_fill = kov::ev::record_of(node, kov::ev::kFaceCountRecord).found();
  Groups g;
  if (!groups_of(s, counted_fill, &g)) {
    if (s == 26) {
      char name[16];
      kov::set_text(name, "KOV_CSGBRP", sizeof name);
      int32_t on = 0;
      if (soflog(name, &on, &st, 16) != 0) return failed(status, st, 8);
      if (kov::is_true(on)) return failed(status, 471, 9);
    }
    return by_rule(0, 7);
  }
  const int32_t n = static_cast<int32_t>(g.selectors.size());
  std::vector<int32_t> c(g.selectors.size(), 0);
  int32_t total = 0;
  soclcb(node, &n, g.selectors.data(), c.data(), &total, &st);
  if (st != 0) return failed(status, g.own_status ? st : 27, g.read_step);
  // The groups hold the last faces of the numbering, in selector order.
  int32_t r = total;
  for (int32_t k = n - 1; k >= 0; --k) {
    r -= c[static_cast<std::size_t>(k)];
    if (r < *face) {
      if (*face > r + c[static_cast<std::size_t>(k)]) break;
      *kind = g.kinds[static_cast<std::size_t>(k)];
      *index = *face - r;
      return 0;
    }
  }
  return failed(status, 27, g.outside_step);
}

}  // namespace

int32_t soscjf2(const int32_t* node, const int32_t* face, int32_t* kind, int32_t* index, int32_t* status) {
  *status = 0;
  return reference_of(node, face, kind, index, status);
}

int32_t soscjf(const int32_t* node, const int32_t* face, int32_t* kind, int32_t* index, int32_t* status) {
  *status = 0;
  *kind = 0;
  *index = 0;
  if (kov::ev::node_kind(node) < 0) return failed(status, 27, 1);
  int32_t flag = 0, stored_kind = 0, stored_index = 0, st = 0;
  if (sodili(node, face, &stored_kind, &stored_index, &flag, &st) != 0 || st != 0) return failed(status, st, 21);
  if (flag == 0) {
    *kind = stored_kind;
    *index = stored_index;
    return 0;
  }
  // A record that does not list the face: the largest number it holds, of
  // a face or of an index, beyond which a moved reference is free of every
  // entry (the lookup of the face itself answers no number when the face
  // is not listed).
  int32_t highest = 0;
  if (flag == 2)
    kov::ev::walk_correspondences(node, [&](const kov::ev::Correspondence& e) {
      highest = std::max({highest, e.face, e.index});
      return false;
    });
  reference_of(node, face, kind, index, status);
  if (*status != 0) return 0;
  if (flag == 2 && *index <= highest) {
    int32_t holder = 0, found = 0;
    if (sodilj(node, kind, index, &holder, &found, &st) != 0 || st != 0) return failed(status, st, 22);
    if (found == 0) {
      *index = highest + 1;
      if (sodiaj(node, face, kind, index, &st) != 0 || st != 0) return failed(status, st, 23);
    }
  }
  return 0;
}
