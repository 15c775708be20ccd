// A solid element rebuilt from one branch of a polyhedral solid's
// construction tree: the block made earlier for that branch duplicated
// under a new polyhedral solid, the tree of the solid laid out again and
// kept as the current tree with its top-level nodes marked; the repair of
// a solid whose operation node lost its earlier element; the copy of one
// record between elements; and the lookup of a point path equal to the
// one about to be defined.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/sharedwords.h"
#include "cdbtable.h"
#include "history_tables.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"
#include "solidtree_table.h"

namespace {

using kov::ev::kTreeUnits;
using kov::ev::TreeTable;
using kov::hist::fail_at;

constexpr int32_t kKeyRecord = 11;      // tree key record: length halfword, key words
constexpr int32_t kFaceCounts = 224;    // record copied onto the rebuilt solid
constexpr int32_t kEarlierMark = 195;   // a solid with elements made for its branches
constexpr int32_t kBranchChain = 122;   // the chain of those elements
constexpr int32_t kPathRecord = 190;    // a point path's record of its elements
constexpr int32_t kMark = 4;            // 16-bit word of a tree entry holding its mark

bool is_class(int32_t klass, int32_t word) { return kov::is_true(lsotyp(&klass, &word)); }

// The values of a record of 16-bit (the first the key length for kind 11)
// or 32-bit values; an empty list when the element has none.
template <typename T>
std::vector<int32_t> values_of(const int32_t* element, int32_t kind) {
  int32_t address = 0, length = 0;
  std::vector<int32_t> out;
  if (adres1(element, &kind, &address, &length) != 0) return out;
  const double* r = kov::shw::record(address);
  const int32_t per_word = static_cast<int32_t>(8 / sizeof(T));
  for (int32_t h = 0; h < per_word * length; ++h) out.push_back(kov::load<T>(r, sizeof(T) * static_cast<unsigned>(h)));
  return out;
}
std::vector<int32_t> halves(const int32_t* element, int32_t kind) { return values_of<int16_t>(element, kind); }
std::vector<int32_t> words32(const int32_t* element, int32_t kind) { return values_of<int32_t>(element, kind); }

// Marks the entries of a tree record from `start` on, sibling by sibling:
// mark 2, and the marks inside a subtree numbered again.
void mark_top_level(const TreeTable& t, int32_t start) {
  const int32_t n = t.count();
  for (int32_t i = start; i <= n;) {
    const int32_t size = t.size(i);
    if (size > 1) {
      t.set_word(i, kMark, 2);
      int32_t st = 0;
      sojarb(t.record(i), &st);
    }
    t.set_word(i, kMark, 2);
    i += std::max(size, 1);
  }
}

// Links the sons of `from` to `to` with their codes, in their order,
// unless `to` holds as many already; with `construction`, only the sons
// that are not blocks (types 253, 254). False when a link is refused.
bool take_sons(int32_t from, int32_t to, int32_t held, bool construction) {
  int32_t n = 0;
  lectp0(&from, &n);
  if (n <= 0 || held == n) return true;
  std::vector<int32_t> codes(static_cast<std::size_t>(n)), sons(static_cast<std::size_t>(n));
  int32_t count = 0;
  lectp2(&from, &count, codes.data(), sons.data());
  for (int32_t k = 0; k < count && k < n; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    int32_t type = 0, subtype = 0;
    lectyp(&sons[at], &type, &subtype);
    if (construction && (type == 253 || type == 254)) continue;
    const int32_t one = 1;
    int32_t first = 0, total = 0, st = 0;
    if (ajopar(&to, &one, &codes[at], &sons[at], &first, &total, &st) == 2) return false;
  }
  return true;
}

}  // namespace

int32_t sojar0(void* tree, int32_t* status) {
  *status = 0;
  const TreeTable t(tree, kTreeUnits);
  int32_t start = 2;
  if (is_class(6, t.node_word(1))) {
    t.set_word(1, kMark, 1);
    start = 3;
  }
  mark_top_level(t, start);
  return 0;
}

