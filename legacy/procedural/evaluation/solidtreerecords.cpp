// The records of a solid tree: the classification of one element into a
// working record, the sons of a record (a polyhedral solid's construction
// sons, a set's shown members, what a transformation or a copy node refers
// to), the splice of a son table into the tree, the hidden marks and the
// placement matrices of a finished tree.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../solidtree/kindtable.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "node_records.h"
#include "solidtree_table.h"

namespace {

using kov::ev::TreeTable;
using kov::ev::kWorkUnits;

// The step alone is the diagnostic of these routines.
int32_t step_fail(int32_t* status, int32_t code, int32_t step, const char* tag) {
  return kov::fail(status, code, step, tag);
}

bool is_class(int32_t klass, int32_t word) { return kov::is_true(lsotyp(&klass, &word)); }

// Type 232 is replaced by its subtype, so (232, 17) comes back as 17. The subtype handed out is
// the one that was read, whatever happens to the type.
int32_t real_type(int32_t element, int32_t* subtype) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  if (type == 232) {
    type = sub;
  }
  if (subtype) *subtype = sub;
  return type;
}

bool is_operation_kind(int32_t kind) {
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44: case 48:
      return true;
    default:
      return false;
  }
}

bool is_face_record(int32_t type) { return type == 200 || type == 253 || type == 254; }

// A son table of 8-byte units in `base`: index (1-based element), handle,
// capacity in units. Grows (or takes) the table to `units`; false when
// refused.
bool hold(void* base, int32_t* index, int32_t* handle, int32_t* capacity, int32_t units) {
  // The capacity is set only once altes has agreed, so a refused request leaves the caller's
  // figure as it was. The index may change with the call, which is why callers take element_first
  // again after it.
  const int32_t kind = 3;
  if (altes(base, &kind, &units, index, handle) != 0) return false;
  *capacity = units;
  return true;
}

void* element_first(void* base, int32_t index) { return kov::ev::first_record(base, index - 1); }

// The son table's first record made a copy of the parent record.
void copy_parent(void* base, int32_t index, const void* parent) {
  // memmove, because the parent record may lie in the same storage as the son table.
  std::memmove(element_first(base, index), parent, 8 * kWorkUnits);
}

}  // namespace

int32_t soinfi(const int32_t* a, const int32_t* b, int32_t* c) {
  // The union of two level sets, word by word: 0x5 and 0x3 give 0x7. Each word is read before it
  // is written, so c may be a or b.
  for (int k = 0; k < kov::ev::kLevelWords; ++k) c[k] = a[k] | b[k];
  return 0;
}

