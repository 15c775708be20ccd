// The origin list of a face reached through a point path: every operand
// face it derives from down the operation nodes of the construction tree,
// depth first, each with the size of its subtree; the operand paths of an
// operation node for one face reference, and of a draft or thickness node
// from its record; the join records of a node's operation record.
#include <cstdint>
#include <vector>

#include "kov/sharedwords.h"
#include "history_tables.h"
#include "loop_lists.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

// The record selector that operation_record hands to adres1; all operation records in this file
// are fetched through it.
constexpr int32_t kOperationRecord = 224;
// The kinds that Loop::operands tells apart for soloop2. derived_kind accepts these three among
// others.
constexpr int32_t kFill = 26, kDraft = 28, kThickness = 40;
// An origin item is five 4-byte words: path stack, a word set to 1, subtree size, reference stack,
// point path identifier. The table kind is the negated entry size, as -16 is for the 16-byte
// records of tosijl.
constexpr int32_t kItemBytes = 20, kItemKind = -20;

bool derived_kind(int32_t kind) {
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44:
      return true;
    default:
      return false;
  }
}

// The operation record of a node: its first word, its length; false when
// the node has none.
bool operation_record(const int32_t* node, const double** first, int32_t* words) {
  // The length counts 8-byte units. A false return leaves *first untouched, so the record may be
  // read only after true.
  int32_t address = 0;
  if (adres1(node, &kOperationRecord, &address, words) != 0 || *words < 1) return false;
  *first = kov::shw::record(address);
  return true;
}
bool lists_operand_faces(const double* first) { return kov::load<int32_t>(first, 0) == 0; }

// The last entry of a path stack as an element number; 0, or the failing
// step of the three (stack length, stack read, conversion) with its
// status.
int32_t last_node(int32_t stack, const int32_t steps[3], int32_t* node, int32_t* code) {
  // Entries are numbered from 1, so the count is also the index of the last entry. The comma in
  // each return stores the status in *code first and then yields the step, a form used for
  // failures in much of this code.
  int32_t count = 0, v = 0, st = 0;
  if (!stack_count(stack, &count) || count < 1) return *code = 344, steps[0];
  if (lecpil(&stack, &count, &v) != 0) return *code = 344, steps[1];
  if (giucnz(&v, node, &st) != 0) return *code = 27, steps[2];
  return 0;
}


// The operand paths of the path's own face or of an item's node, in work
// tables of `data` (a C++ stack array cannot be the base of a table that
// grows).
struct Operands {
  // Three parallel lists: path stacks, reference stacks and identifiers, entry k of each belonging
  // to one operand. The identifiers may be fewer than the paths, since sofordes fills the first
  // two lists alone.
  int32_t pd[5] = {0, 1, 0, 0, 2}, rd[5] = {0, 1, 0, 0, 2}, id[5] = {0, 1, 0, 0, 2};
  void* const pb = data;
  void* const rb = data;
  void* const ib = data;
  // Frees the tables, not the stacks their entries name. Those must by then belong to an origin
  // list or have gone through Loop::drop_operands.
  ~Operands() {
    release(pd);
    release(rd);
    release(id);
  }
  int32_t count() const { return pd[kCount]; }
  int32_t path(int32_t k) { return get4(pb, pd[kIndex], k); }
  int32_t refs(int32_t k) { return get4(rb, rd[kIndex], k); }
  int32_t ident(int32_t k) { return get4(ib, id[kIndex], k); }
};

}  // namespace

