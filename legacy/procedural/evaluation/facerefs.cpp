// Face references and join numbers: the numbering rules of the node kinds,
// the numbering relative to a profile, the numbering of any solid node
// (its face-number record first), the face-number record looked up both
// ways, and the face count of the count record.
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "node_records.h"

namespace {

constexpr const char* kSoljrf = "SOLJRF ;";
constexpr const char* kSoljlp = "SOLJLP ;";
constexpr const char* kSoe205 = "SOE205 ;";

constexpr int32_t kSolidNode = 255;
constexpr int32_t kCountRecord = 205, kOperandRecord = 224;

double* record_at(int32_t address) { return kov::shw::record(address); }

// A record of the element: its first word and length, null when none.
const double* record_of(const int32_t* element, int32_t kind, int32_t* words) {
  int32_t address = 0;
  // An answer of 1 from adres1 is the one case taken as no record. Callers must test the pointer
  // before they use words.
  if (adres1(element, &kind, &address, words) == 1) return nullptr;
  return record_at(address);
}

// Both halves come back sign-extended: 0x0002FFFF splits into a low half of -1 and a high half of
// 2.
int32_t low_half(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int32_t high_half(int32_t v) { return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF); }

// The join number of a face reference by the rules of a node kind: status
// 1 no rule, 2 a reference kind the kind does not have, 3 an index past the
// limit, 4 a sweep count below 1.
int32_t rule(int32_t kind, int32_t reference, int32_t index, int32_t count, int32_t* join) {
  *join = 0;
  if (reference < 0) return 2;
  // A zero count is read as one for kinds 12, 14 and 18. Kind 24 tests the raw count instead, so
  // zero is refused there with 4.
  const int32_t c = count == 0 ? 1 : count;
  // The limit is compared with the index, not with the value to be stored, and a refusal leaves
  // join at the 0 set on entry.
  auto limited = [&](int32_t value, int32_t limit) {
    if (index > limit) return 3;
    *join = value;
    return 0;
  };
  auto set = [&](int32_t value) {
    *join = value;
    return 0;
  };
  switch (kind) {
    case 0: case 99: case 100: case 102: case 104:
      return set(1);
    case 3:
      return reference == 10 ? limited(index, 12) : 2;
    case 4:
      if (reference == 10) return limited(index, 2);
      return reference == 6 || reference == 13 ? set(index + 2) : 2;
    case 5:
      return reference == 1 ? limited(index, 2) : 2;
    case 6:
      if (reference == 10) return set(1);
      return reference == 11 ? set(index + 2) : 2;
    case 7:
      if (reference == 10) return limited(index, 2);
      // The limit applies before the shift: index 1 gives 3 and index 2 gives 4, while index 3 is
      // refused.
      return reference == 2 ? limited(index + 2, 2) : 2;
    case 8:
      if (reference == 10) return limited(index, 2);
      return reference == 12 || reference == 13 ? set(index + 2) : 2;
    case 9:
      if (reference == 10) return limited(index, 2);
      return reference == 3 ? set(3) : 2;
    case 10:
      if (reference == 10) return limited(index, 2);
      return reference == 5 || reference == 13 ? set(index + 2) : 2;
    case 11:
      return reference == 4 ? set(1) : 2;
    case 12:
      // With c = 3, reference 21 takes the numbers up to 6 and index 1 of reference 7 follows as
      // 7.
      if (reference == 21) return limited(index, 2 * c);
      return reference == 7 ? set(index + 2 * c) : 2;
    case 14:
      // With c = 3, reference 21 takes the numbers up to 3, reference 10 is 4 whatever its index,
      // and index 1 of reference 7 is 5.
      if (reference == 21) return limited(index, c);
      if (reference == 10) return set(c + 1);
      return reference == 7 ? set(index + c + 1) : 2;
    case 16: case 106:
      return reference == 21 ? set(index) : 2;
    case 18:
      if (reference == 21) return set(index);
      return reference == 7 ? set(index + c + 1) : 2;
    case 20:
      return set(index);
    case 24:
      if (reference == 10 || reference == 21) return set(index);
      if (reference != 13) return 2;
      if (count < 1) return 4;
      // The index packs two 16-bit numbers. With count 4, low half 2 and high half 3 the result is
      // (2 - 1) * 4 + 3 + 2 = 9.
      return set((low_half(index) - 1) * count + high_half(index) + 2);
    case 26:
      return reference == 14 ? set(index) : 2;
    default:
      return 1;
  }
}

// The numbering relative to a profile: 0 the number, 1 no row, 2 a
// reference kind the row does not have, 3 a sweep count below 1.
int32_t profile_rule(int32_t kind, int32_t reference, int32_t index, int32_t count, int32_t* number) {
  *number = 0;
  if (reference < 0) return 2;
  // A cap is accepted but gets no number of its own: the answer is 0 with number left at 0. A zero
  // number is therefore not a sign of refusal; the status is.
  auto pick = [&](bool cap, bool lateral) {
    if (cap) return 0;
    if (lateral) {
      *number = index;
      return 0;
    }
    return 2;
  };
  auto one = [&](bool accepted) {
    if (!accepted) return 2;
    *number = 1;
    return 0;
  };
  switch (kind) {
    case 0: case 22: case 100: case 102: case 104: case 106:
      *number = 1;
      return 0;
    // These kinds accept any non-negative reference and leave the number at 0.
    case 3: case 5: case 7: case 9: case 11:
      return 0;
    case 4: return pick(reference == 10, reference == 6 || reference == 13);
    case 6: return pick(reference == 10, reference == 11);
    case 8: return pick(reference == 10, reference == 12 || reference == 13);
    case 10: return pick(reference == 10, reference == 5);
    case 12: case 18:
      if (reference == 7) return 0;
      return one(reference == 21);
    case 14:
      if (reference == 10 || reference == 7) return 0;
      return one(reference == 21);
    case 16: return one(reference == 21);
    case 24:
      if (reference == 10) return 0;
      if (reference != 13) return 2;
      // The index is packed as in rule, but no 2 is added: count 4, low half 2 and high half 3
      // give 7. Only reference 13 needs a valid count.
      if (count < 1) return 3;
      *number = (low_half(index) - 1) * count + high_half(index);
      return 0;
    default:
      return 1;
  }
}

// The families of the operation kinds: their reference kinds (the first
// keeps the index) and the selectors of the counts that the later ones
// are offset by, with the steps of a reference kind refused and of a
// failed count.
struct Families {
  int32_t kind;
  // The position of a reference in this row is the number of selectors summed for it, so its order
  // must agree with that of the selectors. Unused places hold -1.
  int32_t references[5];
  // Only the first k entries are read for the reference at position k, so four are enough for five
  // references and the trailing zeros are not passed on.
  int32_t selectors[4];
  int32_t refused_step, count_step;
};
constexpr Families kFamilies[] = {
    {28, {40, 41, 42, 43, 44}, {1, 2, 3, 4}, 6, 5},  {36, {60, 61, -1, -1, -1}, {3, 0, 0, 0}, 7, 8},
    {32, {50, 51, 52, 53, -1}, {2, 10, 3, 0}, 11, 8}, {40, {70, 71, -1, -1, -1}, {2, 0, 0, 0}, 12, 8},
    {26, {14, 15, 16, -1, -1}, {2, 3, 0, 0}, 6, 5},   {30, {72, 73, 74, -1, -1}, {2, 3, 0, 0}, 13, 14},
};

// The join number by rule (soljrl, which reports its own refusal); a
// refusal there is inconsistent data for the node.
int32_t numbered(int32_t kind, int32_t reference, int32_t index, int32_t count, int32_t* join, int32_t* status) {
  int32_t st = 0;
  // soljrl returns 0 even when it refuses, so the refusal has to be read from st. Its detailed
  // status is replaced by 186 for the caller.
  soljrl(&kind, &reference, &index, &count, join, &st);
  return st == 0 ? 0 : kov::fail_quietly(status, 186);
}

// soljrf and soljrf2.
int32_t join_of(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join, int32_t* status,
                bool records) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, kSoljrf); };
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  // The comma drops the result of fail: this function returns 0 on failure too, and callers must
  // test status.
  if (type != kSolidNode) return fail(27, 1), 0;
  // A pair listed in the correspondence record takes precedence over the numbering rules. When the
  // record lacks the pair, sodilj leaves its largest face in join, so join means something only
  // once the code below has replaced it with status 0.
  if (records) {
    int32_t found = 0, st = 0;
    sodilj(node, reference, index, join, &found, &st);
    if (found == 0) return 0;
  }
  int32_t pair[2] = {0, 0}, id = 0, st = 0;
  sonapj(node, pair, &st);
  if (giurec(node, &id, &st) == 1) return fail(st, 17), 0;
  int32_t faces = 0, second = 0;
  if (soe205(&id, &faces, &second, &st) == 1) return fail(st, 16), 0;
  // The count of record 205 goes first; the second number from sonapj serves only when that record
  // gives zero.
  int32_t family = faces != 0 ? faces : pair[1];
  switch (kind) {
    case 12: case 106: case 18: case 14: {
      // With no count from either source, it is taken from the first operand: lecnpa supplies it
      // for type 13, and other types count as 1. A type 232 is judged by its subtype.
      if (family == 0) {
        const int32_t one = 1;
        int32_t first = 0;
        if (soclpa(node, &one, &first, &st) == 1) return fail(186, 2), 0;
        int32_t t = 0, sub = 0;
        lectyp(&first, &t, &sub);
        if (t == 232) t = sub;
        family = 1;
        if (t == 13) lecnpa(&first, &family);
      }
      if (numbered(kind, *reference, *index, family, join, status) == 1) return fail(186, 3), 0;
      return 0;
    }
    // Here the index of reference 13 is already a flat number, not the packed halves that rule
    // expects: index 5 gives join 7. Going through rule would misread it.
    case 24:
      *join = *reference == 13 ? *index + 2 : *index;
      return 0;
    case 46:
      *join = *index;
      return 0;
    case 44:
      if (*reference != 80) return fail(27, 15), 0;
      *join = *index;
      return 0;
    default:
      break;
  }
  for (const Families& f : kFamilies) {
    if (f.kind != kind) continue;
    int32_t words = 0;
    // Kind 26 follows the table only if the node has record 224. Without it the plain rule
    // applies, which accepts reference 14 alone.
    if (kind == 26 && record_of(node, kOperandRecord, &words) == nullptr) {
      if (numbered(kind, *reference, *index, 0, join, status) == 1) return fail(186, 4), 0;
      return 0;
    }
    int32_t k = -1;
    // The test for a non-negative entry keeps the -1 padding from matching a reference of -1.
    for (int32_t i = 0; i < 5; ++i)
      if (f.references[i] >= 0 && f.references[i] == *reference) k = i;
    if (k < 0) return fail(27, f.refused_step), 0;
    int32_t sum = 0;
    // The families are numbered one after another, so the index is shifted by the counts of the
    // families before it. For kind 32 and reference 52, k is 2: if selectors 2 and 10 count 4 and
    // 6 faces, index 3 becomes 13. The first family needs no reading.
    if (k > 0) {
      int32_t counts[10] = {}, word = 0;
      if (soclcb(node, &k, f.selectors, counts, &word, &st) != 0 || st != 0) return fail(st, f.count_step), 0;
      for (int32_t i = 0; i < k; ++i) sum += counts[i];
    }
    *join = *index + sum;
    return 0;
  }
  // The zero count does no harm here, since the kinds whose rule uses a count (12, 14, 18 and 24)
  // have returned above.
  if (numbered(kind, *reference, *index, 0, join, status) == 1) return fail(186, 4), 0;
  return 0;
}

}  // namespace

