// The item table of a polyhedral solid: its three element lists, gathered
// once over the sub-volumes and kept on the solid as declared blocks; the
// table of single and pair records built from them; curves ordered into
// chains; and the elements an item number stands for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;

constexpr int32_t kSolid = 17;
constexpr int32_t kBlockA = 306, kBlockB = 308, kBlockC = 309;
constexpr int32_t kChainEnd = -99;

using Entry = std::array<int32_t, 2>;  // (element, face ordinal)

int32_t type_of(const int32_t* element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(element, &type, &sub);
  if (subtype) *subtype = sub;
  return type;
}

// The entries of a caller's table of 8-byte elements (index: the first).
std::vector<Entry> entries_of(void* base, const int32_t* d) {
  std::vector<Entry> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) out.push_back({get8(base, d[kIndex], k, 1), get8(base, d[kIndex], k, 2)});
  return out;
}
// Appends the entries behind those of the table, which grows by what is
// appended plus 100.
bool append_entries(void* base, int32_t* d, const std::vector<Entry>& v) {
  if (d[kKind] == 0) d[kKind] = 3;
  if (!grow(base, d, d[kCount] + static_cast<int32_t>(v.size()), 100)) return false;
  for (const Entry& e : v) put8(base, d[kIndex], ++d[kCount], e[0], e[1]);
  return true;
}

// The items soxpa1 gives next to the elements (element numbers): in mode 0
// the elements themselves (a volume its faces), in mode 1 the curves
// around faces.
bool next_items(const std::vector<int32_t>& elements, int32_t mode, std::vector<int32_t>* out, int32_t* status) {
  out->clear();
  if (elements.empty()) return true;
  const int32_t n = static_cast<int32_t>(elements.size());
  int32_t d[5] = {0, 0, 0, 0, 2};
  if (soxpa1(elements.data(), &n, &mode, data, d, status) != 0) return false;
  // An answer takes two words and the first is the element, so k = 3 reads word 5. The values are
  // copied out because the table is freed right after.
  for (int32_t k = 1; k <= d[kCount]; ++k) out->push_back(get4(data, d[kIndex], 2 * k - 1));
  if (d[kHandle] != 0) detes(&d[kHandle]);
  return true;
}

int32_t solcrf_fail(int32_t* status, int32_t code, int32_t step) { return fail_at(status, code, step, "SOLCRF"); }

}  // namespace