// Finds the operands of a derived node for one face. The face's reference and index give a join
// through soljrf, sosjtp lists the parameter positions for that join, and solepa splits each
// parameter's identifier into a path stack and a reference stack. On success the caller owns the
// stacks in the first two lists; the third holds plain identifiers.
KOV_API int32_t soptfs(const int32_t* node, const int32_t* pair, int32_t* d1, void* b1, int32_t* d2, void* b2,
                       int32_t* d3, void* b3, int32_t* status) {
  *status = 0;
  const char* name = "SOPTFS ;";
  int32_t* ds[3] = {d1, d2, d3};
  void* bs[3] = {b1, b2, b3};
  // The counts restart at 0 without freeing stacks that older entries name, so a list may be
  // passed again only after its stacks were taken over or dropped.
  for (int32_t t = 0; t < 3; ++t) {
    ds[t][kCount] = 0;
    ds[t][kKind] = 2;
  }
  if (d1[kCapacity] > 0)
    for (int32_t t = 0; t < 3; ++t)
      for (int32_t k = 1; k <= ds[t][kCapacity]; ++k) put4(bs[t], ds[t][kIndex], k, 0);
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  // A node of another type or kind has no operands: the lists stay empty and the status stays 0,
  // which ends a branch of the walk in Loop::build.
  if (type != 255 || !derived_kind(kind)) return 0;
  int32_t positions[5] = {0, 1, 0, 0, 2};
  // Undoes a partial result: the stacks go first, while the counts still tell how many there are,
  // then the counts. With the counts at 0, the drop_operands call of a failing Loop frees nothing
  // twice. The third list holds no stacks, so clearing its count is enough.
  const auto failed = [&](int32_t code, int32_t step) {
    release(positions);
    drop_listed(b1, d1);
    drop_listed(b2, d2);
    d1[kCount] = d2[kCount] = d3[kCount] = 0;
    return fail_at(status, code, step, name), 0;
  };
  int32_t reference = 0, index = 0, one = 1, two = 2, join = 0, st = 0;
  if (lecpil(pair, &one, &reference) != 0) return failed(344, 1);
  if (lecpil(pair, &two, &index) != 0) return failed(344, 2);
  soljrf(node, &reference, &index, &join, &st);
  // Status 202 is handed on without a step or a name, and with empty lists. Loop::operands still
  // treats it as a failure, like any other nonzero status.
  if (st == 202) {
    *status = 202;
    return 0;
  }
  if (st != 0) return failed(st, 3);
  sosjtp(node, &join, data, positions, &st);
  if (st != 0) return failed(st, 4);
  const int32_t n = positions[kCount];
  // Room for all n entries is made in the three lists, steps 5 to 7, before the first stack is
  // split off, so the appends below need no check.
  for (int32_t t = 0; t < 3; ++t)
    if (!room4(bs[t], ds[t], n)) return failed(36, 5 + t);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t position = get4(data, positions[kIndex], k);
    int32_t parameter = 0, id = 0, pstack = 0, rstack = 0, pkind = 0;
    lecpa2(node, &position, &parameter);
    if (giurec(&parameter, &id, &st) != 0) return failed(27, 8);
    if (solepa(&id, &one, &pstack, &rstack, &pkind, &st) != 0) return failed(st, 9);
    append4(b1, d1, pstack);
    append4(b2, d2, rstack);
    append4(b3, d3, id);
  }
  release(positions);
  return 0;
}

// Reads the operands from the record itself. The face's reference and index become a join as in
// soptfs; each record entry with that join names a parameter of the history node and a join on it,
// which soscjf turns back into a reference and index. No identifiers are produced. After a failure
// the entries appended so far stay in pd and rd, and their stacks are the caller's to free, as
// Loop::build does.
KOV_API int32_t sofordes(const int32_t* node, const int32_t* history, const int32_t* refs, const double* record,
                         const int32_t* length, int32_t* pd, void* pb, int32_t* rd, void* rb, int32_t* status) {
  *status = 0;
  pd[kCount] = 0;
  rd[kCount] = 0;
  const char* name = "SOFORDES;";
  int32_t reference = 0, index = 0, one = 1, two = 2, join = 0, st = 0;
  int32_t r = *refs;
  if (lecpil(&r, &one, &reference) != 0) return fail_at(status, 344, 1, name), 0;
  if (lecpil(&r, &two, &index) != 0) return fail_at(status, 344, 2, name), 0;
  soljrf(node, &reference, &index, &join, &st);
  if (st != 0) return fail_at(status, st, 3, name), 0;
  int32_t h = 0, nid = 0;
  if (giucnz(history, &h, &st) != 0) return fail_at(status, 27, 14, name), 0;
  if (giurec(node, &nid, &st) != 0) return fail_at(status, 27, 5, name), 0;
  // Signed 16-bit half h4 of 8-byte unit word, both counted from 1: half(2, 4) is read at byte 8 +
  // 6 = 14.
  const auto half = [&](int32_t word, int32_t h4) {
    return static_cast<int32_t>(kov::load<int16_t>(record, 8u * static_cast<unsigned>(word - 1) + 2u * (h4 - 1)));
  };
  // The counts below lie in units 1 and 2 and the entries start at unit 4, so a record of fewer
  // than 3 units gives no operands and no error.
  if (*length < 3) return 0;
  // The number of entries is the difference of two halves, and entry e is unit e + 3. Halves 5 and
  // 2 give 3 entries in units 4 to 6; with a length of 5 the clamp leaves units 4 and 5. A
  // negative difference runs no pass.
  int32_t m = half(1, 4) - half(2, 4);
  // Entries beyond the record are not read.
  if (m > *length - 3) m = *length - 3;
  for (int32_t e = 1; e <= m; ++e) {
    const int32_t word = e + 3, kind = half(word, 1), own = half(word, 2), position = half(word, 3),
                  operand_join = half(word, 4);
    if ((kind != 2 && kind != 3) || own != join) continue;
    int32_t parameter = 0, pid = 0, rk = 0, ri = 0;
    // The position is looked up on the history node h, not on the node whose record is being read.
    lecpa2(&h, &position, &parameter);
    if (soscjf(&parameter, &operand_join, &rk, &ri, &st) != 0 || st != 0) return fail_at(status, st, 4, name), 0;
    if (giurec(&parameter, &pid, &st) != 0) return fail_at(status, 27, 4, name), 0;
    // Room in both lists is made before the stacks are built, so a finished stack has its place
    // waiting and the two lists keep the same length.
    if (!room4(pb, pd, pd[kCount] + 1)) return fail_at(status, 36, 6, name), 0;
    if (!room4(rb, rd, rd[kCount] + 1)) return fail_at(status, 36, 7, name), 0;
    int32_t ps = 0, rs = 0;
    // The path stack becomes (history, parameter identifier), so last_node finds the parameter
    // when Loop::build follows this operand further. A half-built stack is dropped on the spot
    // because no list names it yet.
    if (!push(&ps, *history) || !push(&ps, pid)) {
      drop(&ps);
      return fail_at(status, 344, 10, name), 0;
    }
    if (!push(&rs, rk) || !push(&rs, ri)) {
      drop(&ps);
      drop(&rs);
      return fail_at(status, 344, 12, name), 0;
    }
    append4(pb, pd, ps);
    append4(rb, rd, rs);
  }
  return 0;
}