// Returns 0 in every case; status carries the refusal number of rule, 1 to 4, and join is 0 with
// it.
int32_t soljrl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
               int32_t* join, int32_t* status) {
  *status = rule(*kind, *reference, *index, *count, join);
  if (*status != 0) {
    *join = 0;
    bftier(status, "PB SOLJRL;", 10);
  }
  return 0;
}

int32_t soljlp(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
               int32_t* number, int32_t* status) {
  *status = 0;
  // The refusal number goes only into the diagnostic: a kind without a row reports 1027, while
  // status receives 27 for each refusal.
  const int32_t step = profile_rule(*kind, *reference, *index, *count, number);
  if (step != 0) {
    *number = 0;
    kov::fail(status, 27, 27 + 1000 * step, kSoljlp);
  }
  return 0;
}

int32_t soljrf(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join, int32_t* status) {
  return join_of(node, reference, index, join, status, true);
}

// Leaves the correspondence record aside, so it can differ from soljrf for a face whose reference
// is listed there.
int32_t soljrf2(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                int32_t* status) {
  return join_of(node, reference, index, join, status, false);
}

// Here found is 0 for a match, 1 when the node has no record and 2 when the record lacks the pair.
// In the last case join is the largest face listed: faces 3, 7 and 5 give 7, which is not a match.
int32_t sodilj(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join, int32_t* found,
               int32_t* status) {
  *join = 0;
  *found = 1;
  *status = 0;
  int32_t largest = 0;
  const bool has = kov::ev::walk_correspondences(node, [&](const kov::ev::Correspondence& e) {
    if (e.face > largest) largest = e.face;
    if (e.reference != *reference || e.index != *index) return false;
    *join = e.face;
    *found = 0;
    return true;
  });
  if (has && *found != 0) {
    *found = 2;
    *join = largest;
  }
  return 0;
}

