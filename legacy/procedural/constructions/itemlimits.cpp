// The groups of elements of an item set that lie across each of its
// limits (itmlim, ytgrel): faces and free edges around a limiting face,
// the faces and edges beyond each end of a limiting edge, the curves
// beyond each end of a limiting curve of a curve set.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_meetings.h"

namespace {

// Word indices of a table descriptor. The table's word k is base[position + k], and the count
// takes in every word written, the leading group count included.
enum { kHandle = 0, kPosition = 1, kCapacity = 2, kCount = 3, kKind = 4 };

// Only resets the words and releases nothing, so a nonzero handle must go to detes first or its
// storage is lost to the caller.
void clear(int32_t* d) { d[0] = d[1] = d[2] = d[3] = 0, d[4] = 2; }

// The groups table: the group count, then per group its length and its
// identifiers; grown as groups are written.
struct Groups {
  // Both pointers belong to the caller. Elements are reached through the descriptor at each access
  // because sorall is handed it while the table grows, so a reference from at() must not be kept
  // across room(), start() or add().
  int32_t* base;
  int32_t* d;
  int32_t open = 0;  // element of the open group's length word
  int32_t& at(int32_t k) const { return base[d[kPosition] + k]; }
  // Makes sure n more words fit. With 10 words used and a capacity of 10, one more asks sorall for
  // 11 with 16 extra; a true result from sorall means failure.
  bool room(int32_t n) const {
    const int32_t need = d[kCount] + n, extra = 16;
    int32_t st = 0;
    return need <= d[kCapacity] || !kov::is_true(sorall(base, d, &need, &extra, &st));
  }
  // Reserves the length word of a new group. One group is open at a time, and each start() is
  // followed by add() calls and then by close() or drop().
  bool start() {
    if (!room(1)) return false;
    open = d[kCount]++;
    at(open) = 0;
    return true;
  }
  // Appends an identifier and keeps the open length in step. From a table holding just 0, start,
  // add 7, add 9 and close give 1, 2, 7, 9.
  bool add(int32_t id) {
    if (!room(1)) return false;
    at(d[kCount]++) = id;
    ++at(open);
    return true;
  }
  // Only here does word 0 grow, so an open or dropped group is never counted. A group closed while
  // empty stays as a length of 0.
  void close() { ++at(0); }
  // A group that found nothing is taken back.
  void drop() { d[kCount] = open; }
};

int32_t real_type(int32_t element, int32_t* subtype) {
  int32_t type = 0;
  lectyp(&element, &type, subtype);
  return type;
}

bool is_block(int32_t element) {
  int32_t sub = 0;
  return real_type(element, &sub) == 254 && sub == 1;
}

}  // namespace