// Builds the class bits of one element. A solid node starts from 3 in the low seven bits and adds
// bits for its subtype; another known type puts its class number in the low four; anything else is
// refused with code 27. Bit 14 then tells of level 255 and bit 15 of opacity. soinod passes a zero
// word and lets sotywi and sotytf add their bits afterwards.
int32_t sotypp(const int32_t* element, int32_t* word, int32_t* status) {
  *status = 0;
  const char* tag = "SOTYPP  ";
  int32_t e = *element, subtype = 0;
  int32_t type = real_type(e, &subtype);
  // Types 244 and 245 are classified by what they refer to: once the reference is read, the
  // subtype, the level and the opacity below are those of the referenced element.
  if (type == 244 || type == 245) {
    int32_t w1 = 0, w2 = 0, referenced = 0;
    if (lecdpa(&e, &w1, &w2, &referenced) == 0) e = referenced;
    type = real_type(e, &subtype);
  }
  int32_t klass = -1;
  switch (type) {
    case 17: klass = 0; break;
    case 0: klass = 2; break;
    case 16: klass = 4; break;
    case 18: case 24: klass = 8; break;
    case 28: klass = 10; break;
    case 4: klass = 13; break;
    case 7: klass = 15; break;
    default: break;
  }
  const bool node = type == kov::ev::kSolidNode;
  if (node) {
    if (kov::st::kind_position(subtype) == 0) return step_fail(status, 186, 1, tag);
    *word = (*word & ~127) + 3;
    // From a zero word, subtype 20 gives 3 + 16 = 19, subtype 0 gives 3 + 32 = 35 and an operation
    // such as 26 gives 3 + 128 = 131.
    if (subtype == 20) *word += 16;
    if (subtype == 0 || subtype == 100) *word += 32;
    if (is_operation_kind(subtype)) *word += 128;
  } else if (klass >= 0) {
    *word = (*word & ~15) + klass;
  } else {
    return step_fail(status, 27, 2, tag);
  }
  // Bit 14 marks level 255. In sobysp a type 28 member on that level takes over its parent's level
  // set.
  if (type == 28 || (node && subtype == 20)) {
    int32_t level = 0;
    lecniv(&e, &level);
    *word = level == 255 ? (*word | (1 << 14)) : (*word & ~(1 << 14));
  }
  int32_t opaque = 0;
  if (node) {
    // soclop can fail without setting a status; code 27 then takes its place, so that the code
    // passed on is not zero.
    if (soclop(&e, &opaque, status) != 0 || *status != 0) return step_fail(status, *status ? *status : 27, 3, tag);
  } else {
    int32_t visual = 0;
    lecivi(&e, &visual);
    velopq(&visual, &opaque);
  }
  *word = kov::is_true(opaque) ? (*word | (1 << 15)) : (*word & ~(1 << 15));
  return 0;
}

// Puts the kind of placement in bits 12 and 13: 3 for the identity, 1 for a uniform scale of one
// within the tolerance, 2 for another uniform scale, 0 for a scale that is not uniform. A uniform
// matrix of scale 2 thus adds 2 << 12 = 8192. The other bits of the word stay as they are.
int32_t sotytf(const int32_t* node, int32_t* word, int32_t* status) {
  *status = 0;
  const kov::ev::Record placement = kov::ev::record_of(node, 2);
  // A node made without parameters has no placement record: it is placed
  // by the identity, as every reader of placements takes it.
  *word &= ~(3 << 12);
  if (!placement.found()) {
    *word |= 3 << 12;
    return 0;
  }
  // The matrix takes twelve reals. A shorter record is an error, while an absent one was accepted
  // above.
  if (placement.length < 12) return step_fail(status, 100, 2, "SOTYTF  ");
  double m[12];
  for (int32_t k = 0; k < 12; ++k) m[k] = placement.real(k + 1);
  double scale = 0;
  int32_t uniform = 0;
  trangc(m, &scale, &uniform);
  if (!kov::is_true(uniform)) return 0;
  int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, identity = 0;
  typtr1(m, &a1, &a2, &a3, &a4, &identity);
  const double t = kov::ev::tolerance(2);
  int32_t klass = 2;
  // The identity is asked for first, since its scale of one would also pass the next test and give
  // 1 instead of 3.
  if (kov::is_true(identity)) {
    klass = 3;
  } else if (scale > 1 - t && scale < 1 + t) {
    klass = 1;
  }
  *word |= klass << 12;
  return 0;
}

int32_t sotywi(const int32_t* element, int32_t* word, int32_t* status) {
  *status = 0;
  // Only a word already in class 6 is accepted, so sotypp must have run before. Bit 10 then tells
  // whether the element has a record 36.
  if (!is_class(6, *word)) return step_fail(status, 27, 1, "SOTYWI  ");
  const bool described = kov::ev::record_of(element, 36).found();
  *word = described ? (*word | (1 << 10)) : (*word & ~(1 << 10));
  return 0;
}

