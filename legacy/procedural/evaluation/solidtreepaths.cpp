// Paths of solid nodes: the solid tree of an element built record by record
// and numbered by faces, kept on a node as its path block and read back,
// the subtree of a node taken from the tree of the solid being evaluated,
// and the re-attachment of a stored tree to the elements of the model
// through their version numbers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "solidtree_table.h"

namespace {

using kov::ev::TreeTable;
using kov::ev::kTreeUnits;
using kov::ev::kWorkUnits;
namespace d = kov::ev;

// sogdab reads and writes the path under this one block kind, so a changed value would leave paths
// already stored under the old one unfound.
constexpr int32_t kPathBlock = 307;

// The tree of the solid being evaluated (handle, index, capacity, count,
// kind; its table in `data`).
int32_t current_tree[5] = {0, 0, 0, 0, 3};
// The matrix area of the builds that take no matrices.
double unused_matrices[12];

bool is_class(int32_t klass, int32_t word) { return kov::is_true(lsotyp(&klass, &word)); }

// Only clears the fields. A table still held by the handle is not given back, so a descriptor that
// owns one has to go through release instead.
void reset(int32_t* desc) {
  desc[d::kHandle] = desc[d::kIndex] = desc[d::kCapacity] = desc[d::kCount] = 0;
  desc[d::kKind] = 3;
}

void release(int32_t* desc) {
  if (desc[d::kHandle] != 0) detes(&desc[d::kHandle]);
  reset(desc);
}

// (Re)allocates a tree table of `units` 8-byte elements in `base`; the
// descriptor's index becomes the 0-based offset of its first element.
bool allocate(void* base, int32_t* desc, int32_t units) {
  int32_t index = 0;
  if (altes(base, &desc[d::kKind], &units, &index, &desc[d::kHandle]) != 0) return false;
  // altes gives a 1-based index, while first_record expects a 0-based offset. On failure the
  // return above leaves index and capacity as they were.
  desc[d::kIndex] = index - 1;
  desc[d::kCapacity] = units;
  return true;
}

bool is_set(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 0 && subtype >= 32 && subtype != 47;
}

// Whether `element` lies (at any depth) in `set`.
bool inside(int32_t element, int32_t set) {
  int32_t at = element;
  // The climb starts at the owner, so a set does not lie inside itself. The bound on the steps
  // makes a circular owner chain end with false instead of looping forever.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    int32_t owner = 0;
    if (rececc(&at, &owner) != 0 || owner == 0) return false;
    if (owner == set) return true;
    at = owner;
  }
  return false;
}

// The records of a path block whose elements are kept as identifiers: all
// of them (a block must not keep element numbers, which do not outlive the
// session), as far as the block holds records.
int32_t stored_records(const TreeTable& t, int32_t units) {
  // Below three units not even record 1 is complete, so its count must not be read. Otherwise the
  // smaller figure wins: a count of 5 in a block of 10 units gives 10 / 3 = 3 records. A negative
  // count gives 0.
  if (units < kTreeUnits) return 0;
  return std::max(0, std::min(t.count(), units / kTreeUnits));
}

}  // namespace

// Mode 1 hands out the descriptor of the current tree and mode 2 replaces it; other modes do
// nothing. Only the five descriptor words are copied, so both copies name the same table.
int32_t soqarb(const int32_t* mode, int32_t* descriptor) {
  if (*mode == 1) std::memcpy(descriptor, current_tree, sizeof current_tree);
  if (*mode == 2) std::memcpy(current_tree, descriptor, sizeof current_tree);
  return 0;
}

// Turns the face counts in word 4 into first face numbers by a running sum: counts 2, 3, 1 become
// 1, 3, 6. It must run exactly once on a fresh tree, because a second run would take the numbers
// for counts.
int32_t sojarb(void* tree, int32_t* status) {
  *status = 0;
  const TreeTable t(tree, kTreeUnits);
  const int32_t n = t.count();
  int32_t first = 1, faces = t.word(1, 4);
  t.set_word(1, 4, 1);
  for (int32_t k = 2; k <= n; ++k) {
    // The record's own count has to be read before the number overwrites it, since the next
    // record's number depends on it.
    const int32_t own = t.word(k, 4);
    first += faces;
    t.set_word(k, 4, first);
    faces = own;
  }
  return 0;
}