namespace {

// The one body of soloop and soloop2.
struct Loop {
  // When set, operands reads nodes through soptfs alone; otherwise it limits the kinds followed
  // and may read the record through sofordes.
  bool top = false;  // soloop
  int32_t* status = nullptr;
  const char* name = nullptr;
  // The origin list.
  int32_t od[5] = {0, 1, 0, 0, kItemKind};
  // Frees the item table alone. Whether the stacks in the items are freed or handed to the caller
  // is settled by soloop and soloop2, through drop_items.
  ~Loop() { release(od); }

  int32_t word(int32_t item, int32_t w) {
    // Words count from 1, so word 3, the subtree size, lies at byte 8 of the item.
    return kov::load<int32_t>(at(data, od[kIndex], item, kItemBytes), 4u * static_cast<unsigned>(w - 1));
  }
  int32_t fail(int32_t code, int32_t step) { return fail_at(status, code, step, name); }

  // The operands of a node for one face (path kind -5); 0, or the failing
  // step (set from the pair of steps the caller gives) with the status.
  int32_t operands(int32_t node, int32_t refs, int32_t history, bool item, Operands* out, int32_t* code) {
    int32_t type = 0, kind = 0, st = 0;
    lectyp(&node, &type, &kind);
    if (top) {
      // The kind needs no test here: soptfs itself returns empty lists for a node that is not
      // derived.
      soptfs(&node, &refs, out->pd, out->pb, out->rd, out->rb, out->id, out->ib, &st);
      return st != 0 ? (*code = st, item ? 13 : 7) : 0;
    }
    // soloop2 goes down through fewer kinds. The path's own node is followed for a draft or
    // thickness, an item's node for a fill as well; another node gives 0 with empty lists and so
    // stays a leaf.
    const bool follows = item ? (kind == kFill || kind == kThickness || kind == kDraft)
                              : (kind == kDraft || kind == kThickness);
    if (type != 255 || !follows) return 0;
    const double* first = nullptr;
    int32_t words = 0;
    const bool has = operation_record(&node, &first, &words);
    if (!has) {
      // An item whose kind is followed must have a record: without one the walk fails with 27 at
      // step 34 instead of ending at that item.
      if (item) return *code = 27, 34;
      soptfs(&node, &refs, out->pd, out->pb, out->rd, out->rb, out->id, out->ib, &st);
      return st != 0 ? (*code = st, 31) : 0;
    }
    // A record that lists operand faces (word 1 starting with 0) is read
    // as such, whatever the kind of the node followed.
    if (lists_operand_faces(first)) {
      sofordes(&node, &history, &refs, first, &words, out->pd, out->pb, out->rd, out->rb, &st);
      return st != 0 ? (*code = st, item ? 36 : 32) : 0;
    }
    soptfs(&node, &refs, out->pd, out->pb, out->rd, out->rb, out->id, out->ib, &st);
    return st != 0 ? (*code = st, item ? 35 : 31) : 0;
  }
  // Frees the stacks of the operands that were not taken into the list.
  static void drop_operands(Operands* o) {
    drop_listed(o->pb, o->pd);
    drop_listed(o->rb, o->rd);
  }
  // Frees the stacks held by the items of the list.
  void drop_items() {
    for (int32_t k = 1; k <= od[kCount]; ++k) {
      // Words 1 and 4 are the stack handles of an item; the other three are plain numbers and need
      // no freeing.
      int32_t p = word(k, 1), r = word(k, 4);
      drop(&p);
      drop(&r);
    }
    od[kCount] = 0;
  }