// Answers from the three lists stored on the solid when all of them can be read; otherwise walks
// the sub-volumes and computes all three again. In the rebuilt lists ad holds the elements of the
// curves around a face, bd the face's items and cd the elements its entry names directly, paired
// with the face ordinal. The elements leave as identifiers. After a failure inside the walk, f0
// holds the ordinal of the sub-volume being worked on.
KOV_API int32_t solcrf(const int32_t* solid, int32_t* f0, int32_t* ad, void* ab, int32_t* bd, void* bb, int32_t* cd,
                       void* cb, int32_t* status) {
  *status = 0;
  *f0 = 0;
  int32_t id = 0, st = 0;
  if (giurec(solid, &id, &st) != 0) return solcrf_fail(status, st != 0 ? st : 27, 16);
  // Remembered so that, when one list cannot be read, whatever the other reads added is cut off
  // again before the computed lists are appended.
  const int32_t counts[3] = {ad[kCount], bd[kCount], cd[kCount]};
  const int32_t read = 1, codes[3] = {kBlockA, kBlockB, kBlockC};
  int32_t* descs[3] = {ad, bd, cd};
  void* bases[3] = {ab, bb, cb};
  bool stored[3];
  for (int i = 0; i < 3; ++i) {
    soldab(solid, &read, &codes[i], descs[i], bases[i], &st);
    stored[i] = st == 0;
  }
  if (stored[0] && stored[1] && stored[2]) {
    int32_t mode = 1;
    if (sofrna(solid, &mode, f0, &st) != 0) return solcrf_fail(status, st, 17);
    return 0;
  }
  for (int i = 0; i < 3; ++i) descs[i][kCount] = counts[i];
  std::vector<Entry> a, b, c;
  if (soxini(&st) != 0) return solcrf_fail(status, st, 4);
  std::vector<int32_t> blocks;
  const bool walked = sub_volumes(solid, &blocks, &st);
  // From soxini on, a failure is noted in code and step and the loops run out, so that soxdes
  // still closes the walk; returning early would skip it. The status is copied to code because
  // soxdes is handed st.
  int32_t code = 0, step = 0, before = 0;
  if (!walked) code = st, step = blocks.empty() ? 1 : 8;
  for (std::size_t k = 0; step == 0 && k < blocks.size(); ++k) {
    *f0 = static_cast<int32_t>(k) + 1;
    SubVolume s;
    if (!sub_volume(&blocks[k], &s)) {
      code = 202, step = 2;
      break;
    }
    std::vector<FaceEntry> faces;
    if (!face_entries(s, 3 * s.c() + 6, &faces)) {
      code = 202, step = 3;
      break;
    }
    for (std::size_t j = 0; step == 0 && j < faces.size(); ++j) {
      // Ordinals run on across sub-volumes: after a first one with 6 faces, the first face of the
      // second gets 6 + 0 + 1 = 7.
      const int32_t ordinal = before + static_cast<int32_t>(j) + 1;
      std::vector<int32_t> e, g1, g2;
      for (int32_t p : faces[j].indexes) {
        int32_t son = 0;
        if (lecpa2(&blocks[k], &p, &son) != 0) {
          code = 27, step = 4;
          break;
        }
        e.push_back(son);
      }
      if (step != 0) break;
      // The entry's items, then the curves around them, whose elements met
      // by two faces become the pair records.
      if (!next_items(e, 0, &g1, &st)) code = st, step = 5;
      else if (!next_items(g1, 1, &g2, &st)) code = st, step = 6;
      for (int32_t x : g1) b.push_back({x, ordinal});
      for (int32_t x : e) c.push_back({x, ordinal});
      for (int32_t x : g2) a.push_back({x, ordinal});
    }
    before += s.faces();
  }
  soxdes(&st);
  if (step != 0) return solcrf_fail(status, code, step);
  // The lists read back later give the face count as F0: take it now too
  // when the solid has one, so that its item numbers do not change between
  // the first build and the next.
  int32_t mode = 1, faces = 0;
  if (sofrna(solid, &mode, &faces, &st) == 0 && st == 0) *f0 = faces;
  st = 0;
  // sotow1 depends on this order: the elements of one face must stand together, and the first of
  // them gives the face's item number.
  std::sort(c.begin(), c.end(), [](const Entry& x, const Entry& y) {
    return x[1] != y[1] ? x[1] < y[1] : x[0] < y[0];
  });
  // Puts the faces that meet at one element side by side, which the run search in sotow1 needs.
  // Being stable, the sort leaves the ordinals of one element rising, as they were appended.
  auto by_element = [](const Entry& x, const Entry& y) { return x[0] < y[0]; };
  std::stable_sort(a.begin(), a.end(), by_element);
  std::stable_sort(b.begin(), b.end(), by_element);
  std::vector<Entry>* lists[3] = {&a, &b, &c};
  const int32_t steps[3] = {13, 14, 15};
  for (int i = 0; i < 3; ++i)
    for (Entry& x : *lists[i]) {
      int32_t ident = 0;
      if (giurec(&x[0], &ident, &st) != 0) return solcrf_fail(status, 27, steps[i]);
      x[0] = ident;
    }
  // The three lists computed are the answer; those the solid did not hold
  // are stored on it.
  const int32_t write = 2;
  for (int i = 0; i < 3; ++i) {
    if (!append_entries(bases[i], descs[i], *lists[i])) return solcrf_fail(status, 36, 7 + i);
    if (!stored[i]) soldab(solid, &write, &codes[i], descs[i], bases[i], &st);
  }
  return 0;
}