// Grows a worklist of 7-unit records from the root: the sons of the record at i are collected in a
// second table and joined to the tree by sogref, and the walk goes on into the enlarged tree. The
// finished tree is then cut to 3-unit records. On failure the caller's tree and matrix tables are
// not released here; sovarb and sogpth do that themselves.
int32_t sogarb(const int32_t* element, int16_t* tree16, void* tree_base, int32_t* tree_desc, const int32_t* level_set,
               void* matrix_base, int32_t* matrix_desc, const int32_t* with_matrices, const int32_t* all_sons,
               const int32_t* mask_in, const int32_t* expand_ditt, int32_t* status) {
  (void)tree16;
  *status = 0;
  const char* tag = "SOGARB  ";
  // Without a table an old capacity means nothing; left in place, it could suppress the allocation
  // further down.
  if (tree_desc[d::kHandle] == 0) tree_desc[d::kCapacity] = 0;
  int32_t work = 0, work_index = 0, work_capacity = 519;
  int32_t son_index = 0, son_handle = 0, son_capacity = 0;
  // Every exit after this point goes through here, so both scratch tables are given back on
  // success (step 0) and on failure alike.
  auto done = [&](int32_t code, int32_t step) {
    detes(&son_handle);
    detes(&work);
    if (step == 0) return 0;
    return kov::fail(status, code, step, tag);
  };
  const int32_t kind = 3;
  if (altes(dynar, &kind, &work_capacity, &work_index, &work) != 0) return done(36, 1);
  // The view is rebuilt at each use because sogref receives the index, handle and capacity of the
  // table and may change them. A TreeTable kept across that call could point at the old place.
  auto tree = [&]() { return TreeTable(d::first_record(dynar, work_index - 1), kWorkUnits); };
  int32_t st = 0;
  if (soinod(element, reinterpret_cast<int16_t*>(tree().record(1)), nullptr, &st) != 0) return done(st, 2);
  tree().set_levels(1, level_set);
  int32_t mask = *mask_in;
  // For a class 1 root the flag decides which mask bits survive: from 7, a true flag leaves 4 and
  // a false one leaves 3. A negative mask passes unchanged. The mask is used only when class 6
  // records are expanded.
  if (is_class(1, tree().node_word(1)) && mask >= 0) {
    const int32_t code = 11;
    int32_t flag = 0;
    if (csglcs(element, &code, &flag, &st) != 0) return done(36, 1);
    mask &= kov::is_true(flag) ? ~3 : ~4;
  }
  // The bound is read anew on each round, so records added by sogref are visited too.
  for (int32_t i = 1; i <= tree().count();) {
    const int32_t word = tree().node_word(i);
    const int16_t* record = reinterpret_cast<const int16_t*>(tree().record(i));
    int32_t step = 1;
    if (is_class(32, word)) {
      if (sobyoc(record, nullptr, dynar, &son_index, &son_handle, &son_capacity, expand_ditt, with_matrices, &step,
                 &st) != 0)
        return done(st, 3);
    } else if (is_class(6, word)) {
      if (sobysp(record, nullptr, nullptr, dynar, &son_index, &son_handle, &son_capacity, &mask, &st) != 0)
        return done(st, 4);
    } else if (is_class(2, word) || is_class(1, word) || is_class(3, word)) {
      if (sobyso(all_sons, record, nullptr, nullptr, dynar, &son_index, &son_handle, &son_capacity, &st) != 0)
        return done(st, 5);
    } else if (is_class(4, word) || is_class(30, word) || is_class(7, word)) {
      // These classes get no sons, so there is nothing to join and the walk moves to the next
      // record.
      i += 1;
      continue;
    } else {
      return done(186, 6);
    }
    if (sogref(dynar, &work_index, &work, &work_capacity, &i, d::first_record(dynar, son_index - 1), &st) != 0)
      return done(st, 7);
    // sobyoc may set a larger step to pass over records that need no expansion. The lower limit of
    // 1 guarantees that the walk advances.
    i += std::max(1, step);
  }
  const int32_t n = tree().count();
  // Capacity and count are in 8-byte units, not records: 40 records need 120 units, and a new
  // table gets 632. A table that is already large enough is reused.
  if (tree_desc[d::kCapacity] < kTreeUnits * n) {
    if (!allocate(tree_base, tree_desc, kTreeUnits * n + 512)) return done(36, 8);
  }
  const TreeTable out(d::first_record(tree_base, tree_desc[d::kIndex]), kTreeUnits);
  // Source and target have different strides, 7 and 3 units. Copying the first three units of each
  // record drops the level set, which only the build needs.
  for (int32_t i = 1; i <= n; ++i) out.copy(i, tree(), i, kTreeUnits);
  tree_desc[d::kCount] = kTreeUnits * n;
  int16_t* first = reinterpret_cast<int16_t*>(out.record(1));
  if (sopros(first, nullptr, &st) != 0) return done(st, 9);
  if (kov::is_true(*with_matrices)) {
    if (matrix_desc[d::kHandle] == 0) matrix_desc[d::kCapacity] = 0;
    if (somarb(first, nullptr, matrix_base, matrix_desc, &st) != 0) return done(st, 10);
  }
  return done(0, 0);
}

