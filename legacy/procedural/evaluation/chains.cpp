// The chain classification of the candidate groups of an application: each
// group of elements (the elements of one item number) ordered into a
// chain, and described by the faces around it that the point path does
// not name itself: their reference pairs and an orientation code.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;

constexpr int32_t kChainRecord = -12;

// The values of a stack, which is dropped; false when it cannot be read.
bool take_stack(int32_t* handle, std::vector<int32_t>* out) {
  const bool ok = stack_values(*handle, out);
  drop(handle);
  return ok;
}

// Appends a 12-byte record to W (whose index names its first element).
void put_record(void* base, int32_t* w, int32_t a, int32_t b, int32_t c) {
  unsigned char* r = at(base, w[kIndex], ++w[kCount], 12);
  kov::store<int32_t>(r, 0, a);
  kov::store<int32_t>(r, 4, b);
  kov::store<int32_t>(r, 8, c);
}
int32_t record_word(void* base, const int32_t* w, int32_t record, int32_t word) {
  return kov::load<int32_t>(at(base, w[kIndex], record, 12), 4u * static_cast<unsigned>(word - 1));
}

}  // namespace

KOV_API int32_t sochli(const int32_t* chain_mode, const int32_t* solid, void* ibase, int32_t* idesc,
                       const int32_t* ordinals, const int32_t* nordinals, const int32_t* groups,
                       const int32_t* ngroups, void* wbase, int32_t* w, int32_t* status) {
  *status = 0;
  const char* name = "SOCHLI";
  // W belongs to the caller; a table it still held is given back before
  // the new one is made.
  release(w);
  reset(w, 1, 1, kChainRecord);
  const int32_t length = *ngroups;
  if (length <= 0) return 0;
  int32_t items = 0, elements = 0, st = 0;
  int32_t faces[5] = {0, 1, 0, 0, 2}, codes[5] = {0, 1, 0, 0, 2};
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&items);
    drop(&elements);
    release(faces);
    release(codes);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  if (!grow(wbase, w, length, 0)) return finish(36, 2);
  int32_t element = 0;
  if (giucnz(solid, &element, &st) != 0) return finish(27, 3);

  // The faces the path names already: every element of the first item of
  // each distinct face ordinal.
  std::vector<int32_t> sorted(ordinals, ordinals + std::max(*nordinals, 0));
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<int32_t> known;
  for (int32_t ordinal : sorted) {
    if (ordinal == 0) continue;
    const int32_t one = 1;
    if (sosvit(solid, &ordinal, &one, ibase, idesc, &items, &st) != 0) return finish(st, 5);
    if (items == 0) return finish(256, 6);
    std::vector<int32_t> list;
    if (!take_stack(&items, &list)) return finish(344, 24);
    if (list.empty()) return finish(344, 25);
    if (soitbr(solid, &list[0], ibase, idesc, &elements, &st) != 0) return finish(st, 7);
    if (elements == 0) return finish(256, 8);
    std::vector<int32_t> members;
    if (!take_stack(&elements, &members)) return finish(344, 9);
    if (members.empty()) return finish(344, 10);
    known.insert(known.end(), members.begin(), members.end());
  }

  for (int32_t at_group = 0; at_group < length;) {
    const int32_t g = groups[at_group];
    if (g < 1 || at_group + g >= length) return finish(27, 14);
    const std::vector<int32_t> ids(groups + at_group + 1, groups + at_group + 1 + g);
    at_group += g + 1;
    // The members as element numbers, ordered into a chain; a member's
    // sign is -1 when it runs reversed in the chain.
    std::vector<int32_t> numbers(static_cast<std::size_t>(g));
    for (int32_t k = 0; k < g; ++k)
      if (giucnz(&ids[static_cast<std::size_t>(k)], &numbers[static_cast<std::size_t>(k)], &st) != 0)
        return finish(27, 14);
    const int32_t smallest = *std::min_element(numbers.begin(), numbers.end());
    std::vector<int32_t> order(static_cast<std::size_t>(g)), starts(static_cast<std::size_t>(g) + 1),
        work(3 * static_cast<std::size_t>(length));
    std::vector<unsigned char> flags(static_cast<std::size_t>(g));
    int32_t chains = 0;
    const int32_t option = 0, mark = 0;
    if (triccv(&g, numbers.data(), work.data(), &option, &mark, order.data(), flags.data(), &chains, starts.data(),
               &st) != 0)
      return finish(st, 15);
    std::vector<int32_t> members(static_cast<std::size_t>(g)), signs(static_cast<std::size_t>(g));
    int32_t smallest_sign = 1;
    for (int32_t p = 0; p < g; ++p) {
      const std::size_t q = static_cast<std::size_t>(p);
      signs[q] = (flags[q] & 1) != 0 ? -1 : 1;
      if (order[q] == smallest) smallest_sign = signs[q];
      if (giurec(&order[q], &members[q], &st) != 0) return finish(27, 16);
    }
    // The sub-volume on the group's lower face.
    int32_t item = 0, keys[2] = {0, 0}, nkeys = 0, position = 0, entry = 0, sub = 0, sub_id = 0;
    if (sobrit(solid, &ids[0], ibase, idesc, &item, &st) != 0) return finish(st, 17);
    if (soitsv(solid, &item, ibase, idesc, keys, &nkeys, &st) != 0) return finish(st, 18);
    if (sorlsv(&element, &keys[0], &position, &entry, &sub, &st), st != 0) return finish(st, 19);
    if (giurec(&sub, &sub_id, &st) != 0) return finish(27, 20);
    if (ytfecv(&sub_id, &g, members.data(), signs.data(), faces, codes, &st) != 0) return finish(27, 21);
    const int32_t around = faces[kCount];
    if (!grow(wbase, w, w[kCount] + around + 1, 0)) return finish(36, 23);
    const int32_t header = w[kCount] + 1;
    put_record(wbase, w, 0, 0, 0);
    for (int32_t k = 1; k <= around; ++k) {
      const int32_t face = get4(data, faces[kIndex], k);
      if (std::find(known.begin(), known.end(), face) != known.end()) continue;
      int32_t reference[2] = {0, 0}, second = 0;
      const int32_t zero = 0;
      if (sofaje(&sub, &face, &zero, reference, &second, &st) != 0) return finish(st, 22);
      int32_t code = get4(data, codes[kIndex], k);
      if (smallest_sign == -1) code = code == 1 ? 2 : 1;
      bool held = false;
      for (int32_t r = header + 1; r <= w[kCount] && !held; ++r)
        held = record_word(wbase, w, r, 1) == reference[1] && record_word(wbase, w, r, 3) == code &&
               (*chain_mode != 1 || record_word(wbase, w, r, 2) == reference[0]);
      if (held) continue;
      put_record(wbase, w, reference[1], reference[0], code);
      kov::store<int32_t>(at(wbase, w[kIndex], header, 12), 0, record_word(wbase, w, header, 1) + 1);
    }
    release(faces);
    release(codes);
    reset(faces, 1, 0, 2);
    reset(codes, 1, 0, 2);
  }
  return finish(0, 0);
}