// Turns curve identifiers into elements, lets triccv order them, and appends the identifiers chain
// by chain, with kChainEnd after each chain. Entries already in the table stay in front of the new
// ones.
KOV_API int32_t socrch(const int32_t* curves, const int32_t* count, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "SOCRCH";
  const int32_t n = *count > 0 ? *count : 0;
  if (desc[kKind] == 0) desc[kKind] = 2;
  // The worst case is n chains of one curve: n identifiers and n end marks, or one mark alone when
  // n is 0. With n = 3 that is 6 words of the 7 asked for, so append needs no check of its own.
  if (!grow(base, desc, desc[kCount] + 2 * n + 1, 20)) return fail_at(status, 36, 5, name);
  auto append = [&](int32_t v) { put4(base, desc[kIndex], ++desc[kCount], v); };
  if (n < 2) {
    if (n == 1) append(curves[0]);
    append(kChainEnd);
    return 0;
  }
  std::vector<int32_t> elements(static_cast<std::size_t>(n)), order(static_cast<std::size_t>(n)),
      starts(static_cast<std::size_t>(n) + 1);
  std::vector<unsigned char> senses(static_cast<std::size_t>(n));
  int32_t st = 0;
  for (int32_t i = 0; i < n; ++i)
    if (giucnz(&curves[i], &elements[static_cast<std::size_t>(i)], &st) != 0) return fail_at(status, 27, 3, name);
  int32_t work = 0, chains = 0;
  const int32_t option = 0, mark = 0;
  if (triccv(&n, elements.data(), &work, &option, &mark, order.data(), senses.data(), &chains, starts.data(), &st) !=
      0)
    return fail_at(status, st, 4, name);
  for (int32_t k = 0; k < chains; ++k) {
    // starts holds positions in order counted from 1, and the last chain runs to n. With n = 5 and
    // starts 1 and 4, the chains are positions 1 to 3 and 4 to 5.
    const int32_t from = starts[static_cast<std::size_t>(k)];
    const int32_t to = k + 1 < chains ? starts[static_cast<std::size_t>(k) + 1] : n + 1;
    for (int32_t p = from; p < to; ++p) {
      int32_t ident = 0;
      if (giurec(&order[static_cast<std::size_t>(p - 1)], &ident, &st) != 0) return fail_at(status, 27, 6, name);
      append(ident);
    }
    append(kChainEnd);
  }
  return 0;
}

