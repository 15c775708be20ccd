// The curves two lists of faces share: the edges met from both sides
// (toarxg), and for faces of an item set against other faces, those curves
// ordered into a chain with their orientations (itmxfa).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

// Finds the edges that faces of two lists have in common and, for an item set, turns them into a
// chain of curves with orientations. toarxg appends one record per shared edge to a table
// described by five words: handle, index, capacity, number in use and type. itmxfa first finds the
// sense of its faces in the set, passes them to toarxg as list A, has ytormo order the resulting
// records, then splits the ordered records into two parallel tables. Record numbers, rows and
// columns count from 1 throughout.
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kInUse = 3, kType = 4;

bool is_edge_geometry(int32_t type) { return type == 248 || type == 246 || type == 247; }

// Type 232 acts as a wrapper here: its subtype is what the callers must compare, so chain elements
// are classified through this function rather than by lectyp directly.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// One face of a list given as a matrix by columns, and its sense factor:
// +1 when its sense entry is 1 (or no sense row is given), else -1.
struct List {
  const int32_t* faces;
  int32_t row, rows;
  const int32_t* senses;
  int32_t sense_row, sense_rows, count;
  // Columns are laid end to end: with 4 rows and row 2, face 3 is at index 2 * 4 + 1 = 9.
  int32_t face(int32_t k) const { return faces[static_cast<std::size_t>(k - 1) * rows + (row - 1)]; }
  int32_t factor(int32_t k) const {
    if (sense_row == 0) return 1;
    return senses[static_cast<std::size_t>(k - 1) * sense_rows + (sense_row - 1)] == 1 ? 1 : -1;
  }
};

int32_t toarxg_fail(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  bftier(&step, "TOARXG;", 7);
  return 1;
}

std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  // At least one word is allocated so that the buffer exists even for no sons; the final resize
  // brings the size back to the true count, or to 0 if the count is negative.
  std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 1)));
  if (n > 0) lectp1(&element, &n, out.data());
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

// The elements of the chain of a code that an element heads.
std::vector<int32_t> chain_of(int32_t code, int32_t head) {
  std::vector<int32_t> out;
  int32_t cursor = 0, next = 0;
  // The walk starts from cursor 0 and feeds each element back as the next cursor; a nonzero answer
  // or a zero element ends it, so an empty chain gives an empty vector.
  while (lecchn(&code, &head, &cursor, &next) == 0 && next != 0) {
    out.push_back(next);
    cursor = next;
  }
  return out;
}

// Record k begins d[kIndex] + k - 1 records after the base: with index 10, k = 3 and w = 4 that is
// 12 * 16 = 192 bytes. The address depends on the current d, so recompute it after sorall has been
// given the table.
int32_t* record_at(void* base, const int32_t* d, int32_t k, int32_t w) {
  return reinterpret_cast<int32_t*>(static_cast<unsigned char*>(base) +
                                    (static_cast<std::ptrdiff_t>(d[kIndex]) + k - 1) * 4 * w);
}

}  // namespace

