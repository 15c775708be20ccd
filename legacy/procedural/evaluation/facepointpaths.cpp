// The point paths (kind -6) of the faces of a re-evaluated polyhedral
// solid: for each face, its history through the joins of its sub-volume,
// laid out as the path stack and the reference stack of its path, then all
// the paths defined at once.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "reevaluated_paths.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;

constexpr char kName[] = "SOSVRS ;";
constexpr int32_t kPlacement = 28, kGeneralJoin = 455666;

// A table of history records of four integers (history stack, base value,
// selector, join number); its stacks and the table freed on leaving.
struct History {
  int32_t d[5] = {0, 0, 0, 0, 2};
  ~History() { clear(); }
  // Records and words both count from 1, so word 3 of record 2 is element 4 * 1 + 3 = 7.
  int32_t word(int32_t r, int32_t w) const { return get4(data, d[kIndex], 4 * (r - 1) + w); }
  int32_t records() const { return d[kHandle] != 0 ? d[kCount] : 0; }
  // The stack handles exist only inside the table, so the stacks are freed before the table is
  // released. A table with no handle counts as zero records.
  void clear() {
    for (int32_t r = 1; r <= records(); ++r) {
      int32_t h = word(r, 1);
      if (h != 0) finpil(&h);
    }
    release(d);
  }
};

// The pair table: fixed storage for two faces, a work table of `data`
// beyond.
int32_t fixed_pairs[4];

}  // namespace