// Marks the limits in a graph of the set, then gathers what lies across them by walking the
// vertices next to the marks. The descriptor must come in cleared or valid, since it is not reset
// on entry and a failure releases whatever handle it holds. Returns 0, or 1 with the code in
// status.
int32_t ytgrel(const int32_t* set, const int32_t* rows, const int32_t* count, const int32_t* id_row,
               const int32_t* side_row, const int32_t* matrix, int32_t* base, int32_t* desc, int32_t* status) {
  static const char kText[] = "YTGREL;";
  *status = 0;
  const int32_t n_limits = *count, zero = 0, one = 1;
  // The matrix holds one column of *rows words for each limit, and limits and rows both count from
  // 1. With 2 rows, id row 1 and side row 2, limit 3 has its identifier at index 4 and its side at
  // index 5.
  auto limit = [&](int32_t c) { return matrix[static_cast<std::size_t>(c - 1) * *rows + (*id_row - 1)]; };
  auto side = [&](int32_t c) {
    return *side_row == 0 ? 1 : matrix[static_cast<std::size_t>(c - 1) * *rows + (*side_row - 1)];
  };
  int32_t graph = 0, st = 0;
  // The graph is zeroed after release, so a second call does nothing.
  auto release = [&] {
    int32_t user = 0, s2 = 0;
    if (graph != 0) ygdgra(&graph, &user, &s2);
    graph = 0;
  };
  // Every failure after this point goes through here, so that neither graph nor table outlives it.
  // Code 86 at step 11 is reported as 8611.
  auto fail_at = [&](int32_t code, int32_t step) {
    release();
    if (desc[kHandle] != 0) detes(&desc[kHandle]);
    clear(desc);
    *status = code;
    const int32_t diag = 100 * code + step;
    bftier(&diag, kText, 7);
    return 1;
  };
  if (n_limits < 1) return fail_at(86, 11);
  // The set: the one element that holds the first limit when none is given.
  int32_t element = 0;
  if (*set == 0) {
    const int32_t first = limit(1);
    int32_t le = 0, fathers = 0;
    if (giucnz(&first, &le, &st) != 0) return fail_at(27, 1);
    lecnfi(&le, &fathers);
    // Without a given set the first limit must have exactly one father; with none or several the
    // set cannot be told.
    if (fathers != 1 || recfil(&le, &zero, &element) != 0 || element == 0) return fail_at(86, 11);
  } else if (giucnz(set, &element, &st) != 0) {
    return fail_at(27, 2);
  }
  int32_t subtype = 0;
  const int32_t type = real_type(element, &subtype);
  const bool curves = type == 253 && subtype == 51;
  // A 253 of a subtype other than 51 is let through and takes the face branch.
  if (!curves && type != 13 && type != 7 && type != 254 && type != 253) return fail_at(27, 2);
  Groups g{base, desc};

  if (curves) {
    // The curve graph of the set's stored ordering: edge attributes are
    // the curves, negated once they are a limit's.
    int32_t set_id = 0, others = 0, free_ends = 0, valence = 0, slot = 0, ne = 0;
    if (giurec(&element, &set_id, &st) != 0) return fail_at(27, 2);
    if (yt1mkg(&set_id, &zero, &slot, &others, &free_ends, &valence, &graph, &st) != 0) return fail_at(st, 4);
    if (ygrare(&graph, &ne, &st) != 0) return fail_at(st, 5);
    // A first size only; the groups ask for more room as they are written.
    const int32_t room = ne + n_limits + 1;
    if (kov::is_true(sorall(base, desc, &room, &zero, &st))) return fail_at(27, 99);
    // Word 0 is the group count and must be zero, with the word count at 1, before the first
    // start().
    g.at(0) = 0;
    desc[kCount] = 1;
    std::vector<int32_t> edge_of(static_cast<std::size_t>(n_limits) + 1, 0);
    for (int32_t c = 1; c <= n_limits; ++c) {
      const int32_t id = limit(c);
      int32_t le = 0;
      if (giucnz(&id, &le, &st) != 0) return fail_at(27, 1);
      for (int32_t e = 1; e <= ne && edge_of[static_cast<std::size_t>(c)] == 0; ++e) {
        int32_t a = 0;
        if (ygrata(&graph, &e, &a, &st) != 0) return fail_at(st, 13);
        // An edge already taken by a limit is negated and no longer matches. A curve given twice
        // as a limit therefore fails with 8611, unless the set has a second edge with that curve.
        if (a != le) continue;
        const int32_t negated = -a;
        if (ygwata(&graph, &e, &negated, &st) != 0) return fail_at(st, 7);
        edge_of[static_cast<std::size_t>(c)] = e;
      }
      if (edge_of[static_cast<std::size_t>(c)] == 0) return fail_at(86, 11);
    }
    // Gathering waits until all limits are negated, so a neighbour that is itself a limit is left
    // out whatever the order of the limits.
    for (int32_t c = 1; c <= n_limits; ++c) {
      const int32_t e = edge_of[static_cast<std::size_t>(c)];
      // A side other than 1 keeps end 2 alone. Side 1, or no side row at all, gives both ends.
      const bool end2_only = *side_row != 0 && side(c) != 1;
      for (int32_t end = end2_only ? 2 : 1; end <= 2; ++end) {
        int32_t vertex = 0, va = 0, degree = 0;
        if (ygrsar(&graph, &e, &end, &vertex, &va, &st) != 0) return fail_at(27, 99);
        if (ygrcis(&graph, &vertex, &degree, &st) != 0) return fail_at(27, 99);
        if (!g.start()) return fail_at(27, 99);
        // Where the limit is the only edge at the vertex, nothing lies beyond and the group stays
        // empty.
        for (int32_t k = 1; degree > 1 && k <= degree; ++k) {
          int32_t f = 0, a = 0, id = 0;
          if (ygrais(&graph, &vertex, &k, &f, &a, &st) != 0) return fail_at(27, 99);
          if (f == e || a <= 0) continue;
          if (giurec(&a, &id, &st) != 0) return fail_at(27, 99);
          if (!g.add(id)) return fail_at(27, 99);
        }
        // Empty groups are kept in this branch, so groups can be matched to ends by position: two
        // limits without a side row give four groups.
        g.close();
      }
    }
    release();
    return 0;
  }

  // Face branch: the graph of the set's faces, then the topology between
  // them.
  int32_t n = 0;
  lectp0(&element, &n);
  // At least one word is allocated, then the size is brought back to the real face count.
  std::vector<int32_t> ids(static_cast<std::size_t>(std::max(n, 1)));
  if (n > 0) lectp1(&element, &n, ids.data());
  ids.resize(static_cast<std::size_t>(std::max(n, 0)));
  // The elements are replaced in place by their identifiers, in the same order, which is what lets
  // a graph vertex number index this list.
  for (int32_t& s : ids) {
    int32_t id = 0;
    if (giurec(&s, &id, &st) != 0) return fail_at(27, 6);
    s = id;
  }
  int32_t shared = 0, free_edges = 0, nv = 0;
  if (yt2mkg(&n, ids.data(), &graph, &shared, &free_edges, &st) != 0) return fail_at(st, 4);
  // Vertices 1 to n are the faces in list order; n + 1 to nv are the topology vertices joining
  // them, each standing for an edge of the set.
  if (ygrsom(&graph, &nv, &st) != 0) return fail_at(st, 5);
  const int32_t room = nv + n_limits + 1;
  if (kov::is_true(sorall(base, desc, &room, &zero, &st))) return fail_at(27, 99);
  g.at(0) = 0;
  desc[kCount] = 1;
  // Valid for face vertices only, 1 to n.
  auto face_id = [&](int32_t v) { return ids[static_cast<std::size_t>(v - 1)]; };
  // A vertex attribute of 0 means unmarked, a positive one is the number of a limit, and a
  // negative one marks a vertex to be treated specially while gathering.
  auto attribute = [&](int32_t v, int32_t* a) { return ygrats(&graph, &v, a, &st) == 0; };
  auto set_attribute = [&](int32_t v, int32_t a) { return ygwats(&graph, &v, &a, &st) == 0; };
  // The curve of an edge attribute, as an identifier (0 on failure).
  auto curve_of = [&](int32_t a) {
    int32_t curve = 0, flag = 0, s2 = 0;
    // A flag of 1 counts as failure too. The status stays local, which is why callers report 27
    // and not st.
    if (cresyn(&a, &curve, &flag, &s2) != 0 || s2 != 0 || flag == 1) return 0;
    return curve;
  };
  std::vector<int32_t> vertex_of(static_cast<std::size_t>(n_limits) + 1, 0);
  int32_t on_faces = 0, on_edges = 0;
  for (int32_t c = 1; c <= n_limits; ++c) {
    const int32_t id = limit(c);
    int32_t& lv = vertex_of[static_cast<std::size_t>(c)];
    for (int32_t v = 1; v <= n && lv == 0; ++v)
      if (face_id(v) == id) {
        if (!set_attribute(v, c)) return fail_at(st, 6);
        lv = v, ++on_faces;
      }
    for (int32_t v = n + 1; v <= nv && lv == 0; ++v) {
      int32_t degree = 0, e = 0, a = 0;
      if (ygrcis(&graph, &v, &degree, &st) != 0 || degree < 1) continue;
      // The curve of the last graph edge at the vertex, k = degree, stands for the whole vertex,
      // so a degree of at least 1 is needed.
      if (ygrais(&graph, &v, &degree, &e, &a, &st) != 0) return fail_at(st, 7);
      const int32_t curve = curve_of(a);
      if (curve == 0) return fail_at(27, 7);
      if (curve != id) continue;
      if (!set_attribute(v, c)) return fail_at(st, 6);
      lv = v, ++on_edges;
      for (int32_t k = 1; k <= degree; ++k) {
        int32_t w = 0, wa = 0;
        if (ygrsvs(&graph, &v, &k, &w, &wa, &st) != 0) return fail_at(st, 9);
        // Faces touching a limiting edge get a negative mark, for instance -41 for face 41. This
        // keeps them out of the groups and drives the -1 and -2 marking further down.
        if (wa == 0 && !set_attribute(w, -face_id(w))) return fail_at(st, 9);
      }
    }
  }
  if (on_faces > 0 && on_edges > 0) {
    // Limits that are partly faces and partly edges: no groups.
    release();
    if (desc[kHandle] != 0) detes(&desc[kHandle]);
    clear(desc);
    return 0;
  }
  // Any limit found neither as a face nor as an edge is an error: 3 limits with 2 found gives
  // 8611. The mixed case is tested first and wins over this one.
  if (on_faces + on_edges < n_limits) return fail_at(86, 11);

  if (on_faces == n_limits) {
    // Around each limiting face: the faces across its edges, and its free
    // edges.
    for (int32_t c = 1; c <= n_limits; ++c) {
      const int32_t v = vertex_of[static_cast<std::size_t>(c)];
      int32_t degree = 0;
      if (ygrcis(&graph, &v, &degree, &st) != 0) return fail_at(86, 11);
      if (!g.start()) return fail_at(27, 99);
      for (int32_t k = 1; k <= degree; ++k) {
        int32_t w = 0, wa = 0, wd = 0;
        if (ygrsvs(&graph, &v, &k, &w, &wa, &st) != 0) return fail_at(st, 12);
        if (ygrcis(&graph, &w, &wd, &st) != 0) return fail_at(86, 11);
        // Degree 1 means that no other face shares this edge, so it is free and its curve goes in
        // the group. The mark makes a second visit, as when a face is given twice, add nothing.
        if (wd == 1 && wa == 0) {
          int32_t e = 0, a = 0;
          if (ygrais(&graph, &w, &one, &e, &a, &st) != 0) return fail_at(st, 7);
          const int32_t curve = curve_of(a);
          if (curve == 0) return fail_at(27, 7);
          if (!g.add(curve) || !set_attribute(w, -curve)) return fail_at(27, 99);
          continue;
        }
        int32_t last = 0;
        for (int32_t j = 1; j <= wd; ++j) {
          int32_t u = 0, ua = 0;
          if (ygrsvs(&graph, &w, &j, &u, &ua, &st) != 0) return fail_at(st, 12);
          // Limits carry positive marks, so the face itself and any other limiting face are
          // skipped. Neighbours stay unmarked, so a face sharing two edges with the limit is added
          // twice.
          if (ua != 0) continue;
          if (!g.add(face_id(u))) return fail_at(27, 99);
          last = face_id(u);
        }
        if (last != 0 && !set_attribute(w, -last)) return fail_at(st, 12);
      }
      // Closed even when empty, so group c belongs to limit c.
      g.close();
    }
    release();
    return 0;
  }

  // Limiting edges: the topology vertices next to their faces are marked
  // -1 (one such face) or -2 (two or more), then the elements beyond each
  // end of each limit are gathered, one group an end.
  for (int32_t v = n + 1; v <= nv; ++v) {
    int32_t a = 0, degree = 0, negative = 0;
    if (!attribute(v, &a)) return fail_at(st, 13);
    // Nonzero here means the vertex is a limit itself.
    if (a != 0) continue;
    if (ygrcis(&graph, &v, &degree, &st) != 0) return fail_at(st, 14);
    for (int32_t k = 1; k <= degree; ++k) {
      int32_t w = 0, wa = 0;
      if (ygrsvs(&graph, &v, &k, &w, &wa, &st) != 0) return fail_at(st, 15);
      if (wa < 0) ++negative;
    }
    // An edge between faces 41 and 42 that both touch limits gets -2 and is passed over later;
    // only -1 leads away from the limits. These marks must be complete before gathering, which
    // gives further faces negative marks.
    if (negative > 0 && !set_attribute(v, negative >= 2 ? -2 : -1)) return fail_at(st, 17);
  }
  for (int32_t c = 1; c <= n_limits; ++c) {
    const int32_t lv = vertex_of[static_cast<std::size_t>(c)], sd = side(c);
    int32_t degree = 0;
    if (ygrcis(&graph, &lv, &degree, &st) != 0) return fail_at(86, 11);
    for (int32_t pass = 1; pass <= 2; ++pass) {
      if (!g.start()) return fail_at(27, 99);
      for (int32_t k = 1; k <= degree; ++k) {
        int32_t e = 0, a = 0, face = 0, fa = 0, v1 = 0, v2 = 0;
        if (ygrais(&graph, &lv, &k, &e, &a, &st) != 0) return fail_at(st, 21);
        if (ygrsas(&graph, &e, &lv, &face, &fa, &st) != 0) return fail_at(st, 21);
        const int32_t fid = face_id(face);
        // Gives, for this face, the edge attributes beyond the two ends of the limit, with 0 where
        // there is none. Pass 1 uses the first and pass 2 the second.
        if (ytgnxt(&fid, &a, &sd, &v1, &v2, &st) != 0) return fail_at(st, 21);
        const int32_t value = pass == 1 ? v1 : v2;
        if (value == 0) continue;
        int32_t fd = 0;
        if (ygrcis(&graph, &face, &fd, &st) != 0) return fail_at(st, 22);
        for (int32_t j = 1; j <= fd; ++j) {
          int32_t f = 0, ea = 0, w = 0, wa = 0, wd = 0;
          // The same j yields the edge and the vertex at its far end, so ea and wa describe the
          // same neighbour.
          if (ygrais(&graph, &face, &j, &f, &ea, &st) != 0) return fail_at(st, 23);
          if (ygrsvs(&graph, &face, &j, &w, &wa, &st) != 0) return fail_at(st, 23);
          if (wa != -1 || ea != value) continue;
          if (ygrcis(&graph, &w, &wd, &st) != 0) return fail_at(st, 24);
          if (wd == 1) {
            const int32_t curve = curve_of(value);
            if (curve == 0) return fail_at(27, 25);
            if (!g.add(curve)) return fail_at(27, 99);
            continue;
          }
          for (int32_t i = 1; i <= wd; ++i) {
            int32_t u = 0, ua = 0;
            if (ygrsvs(&graph, &w, &i, &u, &ua, &st) != 0) return fail_at(st, 26);
            if (ua != 0 || u == face) continue;
            // The face is marked as soon as it is added, so it appears once in the whole table, in
            // the first group that reaches it.
            if (!g.add(face_id(u)) || !set_attribute(u, -1)) return fail_at(27, 27);
          }
        }
      }
      // Unlike the other branches, empty ends are removed, so a group's position does not tell its
      // limit or end; n limits give at most 2n groups.
      if (g.at(g.open) > 0) g.close();
      else g.drop();
    }
  }
  release();
  return 0;
}