// Fills one working record for an element: size 1 and no sons in words 1 and 2, the classification
// in word 3, a count in word 4 (1 unless solnsu gives another), the version pair in unit 2 and the
// element in unit 3. The level set and the mark are not set here; the routines that list sons set
// what they need after the call.
int32_t soinod(const int32_t* element, int16_t* record16, int32_t* record32, int32_t* status) {
  (void)record32;
  *status = 0;
  const char* tag = "SOINOD  ";
  const TreeTable r(record16, kWorkUnits);
  r.set_word(1, 1, 1);
  r.set_word(1, 2, 0);
  r.set_word(1, 4, 1);
  int32_t word = 0;
  // sotypp comes first, because the class tests on the next two lines read the bits it sets.
  if (sotypp(element, &word, status) != 0) return step_fail(status, *status, 4, tag);
  if (is_class(6, word) && sotywi(element, &word, status) != 0) return step_fail(status, *status, 5, tag);
  if (is_class(7, word) && sotytf(element, &word, status) != 0) return step_fail(status, *status, 6, tag);
  r.set_word(1, 3, word & 0xFFFF);
  if (is_class(3, word) || is_class(8, word) || is_class(10, word) || is_class(11, word) || is_class(12, word)) {
    int32_t count = 0;
    // A kind without a face count fails without a status of its own, and
    // so does the record: the result tells the failure.
    if (solnsu(element, &count, status) != 0) return step_fail(status, *status, 1, tag);
    r.set_word(1, 4, count);
  }
  int32_t pair[2] = {0, 0};
  // sobysp later orders the sons by the first half of this pair.
  if (inuver(element, pair) != 0) return step_fail(status, 100, 2, tag);
  r.set_half(1, 2, 1, pair[0]);
  r.set_half(1, 2, 2, pair[1]);
  r.set_half(1, 3, 1, *element);
  r.set_half(1, 3, 2, 0);
  return 0;
}

// Lays out the parent record followed by one record for each construction son. Word 1 of the first
// record counts all records with the parent, word 2 the sons: from 1 and 0, three sons lead to 4
// and 3. A class 3 parent comes back alone. Unless all_sons is set, only the sons that csgcsu
// flags are listed. A failure can leave the table partly filled.
int32_t sobyso(const int32_t* all_sons, const int16_t* record16, const int32_t* record32, int16_t* son16,
               void* son_base, int32_t* son_index, int32_t* son_handle, int32_t* son_capacity, int32_t* status) {
  (void)record32;
  (void)son16;
  *status = 0;
  const char* tag = "SOBYSO  ";
  // A table too small for one record is given back and taken anew with 519 units: one record of 7
  // and 512 to spare.
  if (*son_capacity < kWorkUnits) {
    detes(son_handle);
    *son_capacity = 0;
    if (!hold(son_base, son_index, son_handle, son_capacity, 519)) return step_fail(status, 36, 1, tag);
  }
  copy_parent(son_base, *son_index, record16);
  TreeTable sons(element_first(son_base, *son_index), kWorkUnits);
  if (is_class(3, sons.node_word(1))) {
    sons.set_word(1, 2, 0);
    return 0;
  }
  const int32_t element = sons.element(1);
  const int32_t type = real_type(element, nullptr);
  if (type != 16 && type != 17) return step_fail(status, 100, 5, tag);
  int32_t levels[kov::ev::kLevelWords];
  sons.levels(1, levels);
  int32_t position = 0;
  for (;;) {
    int32_t next = 0, son = 0, st = 0;
    int8_t take = 0;
    // csgcsu works as an iterator: 1 is a failure, 2 the end, anything else a son together with
    // the next position. The position moves on before any continue, or the loop would meet the
    // same son again.
    const int32_t r = csgcsu(&element, &position, &next, &son, &take, &st);
    if (r == 1) return step_fail(status, st != 0 ? st : 100, 2, tag);
    if (r == 2) break;
    position = next;
    if (!kov::is_true(take) && !kov::is_true(*all_sons)) continue;
    // The face records of a polyhedral element hang on it as sons in this
    // model; they are its evaluated form, not what it was built from.
    if (is_face_record(real_type(son, nullptr))) continue;
    const int32_t n = sons.count();
    // Room is made before the record is written. With 519 units and 74 records, 519 - 518 = 1 unit
    // is left, so the table grows to 1031. The view is then taken again, as the records may have
    // moved.
    if (*son_capacity - kWorkUnits * n < kWorkUnits) {
      if (!hold(son_base, son_index, son_handle, son_capacity, *son_capacity + 512))
        return step_fail(status, 36, 3, tag);
      sons = TreeTable(element_first(son_base, *son_index), kWorkUnits);
    }
    int16_t* slot = reinterpret_cast<int16_t*>(sons.record(n + 1));
    if (soinod(&son, slot, nullptr, &st) != 0) return step_fail(status, st, 4, tag);
    sons.set_levels(n + 1, levels);
    // The counts go up only once the record is complete; on the next round count() finds the free
    // place from them.
    sons.set_word(1, 1, n + 1);
    sons.set_word(1, 2, sons.word(1, 2) + 1);
  }
  // Low bit 7 of the parent is set when the list stayed empty.
  sons.set_low_bit(1, 7, sons.word(1, 2) == 0);
  return 0;
}