  // Builds the origin list of the face the stacks name; 0 or the failing
  // step with *code.
  int32_t build(int32_t pstack, int32_t rstack, int32_t pkind, int32_t history, int32_t* code) {
    int32_t node = 0;
    const int32_t first_steps[3] = {3, 4, 5};
    if (const int32_t s = last_node(pstack, first_steps, &node, code)) return s;
    int32_t type = 0, kind = 0;
    lectyp(&node, &type, &kind);
    const double* record = nullptr;
    int32_t words = 0;
    // -1 is no failure: it tells the callers that the path's last node has no derived operation,
    // and they turn to sosilo instead. That is why they test for a step above 0 and for 0
    // separately.
    if (!operation_record(&node, &record, &words) || !derived_kind(kind)) return -1;
    Operands direct;
    // Operands are looked up for a face path, kind -5. With another kind direct stays empty and
    // the list comes back without items.
    if (pkind == -5)
      if (const int32_t s = operands(node, rstack, history, false, &direct, code)) {
        drop_operands(&direct);
        return s;
      }
    const int32_t n = direct.count();
    if (!grow(data, od, n > 0 ? n : 1, 0)) {
      drop_operands(&direct);
      return *code = 36, 8;
    }
    for (int32_t k = 1; k <= n; ++k) {
      // From here the item owns the two stacks, and direct frees only its tables. Each item starts
      // with subtree size 1, itself alone. Where a list is shorter than the paths, as the
      // identifiers are after sofordes, the word is 0.
      unsigned char* r = at(data, od[kIndex], ++od[kCount], kItemBytes);
      kov::store<int32_t>(r, 0, direct.path(k));
      kov::store<int32_t>(r, 4, 1);
      kov::store<int32_t>(r, 8, 1);
      kov::store<int32_t>(r, 12, pkind == -5 && k <= direct.rd[kCount] ? direct.refs(k) : 0);
      kov::store<int32_t>(r, 16, pkind == -5 && k <= direct.id[kCount] ? direct.ident(k) : 0);
    }
    if (pkind != -5) return 0;
    // sorgre puts an item's operands into the same list, so the count is read again on each pass
    // and the new items are expanded in their turn. The loop ends once the items still ahead yield
    // no operands.
    for (int32_t i = 1; i <= od[kCount]; ++i) {
      int32_t item_node = 0;
      const int32_t steps[3] = {9, 10, 11};
      if (const int32_t s = last_node(word(i, 1), steps, &item_node, code)) return s;
      Operands below;
      if (const int32_t s = operands(item_node, word(i, 4), history, true, &below, code)) {
        drop_operands(&below);
        return s;
      }
      const int32_t m = below.count();
      if (m == 0) continue;
      // The request goes 10 entries past the need, so that not every item causes a growth: with
      // capacity 4, 3 items and 2 operands, 4 < 5 asks for 15.
      if (od[kCapacity] < od[kCount] + m && !grow(data, od, od[kCount] + m + 10, 0)) {
        drop_operands(&below);
        return *code = 36, 14;
      }
      // sofordes lists no identifiers: the item then carries none.
      while (below.id[kCount] < m) {
        if (!room4(below.ib, below.id, below.id[kCount] + 1)) {
          drop_operands(&below);
          return *code = 36, 14;
        }
        append4(below.ib, below.id, 0);
      }
      int32_t st = 0;
      // After success the list holds the stacks, and below releases only its tables. After a
      // failure they still count as below's and are dropped with it.
      sorgre(&pkind, &i, below.pb, below.pd, below.rb, below.rd, below.ib, below.id, data, od, &st);
      if (st != 0) {
        drop_operands(&below);
        return *code = st, 15;
      }
    }
    return 0;
  }
};

// The first polyhedral solid on a path stack; 0 or the failing step.
int32_t solid_of(int32_t pstack, int32_t* solid, int32_t* code, int32_t unread_step, int32_t none_step) {
  // Entries that do not convert to an element number are passed over, and the first element of
  // type 17 wins. *solid receives the element number, not the identifier found on the stack.
  std::vector<int32_t> entries;
  if (!stack_values(pstack, &entries)) return *code = 344, unread_step;
  for (int32_t v : entries) {
    int32_t e = 0, type = 0, subtype = 0, st = 0;
    if (giucnz(&v, &e, &st) != 0) continue;
    lectyp(&e, &type, &subtype);
    if (type == 17) return *solid = e, 0;
  }
  return *code = 344, none_step;
}

// The whole-solid point paths of the items' path stacks (entries (stack,
// 0) of a list of 8-byte entries: up to 5 in a fixed area, a work table
// beyond) into the list (base, d); 0 or the failing step with *code.
int32_t whole_solid_paths(int32_t solid, Loop& loop, void* base, int32_t* d, int32_t* code) {
  // Five doubles give room for five 8-byte entries, so n = 5 stays here and n = 6 takes the work
  // table. Being static, the area is shared by all calls and holds its content for one call only.
  static double fixed[5];
  const int32_t n = loop.od[kCount];
  void* sbase = fixed;
  int32_t sd[5];
  reset(sd, 1, 5, 3);
  if (n > 5) {
    sbase = data;
    reset(sd, 1, 0, 3);
    if (!grow(data, sd, n, 0)) return *code = 36, 20;
  }
  for (int32_t k = 1; k <= n; ++k) put8(sbase, sd[kIndex], k, loop.word(k, 1), 0);
  // put8 writes by position and does not see the descriptor's count, so the count is set by hand
  // before sodpfs reads the list.
  sd[kCount] = n;
  const int32_t first = (lelovl(&solid) & 1) != 0 ? 1 : 0, second = 0, mode = 0, whole = -255;
  int32_t st = 0;
  sodpfs(&solid, &whole, &first, &second, &mode, sbase, sd, base, d, &st);
  release(sd);
  if (st != 0) return *code = st, 21;
  return 0;
}

}  // namespace

