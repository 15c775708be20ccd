// The history walk of a point path: the face ordinals of the sub-volume
// faces of a polyhedral solid that came from the faces of the node at the
// end of the path, appended to the caller's table.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

// Subtype that lectyp gives for a DITT node. Under path kind -255, a DITT node with further
// entries behind it hands the walk over to the last node of the path.
constexpr int32_t kDitto = 20;

enum class Form { plain, other, bounded };

// Appends the batch's entries to the caller's table (index one below the
// first element), grown first: by the batch table's capacity for every
// batch (sohise, sohisu), or only as far as the entries there and the
// batch's, never below the batch table's capacity, when it lacks room
// (sohis2).
bool append_batch(void* base, int32_t* d, void* batch_base, const int32_t* batch, Form form) {
  const int32_t n = batch[kCount];
  // With 9 entries, room for 10 and a batch of 3 with capacity 20, the bounded form grows because
  // 12 > 10, and takes 20. The other forms would go to 30, and would grow even if the batch
  // fitted.
  const bool grows = form == Form::bounded ? n > 0 && (d[kHandle] == 0 || d[kCount] + n > d[kCapacity])
                                           : batch[kCapacity] > 0;
  if (grows) {
    int32_t capacity = 0;
    if (form == Form::bounded) {
      capacity = d[kCount] + n;
      if (capacity < batch[kCapacity]) capacity = batch[kCapacity];
    } else {
      capacity = (d[kHandle] == 0 ? 0 : d[kCapacity]) + batch[kCapacity];
    }
    // altes works with the index of the first element while the descriptor holds one below it,
    // hence the + 1 here and the - 1 after the call.
    int32_t index = d[kIndex] + 1;
    const int32_t kind = 2;
    if (d[kHandle] == 0) d[kCount] = 0;
    if (altes(base, &kind, &capacity, &index, &d[kHandle]) != 0) return false;
    d[kIndex] = index - 1;
    d[kCapacity] = capacity;
    d[kKind] = kind;
  }
  // The index is read after the growth, since altes may have changed it.
  for (int32_t k = 1; k <= n; ++k) put4(base, d[kIndex] + 1, ++d[kCount], get4(batch_base, batch[kIndex] + 1, k));
  return true;
}