// Lists the shown members of a set as sons. It follows chain 122 from the set and goes through the
// members of each chained element of subtype 0. A member must be shown and have a nonzero detail
// value; after that its type and level decide. The sons carry the parent's mark.
int32_t sobysp(const int16_t* record16, const int32_t* record32, int16_t* son16, void* son_base, int32_t* son_index,
               int32_t* son_handle, int32_t* son_capacity, const int32_t* mask, int32_t* status) {
  (void)record32;
  (void)son16;
  *status = 0;
  const char* tag = "SOBYSP  ";
  if (*son_capacity < kWorkUnits && !hold(son_base, son_index, son_handle, son_capacity, 519))
    return step_fail(status, 36, 1, tag);
  copy_parent(son_base, *son_index, record16);
  TreeTable sons(element_first(son_base, *son_index), kWorkUnits);
  const int32_t set = sons.element(1);
  int32_t parent_levels[kov::ev::kLevelWords];
  sons.levels(1, parent_levels);
  const int32_t parent_mark = sons.mark(1);
  int32_t taken = 0;
  const int32_t chain = 122;
  int32_t link = 0, chained = 0;
  while (lecchn(&chain, &set, &link, &chained) == 0) {
    // The element just found is where the next search starts. This must be set before the subtype
    // test can skip the element.
    link = chained;
    int32_t chained_sub = 0;
    real_type(chained, &chained_sub);
    if (chained_sub != 0) continue;
    int32_t cursor = 0, member = 0;
    const int32_t zero = 0;
    while (recesc(&cursor, &chained, &member, &zero) == 0) {
      cursor = member;
      int32_t visual = 0, shown = 0, detailed = 0;
      lecivi(&member, &visual);
      velshp(&visual, &shown);
      veldtp(&visual, &detailed);
      if (!kov::is_true(shown) || detailed == 0) continue;
      int32_t subtype = 0, level = 0;
      const int32_t type = real_type(member, &subtype);
      lecniv(&member, &level);
      const bool level_open = kov::is_true(lsofil(&level, parent_levels));
      bool take = false, inherit = false;
      // A type 28 member on level 255 passes without a level test and inherits the parent's
      // levels. On another level it must be open in the parent's set, and other types must also be
      // accepted by lsoass against the mask; these start with an empty level set.
      if (type == 28 && level == 255) {
        take = inherit = true;
      } else if (type == 28) {
        take = level_open;
      } else {
        take = kov::is_true(lsoass(&member, &type, &subtype, mask)) && level_open;
      }
      if (!take) continue;
      const int32_t n = 1 + taken;
      // n counts the parent too, so the new record is n + 1: with two sons taken, the third needs
      // 7 x 4 = 28 units.
      if (*son_capacity < kWorkUnits * (n + 1)) {
        if (!hold(son_base, son_index, son_handle, son_capacity, kWorkUnits * (n + 1) + 512))
          return step_fail(status, 36, 2, tag);
        sons = TreeTable(element_first(son_base, *son_index), kWorkUnits);
      }
      int32_t st = 0;
      int16_t* slot = reinterpret_cast<int16_t*>(sons.record(n + 1));
      if (soinod(&member, slot, nullptr, &st) != 0) return step_fail(status, st, 3, tag);
      const int32_t empty[kov::ev::kLevelWords] = {};
      sons.set_levels(n + 1, inherit ? parent_levels : empty);
      sons.set_mark(n + 1, parent_mark);
      ++taken;
    }
  }
  // The counts are brought up to date once, after the last member. Until then the free place is
  // found from taken, not from count().
  sons.set_word(1, 1, sons.word(1, 1) + taken);
  sons.set_word(1, 2, sons.word(1, 2) + taken);
  sons.set_low_bit(1, 11, sons.word(1, 1) != 1);
  // More than two records means at least two sons; with fewer there is nothing to sort. The parent
  // stays first, as only the records from the second on take part.
  if (sons.count() > 2) {
    // The sons in ascending order of their version numbers (14 integers a
    // record, the version the third).
    const int32_t length = 2 * kWorkUnits, key = 3;
    int32_t n = taken;
    std::vector<int32_t> rows(static_cast<std::size_t>(length) * static_cast<std::size_t>(n)), scratch(length);
    std::memcpy(rows.data(), sons.record(2), 4 * rows.size());
    sori4(rows.data(), &length, &n, &key, scratch.data());
    std::memcpy(sons.record(2), rows.data(), 4 * rows.size());
  }
  return 0;
}

