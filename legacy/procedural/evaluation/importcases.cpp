// Face references of a solid node tied to its construction tree: the tree
// nodes that lead from a parameter of the node to the face of a given join
// number, and the join number of the record that holds that face.
#include <cstdint>

#include "history_tables.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "solidtree_table.h"

namespace {

using kov::ev::kTreeUnits;
using kov::ev::TreeTable;
using namespace kov::hist;

constexpr const char* kName = " SOCCS2;";
constexpr int32_t kDittNode = 20;
// Option bits: the join number is wanted; the parameter alone serves when
// no walk is needed.
constexpr int32_t kWantJoin = 1 << 2, kParameterAlone = 1 << 4;
constexpr int32_t kIntegers = 2, kPairs = 3;

// The key of a tree record: its first face number.
int32_t key(const TreeTable& t, int32_t i) { return t.word(i, 4); }

// The result table holds exactly `n` elements (a table of its own, grown
// or taken anew); false when memory fails.
bool hold(void* base, int32_t* result, int32_t n) {
  if (result[kHandle] == 0) {
    if (altes(base, &result[kKind], &n, &result[kIndex], &result[kHandle]) != 0) {
      result[kHandle] = 0;
      return false;
    }
    result[kCapacity] = n;
  } else if (result[kCapacity] < n && !grow(base, result, n, 0)) {
    return false;
  }
  result[kCount] = n;
  return true;
}

}  // namespace

int32_t socarj(const void* tree, const int32_t* value, int32_t* join) {
  *join = 0;
  const TreeTable t(const_cast<void*>(tree), kTreeUnits);
  const int32_t records = t.count();
  int32_t n = t.word(1, 2), j = 1;
  for (int32_t i = 2; i <= records;) {
    const int32_t size = t.size(i) < 1 ? 1 : t.size(i);
    const int32_t next = i + size;
    if (j < n && next <= records && key(t, next) <= *value) {
      i = next;
      ++j;
    } else if (size <= 1) {
      *join = key(t, i);
      return 0;
    } else {
      j = 1;
      n = t.word(i, 2);
      ++i;
    }
  }
  return 0;
}

int32_t soccs2(const int32_t* node, const int32_t* index, const int32_t* value, const int32_t* options,
               int32_t* path_desc, void* path_base, void* tree_base, void* result_base, int32_t* result_desc,
               int32_t* join, int32_t* status) {
  *status = 0;
  *join = 0;
  result_desc[kKind] = kIntegers;
  int32_t scratch[5] = {0, 0, 0, 0, kPairs}, unused[5] = {0, 0, 0, 0, -96};
  const auto finish = [&](int32_t code, int32_t step) {
    release(scratch);
    return step == 0 ? 0 : fail_at(status, code, step, kName);
  };
  // A failure after the result was taken gives the result back.
  const auto refuse = [&](int32_t code, int32_t step) {
    release(result_desc);
    return finish(code, step);
  };
  if (*index < 0) return finish(27, 8);
  int32_t parameters = 0;
  lecnpa(node, &parameters);
  if (*index > parameters) return finish(27, 1);
  int32_t parameter = 0, type = 0, subtype = 0;
  if (*index > 0) {
    lecpa2(node, index, &parameter);
    lectyp(&parameter, &type, &subtype);
  }

  const bool ditt = *index > 0 && subtype == kDittNode;
  if (*options == 0 || *value == 0 || !(ditt || *index == 0 || (*options & kWantJoin) != 0)) {
    if (*index == 0) return finish(27, 11);
    if ((*options & kParameterAlone) != 0 || *options == 0) {
      if (!hold(result_base, result_desc, 1)) return refuse(36, 9);
      put4(result_base, result_desc[kIndex], 1, parameter);
    }
    return finish(0, 0);
  }

  // The node's construction-tree path, built once for the caller.
  int32_t st = 0;
  if (path_desc[kCount] == 0) {
    const int32_t built = 1;
    sogpth(&built, node, path_base, tree_base, path_desc, &st);
    if (st != 0) return finish(st, 2);
  }
  void* first = kov::ev::first_record(path_base, path_desc[kIndex]);
  const int32_t* words = static_cast<const int32_t*>(first);
  const int16_t* halves = static_cast<const int16_t*>(first);
  const int8_t no_matrices = 0;
  const int32_t plain = 0;
  if (csgxf0(words, halves, nullptr, &no_matrices, index, value, options, &plain, nullptr, result_base, scratch,
             result_base, unused, &st) != 0)
    return finish(st != 0 ? st : 186, 8);
  const int32_t n = scratch[kCount];
  if (!hold(result_base, result_desc, n)) return refuse(36, 9);
  for (int32_t k = 1; k <= n; ++k) {
    // The selection's index stands one below its first element.
    const int32_t element = get8(result_base, scratch[kIndex] + 1, k, 1);
    if (element == 0) return refuse(27, 10);
    put4(result_base, result_desc[kIndex], k, element);
  }

  if ((*options & kWantJoin) != 0) {
    const TreeTable t(first, kTreeUnits);
    if (*index != 0) {
      int32_t entry = 0;
      if (csgxi0(halves, halves, index, &entry, &st) != 0) return refuse(st, 13);
      // A parameter that is a single record owns the faces from its key on.
      if (t.size(entry) <= 1) *join = key(t, entry);
    }
    if (*join == 0) socarj(first, value, join);
  }
  return finish(0, 0);
}