KOV_API int32_t soloop2(const int32_t* history, const int32_t* pstack, const int32_t* rstack, int32_t* ad, void* ab,
                        int32_t* bd, void* bb, int32_t* cd, void* cb, int32_t* status) {
  *status = 0;
  // The descriptors are set to ten 4-byte entries whatever they held: the bases must have that
  // room, and an older work table must be released by the caller beforehand, as Origins::clear
  // does.
  for (int32_t* d : {ad, bd, cd}) reset(d, 1, 10, 2);
  Loop loop;
  loop.status = status;
  loop.name = "SOLOOP2 ;";
  int32_t code = 0;
  const auto failed = [&](int32_t c, int32_t step) {
    loop.drop_items();
    release(cd);
    return loop.fail(c, step), 0;
  };
  const int32_t s = loop.build(*pstack, *rstack, -5, *history, &code);
  if (s > 0) return failed(code, s);
  if (s == 0) {
    const int32_t n = loop.od[kCount];
    // All room is made before the first append. Up to that point the items own the stacks and
    // failed frees them; after the appends the caller owns them, and so drop_items is not called
    // on success.
    if (!room4(ab, ad, n)) return failed(36, 40);
    if (!room4(bb, bd, n)) return failed(36, 41);
    if (!room4(cb, cd, n)) return failed(36, 17);
    for (int32_t k = 1; k <= n; ++k) {
      append4(ab, ad, loop.word(k, 1));
      append4(bb, bd, loop.word(k, 4));
      append4(cb, cd, loop.word(k, 3));
    }
    return 0;
  }
  // No operation: the point paths that the solid's operations pair with
  // this one, when the solid is visible.
  int32_t solid = 0;
  if (const int32_t t = solid_of(*pstack, &solid, &code, 4, 5)) return failed(code, t);
  // An invisible solid is no error: the three lists stay empty with status 0.
  if ((lvisvl(&solid) & 1) == 0) return 0;
  int32_t path = 0, st = 0;
  const int32_t plain = 0, kind = -5;
  // Options 0 ask for a path that need not be permanent. The detour is needed because sosilo takes
  // the face as one path identifier, not as two stacks.
  sopate(&plain, pstack, rstack, &kind, &path, &st);
  if (st != 0) return failed(st, 25);
  int32_t paths[5] = {0, 1, 0, 0, 2}, sizes[5] = {0, 1, 0, 0, 2};
  sosilo(&solid, &path, paths, data, sizes, data, &st);
  if (st != 0) return failed(st, 22);
  const int32_t n = paths[kCount];
  const auto done = [&](int32_t c, int32_t step) {
    release(paths);
    release(sizes);
    if (step == 0) return 0;
    // The paths split so far are given back with their stacks, so that a
    // failed call leaves the caller nothing to free.
    drop_listed(ab, ad);
    drop_listed(bb, bd);
    ad[kCount] = bd[kCount] = 0;
    return failed(c, step);
  };
  if (!room4(ab, ad, n)) return done(36, 28);
  if (!room4(bb, bd, n)) return done(36, 29);
  if (!room4(cb, cd, n)) return done(36, 17);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t p = get4(data, paths[kIndex], k), zero = 0;
    int32_t ps = 0, rs = 0, pk = 0;
    // Each path is split into stacks again, so that this branch hands over the same kind of result
    // as the origin list does.
    if (solepa(&p, &zero, &ps, &rs, &pk, &st) != 0) return done(st, 30);
    append4(ab, ad, ps);
    append4(bb, bd, rs);
    append4(cb, cd, get4(data, sizes[kIndex], k));
  }
  return done(0, 0);
}