// Each record holds up to w words: the edge or curve, the face of list A, the face of list B, and
// the orientation of the edge in A's face times that face's sense factor. New records go after
// those already in d.
int32_t toarxg(const int32_t* w, const int32_t* list_a, const int32_t* row_a, const int32_t* rows_a,
               const int32_t* senses_a, const int32_t* sense_row_a, const int32_t* sense_rows_a, const int32_t* count_a,
               const int32_t* list_b, const int32_t* row_b, const int32_t* rows_b, const int32_t* senses_b,
               const int32_t* sense_row_b, const int32_t* sense_rows_b, const int32_t* count_b, void* base, int32_t* d,
               int32_t* status) {
  *status = 0;
  const int32_t words = *w;
  if (words < 1 || words > 4) return toarxg_fail(status, 36, 11);
  const int32_t type = words == 1 ? 2 : -4 * words;
  // Changing the record size would misread existing records, so a table in use with another type
  // is refused, while an empty one is released and retyped.
  if (words > 1 && d[kType] != type) {
    if (d[kInUse] > 0) return toarxg_fail(status, 36, 11);
    if (d[kHandle] != 0) detes(&d[kHandle]);
    d[kHandle] = d[kIndex] = d[kCapacity] = 0;
    d[kType] = type;
  }
  const List a{list_a, *row_a, *rows_a, senses_a, *sense_row_a, *sense_rows_a, *count_a};
  const List b{list_b, *row_b, *rows_b, senses_b, *sense_row_b, *sense_rows_b, *count_b};
  // The shorter list has its edges collected and the longer one is walked against them; a tie
  // keeps A first. With 5 faces in A and 2 in B, B is collected and A is walked. The records still
  // put A's face before B's.
  const bool a_first = a.count <= b.count;
  const List& first = a_first ? a : b;
  const List& other = a_first ? b : a;
  // The edges of the first list's faces, each with its face and, for
  // records of four words read from list A, its orientation in the face
  // times the face's sense factor.
  struct Edge {
    int32_t edge, face, value;
  };
  std::vector<Edge> edges;
  std::vector<int32_t> orientations;
  for (int32_t k = 1; k <= first.count; ++k) {
    int32_t face = 0, st = 0;
    const int32_t id = first.face(k);
    if (giucnz(&id, &face, &st) != 0) return toarxg_fail(status, 27, 1);
    const std::vector<int32_t> sons = sons_of(face);
    // The orientation comes from list A whichever list is collected, so it is computed here when A
    // is first and in the second loop otherwise.
    const bool oriented = words == 4 && a_first;
    if (oriented) {
      orientations.assign(sons.size() + 1, 0);
      const int32_t all = -1;
      if (soorfa(&face, &all, orientations.data(), status) != 0 || *status != 0)
        return toarxg_fail(status, *status, 10);
    }
    for (std::size_t i = 0; i < sons.size(); ++i)
      edges.push_back({sons[i], id, oriented ? orientations[i] * first.factor(k) : 0});
  }
  // Everything up to this record belongs to earlier calls: the duplicate test, the merging of
  // pieces and the compaction below all start just after it.
  const int32_t before = d[kInUse];
  for (int32_t k = 1; k <= other.count; ++k) {
    int32_t face = 0, st = 0;
    const int32_t id = other.face(k);
    if (giucnz(&id, &face, &st) != 0) return toarxg_fail(status, 27, 3);
    const bool oriented = !a_first && words > 3;
    if (oriented) {
      orientations.assign(sons_of(face).size() + 1, 0);
      const int32_t all = -1;
      if (soorfa(&face, &all, orientations.data(), status) != 0 || *status != 0)
        return toarxg_fail(status, *status, 10);
    }
    int32_t cursor = 0, position = 0, code = 0, son = 0;
    while (lecpas(&face, &cursor, &position, &code, &son) == 0) {
      cursor = position;
      int32_t edge = 0;
      const Edge* met = nullptr;
      // The chain of a son links it to its edge geometry and to the sons that use the same edge. A
      // second geometry, or an element of another type, stops the search with code 161.
      for (int32_t x : chain_of(124, son)) {
        const int32_t t = real_type(x);
        if (is_edge_geometry(t)) {
          if (edge != 0) return toarxg_fail(status, 161, 4);
          edge = x;
        } else if (t == 249) {
          // There is no early exit, so if several collected entries match, the last one supplies
          // the face and orientation.
          for (const Edge& e : edges)
            if (e.edge == x) met = &e;
        } else {
          return toarxg_fail(status, 161, 5);
        }
      }
      // A son without geometry, or whose edge no collected face uses, is simply not shared and is
      // no error.
      if (edge == 0 || met == nullptr) continue;
      bool known = false;
      // An edge gives one record per call: only the first pair of faces that meets on it is kept.
      for (int32_t r = before + 1; r <= d[kInUse] && !known; ++r) known = record_at(base, d, r, words)[0] == edge;
      if (known) continue;
      const int32_t room = d[kInUse] + 1, extra = 20;
      if (kov::is_true(sorall(base, d, &room, &extra, status))) return toarxg_fail(status, 36, 6);
      int32_t rec[4] = {edge, a_first ? met->face : id, a_first ? id : met->face, 0};
      // The position from lecpas counts sons from 1, hence the - 1. In the second case the walked
      // list is A, so other.factor gives A's sense.
      if (words == 4)
        rec[3] = a_first ? met->value : orientations[static_cast<std::size_t>(position - 1)] * other.factor(k);
      std::memcpy(record_at(base, d, d[kInUse] + 1, words), rec, 4u * static_cast<std::size_t>(words));
      ++d[kInUse];
    }
  }
  // An edge that is one piece of a curve: when every piece of the curve is
  // shared, one record names the curve and the others are disabled.
  for (int32_t r = before + 1; r <= d[kInUse]; ++r) {
    // The reference points into the table, so changes to the first word take effect in place; a
    // negative first word marks a record already absorbed by an earlier one, which is passed over.
    int32_t* rec = record_at(base, d, r, words);
    if (rec[0] <= 0) continue;
    int32_t curve = 0;
    std::vector<int32_t> pieces = {rec[0]};
    for (int32_t x : chain_of(122, rec[0])) {
      const int32_t t = real_type(x);
      if (t == 12 || t == 2 || t == 3) {
        if (curve != 0) return toarxg_fail(status, 161, 7);
        curve = x;
      } else if (is_edge_geometry(t)) {
        pieces.push_back(x);
      } else {
        return toarxg_fail(status, 161, 8);
      }
    }
    // The count starts at 1 for the record's own edge. For a curve of three pieces, finding the
    // other two brings it to 3, equal to the size of the list, and the record then names the
    // curve.
    std::size_t found = 1;
    for (std::size_t p = 1; p < pieces.size(); ++p)
      for (int32_t s = before + 1; s <= d[kInUse]; ++s) {
        int32_t* other_rec = record_at(base, d, s, words);
        if (s == r || other_rec[0] != pieces[p]) continue;
        // Negating keeps the record in its slot while the loops run; the compaction drops it
        // afterwards.
        other_rec[0] = -other_rec[0];
        ++found;
        break;
      }
    if (curve != 0 && found == pieces.size()) rec[0] = curve;
  }
  // The enabled records, compacted, name their edge or curve by identifier.
  int32_t kept = before;
  // Until here the first word is an element, which the chain walks need; giurec now turns it into
  // an identifier. With before = 2 and record 4 disabled among 3 to 5, record 3 stays, 5 moves to
  // 4, and 4 are left in use. The target never lies beyond the record being read.
  for (int32_t r = before + 1; r <= d[kInUse]; ++r) {
    int32_t* rec = record_at(base, d, r, words);
    if (rec[0] <= 0) continue;
    int32_t id = 0, st = 0;
    if (giurec(&rec[0], &id, &st) != 0) return toarxg_fail(status, 27, 9);
    rec[0] = id;
    ++kept;
    if (kept != r) std::memmove(record_at(base, d, kept, words), rec, 4u * static_cast<std::size_t>(words));
  }
  d[kInUse] = kept;
  return 0;
}