// Mode 1 loads the stored path into the caller's table, mode 2 stores the caller's tree. The
// return value is 0 even on failure, so callers must look at status: 1 for another mode, 2 for no
// block found, 4 for a failed allocation or conversion, 5 for a failed write.
int32_t sogdab(const int32_t* identifier, const int32_t* mode, void* tree_base, const void* ignored,
               int32_t* tree_desc, int32_t* status) {
  (void)ignored;
  *status = 0;
  if (*mode == 1) {
    const int32_t kind = kPathBlock;
    int32_t address = 0, length = 0, st = 0;
    if (adresb(identifier, &kind, &address, &length, &st) != 0) return *status = 2, 0;
    if (tree_desc[d::kCapacity] < length) {
      tree_desc[d::kKind] = 3;
      if (!allocate(tree_base, tree_desc, length)) return *status = 4, 0;
    }
    void* first = d::first_record(tree_base, tree_desc[d::kIndex]);
    // The identifiers are replaced in the caller's table, not in the block, which must go on
    // holding identifiers.
    if (length > 0) std::memmove(first, decldm + 8 * static_cast<std::ptrdiff_t>(address - 1), 8u * length);
    const TreeTable t(first, kTreeUnits);
    const int32_t m = stored_records(t, length);
    for (int32_t i = 1; i <= m; ++i) {
      const int32_t id = t.element(i);
      int32_t element = 0;
      // An identifier of 0 stays element 0. If a conversion fails, the table is left half
      // converted and its count unset, so the result must not be used as a tree.
      if (id != 0 && giucnz(&id, &element, &st) != 0) return *status = 4, 0;
      t.set_element(i, element);
    }
    tree_desc[d::kCount] = length;
    return 0;
  }
  if (*mode == 2) {
    const int32_t count = std::max(0, tree_desc[d::kCount]);
    // Conversion to identifiers is done on a copy because the caller goes on using its tree with
    // live element numbers.
    std::vector<double> copy(static_cast<std::size_t>(std::max(count, tree_desc[d::kCapacity])));
    if (count > 0) std::memcpy(copy.data(), d::first_record(tree_base, tree_desc[d::kIndex]), 8u * count);
    const TreeTable t(copy.data(), kTreeUnits);
    const int32_t m = stored_records(t, count);
    int32_t st = 0;
    for (int32_t i = 1; i <= m; ++i) {
      const int32_t element = t.element(i);
      int32_t id = 0;
      if (element != 0 && giurec(&element, &id, &st) != 0) return *status = 4, 0;
      t.set_element(i, id);
    }
    const int32_t kind = kPathBlock;
    int32_t address = 0;
    if (ajodtb(identifier, &kind, &count, copy.data(), &address, &st) != 0) return *status = 5, 0;
    return 0;
  }
  *status = 1;
  return 0;
}