KOV_API int32_t soloop(const int32_t* path, int32_t* bd, void* bb, int32_t* cd, void* cb, int32_t* status) {
  *status = 0;
  reset(bd, 1, 10, 2);
  reset(cd, 1, 10, 2);
  Loop loop;
  loop.top = true;
  loop.status = status;
  loop.name = "SOLOOP ;";
  int32_t pstack = 0, rstack = 0, kind = 0, st = 0, code = 0;
  const int32_t one = 1;
  // The results of soloop are path identifiers, so the items' stacks and the two split stacks are
  // freed on success as well, unlike in soloop2, which hands the items' stacks to its caller. Step
  // 0 means success.
  const auto finish = [&](int32_t c, int32_t step) {
    loop.drop_items();
    drop(&pstack);
    drop(&rstack);
    if (step == 0) return 0;
    release(cd);
    return loop.fail(c, step), 0;
  };
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(st, 1);
  if (kind != -255 && kind != -5) return finish(27, 2);
  int32_t history = 0;
  {
    // A path without a solid leaves history at 0 and is no error here: operands needs history for
    // sofordes alone, and with top set it does not get there.
    int32_t solid = 0;
    if (solid_of(pstack, &solid, &code, 4, 5) == 0) giurec(&solid, &history, &st);
  }
  const int32_t s = loop.build(pstack, rstack, kind, history, &code);
  if (s > 0) return finish(code, s);
  if (s == 0) {
    const int32_t n = loop.od[kCount];
    // The items' point paths: up to 10 in a fixed area, a work table
    // beyond.
    static int32_t listed[10];
    int32_t pd[5];
    reset(pd, 1, 10, 2);
    int32_t code2 = 0, step = 0;
    if (!room4(listed, pd, n)) {
      code2 = 36, step = 16;
    } else if (!room4(cb, cd, n)) {
      code2 = 36, step = 17;
    } else if (kind == -5) {
      // Word 5 already is the item's point path, the identifier soptfs listed, so no path has to
      // be built.
      for (int32_t k = 1; k <= n; ++k) append4(listed, pd, loop.word(k, 5));
    } else {
      // Whole-solid paths of the first polyhedral solid on the path, one
      // per item's path stack.
      int32_t solid = 0;
      step = solid_of(pstack, &solid, &code2, 18, 19);
      if (step == 0) step = whole_solid_paths(solid, loop, listed, pd, &code2);
    }
    if (step == 0) {
      for (int32_t k = 1; k <= n; ++k) append4(cb, cd, loop.word(k, 3));
      // Room is made for the paths actually listed, since for a whole solid the list is filled by
      // sodpfs and not entry by entry from the items.
      if (!room4(bb, bd, pd[kCount])) {
        code2 = 36, step = 38;
      } else {
        for (int32_t k = 1; k <= pd[kCount]; ++k) append4(bb, bd, get4(listed, pd[kIndex], k));
      }
    }
    release(pd);
    return finish(code2, step);
  }
  int32_t solid = 0;
  if (const int32_t t = solid_of(pstack, &solid, &code, 4, 5)) return finish(code, t);
  // An invisible solid, or a whole-solid path whose node has no operation, gives empty lists with
  // status 0.
  if ((lvisvl(&solid) & 1) == 0 || kind == -255) return finish(0, 0);
  int32_t paths[5] = {0, 1, 0, 0, 2};
  // The sizes go straight into the caller's list; the paths pass through a work table and are
  // copied below.
  sosilo(&solid, path, paths, data, cd, cb, &st);
  if (st != 0) return finish(st, 22);
  const int32_t n = paths[kCount];
  if (!room4(bb, bd, n)) {
    release(paths);
    return finish(36, 26);
  }
  for (int32_t k = 1; k <= n; ++k) append4(bb, bd, get4(data, paths[kIndex], k));
  release(paths);
  return finish(0, 0);
}