// On success the two output tables match entry by entry, and the caller owns them. On failure both
// are released and zeroed. Their descriptors are reset at entry without releasing a table, so they
// must not hold one that is still needed.
int32_t itmxfa(const int32_t* set, const int32_t* faces, const int32_t* count, const int32_t* others,
               const int32_t* other_count, void* base1, int32_t* curves_d, void* base2, int32_t* orientations_d,
               int32_t* status) {
  *status = 0;
  for (int32_t* d : {curves_d, orientations_d}) d[0] = d[1] = d[2] = d[3] = 0, d[4] = 2;
  int32_t sizes_d[5] = {0, 0, 0, 0, 2}, faces_d[5] = {0, 0, 0, 0, 2}, senses_d[5] = {0, 0, 0, 0, 2};
  int32_t records_d[5] = {0, 0, 0, 0, 2}, ordered_d[5] = {0, 0, 0, 0, 2};
  // The five working tables are released on both ways out; a zero handle means the table was never
  // allocated.
  auto release = [&] {
    for (int32_t* d : {sizes_d, faces_d, senses_d, records_d, ordered_d})
      if (d[kHandle] != 0) detes(&d[kHandle]);
  };
  auto fail = [&](int32_t code, int32_t step) {
    release();
    for (int32_t* d : {curves_d, orientations_d}) {
      if (d[kHandle] != 0) detes(&d[kHandle]);
      d[0] = d[1] = d[2] = d[3] = 0;
    }
    *status = code;
    // The diagnostic combines both numbers: a failure of toarxg, step 6 with code 27, is reported
    // as 6027.
    const int32_t diag = 1000 * step + code;
    bftier(&diag, "ITMXFA;", 7);
    return 1;
  };
  int32_t element = 0, st = 0;
  if (giucnz(set, &element, &st) != 0) return fail(27, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // For this type the senses are read from one member, not from the whole: the first in the chain
  // for which lecnu2 does not answer 1 for the first face. At least one face is therefore
  // required.
  if (type == 254 && subtype == 1) {
    // The member that holds the first face.
    int32_t first = 0;
    if (*count < 1 || giucnz(&faces[0], &first, &st) != 0) return fail(27, 11);
    int32_t member = 0;
    for (int32_t m : chain_of(122, element)) {
      int32_t code = 0, position = 0;
      if (lecnu2(&m, &first, &code, &position) != 1) {
        member = m;
        break;
      }
    }
    if (member == 0) return fail(27, 12);
    element = member;
  }
  // The senses of the given faces in the set.
  int32_t groups = 0;
  expfr2(&element, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, status);
  if (*status != 0) return fail(27, 3);
  auto word = [&](const int32_t* d, int32_t k) {
    int32_t v = 0;
    std::memcpy(&v, kov::at_elements(dynar, (static_cast<std::ptrdiff_t>(d[kIndex]) + k - 1) * 4), 4);
    return v;
  };
  std::vector<int32_t> senses;
  // faces_d and senses_d run in parallel, so the position of a face in one gives its sense in the
  // other. Each given face must be found, since toarxg reads senses by the same column number as
  // faces.
  for (int32_t k = 0; k < *count; ++k) {
    int32_t face = 0;
    if (giucnz(&faces[k], &face, &st) != 0) return fail(27, 4);
    int32_t at = 0;
    for (int32_t j = 1; j <= faces_d[kInUse] && at == 0; ++j)
      if (word(faces_d, j) == face) at = j;
    if (at == 0) return fail(27, 10);
    senses.push_back(word(senses_d, at));
  }
  const int32_t four = 4, one = 1, none = 0;
  const int32_t* sense_list = senses.empty() ? &none : senses.data();
  // The given faces go in as list A, so the fourth word of each record is relative to them. List B
  // has sense row 0, and its senses are not read.
  if (toarxg(&four, faces, &one, &one, sense_list, &one, &one, count, others, &one, &one, &none, &none, &one,
             other_count, dynar, records_d, status) != 0 ||
      *status != 0)
    return fail(27, 6);
  const int32_t n = records_d[kInUse];
  if (n > 0) {
    const int32_t* records = record_at(dynar, records_d, 1, 4);
    const int32_t curve_row = 1, sense_row = 4;
    if (ytormo(records, &curve_row, &sense_row, &four, &n, ordered_d, status) != 0 || *status != 0) return fail(27, 7);
  }
  // The curves and their orientations, one table each.
  const int32_t m = ordered_d[kInUse], kind = 2, size = std::max(m, 1);
  int32_t index = 0;
  if (altes(base1, &kind, &size, &index, &curves_d[kHandle]) != 0) return fail(36, 8);
  curves_d[kIndex] = index, curves_d[kCapacity] = size;
  if (altes(base2, &kind, &size, &index, &orientations_d[kHandle]) != 0) return fail(36, 9);
  orientations_d[kIndex] = index, orientations_d[kCapacity] = size;
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t* rec = record_at(dynar, ordered_d, k, 4);
    std::memcpy(static_cast<unsigned char*>(base1) + (static_cast<std::ptrdiff_t>(curves_d[kIndex]) + k - 2) * 4,
                &rec[0], 4);
    std::memcpy(static_cast<unsigned char*>(base2) + (static_cast<std::ptrdiff_t>(orientations_d[kIndex]) + k - 2) * 4,
                &rec[3], 4);
  }
  curves_d[kInUse] = orientations_d[kInUse] = m;
  release();
  return 0;
}