// Uses the same found codes as sodilj, but with 2 the reference and index stay 0. soscjf relies on
// the difference between 1 and 2 to decide whether a computed reference must be checked against
// the record.
int32_t sodili(const int32_t* node, const int32_t* join, int32_t* reference, int32_t* index, int32_t* found,
               int32_t* status) {
  *reference = *index = 0;
  *found = 1;
  *status = 0;
  const bool has = kov::ev::walk_correspondences(node, [&](const kov::ev::Correspondence& e) {
    if (e.face != *join) return false;
    *reference = e.reference;
    *index = e.index;
    *found = 0;
    return true;
  });
  if (has && *found != 0) *found = 2;
  return 0;
}

// Returns 1 only if the identifier cannot be turned into a node. A missing or short record is a
// success with both numbers 0, which callers take as a cue to use another count.
int32_t soe205(const int32_t* id, int32_t* faces, int32_t* second, int32_t* status) {
  *faces = *second = 0;
  *status = 0;
  int32_t node = 0;
  if (giucnz(id, &node, status) == 1) {
    const int32_t diag = 20000 + *status;
    bftier(&diag, kSoe205, 8);
    return 1;
  }
  int32_t words = 0;
  // The values lie in the second halves of 8-byte words 4 and 5, at bytes 28 and 36. Word 4
  // includes the faces of word 5: with 10 and 4 stored, faces is 4 and second is 6.
  const double* r = record_of(&node, kCountRecord, &words);
  // A record of two to four words has no count: it is not read past.
  if (r == nullptr || words < 5) return 0;
  *faces = kov::load<int32_t>(r, 8 * 4 + 4);
  *second = kov::load<int32_t>(r, 8 * 3 + 4) - *faces;
  return 0;
}