int32_t souarb(const int32_t* element, int16_t* tree16, void* tree_base, int32_t* tree_desc, const int32_t* level_set,
               void* matrix_base, int32_t* matrix_desc, const int32_t* with_matrices, const int32_t* all_sons,
               const int32_t* mask, const int32_t* expand_ditt, int32_t* status) {
  *status = 0;
  int32_t st = 0;
  if (sogarb(element, tree16, tree_base, tree_desc, level_set, matrix_base, matrix_desc, with_matrices, all_sons,
             mask, expand_ditt, &st) != 0)
    return kov::fail(status, st != 0 ? st : 186, 1, "SOUARB  ");
  const TreeTable t(kov::ev::first_record(tree_base, tree_desc[kov::ev::kIndex]), kTreeUnits);
  const int32_t n = std::min(t.count(), tree_desc[kov::ev::kCount] / kTreeUnits);
  for (int32_t i = 1; i <= n;) {
    const int32_t word = t.node_word(i);
    if (is_class(3, word) || (is_class(14, word) && is_class(31, word))) {
      i += std::max(t.size(i), 1);
      continue;
    }
    if (is_class(8, word) || is_class(9, word)) t.set_word(i, kMark, 0);
    ++i;
  }
  return 0;
}

int32_t soupfd(const int32_t* solid, const int32_t* tree, int32_t* found, int32_t* status) {
  *status = 0;
  *found = 0;
  const char* name = "SOUPFD ;";
  const int32_t mark = kEarlierMark;
  int32_t address = 0, length = 0;
  if (adres1(solid, &mark, &address, &length) != 0) return 0;
  int32_t history[5] = {0, 0, 0, 0, 2}, root = 0, st = 0;
  auto done = [&](int32_t code, int32_t step) {
    kov::hist::release(history);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  csglhs(solid, data, history, &root, &st);
  if (st != 0) return done(st, 1);
  const std::vector<int32_t> key = halves(solid, kKeyRecord);
  if (key.empty()) return done(186, 3);
  const int32_t kind = kKeyRecord;
  adres1(solid, &kind, &address, &length);
  const double* record = kov::shw::record(address);
  int32_t first = 0, last = 0;
  const int32_t count = history[kov::hist::kCount];
  const void* table = kov::hist::at(data, history[kov::hist::kIndex], 1, 4);
  if (csgb10(static_cast<const int32_t*>(table), &count, record, tree, &first, &last, &st) != 0) return done(st, 4);
  const int32_t l = last - first + 2;
  const int32_t code = kBranchChain;
  int32_t head = 0;
  if (recchn(solid, &code, &head) != 0) return done(186, 5);
  int32_t cursor = 0, next = 0;
  while (lecchn(&code, solid, &cursor, &next) == 0) {
    cursor = next;
    const std::vector<int32_t> own = halves(&next, kKeyRecord);
    if (own.empty() || own[0] != l) continue;
    bool same = static_cast<int32_t>(own.size()) >= l;
    if (same && l == 2) {
      same = own[1] == *tree || (*tree == -1 && own[1] == 1);
    } else {
      for (int32_t w = 2; same && w <= l; ++w) {
        const std::size_t at = static_cast<std::size_t>(first + w - 2);
        same = at < key.size() && own[static_cast<std::size_t>(w - 1)] == key[at];
      }
    }
    if (same) {
      *found = next;
      break;
    }
  }
  return done(0, 0);
}

namespace {

// An element on a solid's chain 122 with its key record: the key length L
// and the values of words 1 .. L (word 1 at index 0).
struct Keyed {
  int32_t element = 0, length = 0;
  std::vector<int32_t> key;
  int32_t word(int32_t w) const { return key[static_cast<std::size_t>(w - 1)]; }
};

// The operation nodes whose earlier element a solid may have lost.
bool repaired_kind(int32_t subtype) {
  return subtype == 40 || subtype == 32 || subtype == 30 || subtype == 26 || subtype == 28;
}
// The key classes of the elements the lost one is rebuilt from (bit 15 of
// the class word is not part of the class).
bool accepted_class(int32_t word) {
  const int32_t klass = word & 0x7FFF;
  return klass == 28 || klass == 14 || klass == 13 || klass == 11 || klass == 12;
}
// Whether p is the parent of r: its key is r's without its first and last
// words.
bool parent_of(const Keyed& p, const Keyed& r) {
  if (p.length != r.length - 2) return false;
  for (int32_t w = 2; w <= p.length; ++w)
    if (p.word(w) != r.word(w + 1)) return false;
  return true;
}

}  // namespace

int32_t soupr3(const int32_t* solid, int32_t* status) {
  *status = 0;
  const char* name = "SOUPR3 ;";
  int32_t s = 0, st = 0;
  if (giucnz(solid, &s, &st) != 0) return fail_at(status, 27, 1, name), 0;
  // The positions of the solid's operation nodes.
  std::vector<int32_t> noted;
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  while (lecpsu(&s, &cursor, &next, &code, &son) == 0) {
    cursor = next;
    int32_t type = 0, subtype = 0;
    lectyp(&son, &type, &subtype);
    if (code != 8 && repaired_kind(subtype)) noted.push_back(next);
  }
  if (noted.empty()) return 0;
  // The elements of chain 122: those made for a noted position mark it
  // found, the others with a key are kept in chain order.
  std::vector<bool> found(noted.size(), false);
  std::vector<Keyed> records;
  const int32_t chain = kBranchChain;
  int32_t at = 0, element = 0;
  while (lecchn(&chain, &s, &at, &element) == 0 && element != 0) {
    at = element;
    Keyed k;
    k.element = element;
    k.key = halves(&element, kKeyRecord);
    if (k.key.empty()) continue;
    k.length = k.key[0];
    if (k.length < 1 || static_cast<int32_t>(k.key.size()) < k.length) continue;
    k.key.resize(static_cast<std::size_t>(k.length));
    if (k.length == 2) {
      const auto p = std::find(noted.begin(), noted.end(), k.word(2));
      if (p != noted.end()) {
        found[static_cast<std::size_t>(p - noted.begin())] = true;
        continue;
      }
    }
    records.push_back(k);
  }
  const std::size_t n = records.size();
  for (std::size_t q = 0; q < noted.size() && n > 0; ++q) {
    if (found[q]) continue;
    const int32_t p = noted[q];
    std::size_t r = 0;
    while (r < n && (records[r].length < 3 || records[r].word(records[r].length) != p ||
                     !accepted_class(records[r].word(2))))
      ++r;
    if (r == n) continue;
    // The parent: the record after r, the one before it, then any.
    std::size_t parent = n;
    if (r + 1 < n && parent_of(records[r + 1], records[r])) {
      parent = r + 1;
    } else if (r > 0 && parent_of(records[r - 1], records[r])) {
      parent = r - 1;
    } else {
      for (std::size_t k = 0; k < n && parent == n; ++k)
        if (parent_of(records[k], records[r])) parent = k;
    }
    if (parent == n) continue;
    const int32_t options = 0, spare = 0, offsets[1] = {0};
    int32_t made = 0;
    socmpb(&options, &records[parent].element, &records[r].element, &p, &spare, offsets, &made, &st);
    if (st != 0) return fail_at(status, st, 4, name), 0;
    if (sobrlx(&s, &made, &st) != 0) return fail_at(status, st != 0 ? st : 27, 5, name), 0;
  }
  return 0;
}

int32_t pucrep2(const int32_t* target, const int32_t* source, const int32_t* kind, int32_t* status) {
  *status = 0;
  const char* name = "PUCREP2;";
  supdst(target, kind);
  int32_t sa = 0, sl = 0, ta = 0, tl = 0, st = 0;
  const bool on_source = adres1(source, kind, &sa, &sl) == 0;
  const bool on_target = adres1(target, kind, &ta, &tl) == 0;
  const int32_t flag = 255;
  if (!on_source) {
    if (on_target && supdes(target, kind, &flag, &st) != 0) return fail_at(status, st, 4, name);
    return 0;
  }
  int32_t handle = 0, index = 0, words = std::max(sl, 1);
  const int32_t eight = 3;
  if (altes(data, &eight, &words, &index, &handle) != 0) return fail_at(status, 36, 1, name);
  double* copy = kov::legacy_elem(data, index);
  const double* from = kov::shw::record(sa);
  std::copy(from, from + sl, copy);
  int32_t address = 0;
  int32_t step = 0;
  if (!on_target) {
    if (ajodes(target, kind, &sl, copy, &flag, &address, &st) != 0 || st != 0) step = 3;
  } else if (moddes(target, kind, &sl, copy, &flag, &address, &st) != 0 || st != 0) {
    step = 2;
  }
  detes(&handle);
  if (step != 0) return fail_at(status, st != 0 ? st : 27, step, name);
  return 0;
}

int32_t soloso(const int32_t* solid, const int32_t* branch, int32_t* rebuilt, int32_t* status) {
  *status = 0;
  *rebuilt = 0;
  int32_t tree[5] = {0, 0, 0, 0, 3}, copy[5] = {0, 0, 0, 0, 3};
  int32_t block = 0, solid_new = 0;
  auto done = [&](bool failed) {
    kov::hist::release(tree);
    if (!failed) return 0;
    // A rebuild that does not finish leaves nothing behind.
    kov::hist::release(copy);
    int32_t st = 0;
    if (solid_new != 0) supele(&solid_new, &st);
    if (block != 0) supele(&block, &st);
    *rebuilt = 0;
    return fail_at(status, 27, 1, "SOLOSO;");
  };
  int32_t st = 0, earlier = 0;
  if (soupfd(solid, branch, &earlier, &st) != 0) return done(true);
  if (earlier == 0) return done(false);
  int32_t set = 0;
  rececc(solid, &set);
  const int32_t type = 254, subtype = 1, no = 0;
  if (dupelt(&set, &earlier, &type, &subtype, &no, &no, &block, &st) != 0 || st != 0) return done(true);
  const int32_t chain = kBranchChain;
  if (ajoci(&block, &chain) == 2) return done(true);
  const int32_t key = kKeyRecord, flag = 0;
  supdes(&block, &key, &flag, &st);
  const int32_t seventeen = 17, none = 0;
  int32_t mode = 1;
  if (defsol(&seventeen, &none, &mode, nullptr, &none, nullptr, &none, &solid_new, &st) != 0) return done(true);
  const int32_t counts = kFaceCounts;
  if (pucrep2(&solid_new, solid, &counts, &st) != 0) return done(true);
  if (ajochn(&chain, &block, &solid_new) != 0) return done(true);
  // The block takes the sons of the earlier block, unless the duplicate
  // holds them already.
  int32_t held = 0;
  lectp0(&block, &held);
  if (!take_sons(earlier, block, held, false)) return done(true);
  // The new solid takes the solid's construction, its sons but its blocks,
  // in their order: the face entries of the block name the nodes of their
  // faces by their positions among them, and the point paths of the new
  // solid's faces follow that history. Its block is the duplicate alone.
  if (!take_sons(*solid, solid_new, 0, true)) return done(true);
  const int32_t twelve = 12;
  if (csgecs(solid, &twelve, &flag, &st) != 0) return done(true);
  const int32_t levels[kov::ev::kLevelWords] = {};
  const int32_t off = kov::kFalse, mask = 7;
  int32_t matrices[5] = {0, 0, 0, 0, 3};
  double unused[12];
  const int32_t laid = souarb(solid, nullptr, data, tree, levels, unused, matrices, &off, &off, &mask, &off, &st);
  kov::hist::release(matrices);
  if (laid != 0) return done(true);
  const TreeTable whole(kov::ev::first_record(data, tree[kov::ev::kIndex]), kTreeUnits);
  const int32_t units = kTreeUnits * whole.count(), margin = 0;
  if (units < kTreeUnits || units > tree[kov::hist::kCount]) return done(true);
  if (kov::is_true(sorall(data, copy, &units, &margin, &st))) return done(true);
  copy[kov::hist::kCount] = copy[kov::hist::kCapacity];
  void* first = kov::ev::first_record(data, copy[kov::ev::kIndex]);
  const int32_t bytes = 8 * units;
  crccop(whole.record(1), &bytes, first);
  if (sojar0(first, &st) != 0) return done(true);
  const int32_t store = 2;
  soqarb(&store, copy);
  *rebuilt = solid_new;
  return done(false);
}

int32_t recpt1(const int32_t* path, const int32_t* refs, const int32_t* kind, int32_t* found, int32_t* status) {
  *status = 0;
  *found = 0;
  int32_t p = 0, first = 0, start = 0;
  if (!kov::hist::stack_count(*path, &p)) return kov::fail_quietly(status, 344);
  const int32_t one = 1;
  if (lecpil(path, &one, &first) != 0) return kov::fail_quietly(status, 344);
  int32_t e = 0, code = 0, third = 0, access = 0, st = 0;
  if (giucnv(&first, &e, &code, &third, &access, &st) != 0 || e == 0) return kov::fail_quietly(status, 1);
  std::vector<int32_t> wanted;
  if (!kov::hist::stack_values(*path, &wanted)) return kov::fail_quietly(status, 344);
  std::vector<int32_t> references;
  const bool with_refs = refs != nullptr && *refs != 0;
  if (with_refs && !kov::hist::stack_values(*refs, &references)) return kov::fail_quietly(status, 344);
  if (rececc(&e, &start) != 0) start = e;
  const int32_t head = kov::cdb::ges_word(kov::cdb::ges_at::kCurrentSet);
  // The ring of the first element's set, then the ring of the model's
  // current set; elements other than point paths are passed over. The
  // bound only guards a ring that would not close.
  int32_t x = start;
  for (int64_t guard = 0; guard < (int64_t{1} << 24); ++guard) {
    if (lecisu(&x, &x) != 0) return 0;
    if (x == start) {
      if (start == head || head == 0) return 0;
      start = x = head;
      continue;
    }
    int32_t type = 0, subtype = 0;
    lectyp(&x, &type, &subtype);
    if (type != 36) continue;
    const std::vector<int32_t> record = words32(&x, kPathRecord);
    if (record.size() < 2) continue;
    // Word 1: K in its second 16-bit half, the path kind in its second
    // 32-bit half; word P + k + 1 holds reference entry k in its second
    // 32-bit half.
    const int32_t k_total = halves(&x, kPathRecord)[1], path_kind = record[1];
    int32_t count = 0;
    lecnpa(&x, &count);
    if (path_kind != *kind || count != p) continue;
    bool same = true;
    for (int32_t q = 1; same && q <= p; ++q) {
      int32_t son = 0, id = 0;
      lecpa2(&x, &q, &son);
      if (giurec(&son, &id, &st) != 0) return kov::fail_quietly(status, 1);
      same = id == wanted[static_cast<std::size_t>(q - 1)];
    }
    if (!same) continue;
    if (!with_refs) {
      if (k_total != p) continue;
    } else {
      const int32_t n = static_cast<int32_t>(references.size());
      if (n != k_total - p) continue;
      for (int32_t r = 1; same && r <= n; ++r) {
        const std::size_t at = static_cast<std::size_t>(2 * (p + r) + 1);
        same = at < record.size() && record[at] == references[static_cast<std::size_t>(r - 1)];
      }
      if (!same) continue;
    }
    int32_t id = 0;
    if (giurec(&x, &id, &st) != 0) return kov::fail_quietly(status, 1);
    *found = id;
    return 0;
  }
  return 0;
}