// Gets a node's tree in one of two ways, chosen by the flag read below: built afresh by sogarb, or
// cut out of the tree of the solid being evaluated. Either way face numbers start at 1 and the
// records hold element numbers. On success the table belongs to the caller.
int32_t sovarb(const int32_t* node, void* tree_base, int16_t* tree16, int32_t* tree_desc, int32_t* status) {
  *status = 0;
  reset(tree_desc);
  int32_t matrices[5] = {0, 0, 0, 0, 3};
  int32_t st = 0;
  // The matrix table is dropped in both cases, the tree only on failure. The step is packed into
  // the reported number: code 186 at step 5 becomes 5186.
  auto done = [&](int32_t code, int32_t step) {
    if (matrices[d::kHandle] != 0) detes(&matrices[d::kHandle]);
    if (step == 0) return 0;
    release(tree_desc);
    return kov::fail(status, code, code + 1000 * step, "SOVARB  ");
  };
  const int32_t code = 12;
  int32_t flag = 0;
  if (csglcs(node, &code, &flag, &st) != 0) return done(st, 1);
  if (kov::is_true(flag)) {
    const int32_t empty[d::kLevelWords] = {};
    const int32_t no = kov::kFalse, mask = 7;
    if (sogarb(node, tree16, tree_base, tree_desc, empty, unused_matrices, matrices, &no, &no, &mask, &no, &st) != 0)
      return done(st != 0 ? st : 186, 2);
    sojarb(d::first_record(tree_base, tree_desc[d::kIndex]), &st);
    return done(0, 0);
  }
  int32_t current[5];
  const int32_t out = 1;
  soqarb(&out, current);
  int32_t id = 0;
  // The current tree holds identifiers in its element field, so the node must be converted before
  // it can be searched for.
  if (giurec(node, &id, &st) != 0) return done(st, 4);
  if (current[d::kHandle] == 0 || current[d::kCount] < kTreeUnits) return done(186, 5);
  const TreeTable whole(d::first_record(data, current[d::kIndex]), kTreeUnits);
  // The descriptor counts units and the first record counts records; taking the smaller keeps the
  // search within both.
  const int32_t n = std::min(whole.count(), current[d::kCount] / kTreeUnits);
  int32_t found = 0;
  for (int32_t i = 1; i <= n && found == 0; ++i)
    if (whole.element(i) == id) found = i;
  if (found == 0) return done(186, 5);
  const int32_t s = whole.size(found);
  // A subtree running past the tree is no subtree of it.
  if (s < 1 || found + s - 1 > n) return done(186, 5);
  const int32_t units = kTreeUnits * s, margin = 0;
  if (kov::is_true(sorall(tree_base, tree_desc, &units, &margin, &st))) return done(36, 6);
  tree_desc[d::kCount] = tree_desc[d::kCapacity];
  const TreeTable sub(d::first_record(tree_base, tree_desc[d::kIndex]), kTreeUnits);
  // In preorder a subtree is one unbroken run, so s records starting at the found one are the
  // whole of it.
  for (int32_t i = 1; i <= s; ++i) sub.copy(i, whole, found + i - 1, kTreeUnits);
  // Shifts the face numbers so that the subtree starts at 1: first numbers 5, 7, 9 give a lower of
  // 4 and become 1, 3, 5.
  const int32_t lower = sub.word(1, 4) - 1;
  for (int32_t i = 1; i <= s; ++i) {
    sub.set_word(i, 4, sub.word(i, 4) - lower);
    const int32_t ident = sub.element(i);
    int32_t element = 0;
    if (giucnz(&ident, &element, &st) != 0) return done(st, i == 1 ? 7 : 8);
    sub.set_element(i, element);
  }
  return done(0, 0);
}