// Builds the table from two of solcrf's lists. Record 1 is the head with the number of singles,
// the number of pairs and the solid's identifier; then come the singles, from the third list, and
// the pairs, from the first. An item number is F0 plus the identifier of one of its elements,
// which lets soitb1 get back to that element by subtraction.
KOV_API int32_t sotow1(const int32_t* solid, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "SOTOW1";
  reset(desc, 1, 1, kItemRecordKind);
  int32_t ad[5], bd[5], cd[5];
  reset(ad, 1, 0, 3);
  reset(bd, 1, 0, 3);
  reset(cd, 1, 0, 3);
  int32_t f0 = 0, st = 0;
  const auto finish = [&](int32_t code, int32_t step) {
    release(ad);
    release(bd);
    release(cd);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  if (solcrf(solid, &f0, ad, data, bd, data, cd, data, &st) != 0) return finish(st, 1);
  const std::vector<Entry> a = entries_of(data, ad), c = entries_of(data, cd);
  const int32_t singles = static_cast<int32_t>(c.size());
  // A pair uses up at least two entries of a, so this covers the head, the singles and the pairs,
  // and the records below are set without another check.
  if (!grow(base, desc, singles + static_cast<int32_t>(a.size()) + 2, 20)) return finish(36, 2);
  int32_t id = 0;
  if (giurec(solid, &id, &st) != 0) return finish(27, 4);
  set_item(base, desc, 1, singles, 0, id, 0);
  int32_t item = 0;
  for (int32_t k = 0; k < singles; ++k) {
    const Entry& e = c[static_cast<std::size_t>(k)];
    // Elements of one face share the number taken from the first of them. With f0 = 6 and a face
    // holding identifiers 40 and 41, both records carry item 46.
    if (k == 0 || e[1] != c[static_cast<std::size_t>(k) - 1][1]) item = f0 + e[0];
    set_item(base, desc, k + 2, e[0], item, e[1], 0);
  }
  // An element met by two faces or more makes one pair of its two lowest
  // face ordinals.
  struct Triple {
    int32_t element, lower, higher;
  };
  std::vector<Triple> triples;
  // The list arrives sorted by element, so equal identifiers are neighbours. Ordinals 7, 3 and 5
  // give the pair 3, 5; an element met once gives none.
  for (std::size_t k = 0; k < a.size();) {
    std::size_t run = k;
    std::vector<int32_t> ordinals;
    while (run < a.size() && a[run][0] == a[k][0]) ordinals.push_back(a[run++][1]);
    if (ordinals.size() >= 2) {
      std::sort(ordinals.begin(), ordinals.end());
      triples.push_back({a[k][0], ordinals[0], ordinals[1]});
    }
    k = run;
  }
  // Brings the pairs of the same two faces together, smallest identifier first, since the
  // numbering below compares a pair with the one before it.
  std::sort(triples.begin(), triples.end(), [](const Triple& x, const Triple& y) {
    if (x.lower != y.lower) return x.lower < y.lower;
    if (x.higher != y.higher) return x.higher < y.higher;
    return x.element < y.element;
  });
  const int32_t pairs = static_cast<int32_t>(triples.size());
  std::vector<int32_t> items(triples.size());
  for (std::size_t k = 0; k < triples.size(); ++k) {
    // The first number is shared by the whole run: with f0 = 6, curves 50, 52 and 55 between the
    // same faces start out as item 56. An element makes at most one triple, so two runs do not
    // start with the same number.
    const bool fresh = k == 0 || triples[k].lower != triples[k - 1].lower || triples[k].higher != triples[k - 1].higher;
    items[k] = fresh ? f0 + triples[k].element : items[k - 1];
  }
  // A run of pairs of one item is split into its chains of curves, each
  // numbered by its smallest curve.
  for (std::size_t k = 0; k < triples.size();) {
    // The end is fixed before the items are rewritten, because the split changes the very numbers
    // that mark the run.
    std::size_t end = k;
    while (end < triples.size() && items[end] == items[k]) ++end;
    if (end - k >= 2) {
      std::vector<int32_t> curves;
      for (std::size_t r = k; r < end; ++r) curves.push_back(triples[r].element);
      int32_t chain[5];
      reset(chain, 1, 0, 2);
      const int32_t n = static_cast<int32_t>(curves.size());
      if (socrch(curves.data(), &n, data, chain, &st) != 0) {
        release(chain);
        return finish(st, 5);
      }
      std::vector<int32_t> members;
      for (int32_t p = 1; p <= chain[kCount]; ++p) {
        const int32_t v = get4(data, chain[kIndex], p);
        if (v != kChainEnd) {
          members.push_back(v);
          continue;
        }
        if (!members.empty()) {
          // If curves 50 and 55 form one chain and 52 another, the items 56, 56, 56 become 56, 58,
          // 56 for f0 = 6.
          const int32_t smallest = *std::min_element(members.begin(), members.end());
          for (std::size_t r = k; r < end; ++r)
            if (std::find(members.begin(), members.end(), triples[r].element) != members.end())
              items[r] = f0 + smallest;
        }
        members.clear();
      }
      release(chain);
    }
    k = end;
  }
  for (int32_t k = 0; k < pairs; ++k) {
    const Triple& t = triples[static_cast<std::size_t>(k)];
    set_item(base, desc, singles + 2 + k, t.element, items[static_cast<std::size_t>(k)], t.lower, t.higher);
  }
  // The head was first written with no pairs, as their number was not yet known; it is completed
  // here. With 6 singles and 4 pairs the table counts 11 records, the pairs starting at record 8.
  set_item(base, desc, 1, singles, pairs, id, 0);
  desc[kCount] = 1 + singles + pairs;
  return finish(0, 0);
}

namespace kov::hist {

void item_set_number() { sobri2(); }

int32_t numbered_face(const int32_t* solid, const int32_t* n, int32_t* face, int32_t* status) {
  const int32_t faces = 0;
  return sofraa(solid, &faces, n, face, status) != 0 ? 1 : 0;
}

}  // namespace kov::hist

KOV_API int32_t sotowf(const int32_t* solid, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  int32_t subtype = 0, st = 0;
  const int32_t type = type_of(solid, &subtype);
  if (type == kSolid) {
    if (sotow1(solid, base, desc, &st) != 0) return fail_at(status, st, 1, "SOTOWF;");
    return 0;
  }
  // Item sets and their kin: the mathematics library's service, whose form
  // here only announces itself and builds nothing.
  if (type == 35 || (type == 0 && subtype == 46)) return sotow2() == 1 ? fail_at(status, 256, 2, "SOTOWF;") : 0;
  return fail_at(status, 256, 3, "SOTOWF;");
}

// Finds the elements of an item and hands back their identifiers on a stack. Numbers up to the
// face count are faces and need no table; higher ones are looked up in the table current_items
// provides. A higher item that no record carries gives success with the stack still 0.
KOV_API int32_t soitb1(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* stack,
                       int32_t* status) {
  *status = 0;
  *stack = 0;
  const char* name = "SOITB1;";
  int32_t s = 0, st = 0, code = 0, step = 0;
  const auto failed = [&](int32_t c, int32_t p) {
    drop(stack);
    return fail_at(status, c, p, name);
  };
  if (giucnz(solid, &s, &st) != 0) return failed(256, 1);
  if (type_of(&s) != kSolid) return failed(256, 2);
  int32_t mode = 1, faces = 0;
  if (sofrna(&s, &mode, &faces, &st) != 0) return failed(st, 3);
  if (*item <= faces) {
    int32_t face = 0, id = 0;
    if (numbered_face(&s, item, &face, &st) != 0) return failed(st, 4);
    if (giurec(&face, &id, &st) != 0) return failed(256, 5);
    if (!push(stack, id)) return failed(344, 6);
    return 0;
  }
  const int32_t built = current_items(&s, *solid, base, desc, &st);
  if (built != 0) return failed(st, built == 1 ? 9 : 15);
  // Undoes the numbering of sotow1, which works just as long as this face count equals the F0 used
  // there. With 6 faces, item 56 leads to identifier 50, and that element's type decides whether
  // singles or pairs are searched.
  const int32_t id = *item - faces;
  int32_t e = 0;
  if (giucnz(&id, &e, &st) != 0) return failed(256, 13);
  const int32_t type = type_of(&e);
  const int32_t singles = item_word(base, desc, 1, 1), pairs = item_word(base, desc, 1, 2);
  if (type == 6) {
    for (int32_t r = 2; r <= singles + 1; ++r)
      if (item_word(base, desc, r, 2) == *item && !push(stack, item_word(base, desc, r, 1))) return failed(344, 10);
    return 0;
  }
  if (type != 2 && type != 3) return failed(256, 14);
  std::vector<int32_t> curves;
  for (int32_t r = singles + 2; r <= singles + pairs + 1; ++r)
    if (item_word(base, desc, r, 2) == *item) curves.push_back(item_word(base, desc, r, 1));
  // One or two curves are pushed as the table has them; from three on socrch puts them in chain
  // order, and its negative end marks are left out.
  if (curves.size() > 2) {
    int32_t chain[5];
    reset(chain, 1, 0, 2);
    const int32_t n = static_cast<int32_t>(curves.size());
    if (socrch(curves.data(), &n, data, chain, &st) != 0) code = st, step = 18;
    std::vector<int32_t> ordered;
    for (int32_t p = 1; step == 0 && p <= chain[kCount]; ++p) {
      const int32_t v = get4(data, chain[kIndex], p);
      if (v > 0) ordered.push_back(v);
    }
    release(chain);
    if (step != 0) return failed(code, step);
    curves = ordered;
  }
  for (int32_t v : curves)
    if (!push(stack, v)) return failed(344, 11);
  return 0;
}

KOV_API int32_t soitbr(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* stack,
                       int32_t* status) {
  *status = 0;
  *stack = 0;
  int32_t s = 0, st = 0, subtype = 0;
  if (giucnz(solid, &s, &st) != 0) return fail_at(status, 27, 1, "SOITBR;");
  const int32_t type = type_of(&s, &subtype);
  if (type == kSolid) {
    // soitb1 resolves the identifier itself, so it gets solid and not the element s.
    if (soitb1(solid, item, base, desc, stack, &st) != 0) return fail_at(status, st, 3, "SOITBR;");
    return 0;
  }
  // Item sets and their kin: the mathematics library's service, whose form
  // here only announces itself and gives no stack.
  if (type == 35 || (type == 0 && subtype == 46)) return soitb2() == 1 ? fail_at(status, 27, 4, "SOITBR;") : 0;
  return fail_at(status, 27, 2, "SOITBR;");
}