int32_t walk(const int32_t* other, const int32_t* path, void* base, int32_t* d, int32_t* status, Form form) {
  *status = 0;
  const char* name = "SOHISE";
  int32_t pstack = 0, rstack = 0, kind = 0, st = 0;
  int32_t batch[5] = {0, 0, 0, 0, 2}, scratch[5] = {0, 0, 20, 0, 2};
  // Every exit passes here, so both stacks and both work tables are given back. Step 0 means
  // success whatever the code. The caller's table is left alone, so entries appended before a
  // failure stay in it.
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&pstack);
    drop(&rstack);
    release(batch);
    release(scratch);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(27, 1);
  int32_t count = 0;
  if (!stack_count(pstack, &count)) return finish(344, 2);
  int32_t solid = 0, at = 0;
  // The first entry of type 16 or 17 is the solid; entries that giucnz cannot convert are passed
  // over.
  for (int32_t p = 1; p <= count && solid == 0; ++p) {
    int32_t id = 0, e = 0, type = 0, subtype = 0;
    if (lecpil(&pstack, &p, &id) != 0) return finish(344, 2);
    if (giucnz(&id, &e, &st) != 0) continue;
    lectyp(&e, &type, &subtype);
    if (type == 16 || type == 17) solid = e, at = p;
  }
  if (solid == 0) return finish(344, 3);
  // The node is the entry right after the solid, so a path ending at the solid has none.
  if (at == count) return finish(344, 6);
  int32_t node_id = 0, node = 0, last_id = 0, type = 0, node_kind = 0;
  const int32_t next = at + 1;
  if (lecpil(&pstack, &next, &node_id) != 0) return finish(344, 5);
  if (giucnz(&node_id, &node, &st) != 0) return finish(27, 7);
  lectyp(&node, &type, &node_kind);
  if (lecpil(&pstack, &count, &last_id) != 0) return finish(344, 8);
  const bool followed = next < count;
  // The sub-volumes are read from the other element for sohisu, where its
  // faces are looked for.
  int32_t faces_of = solid;
  const auto other_element = [&] { return form != Form::other || giucnz(other, &faces_of, &st) == 0; };
  const bool by_face = kind == -5 || (kind == -255 && node_kind == kDitto && followed);
  if (!by_face) {
    if (kind == -255) {
      int32_t code = 0, son = 0;
      if (lecnu2(&solid, &node, &code, &son) != 0) return finish(21, 19);
      if (!other_element()) return finish(27, 4);
      const int32_t zero = 0;
      // The zero stands where the loop below passes a face number: the son alone selects. The
      // entries go straight into the caller's table, without append_batch.
      if (socssv(&faces_of, &son, &zero, d, base, scratch, data, &st) != 0) return finish(st, 20);
      return finish(0, 0);
    }
    if (kind == -6) {
      const int32_t zero = 0;
      int32_t result = 0;
      if (sorss1(&zero, &zero, path, base, d, &result, &st) != 0) return finish(st, 22);
      return finish(0, 0);
    }
    return finish(27, 21);
  }
  int32_t last = 0;
  if (giucnz(&last_id, &last, &st) != 0) return finish(27, 9);
  int32_t offset = 0;
  if (form == Form::other) {
    if (sofocu(path, &pstack, &offset, &st) != 0 || st != 0) return finish(st, 10);
  } else if (sofocl(path, &pstack, &offset, &st) != 0 || st != 0) {
    return finish(st, 10);
  }
  std::vector<int32_t> numbers;
  if (kind == -255) {
    int32_t c = 0;
    if (solnsu(&last, &c, &st) != 0) return finish(st, 11);
    // solnsu counts one more than the node's faces. With offset 10 and c = 7 the numbers are 11 to
    // 16.
    for (int32_t n = offset + 1; n <= offset + c - 1; ++n) numbers.push_back(n);
  } else {
    int32_t reference = 0, index = 0, join = 0;
    const int32_t two = 2;
    if (lecpil(&rstack, &one, &reference) != 0) return finish(344, 12);
    if (lecpil(&rstack, &two, &index) != 0) return finish(344, 14);
    if (soljrf(&last, &reference, &index, &join, &st) != 0 || st != 0) return finish(st, 16);
    // soljrf numbers the face within its node; the offset moves it into the numbering along the
    // path, so join 4 after offset 10 gives 14.
    numbers.push_back(offset + join);
  }
  // Stays 0 when the path's own solid is read. For another element it is the last node's son
  // number, looked up in the path's solid.
  int32_t selector = 0;
  if (form == Form::other) {
    int32_t code = 0;
    if (lecnu2(&solid, &last, &code, &selector) != 0) return finish(21, 19);
    if (!other_element()) return finish(27, 4);
  }
  for (int32_t n : numbers) {
    // Both tables are reused for each number; without the reset, append_batch could copy earlier
    // entries again.
    batch[kCount] = 0;
    scratch[kCount] = 0;
    if (socssv(&faces_of, &selector, &n, batch, data, scratch, data, &st) != 0) return finish(st, 17);
    if (!append_batch(base, d, data, batch, form)) return finish(36, 18);
  }
  return finish(0, 0);
}

}  // namespace

// The null element is never read, since only Form::other converts it.
KOV_API int32_t sohise(const int32_t* path, void* base, int32_t* desc, int32_t* status) {
  return walk(nullptr, path, base, desc, status, Form::plain);
}

KOV_API int32_t sohisu(const int32_t* other, const int32_t* path, void* base, int32_t* desc, int32_t* status) {
  return walk(other, path, base, desc, status, Form::other);
}

KOV_API int32_t sohis2(const int32_t* path, void* base, int32_t* desc, int32_t* status) {
  return walk(nullptr, path, base, desc, status, Form::bounded);
}