// Mode 1 returns the stored path if it can be read, and otherwise builds, resolves and stores it;
// any other mode goes to sovarb. The return value is always 0, so the outcome has to be taken from
// status.
int32_t sogpth(const int32_t* mode, const int32_t* node, void* tree_base, void* same_base, int32_t* tree_desc,
               int32_t* status) {
  int16_t* tree16 = static_cast<int16_t*>(same_base);
  *status = 0;
  reset(tree_desc);
  auto failed = [&](int32_t code, int32_t step) {
    // Nothing is stored and no table is left when the path is not made.
    release(tree_desc);
    kov::fail(status, code, code + 1000 * step, "SOGPTH ;");
    return 0;
  };
  int32_t st = 0;
  if (*mode != 1) {
    if (sovarb(node, tree_base, tree16, tree_desc, &st) != 0) return failed(st, 6);
    return 0;
  }
  int32_t id = 0;
  const int32_t read = 1;
  if (giurec(node, &id, &st) == 0) {
    sogdab(&id, &read, tree_base, tree16, tree_desc, &st);
    // A stored path was numbered by sojarb before it was written, so it is returned as it is. Any
    // read failure just leads to a new build, which may reuse the table already allocated.
    if (st == 0) return 0;
  }
  const int32_t empty[d::kLevelWords] = {};
  const int32_t no = kov::kFalse, yes = kov::kTrue, mask = 7;
  int32_t matrices[5] = {0, 0, 0, 0, 3};
  st = 0;
  const int32_t built =
      sogarb(node, tree16, tree_base, tree_desc, empty, unused_matrices, matrices, &no, &yes, &mask, &yes, &st);
  if (matrices[d::kHandle] != 0) detes(&matrices[d::kHandle]);
  if (built != 0) return failed(st != 0 ? st : 186, 1);
  void* first = d::first_record(tree_base, tree_desc[d::kIndex]);
  sojarb(first, &st);
  const TreeTable t(first, kTreeUnits);
  bool ditt = false;
  // Record 1 is left out: only a class 9 record below the root makes the elements be found again
  // through version numbers.
  for (int32_t i = 2; i <= t.count() && !ditt; ++i) ditt = is_class(9, t.node_word(i));
  if (ditt) {
    int32_t workspace = 0, pair[2] = {0, 0};
    recwsp(node, &workspace);
    if (inuver(&workspace, pair) != 0) return failed(100, 4);
    int32_t number = 0;
    if (kov::is_true(lelovl(node))) {
      int32_t second = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
      if (lecnum(node, &number, &second, &s1, &s2, &s3, &s4) != 0) return failed(27, 4);
    }
    const int32_t units = kTreeUnits;
    int32_t* rows = static_cast<int32_t*>(first);
    if (sorarb(&number, &pair[0], &units, rows, reinterpret_cast<int16_t*>(rows), &st) != 0)
      return failed(st != 0 ? st : 186, 5);
  }
  // Storing comes last, after numbering and resolution, so that the block holds the finished tree.
  // A failed store does not fail the call: the caller still gets the tree.
  if (giurec(node, &id, &st) == 0) {
    const int32_t write = 2;
    sogdab(&id, &write, tree_base, tree16, tree_desc, &st);
  }
  *status = 0;
  return 0;
}

