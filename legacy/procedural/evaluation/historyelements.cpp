// The interface routines that tell which items of a polyhedral solid a
// point path designates: one body for the three entries, which differ in
// whose item table they use and in the ambiguity check of applied paths.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kov/gmacer.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovpending.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

constexpr char kName[9] = "GIRKRS  ";

// The own entry works on a table local to the call, while the other two keep the item table in the
// caller's hands. Only caller_unchecked skips the 3466 ambiguity test.
enum class Entry { own, caller, caller_unchecked };

// Resolves the path to its solid, then picks a lookup by the solid's mode and the path kind. Every
// return follows one run of leave, which settles stacks, tables, print state and status.
int32_t body(const int32_t* context, const int32_t* element_id, int32_t* result, void* item_base, int32_t* items,
             Entry entry, int32_t* status) {
  giuope();
  // Read before lprton so that leave can switch printing off again only if the low bit was clear
  // on entry.
  const int32_t print = lauprt();
  lprton();
  kov::gm::open(kName);
  *result = 0;
  *status = 0;
  // The own tables, cleared on every call.
  int32_t history[5] = {0, 1, 0, 0, 2}, side_a[5] = {0, 1, 0, 0, 2}, side_b[5] = {0, 1, 0, 0, 2};
  int32_t applied[5] = {0, 0, 0, 0, 2}, scratch[5] = {0, 0, 0, 0, 3}, pairs[5] = {0, 0, 0, 0, 3};
  int32_t d1[5] = {0, 0, 0, 0, 2}, d2[5] = {0, 0, 0, 0, 2}, d3[5] = {0, 0, 0, 0, 2};
  int32_t own_items[5] = {0, 1, 1, 0, kItemRecordKind};
  // Replaces the null base and table passed by girkrs, so the lookups below need not tell the
  // entries apart.
  if (entry == Entry::own) item_base = data, items = own_items;
  int32_t pstack = 0, rstack = 0, element = 0, st = 0, step = 0;
  const auto leave = [&]() {
    // A caller's item table is not in this list: it outlives the call and can serve the next one
    // on the same solid.
    for (int32_t* d : {history, side_a, side_b, applied, scratch, pairs, d1, d2, d3, own_items})
      if (d[kHandle] != 0) release(d);
    drop(&pstack);
    drop(&rstack);
    if ((print & 1) == 0) lprtoff();
    if (*status == 0) {
      giuclo(kName, 8);
      return 0;
    }
    // The stack is given up on failure and the handle zeroed, so the caller gets no partial
    // result.
    if (*result > 1) finpil(result);
    *result = 0;
    // Step and status share one number: status 27 at step 3 gives 3027.
    const int32_t diag = *status + 1000 * step;
    bftier(&diag, "GIRKRS", 6);
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  const auto type_params = [&](int32_t code, int32_t at) {
    int32_t t = 0, s = 0;
    giuuty(&element, &t, &s);
    const int32_t v[3] = {*element_id, t, s};
    kov::gm::int_params(3, v);
    *status = code;
    step = at;
    return leave();
  };
  const auto one_param = [&](int32_t code, int32_t at, int32_t value) {
    kov::gm::int_params(1, &value);
    *status = code;
    step = at;
    return leave();
  };
  // A callee's failure: 36 as it is, any other status as 3999 with the
  // status in the error word.
  const auto internal = [&](int32_t code, int32_t at) {
    // A callee can fail with its status still 0. Without a substitute the error word would carry
    // no cause.
    if (code == 0) code = 344;
    if (code != 36) kov::gm::set(kov::gm::kErrorWord, code);
    *status = code == 36 ? 36 : 3999;
    step = at;
    return leave();
  };
  int32_t type = 0, subtype = 0, fourth = 0;
  if (giuchg(context, status) != 0) return leave();
  if (giucnv(element_id, &element, &type, &subtype, &fourth, status) != 0) return leave();
  if (type != 36) return type_params(27, 1);
  int32_t first = 0, word = 0, kind = 0;
  lecpts(element_id, &first, &word, &kind, &st);
  if (st != 0) return type_params(27, 3);
  const int32_t one = 1;
  if (solepa(element_id, &one, &pstack, &rstack, &kind, &st) != 0) return type_params(27, 3);
  int32_t count = 0;
  if (!stack_count(pstack, &count)) return internal(344, 4);
  int32_t solid_id = 0, solid = 0;
  // The first entry of type 16 or 17 wins; setting solid ends the loop.
  for (int32_t p = 1; p <= count && solid == 0; ++p) {
    int32_t id = 0, e = 0, t = 0, s = 0, a = 0;
    if (lecpil(&pstack, &p, &id) != 0) return internal(344, 4);
    if (giucnv(&id, &e, &t, &s, &a, &st) != 0) return internal(st, 4);
    if (t == 16 || t == 17) solid = e, solid_id = id;
  }
  if (solid == 0) return internal(344, 4);
  int32_t version = 0;
  if (solver(&solid, &version, &st) != 0) return internal(st, 2);
  if (version < 6) return one_param(3564, 6, solid_id);
  int32_t mode = -1, faces = 0;
  if (sofrna(&solid, &mode, &faces, &st) != 0) return internal(st, 2);
  const auto push_item = [&](int32_t item) { return push(result, item); };
  const auto table_values = [](const int32_t* d) {
    std::vector<int32_t> v;
    // Elements start one past the index word here, unlike the tables read directly from kIndex
    // further down.
    for (int32_t k = 1; k <= d[kCount]; ++k) v.push_back(get4(data, d[kIndex] + 1, k));
    return v;
  };
  // In this mode the item table is not used. An item is the face count plus the element value: 12
  // faces and value 5 give item 17.
  if (mode != 1) {
    if (sohise(element_id, data, history, &st) != 0) return internal(st, 2);
    for (int32_t e : table_values(history))
      if (!push_item(faces + e)) return internal(344, 4);
    return leave();
  }
  // The items keyed by one or two face ordinals, appended to the result.
  const auto keyed = [&](const int32_t* keys, int32_t n, bool first_only) {
    int32_t stack = 0;
    // On failure internal has already run leave, so a caller of keyed must return at once and not
    // release everything twice.
    if (sosvit(&solid_id, keys, &n, item_base, items, &stack, &st) != 0) return internal(st, 2), false;
    if (stack == 0) return internal(256, 2), false;
    std::vector<int32_t> found;
    const bool read = stack_values(stack, &found);
    drop(&stack);
    if (!read || found.empty()) return internal(344, 4), false;
    // With first_only, one face contributes a single item even when several are keyed by it.
    for (std::size_t k = 0; k < (first_only ? 1 : found.size()); ++k)
      if (!push_item(found[k])) return internal(344, 4), false;
    return true;
  };
  if (kind == -255 || kind == -5 || kind == -6) {
    if (kind == -6) {
      const int32_t zero = 0;
      int32_t code = 0;
      if (sorss1(&zero, &zero, element_id, data, history, &code, &st) != 0) return internal(st, 2);
      if (code != 0 && code != 1 && code != 2) return one_param(3465, 8, *element_id);
    } else if (sohise(element_id, data, history, &st) != 0) {
      return internal(st, 2);
    }
    for (int32_t e : table_values(history))
      if (!keyed(&e, 1, true)) return *status == 0 ? 0 : 1;
    return leave();
  }
  if (kind == -3) {
    if (soacsv(element_id, data, side_a, side_b, &st) != 0) return internal(st, 2);
    // The sides are paired by position, so unequal counts leave no valid pairing.
    if (side_a[kCount] != side_b[kCount]) return internal(256, 2);
    // The index words name the first elements here.
    for (int32_t k = 1; k <= side_a[kCount]; ++k) {
      // Side order does not matter, since sosvit sorts the two keys: 7 and 3 are looked up as 3
      // and 7.
      const int32_t keys[2] = {get4(data, side_a[kIndex], k), get4(data, side_b[kIndex], k)};
      if (!keyed(keys, 2, false)) return *status == 0 ? 0 : 1;
    }
    return leave();
  }
  // Any other kind succeeds with an empty result.
  if (kind != -249) return leave();
  int32_t header = 0;
  if (lecpil(&rstack, &one, &header) != 0) return internal(344, 4);
  // The header packs two numbers: 23 gives a = 2 and b = 3.
  const int32_t a = header / 10, b = header - 10 * a;
  int32_t level[2] = {0, 1};
  if (a >= 1) {
    int32_t entries = 0;
    if (csgllh(&solid, &entries, &st) != 0) return type_params(27, 9);
    level[0] = -entries;
  }
  const int32_t option = 1, zero = 0;
  int32_t code = 0, found = 0;
  if (soarcu(&option, &zero, element_id, level, data, scratch, data, applied, data, pairs, item_base, items, &code,
             &found, data, d1, data, d2, data, d3, &st) != 0)
    return internal(st, 2);
  // Must precede the ambiguity test, so that a path designating nothing is a success and not a
  // 3466.
  if (applied[kCount] == 0) return leave();
  // With b at 0 or 1, code 1 passes for any count and code 2 only for a single element; code 2
  // with three elements is refused.
  if (entry != Entry::caller_unchecked && (b == 0 || b == 1) && code != 1 && !(code == 2 && applied[kCount] == 1))
    return one_param(3466, 7, *element_id);
  // The result table's index names its first element.
  for (int32_t k = 1; k <= applied[kCount]; ++k) {
    const int32_t e = get4(data, applied[kIndex], k);
    int32_t item = 0;
    if (sobrit(&solid_id, &e, item_base, items, &item, &st) != 0) return internal(st, 2);
    // Several elements may share an item, which is listed once. The stack exists only after the
    // first push, hence the zero test.
    if (*result != 0 && kov::is_true(mempil(&item, result))) continue;
    if (!push_item(item)) return internal(344, 4);
  }
  return leave();
}

}  // namespace

KOV_API int32_t girkrs(const int32_t* context, const int32_t* element, int32_t* result, int32_t* status) {
  return body(context, element, result, nullptr, nullptr, Entry::own, status);
}

// The caller owns desc and releases it; a lookup may fill it, or rebuild it when it belongs to
// another solid.
KOV_API int32_t girkrsi(const int32_t* context, const int32_t* element, int32_t* result, void* base, int32_t* desc,
                        int32_t* status) {
  return body(context, element, result, base, desc, Entry::caller, status);
}

KOV_API int32_t girkrsi2(const int32_t* context, const int32_t* element, int32_t* result, void* base, int32_t* desc,
                         int32_t* status) {
  return body(context, element, result, base, desc, Entry::caller_unchecked, status);
}