// Takes limits as pairs of identifier and side. A block given as the set is replaced in *set by
// one of its members. The descriptor is cleared on entry without release, so a table from an
// earlier call must be freed beforehand.
int32_t itmlim(int32_t* set, const int32_t* limits, const int32_t* count, int32_t* base, int32_t* desc,
               int32_t* status) {
  static const char kText[] = "ITMLIM; ";
  *status = 0;
  clear(desc);
  auto fail_at = [&](int32_t code, int32_t step) {
    if (desc[kHandle] != 0) detes(&desc[kHandle]);
    clear(desc);
    *status = code;
    // Built the other way round from ytgrel's number: code 27 at step 3 is 3027 here and 2703
    // there. A failure in ytgrel is reported by both.
    const int32_t diag = 1000 * step + code;
    bftier(&diag, kText, 7);
    return 1;
  };
  int32_t element = 0, st = 0;
  if (giucnz(set, &element, &st) != 0) return fail_at(27, 2);
  if (is_block(element)) {
    // The member of the block that holds the first limit.
    int32_t first = 0, sub = 0;
    if (*count < 1 || giucnz(&limits[0], &first, &st) != 0) return fail_at(27, 3);
    const bool face = real_type(first, &sub) == 6;
    const int32_t c122 = 122;
    int32_t m = 0;
    bool kept = false;
    // The walk resumes from the last member read, and a continue still moves the cursor on.
    for (int32_t cursor = 0; !kept && lecchn(&c122, &element, &cursor, &m) == 0 && m != 0; cursor = m) {
      int32_t mid = 0;
      if (face) {
        int32_t code = 0, position = 0;
        // A result of 1 means that the face is not in this member.
        if (lecnu2(&m, &first, &code, &position) == 1) continue;
        if (giurec(&m, &mid, &st) != 0) return fail_at(27, 5);
        *set = mid;
        kept = true;
      } else {
        if (giurec(&m, &mid, &st) != 0) return fail_at(27, 5);
        *set = mid;
        int32_t sons[2] = {}, s2 = 0;
        const int32_t two = 2;
        // The result of itmredv2 alone decides. *set is already overwritten by then, so when no
        // member fits it is left at the last one tried.
        kept = itmredv2(&mid, &limits[0], &two, sons, &s2) == 0;
      }
    }
    if (!kept) return fail_at(27, 4);
  }
  const int32_t rows = 2, id_row = 1, side_row = 2;
  if (ytgrel(set, &rows, count, &id_row, &side_row, limits, base, desc, &st) != 0) return fail_at(st, 1);
  // Limits partly faces and partly edges give no groups: refused.
  if (desc[kPosition] == 0 && desc[kHandle] == 0) return fail_at(86, 1);
  // The position handed back is one higher than the one Groups uses: the group count is at
  // base[position - 1].
  desc[kPosition] += 1;
  return 0;
}