// Makes the sons of a node that refers to another element. A class 9 node with expand_ditt set
// gets the records of its stored list, and step becomes their number plus one. Otherwise there is
// one son, the referenced element itself, and step is 1. In both cases the parent's son count is
// set to 1, however many records the list holds.
int32_t sobyoc(const int16_t* record16, int16_t* son16, void* son_base, int32_t* son_index, int32_t* son_handle,
               int32_t* son_capacity, const int32_t* expand_ditt, const int32_t* numbered, int32_t* step,
               int32_t* status) {
  (void)son16;
  *status = 0;
  *step = 1;
  const char* tag = "SOBYOC  ";
  const TreeTable parent(const_cast<int16_t*>(record16), kWorkUnits);
  const int32_t element = parent.element(1);
  if (is_class(9, parent.node_word(1)) && kov::is_true(*expand_ditt)) {
    const kov::ev::Record stored = kov::ev::record_of(&element, 11);
    if (!stored.found()) return step_fail(status, 186, 1, tag);
    int32_t n = stored.word(1, 1);
    if (n < 0) n = 0;
    // A stored list longer than its record reads only what the record holds
    // (the first two units of item i end at unit 3i).
    n = std::min(n, stored.length / 3);
    if (*son_capacity < kWorkUnits * n + kWorkUnits &&
        !hold(son_base, son_index, son_handle, son_capacity, kWorkUnits * n + 519))
      return step_fail(status, 36, 2, tag);
    copy_parent(son_base, *son_index, record16);
    const TreeTable sons(element_first(son_base, *son_index), kWorkUnits);
    sons.set_word(1, 1, n + 1);
    sons.set_word(1, 2, 1);
    sons.set_word(1, 4, 1);
    for (int32_t i = 1; i <= n; ++i) {
      // Only two of the three units of an item are copied, from unit 2 + 3(i - 1) on: item 2 comes
      // from units 5 and 6. The rest of the record is cleared, which leaves its element 0; sopros
      // and somarb pass over records without an element.
      std::memset(sons.record(i + 1), 0, 8 * kWorkUnits);
      std::memcpy(sons.record(i + 1), stored.first + 1 + 3 * (i - 1), 16);
    }
    // The first listed record takes the version of the referenced element. sorarb then gets the
    // records from the second on, with that version and the element's number, which stays 0 where
    // lelovl does not hold.
    if (kov::is_true(*numbered) && n > 0) {
      int32_t w1 = 0, w2 = 0, referenced = 0;
      lecdpa(&element, &w1, &w2, &referenced);
      int32_t pair[2] = {0, 0};
      if (inuver(&referenced, pair) != 0) return step_fail(status, 100, 8, tag);
      sons.set_half(2, 2, 1, pair[0]);
      sons.set_half(2, 2, 2, pair[1]);
      int32_t number = 0;
      if (kov::is_true(lelovl(&referenced))) {
        int32_t second = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        if (lecnum(&referenced, &number, &second, &s1, &s2, &s3, &s4) != 0) return step_fail(status, 27, 9, tag);
      }
      const int32_t units = kWorkUnits;
      int32_t st = 0;
      int32_t* rows = reinterpret_cast<int32_t*>(sons.record(2));
      if (sorarb(&number, &pair[0], &units, rows, reinterpret_cast<int16_t*>(rows), &st) != 0)
        return step_fail(status, st, 4, tag);
    }
    *step = n + 1;
    return 0;
  }
  if (*son_capacity < 2 * kWorkUnits && !hold(son_base, son_index, son_handle, son_capacity, 526))
    return step_fail(status, 36, 3, tag);
  copy_parent(son_base, *son_index, record16);
  const TreeTable sons(element_first(son_base, *son_index), kWorkUnits);
  sons.set_word(1, 1, 2);
  sons.set_word(1, 2, 1);
  sons.set_word(1, 4, 1);
  int32_t levels[kov::ev::kLevelWords] = {};
  if (real_type(element, nullptr) == 28) {
    const kov::ev::Record placement = kov::ev::record_of(&element, 2);
    // A missing placement is an error here, although sotytf takes it as the identity. The level
    // words follow the twelve matrix units and stay zero when the record has fewer than 16.
    if (!placement.found()) return step_fail(status, 186, 6, tag);
    if (placement.length >= 16) std::memcpy(levels, placement.first + 12, sizeof levels);
  } else {
    const kov::ev::Record set = kov::ev::record_of(&element, 21);
    if (set.found()) {
      // A short record fills the words it has; the others keep zero.
      const std::size_t bytes = std::min<std::size_t>(sizeof levels, 8u * static_cast<std::size_t>(set.length));
      std::memcpy(levels, set.first, bytes);
    }
  }
  int32_t w1 = 0, w2 = 0, referenced = 0, st = 0;
  lecdpa(&element, &w1, &w2, &referenced);
  if (soinod(&referenced, reinterpret_cast<int16_t*>(sons.record(2)), nullptr, &st) != 0)
    return step_fail(status, st, 7, tag);
  int32_t own[kov::ev::kLevelWords], merged[kov::ev::kLevelWords];
  parent.levels(1, own);
  // The son gets the union of the node's own set and the set its record already carries, so a
  // level opened higher up stays open below.
  soinfi(levels, own, merged);
  sons.set_levels(2, merged);
  *step = 1;
  return 0;
}