// Appends to the list and does not reset it, which lets Joins::gather add a solid's own joins to
// those already gathered from a level. A node without a record, or without join items, adds
// nothing and is no error.
KOV_API int32_t tosijl(const int32_t* node, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "TOSIJL ;";
  int32_t e = 0, st = 0;
  if (giucnz(node, &e, &st) != 0) return fail_at(status, 27, 1, name), 0;
  const double* first = nullptr;
  int32_t words = 0;
  if (!operation_record(&e, &first, &words) || words < 2) return 0;
  // Unit 2 holds the number of join items in its fourth half; item k is
  // unit 3 + k.
  int32_t n = kov::load<int16_t>(first, 8 + 6);
  // The items start at unit 4, so a record of 6 units can hold 3 of them however large the stored
  // number is.
  if (n > words - 3) n = words - 3;
  if (n <= 0) return 0;
  if (desc[kKind] == 0) desc[kKind] = -16;
  if (!grow(base, desc, desc[kCount] + n, desc[kCapacity] + 2 * n + 50)) return fail_at(status, 36, 2, name), 0;
  for (int32_t k = 1; k <= n; ++k) {
    // Item 1 starts at first + 3, which is byte 24 of the record.
    const double* w = first + (2 + k);
    const int32_t w1 = kov::load<int16_t>(w, 0), w2 = kov::load<int16_t>(w, 2), w3 = kov::load<int16_t>(w, 4),
                  w4 = kov::load<int16_t>(w, 6);
    unsigned char* r = at(base, desc[kIndex], ++desc[kCount], 16);
    // The second pair of halves is stored first, and each pair's second member is raised by 2:
    // halves (7, 1, 9, 3) become the record (9, 5, 7, 3).
    kov::store<int32_t>(r, 0, w3);
    kov::store<int32_t>(r, 4, w4 + 2);
    kov::store<int32_t>(r, 8, w1);
    kov::store<int32_t>(r, 12, w2 + 2);
  }
  return 0;
}

