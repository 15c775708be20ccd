// A point path carried over to a solid rebuilt from one node of its
// construction tree: the solid rebuilt for the node's branch, the curve or
// face the path designates found again on it, and either a new point path
// made for the item found or the elements that make the item up.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

constexpr int32_t kCurvePath = -249;
constexpr int32_t kFacePath = -6;

// The rebuild both roots start with. found := the new solid's identifier,
// label := the branch it was rebuilt for; found 0 when the tree asks for
// nothing, the path is of another kind or no solid was made. False on a
// failing step.
struct Start {
  int32_t found = 0, label = 0, kind = 0;
};
bool rebuild(const int32_t* solid, const int32_t* tree, const int32_t* path, Start* s) {
  if (*tree == 0) return true;
  int32_t id = 0, st = 0;
  if (giurec(solid, &id, &st) != 0) return false;
  if (sofibr(&id, tree, &s->label, &st) != 0) return false;
  int32_t rebuilt = 0;
  if (soloso(solid, &s->label, &rebuilt, &st) != 0) return false;
  if (rebuilt == 0) return true;
  if (lecptt(path, &s->kind, &st) != 0) return false;
  if (s->kind != kCurvePath && s->kind != kFacePath) return true;
  return giurec(&rebuilt, &s->found, &st) == 0;
}

// The face ordinals a face search left in a 4-byte table whose index is
// one below its first element.
std::vector<int32_t> ordinals(const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) out.push_back(get4(data, d[kIndex] + 1, k));
  return out;
}

// The entries of a 4-byte table whose index names its first element.
std::vector<int32_t> entries(const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) out.push_back(get4(data, d[kIndex], k));
  return out;
}

}  // namespace

KOV_API int32_t sorcpat(const int32_t* solid, const int32_t* tree, const int32_t* path, int32_t* newpath,
                        int32_t* status) {
  *status = 0;
  *newpath = 0;
  int32_t items[5], found_table[5], d1[5], d2[5], d3[5], faces = 0;
  reset(items, 1, 0, kItemRecordKind);
  reset(found_table, 1, 0, 2);
  for (int32_t* d : {d1, d2, d3}) reset(d, 0, 0, 2);
  const auto finish = [&](bool failed) {
    for (int32_t* d : {items, found_table, d1, d2, d3}) release(d);
    drop(&faces);
    return failed ? fail_at(status, 27, 1, "SORCPAT;") : 0;
  };
  Start s;
  if (!rebuild(solid, tree, path, &s)) return finish(true);
  if (s.found == 0) return finish(false);
  const int32_t one = 1;
  int32_t item = 0, st = 0;
  if (s.kind == kCurvePath) {
    const int32_t option = 0;
    int32_t code = 0, count = 0;
    if (soarcr(&option, &s.found, path, data, found_table, data, items, &code, &count, data, d1, data, d2, data, d3,
               &st) != 0)
      return finish(true);
    const std::vector<int32_t> found = entries(found_table);
    if (code != 1 || found.empty()) return finish(false);
    if (sobrit(&s.found, &found[0], data, items, &item, &st) != 0) return finish(true);
  } else {
    reset(found_table, 0, 0, 2);
    int32_t code = 0;
    if (sorss1(&s.found, &s.label, path, data, found_table, &code, &st) != 0) return finish(true);
    const std::vector<int32_t> found = ordinals(found_table);
    if (found.empty()) return finish(false);
    if (sosvit(&s.found, &found[0], &one, data, items, &faces, &st) != 0) return finish(true);
    if (faces == 0) return finish(false);
    if (lecpil(&faces, &one, &item) != 0) return finish(true);
  }
  if (rsksol(&s.found, &item, &one, &one, data, items, newpath, &st) != 0) {
    *newpath = 0;
    return finish(true);
  }
  return finish(false);
}

KOV_API int32_t sortpat(const int32_t* solid, const int32_t* tree, const int32_t* path, int32_t* code,
                        int32_t* items_stack, int32_t* status) {
  *status = 0;
  *code = 0;
  *items_stack = 0;
  int32_t items[5], found_table[5], scratch[5], pairs[5], d1[5], d2[5], d3[5], faces = 0, parts = 0;
  reset(items, 1, 0, kItemRecordKind);
  reset(found_table, 1, 0, 2);
  reset(scratch, 0, 0, 3);
  reset(pairs, 0, 0, 3);
  for (int32_t* d : {d1, d2, d3}) reset(d, 0, 0, 2);
  const auto finish = [&](bool failed) {
    for (int32_t* d : {items, found_table, scratch, pairs, d1, d2, d3}) release(d);
    drop(&faces);
    drop(&parts);
    return failed ? fail_at(status, 27, 1, "SORTPAT;") : 0;
  };
  Start s;
  if (!rebuild(solid, tree, path, &s)) return finish(true);
  if (s.found == 0) return finish(false);
  const int32_t four = 4;
  int32_t st = 0, position = 0;
  if (s.kind == kCurvePath) {
    const int32_t option = 0;
    int32_t level[2] = {s.label, 0}, count = 0;
    if (soarcu(&option, &s.found, path, level, data, scratch, data, found_table, data, pairs, data, items, code,
               &count, data, d1, data, d2, data, d3, &st) != 0)
      return finish(true);
    const std::vector<int32_t> found = entries(found_table);
    if (found.empty() || count != 1) return finish(false);
    if (inipil(&four, items_stack) != 0) return finish(true);
    for (int32_t e : found)
      if (empile(items_stack, &e, &position) != 0) return finish(true);
    return finish(false);
  }
  reset(found_table, 0, 0, 2);
  if (sorss1(&s.found, &s.label, path, data, found_table, code, &st) != 0) return finish(true);
  const std::vector<int32_t> found = ordinals(found_table);
  if (found.empty()) return finish(false);
  if (inipil(&four, items_stack) != 0) return finish(true);
  const int32_t one = 1;
  for (int32_t face : found) {
    if (sosvit(&s.found, &face, &one, data, items, &faces, &st) != 0) return finish(true);
    std::vector<int32_t> of_face;
    if (faces != 0 && !stack_values(faces, &of_face)) return finish(true);
    drop(&faces);
    for (int32_t item : of_face) {
      if (soitbr(&s.found, &item, data, items, &parts, &st) != 0) return finish(true);
      std::vector<int32_t> elements;
      if (parts != 0 && !stack_values(parts, &elements)) return finish(true);
      drop(&parts);
      for (int32_t e : elements)
        if (empile(items_stack, &e, &position) != 0) return finish(true);
    }
  }
  return finish(false);
}