// Replaces record current of the tree by the son table, whose first record is the new form of that
// record. With n = 5, current = 2 and m = 3, records 3 to 5 move to 5 to 7, the table goes to 2 to
// 4, and the tree has 5 + 3 - 1 = 7 records.
int32_t sogref(void* base, int32_t* index, int32_t* handle, int32_t* capacity, const int32_t* current,
               const void* son_table, int32_t* status) {
  *status = 0;
  const char* tag = "SOGREF  ";
  const int32_t m = TreeTable(const_cast<void*>(son_table), kWorkUnits).count();
  // The son table may share the storage of the main table's pool: its
  // records are taken before the main table moves.
  std::vector<unsigned char> sons(8u * kWorkUnits * static_cast<std::size_t>(m > 0 ? m : 0));
  if (!sons.empty()) std::memcpy(sons.data(), son_table, sons.size());
  const int32_t n = TreeTable(element_first(base, *index), kWorkUnits).count();
  // The result has m + n - 1 records. Growth asks for these and 512 units to spare, as 505 is 512
  // less one record of 7.
  if (*capacity < kWorkUnits * (m + n) - kWorkUnits &&
      !hold(base, index, handle, capacity, kWorkUnits * (m + n) + 505))
    return step_fail(status, 36, 1, tag);
  if (*current > n || *current < 1) return step_fail(status, 186, 2, tag);
  const TreeTable tree(element_first(base, *index), kWorkUnits);
  const int32_t c = *current;
  // The tail moves first, otherwise the sons would overwrite it. Its old and new places can
  // overlap, hence memmove.
  if (n > c) std::memmove(tree.record(c + m), tree.record(c + 1), 8u * kWorkUnits * static_cast<std::size_t>(n - c));
  if (m > 0) std::memcpy(tree.record(c), sons.data(), sons.size());
  // An earlier record encloses the current one when its range reaches past it, and its size then
  // grows by m - 1. In the example record 1 has size 5; 1 + 5 > 2, so it becomes 7. The current
  // record itself needs no change, since the table brought its own size.
  for (int32_t j = 1; j < c; ++j)
    if (j + tree.size(j) > c) tree.set_word(j, 1, tree.size(j) + m - 1);
  return 0;
}