// Gives the identifier of the path that two stacks describe: the stacks are checked, continued
// through the last element's own path if that element is of type 36, looked up with recpt1, and
// defined as a new path only if no usable one is found.
KOV_API int32_t sopate(const int32_t* options, const int32_t* pstack, const int32_t* rstack, const int32_t* kind,
                       int32_t* path, int32_t* status) {
  *status = 0;
  *path = 0;
  const char* name = "SOPATE ;";
  // Stacks built here, freed on every way out. a and b start as the caller's handles and may later
  // name own_a and own_b, so they are never dropped themselves.
  int32_t own_a = 0, own_b = 0, roles = 0;
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&own_a);
    drop(&own_b);
    drop(&roles);
    return step == 0 ? 0 : (fail_at(status, code, step, name), 0);
  };
  const int32_t o = *options, k = *kind;
  if (o < 0 || o > 23) return finish(256, 1);
  if (k != 0 && k != -255 && k != -249 && k != -6 && k != -5 && k != -3) return finish(256, 2);
  int32_t a = *pstack, b = *rstack, pk = k, length = 0, count = 0;
  if (infpil(&a, &length, &count) != 0 || length != 4) return finish(256, 4);
  if (count < 2) return finish(256, 5);
  int32_t v = 0, e = 0, type = 0, subtype = 0, st = 0;
  const int32_t one = 1;
  if (lecpil(&a, &one, &v) != 0) return finish(344, 6);
  if (giucnz(&v, &e, &st) != 0) return finish(256, 7);
  lectyp(&e, &type, &subtype);
  if (type != 28 && type != 17 && type != 16) return finish(27, 8);
  const bool permanent = (o & 2) != 0;
  if ((lelovl(&e) & 1) != 0 && permanent) return finish(306, 20);
  bool expand = false;
  int32_t last = 0;
  if (type == 28) {
    int32_t lv = 0, lt = 0, ls = 0;
    if (lecpil(&a, &count, &lv) != 0) return finish(344, 6);
    if (giucnz(&lv, &last, &st) != 0) return finish(256, 7);
    lectyp(&last, &lt, &ls);
    expand = lt == 36;
    // solepa takes the identifier from the stack, not the element number giucnz made of it, so
    // last is set back to lv.
    last = lv;
  }
  if (!expand) {
    // Without an expansion the kind must come from the caller, so 0 is refused, and every kind but
    // -255 needs a reference stack of at least two 4-byte entries.
    if (k == 0) return finish(256, 10);
    if (k != -255) {
      int32_t bl = 0, bc = 0;
      if (b == 0 || infpil(&b, &bl, &bc) != 0 || bl != 4 || bc < 2) return finish(344, 11);
    }
  } else {
    // The reference stack and the kind are taken from the last element's path, so the caller may
    // not give a reference stack too.
    if (b != 0) return finish(344, 9);
    // The last element's path continues the stack.
    std::vector<int32_t> head;
    if (!stack_values(a, &head)) return finish(344, 15);
    // The last element is replaced by its own path: (10, 20, 30), where 30 stands for the path
    // (40, 50), becomes (10, 20, 40, 50). The count was checked to be at least 2, so there is an
    // entry to remove.
    head.pop_back();
    for (int32_t x : head)
      if (!push(&own_a, x)) return finish(344, 12);
    int32_t tail_a = 0;
    if (solepa(&last, &one, &tail_a, &own_b, &pk, &st) != 0) return finish(st, 13);
    std::vector<int32_t> tail;
    const bool read = stack_values(tail_a, &tail);
    drop(&tail_a);
    if (!read) return finish(344, 15);
    for (int32_t x : tail)
      if (!push(&own_a, x)) return finish(344, 12);
    a = own_a;
    b = own_b;
  }
  int32_t found = 0;
  if (recpt1(&a, &b, &pk, &found, &st) != 0) return finish(27, 16);
  if (found != 0) {
    int32_t fe = 0;
    const bool temporary = giucnz(&found, &fe, &st) == 0 && (leltem(&fe) & 1) != 0;
    // A path already defined is reused, except a temporary one when a permanent one is asked for;
    // then a new path is defined below.
    if (!temporary || !permanent) {
      *path = found;
      return finish(0, 0);
    }
  }
  int32_t na = 0, nb = 0, ignored = 0;
  infpil(&a, &ignored, &na);
  if (b != 0) infpil(&b, &ignored, &nb);
  // One role for each entry of both stacks, 1 for the first and 2 for the rest: three path entries
  // and two reference entries give 1, 2, 2, 2, 2.
  if (!push(&roles, 1)) return finish(344, 17);
  for (int32_t r = 1; r < na + nb; ++r)
    if (!push(&roles, 2)) return finish(344, 17);
  if (!permanent) {
    const int32_t zero = 0;
    if (dftpth(&a, &b, &roles, &pk, &zero, path, &st) != 0 || st != 0) return finish(27, 19);
    return finish(0, 0);
  }
  const int32_t flag = (o & 4) != 0 ? kov::kTrue : kov::kFalse;
  // Option bits 8 and 16 choose the mode; the upper limit of 23 rules out both together. Options
  // 14 = 8 + 4 + 2 mean permanent, flag true, mode 1; options 18 = 16 + 2 mean permanent, flag
  // false, mode 2.
  const int32_t mode = (o & 24) == 8 ? 1 : (o & 24) == 16 ? 2 : 0;
  const char* label = pk == -255 ? "PRM" : pk == -249 ? "RED" : pk == -6 ? "RSU" : pk == -5 ? "FSU" : pk == -3 ? "FED" : "   ";
  // The closing 3 is the length of the label, which is why the label for other kinds is three
  // blanks and not empty.
  defpth(&a, &b, &roles, &pk, &mode, &flag, label, path, &st, 3);
  if (st != 0) {
    *path = 0;
    // Statuses 63, 200 and 201 reach the caller unchanged; any other failure of the definition is
    // reported as 27.
    return finish(st == 63 || st == 200 || st == 201 ? st : 27, 18);
  }
  return finish(0, 0);
}