// Every path returns 0, so a caller learns of failure only from status. One failing face abandons
// the whole call: the stacks built for earlier faces are freed and the output is left with a count
// of zero.
KOV_API int32_t sosvrs(const int32_t* solid, const int32_t* context, const int32_t* spare, const int32_t* mode,
                       const int32_t* options, const int32_t* n, const int32_t* subvols, const int32_t* faces,
                       const int32_t* flist1, const int32_t* flist2, void* obase, int32_t* odesc, int32_t* status) {
  *status = 0;
  // The output is made empty before anything can fail, so finish can test its handle and an early
  // exit leaves no stale table behind.
  odesc[kHandle] = 0;
  odesc[kIndex] = 1;
  odesc[kCapacity] = 0;
  odesc[kCount] = 0;
  odesc[kKind] = 2;
  const int32_t items = *n;
  PairTable pairs(fixed_pairs);
  int32_t ordinals[5] = {0, 0, 0, 0, 2}, values[5] = {0, 0, 0, 0, 2}, others[5] = {0, 1, 0, 0, 2};
  History own, first, second;
  // Step 0 means success and skips the error part. The pair stacks are freed in both cases, since
  // they are only input to the final sopars call.
  const auto finish = [&](int32_t code, int32_t step) {
    pairs.free_all();
    release(ordinals);
    release(values);
    release(others);
    if (step == 0) return 0;
    if (odesc[kHandle] != 0) release(odesc);
    odesc[kCount] = 0;
    fail_at(status, code, step, kName);
    return 0;
  };
  int32_t e = 0, st = 0;
  if (int32_t code = 0, step = reevaluated_solid(solid, &e, &code); step != 0) return finish(code, step);
  if (items <= 0) return finish(0, 0);
  if (!pairs.size_for(items)) return finish(36, 35);
  const int32_t three = 3;
  int32_t modes[2] = {0, 0};
  soomod(&three, modes, &st);
  std::vector<int32_t> heads;  // the context elements and the solid
  {
    // These identifiers are the same for every face, so they are gathered once. An element of type
    // kPlacement is followed directly by the identifier of the parameter read from it; a zero
    // parameter fails with 27.
    std::vector<int32_t> ctx;
    if (*context != 0 && !stack_values(*context, &ctx)) return finish(344, 6);
    for (int32_t id : ctx) {
      int32_t c = 0;
      if (giucnz(&id, &c, &st) != 0) return finish(27, 36);
      heads.push_back(id);
      int32_t type = 0, subtype = 0;
      lectyp(&c, &type, &subtype);
      if (type == kPlacement) {
        const int32_t zero = 0, one = 1;
        int32_t p = 0, pid = 0;
        lecpar(&c, &one, &p, &zero);
        if (p == 0 || giurec(&p, &pid, &st) != 0) return finish(st != 0 ? st : 27, 19);
        heads.push_back(pid);
      }
    }
  }
  const int32_t one = 1;
  for (int32_t k = 1; k <= items; ++k) {
    const int32_t sub = subvols[k - 1], face = faces[k - 1];
    int32_t volume = 0;
    if (sofraa(&e, &one, &sub, &volume, &st) != 0 || st != 0) return finish(st != 0 ? st : 27, 27);
    release(ordinals);
    release(values);
    if (socssv(&e, &flist1[k - 1], &flist2[k - 1], ordinals, data, values, data, &st), st != 0)
      return finish(st, 32);
    const bool single = ordinals[kCount] == 1;
    if (!single || modes[1] == kGeneralJoin) {
      others[kCount] = 0;
      // At most one entry is kept per ordinal, so room for all the ordinals is enough and the loop
      // can store without a check.
      if (!grow(data, others, ordinals[kCount], 0)) return finish(36, 37);
      for (int32_t j = 1; j <= ordinals[kCount]; ++j) {
        int32_t ordinal = get4(data, ordinals[kIndex] + 1, j), position = 0, entry = 0, record = 0;
        if (sorlsv(&e, &ordinal, &position, &entry, &record, &st), st != 0) return finish(st, 33);
        // Only entries of the same sub-volume count as others, and the face itself is left out.
        if (position == sub && entry != face) put4(data, others[kIndex], ++others[kCount], entry);
      }
      const int32_t count = others[kCount];
      // With no others, the address of count merely fills the argument, as soijnv reads no element
      // when the number is 0. Neighbours shared with the others go to first, the remaining ones to
      // second.
      soijnv(&e, &sub, &face, &count, count > 0 ? reinterpret_cast<int32_t*>(at(data, others[kIndex], 1, 4)) : &count,
             data, own.d, data, first.d, data, second.d, &st);
    } else {
      soijnx(&e, &sub, &face, data, own.d, &st);
    }
    if (st != 0) return finish(st, 4);
    // Both calls can succeed without a matching entry, so record 1 must be known to exist before
    // it is read below.
    if (own.records() < 1) return finish(27, 4);
    // The path stack.
    int32_t a = 0;
    const int32_t four = 4;
    if (inipil(&four, &a) != 0) return finish(344, 5);
    // The stack is registered as soon as it exists, so that finish frees it if a later step fails.
    pairs.set(2 * k - 1, a);
    for (int32_t id : heads)
      if (!push(&a, id)) return finish(344, 8);
    if (!push(&a, *solid)) return finish(344, 9);
    // Returns 0 or the failing step: read_step for an unreadable stack, read_step + 3 for a failed
    // push, id_step for a failed identifier. The caller turns id_step into code 27 and the others
    // into 344.
    const auto push_history = [&](const History& h, int32_t r, int32_t read_step, int32_t id_step) {
      std::vector<int32_t> elements;
      if (!stack_values(h.word(r, 1), &elements)) return read_step;
      for (int32_t x : elements) {
        int32_t id = 0;
        if (giurec(&x, &id, &st) != 0) return id_step;
        if (!push(&a, id)) return read_step + 3;
      }
      return 0;
    };
    if (const int32_t step = push_history(own, 1, 10, 12); step != 0) return finish(step == 12 ? 27 : 344, step);
    if (!single) {
      for (const History* h : {&first, &second})
        for (int32_t r = 1; r <= h->records(); ++r)
          if (const int32_t step = push_history(*h, r, 14, 16); step != 0) return finish(step == 16 ? 27 : 344, step);
    }
    // The reference stack.
    int32_t b = 0;
    if (inipil(&four, &b) != 0) return finish(344, 18);
    pairs.set(2 * k, b);
    // The count of first sits in the low 16 bits and that of second above it: 2 and 3 give 2 + 3 *
    // 65536 = 196610.
    const int32_t counts = single ? 0 : ((first.records() & 0xFFFF) | (second.records() << 16));
    if (!push(&b, single ? 0 : 1) || !push(&b, counts)) return finish(344, 20);
    // The face reference of the last element of a record's history stack
    // at the record's offset.
    const auto reference = [&](const History& h, int32_t r, int32_t offset, int32_t read_step, int32_t ref_step,
                               int32_t push_step) {
      // The stack's own count serves as the position of its last element, so an empty stack is
      // refused first.
      int32_t stack = h.word(r, 1), count = 0, last = 0;
      if (!stack_count(stack, &count) || count < 1 || lecpil(&stack, &count, &last) != 0) return read_step;
      int32_t kind = 0, index = 0;
      if (soscjf(&last, &offset, &kind, &index, &st), st != 0) return ref_step;
      if (!push(&b, kind) || !push(&b, index)) return push_step;
      return 0;
    };
    // The offset is the join number less the record's base value: join 17 with base 12 gives 5.
    // Here the join comes from the caller's list, for the neighbours from word 4 of their record.
    if (const int32_t step = reference(own, 1, flist2[k - 1] - own.word(1, 2), 20, 19, 21); step != 0)
      return finish(step == 19 ? st : 344, step);
    // Same order as on the path stack, own then first then second, so each kind and index pair
    // lines up with its history.
    if (!single) {
      for (const History* h : {&first, &second})
        for (int32_t r = 1; r <= h->records(); ++r)
          if (const int32_t step = reference(*h, r, h->word(r, 4) - h->word(r, 2), 22, 24, 25); step != 0)
            return finish(step == 24 ? st : 344, step);
    }
    // The next soijnv or soijnx call resets the descriptors it is given, which would lose the
    // handles of any stacks still held there.
    own.clear();
    first.clear();
    second.clear();
  }
  const int32_t zero = 0;
  // Runs once, after every face has its two stacks, at positions 2k - 1 and 2k of the pair table.
  sopars(pairs.base, pairs.d, &zero, &zero, mode, spare, options, obase, odesc, &st);
  if (st != 0) return finish(st, 31);
  return finish(0, 0);
}