// Finds the parent from the record sizes. Walking back, the first record whose size exceeds the
// distance contains the given one. With sizes 5, 1, 2, 1, 1, record 4 finds record 3, as 2 > 1;
// record 5 passes 4, 3 and 2 and finds record 1, as 5 > 4. The first record has no parent and
// gives 0 without an error.
int32_t soadfi(const int32_t* record, const void* tree, int32_t* parent, int32_t* status) {
  *status = 0;
  *parent = 0;
  const TreeTable t(const_cast<void*>(tree), kov::ev::kTreeUnits);
  const int32_t r = *record;
  if (r > t.count() || r < 1) return step_fail(status, 100, 1, "SOADFI  ");
  for (int32_t k = 1; k < r; ++k) {
    if (t.size(r - k) > k) {
      *parent = r - k;
      return 0;
    }
  }
  return 0;
}

int32_t sopros(int16_t* tree16, int32_t* tree32, int32_t* status) {
  (void)tree32;
  *status = 0;
  const char* tag = "SOPROS  ";
  const TreeTable t(tree16, kov::ev::kTreeUnits);
  const int32_t n = t.count();
  // Low bit 8 is the hidden mark. All records start with it, and it goes only where the loop below
  // clears it.
  for (int32_t i = 1; i <= n; ++i) t.set_low_bit(i, 8, true);
  for (int32_t i = n; i >= 1; --i) {
    const int32_t element = t.element(i);
    if (!is_class(31, t.node_word(i)) || element == 0) continue;
    const int32_t code = 12;
    int32_t flag = 0, st = 0;
    if (csglcs(&element, &code, &flag, &st) != 0) return step_fail(status, 100, 1, tag);
    if (kov::is_true(flag)) continue;
    t.set_low_bit(i, 8, false);
    int32_t p = 0;
    if (soadfi(&i, tree16, &p, &st) != 0) return step_fail(status, 100, 2, tag);
    // Record 1 has no parent, so the climb ends there. When q is 1 the first record is still
    // cleared before the loop stops.
    while (p > 1) {
      int32_t q = 0;
      if (soadfi(&p, tree16, &q, &st) != 0) return step_fail(status, 100, 3, tag);
      if (q >= 1) t.set_low_bit(q, 8, false);
      p = q;
    }
  }
  return 0;
}