// Binary search over (key, value) pairs, which must be in ascending key order as nummel leaves
// them. With keys 3, 5, 9 and key 9 it tries 5, then 9. A missing key or an empty table gives 0.
int32_t numdic(const int32_t* key, const int32_t* pairs, const int32_t* count) {
  int32_t lo = 0, hi = *count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t k = pairs[2 * mid];
    if (k == *key) return pairs[2 * mid + 1];
    if (k < *key) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

// Fills a dictionary of (version number, member) pairs for one set, sorted for numdic. The storage
// is kept from call to call and restarted at count 0; the caller releases it.
int32_t nummel(const int32_t* set, void* dict_base, int32_t* dict_index, int32_t* dict_capacity, int32_t* dict_handle,
               int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (!is_set(*set)) return kov::fail(status, 256, 256 + 1000, "NUMMEL  ");
  int32_t type = 0, subtype = 0;
  lectyp(set, &type, &subtype);
  int32_t number = 0, second = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  if (lecnum(set, &number, &second, &s1, &s2, &s3, &s4) != 0) {
    const int32_t message = 0;
    errmsg(&message, set);
  }
  auto add = [&](int32_t member) {
    // Members for which leltem holds are left out, yet the result is true because false means a
    // failed allocation.
    if (kov::is_true(leltem(&member))) return true;
    // Capacity counts pairs while altes is asked for 32-bit words, hence the factor 2: growing
    // from 0 asks for 2048 words. The capacity is raised only once the allocation has succeeded.
    if (*count >= *dict_capacity) {
      const int32_t kind = 2, values = 2 * (*dict_capacity + 1024);
      if (altes(dict_base, &kind, &values, dict_index, dict_handle) != 0) return false;
      *dict_capacity += 1024;
    }
    int32_t pair[2] = {0, 0};
    inuver(&member, pair);
    int32_t* slot = static_cast<int32_t*>(dict_base) + (*dict_index - 1) + 2 * static_cast<std::ptrdiff_t>(*count);
    slot[0] = pair[0];
    slot[1] = member;
    ++*count;
    return true;
  };
  // The members on the set's ring; the walk stops where it leaves the set.
  int32_t at = *set;
  for (int guard = 0; guard < 1 << 24; ++guard) {
    int32_t next = 0;
    if (lecisu(&at, &next) != 0 || next == *set || !inside(next, *set)) break;
    if (!add(next)) return kov::fail(status, 36, 36 + 2000, "NUMMEL  ");
    at = next;
  }
  // For these subtypes rectch also yields deeper members. Those owned directly by the set are
  // skipped, and the rest are compared with the members already entered so that none is added
  // twice.
  if (subtype >= 35 && subtype <= 37) {
    // Members of the members, not met on the ring.
    int32_t cursor = 0, next = 0;
    while (rectch(set, &cursor, &next) == 0) {
      cursor = next;
      int32_t owner = 0;
      rececc(&next, &owner);
      if (owner == *set) continue;
      bool met = false;
      // Taken anew on each round, since add may have moved the dictionary.
      const int32_t* pairs = static_cast<const int32_t*>(dict_base) + (*dict_index - 1);
      for (int32_t k = 0; k < *count && !met; ++k) met = pairs[2 * k + 1] == next;
      if (!met && !add(next)) return kov::fail(status, 36, 36 + 2000, "NUMMEL  ");
    }
  }
  if (*count > 1) {
    const int32_t length = 2, key = 1;
    int32_t scratch[2];
    sori4(static_cast<int32_t*>(dict_base) + (*dict_index - 1), &length, count, &key, scratch);
  }
  return 0;
}

// Goes through the sets and fills the output column of the rows whose key matches a set: the set
// itself for version 0, otherwise the member with that version, or 0 if there is none. Rows that
// match no set keep their old output value.
int32_t nummgr(const int32_t* ignored, int32_t* table, const int32_t* rows, const int32_t* row_length,
               const int32_t* key_column, const int32_t* version_column, const int32_t* neg_column,
               const int32_t* out_column, int32_t* status) {
  (void)ignored;
  *status = 0;
  const int32_t n = *rows, l = *row_length;
  auto cell = [&](int32_t row, int32_t column) -> int32_t& {
    return table[static_cast<std::ptrdiff_t>(row - 1) * l + (column - 1)];
  };
  int32_t dict_index = 0, dict_capacity = 0, dict_handle = 0;
  int32_t cursor = 0, set = 0;
  while (reclsu(&cursor, &set) == 0) {
    cursor = set;
    if (!is_set(set)) continue;
    int32_t address = 0;
    if (lecila(&set, &address) != 0) continue;
    const int32_t k = kov::load<int32_t>(kov::shw::record(address), 4);
    int32_t first = 0;
    // Looking for a matching row first avoids building a dictionary for a set that the table does
    // not refer to.
    for (int32_t r = 1; r <= n && first == 0; ++r)
      if (cell(r, *key_column) == k) first = r;
    if (first == 0) continue;
    int32_t count = 0, st = 0;
    if (nummel(&set, dynar, &dict_index, &dict_capacity, &dict_handle, &count, &st) != 0) {
      detes(&dict_handle);
      *status = st;
      return 1;
    }
    const int32_t* pairs = kov::legacy_elem(reinterpret_cast<const int32_t*>(dynar), dict_index);
    for (int32_t r = first; r <= n; ++r) {
      // The key is tested before the output is written because both may be the same column, as in
      // the call from sorarb.
      if (cell(r, *key_column) != k) continue;
      const int32_t version = cell(r, *version_column);
      cell(r, *out_column) = version == 0 ? set : numdic(&version, pairs, &count);
      if (*neg_column != 0) cell(r, *neg_column) = -set;
    }
  }
  // Matched rows carry the negated set until here. Now -40 becomes 40, and a value that was not
  // negative becomes 0.
  if (*neg_column != 0)
    for (int32_t r = 1; r <= n; ++r) cell(r, *neg_column) = cell(r, *neg_column) < 0 ? -cell(r, *neg_column) : 0;
  detes(&dict_handle);
  return 0;
}

// Finds the elements of a tree again from version numbers, in passes. A pass gives each open
// subtree the key of its set, stopping at nested class 6 records, and nummgr turns key and version
// into elements. The next pass can then start from those elements to enter the nested subtrees.
int32_t sorarb(const int32_t* number, const int32_t* root_version, const int32_t* units, int32_t* tree32,
               int16_t* tree16, int32_t* status) {
  (void)tree16;
  *status = 0;
  const char* tag = "SORARB  ";
  auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, tag); };
  const TreeTable t(tree32, *units);
  const int32_t n = t.count();
  for (int32_t i = 1; i <= n; ++i) {
    // Mark -1 with element 0 means still open. Afterwards the mark holds the number of the pass
    // that reached the record, so a record whose element could not be found is not tried again and
    // the passes come to an end.
    t.set_mark(i, -1);
    t.set_element(i, 0);
  }
  auto unresolved = [&](int32_t i) { return t.mark(i) == -1 && t.element(i) == 0; };
  for (int32_t pass = 0;; ++pass) {
    int32_t s = 1;
    while (s <= n && !unresolved(s)) ++s;
    if (s > n) break;
    for (; s <= n;) {
      if (!unresolved(s)) {
        ++s;
        continue;
      }
      int32_t v = 0;
      bool accepted = s == 1;
      if (s == 1) {
        v = *root_version;
      } else if (!is_class(6, t.node_word(s))) {
        v = t.element(s - 1);
      } else if (t.element(s - 1) == 0) {
        // If the record before has no element there is no reference to follow. The subtree is
        // accepted with key 0, so that one unresolved element does not fail the whole tree.
        accepted = true;
      } else {
        const int32_t previous = t.element(s - 1);
        int32_t w1 = 0, w2 = 0, referenced = 0, pair[2] = {0, 0};
        lecdpa(&previous, &w1, &w2, &referenced);
        if (inuver(&referenced, pair) != 0) return fail(100, 1);
        v = pair[0];
      }
      if (v == 0 && !accepted) return fail(186, 3);
      t.set_element(s, v);
      t.set_mark(s, pass);
      // Version 0 makes nummgr return the set itself for this record; the real version is filled
      // in after the lookup.
      if (is_class(6, t.node_word(s))) t.set_half(s, 2, 1, 0);
      const int32_t last = std::min(n, s + std::max(1, t.size(s)) - 1);
      for (int32_t j = s + 1; j <= last;) {
        // A nested class 6 subtree belongs to another set, so it is passed over whole and left for
        // a later pass.
        if (is_class(6, t.node_word(j))) {
          j += std::max(1, t.size(j));
          continue;
        }
        t.set_element(j, v);
        t.set_mark(j, pass);
        ++j;
      }
      s = last + 1;
    }
    // Columns are 32-bit words of a 6-word row: 5 is the element field, 3 the first half of the
    // version pair. The element field holds the key going in and the element coming out; 0 means
    // no negated column is wanted.
    const int32_t length = 2 * *units, key = 5, version = 3, neg = 0, out = 5;
    int32_t st = 0;
    if (nummgr(number, tree32, &n, &length, &key, &version, &neg, &out, &st) != 0)
      return fail(st, 4);
    for (int32_t i = 1; i <= n; ++i) {
      if (t.mark(i) != pass) continue;
      int32_t element = t.element(i);
      if (element == 0) {
        const int32_t two = 2;
        bftier(&two, tag, 8);
      }
      if (t.half(i, 2, 1) != 0) continue;
      // Only a class 6 record may still have version 0 here, because it was cleared on purpose
      // above.
      if (!is_class(6, t.node_word(i))) return fail(186, 5);
      if (element != 0) {
        int32_t pair[2] = {0, 0};
        if (inuver(&element, pair) != 0) return fail(100, 6);
        t.set_half(i, 2, 1, pair[0]);
      }
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (t.mark(i) == -1) return fail(186, 7);
  }
  // The field doubles as the placement-matrix index, so the pass numbers must not remain in the
  // finished tree.
  for (int32_t i = 1; i <= n; ++i) t.set_mark(i, 0);
  return 0;
}