// Adds one placement to the matrix pool and returns its number, counted from 1; 0 stands for no
// matrix. current is the number carried from above. An identity adds nothing and hands current on.
int32_t sokrix(void* matrix_base, int32_t* matrix_desc, int32_t* count, const double* matrix, const int32_t* current,
               int32_t* result, int32_t* status) {
  *status = 0;
  const char* tag = "SOKRIX  ";
  int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, identity = 0;
  typtr1(matrix, &a1, &a2, &a3, &a4, &identity);
  if (kov::is_true(identity)) {
    *result = *current;
    return 0;
  }
  double composed[12];
  if (*current == 0) {
    std::memcpy(composed, matrix, sizeof composed);
  } else {
    const double* carried =
        static_cast<const double*>(kov::ev::first_record(matrix_base, matrix_desc[kov::ev::kIndex])) +
        12 * static_cast<std::ptrdiff_t>(*current - 1);
    // The product with the carried matrix is made before sorall is called, as growth may move the
    // pool.
    double c[12];
    std::memcpy(c, carried, sizeof c);
    fmat4(matrix, c, composed);
  }
  // Counted in reals: with two matrices held, 12 x 3 = 36 are needed, and the new one starts at
  // offset 24.
  const int32_t n = 12 * (*count + 1), margin = 512;
  int32_t st = 0;
  if (kov::is_true(sorall(matrix_base, matrix_desc, &n, &margin, &st)))
    return step_fail(status, 36, *current == 0 ? 1 : 2, tag);
  ++*count;
  matrix_desc[kov::ev::kCount] += 12;
  double* slot = static_cast<double*>(kov::ev::first_record(matrix_base, matrix_desc[kov::ev::kIndex])) +
                 12 * static_cast<std::ptrdiff_t>(*count - 1);
  std::memcpy(slot, composed, sizeof composed);
  *result = *count;
  return 0;
}

// Gives the records the number of the matrix that places them. The walk goes in record order,
// where a parent stands before its sons, so the mark of a record already stands for all placements
// above it. New matrices are added after those the pool holds on entry.
int32_t somarb(int16_t* tree16, int32_t* tree32, void* matrix_base, int32_t* matrix_desc, int32_t* status) {
  (void)tree32;
  *status = 0;
  const char* tag = "SOMARB  ";
  const TreeTable t(tree16, kov::ev::kTreeUnits);
  const int32_t n = t.count();
  int32_t count = matrix_desc[kov::ev::kCount] / 12;
  for (int32_t i = 1; i <= n; ++i) t.set_mark(i, 0);
  for (int32_t i = 1; i <= n;) {
    if (t.element(i) == 0) {
      // A record without an element is skipped with all it contains. The max keeps the walk moving
      // when the size is 0.
      i += std::max(1, t.size(i));
      continue;
    }
    const int32_t word = t.node_word(i);
    if (is_class(9, word) || is_class(5, word)) {
      const int32_t element = t.element(i);
      const kov::ev::Record placement = kov::ev::record_of(&element, 2);
      if (!placement.found() || placement.length < 12) return step_fail(status, 186, 1, tag);
      double m[12];
      for (int32_t k = 0; k < 12; ++k) m[k] = placement.real(k + 1);
      const int32_t carried = t.mark(i);
      int32_t made = 0, st = 0;
      if (sokrix(matrix_base, matrix_desc, &count, m, &carried, &made, &st) != 0)
        return step_fail(status, st, 2, tag);
      const int32_t last = std::min(n, i + t.size(i) - 1);
      // Only the records below get the new matrix; the node keeps the one carried to it. With i =
      // 3 and size 4 these are records 4 to 6. A placement nested among them later overwrites its
      // own part.
      for (int32_t j = i + 1; j <= last; ++j) t.set_mark(j, made);
    }
    ++i;
  }
  return 0;
}
