// The face pairs an applied point path (kind -249) designates on a
// polyhedral solid: the path split into its two sides, the faces of each
// side found again and scored by the joins recorded on the path, and the
// small helpers the application shares (base ordinals of sub-volumes, the
// share of pairs two lists have in common, the joins around a face entry).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;
using Pair = std::array<int32_t, 2>;

// A failing step of a routine whose answer is 0 in every case.
int32_t failed0(int32_t* status, int32_t code, int32_t step, const char* name) {
  fail_at(status, code, step, name);
  return 0;
}

int32_t type_of(const int32_t* element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(element, &type, &sub);
  if (subtype) *subtype = sub;
  return type;
}

struct Failure {
  int32_t code = 0, step = 0;
};

// The first solid of type 17 on a path stack: its identifier and element;
// else the failure: 344 at step 3 the stack, the conversion's status at
// step 4 an entry that cannot be converted.
Failure path_solid(int32_t pstack, int32_t* id, int32_t* element) {
  int32_t count = 0, st = 0;
  if (!stack_count(pstack, &count)) return {344, 3};
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0, e = 0;
    if (lecpil(&pstack, &p, &v) != 0) return {344, 3};
    if (giucnz(&v, &e, &st) != 0) return {st != 0 ? st : 27, 4};
    if (type_of(&e) == 17) {
      *id = v;
      *element = e;
      return {0, 0};
    }
  }
  return {344, 3};
}

// Appends pairs to T1 (8-byte elements, index: the first element), made
// or grown to hold exactly them (and `spare` more).
bool append_pairs(void* base, int32_t* d, const std::vector<Pair>& pairs, int32_t spare) {
  d[kKind] = 3;
  const int32_t n = static_cast<int32_t>(pairs.size());
  if (n == 0) return true;
  if (d[kHandle] == 0 || d[kCount] + n > d[kCapacity]) {
    if (d[kHandle] == 0) d[kCount] = 0;
    int32_t capacity = d[kCount] + n + spare, index = d[kIndex];
    const int32_t kind = 3;
    if (altes(base, &kind, &capacity, &index, &d[kHandle]) != 0) return false;
    d[kIndex] = index;
    d[kCapacity] = capacity;
  }
  for (const Pair& p : pairs) put8(base, d[kIndex], ++d[kCount], p[0], p[1]);
  return true;
}

// Frees the two stacks each 12-byte record of the table names.
void free_record_stacks(void* base, const int32_t* d) {
  for (int32_t i = 1; d[kHandle] != 0 && i <= d[kCount]; ++i) {
    unsigned char* r = at(base, d[kIndex], i, 12);
    for (unsigned w : {0u, 4u}) {
      int32_t h = kov::load<int32_t>(r, w);
      if (h != 0) finpil(&h);
    }
  }
}

// A failing step (0: none) and its status.
// The pairs (relation, face number) of one side, sorted on both words.
void sort_pairs(std::vector<int32_t>* flat) {
  const int32_t n = static_cast<int32_t>(flat->size() / 2), l = 2, keys_n = 2, keys[2] = {1, 2};
  if (n > 1) multir(flat->data(), &n, &l, &keys_n, keys);
}

// The faces of one side worth keeping: each face is scored by the share
// of the side's recorded joins found among the joins around it; the best
// score (nearest 100) wins, a score of 100 or more (every recorded join and
// more) puts all lower scores out of the running, and of equal scores the
// first and the latest are kept. The steps are those of the side (sub-volume,
// joins around, share).
Failure side_candidates(int32_t searched, const std::vector<int32_t>& side, const std::vector<int32_t>& faces,
                        int32_t first_step, std::vector<int32_t>* out) {
  out->clear();
  double best = 100.0;
  bool superset = false;
  int32_t kept[2] = {0, 0}, k = 0, st = 0;
  const int32_t nside = static_cast<int32_t>(side.size() / 2);
  for (int32_t face : faces) {
    int32_t position = 0, entry = 0, sub = 0;
    sorlsv(&searched, &face, &position, &entry, &sub, &st);
    if (st != 0) return {st, first_step};
    int32_t around[5] = {0, 0, 0, 0, 3};
    soijn2(&sub, &entry, data, around, &st);
    if (st != 0) {
      release(around);
      return {st, first_step + 1};
    }
    std::vector<int32_t> joins;
    for (int32_t i = 1; i <= around[kCount]; ++i) {
      joins.push_back(get8(data, around[kIndex], i, 1));
      joins.push_back(get8(data, around[kIndex], i, 2));
    }
    release(around);
    sort_pairs(&joins);
    const int32_t njoins = static_cast<int32_t>(joins.size() / 2);
    double p = 0.0;
    if (socmpr(side.data(), &nside, joins.data(), &njoins, &p, &st) != 0) return {st, first_step + 2};
    if (p >= 100.0) superset = true;
    const double t = std::fabs(p - 100.0);
    if ((superset && p < 100.0) || (!superset && t > best) || (p == 0.0 && k == 0)) continue;
    if (t == best) {
      k = std::min(k + 1, 2);
      kept[k - 1] = face;
    } else if (best != 0.0) {
      best = t;
      k = 1;
      kept[0] = face;
    }
  }
  out->assign(kept, kept + k);
  return {};
}

// The pairs of a path whose header asks for its sides to be found again:
// the path cut into its levels, the two sides of the element found on the
// searched solid by the loop routine, and, where the path recorded joins
// and a side has more than one face, the faces of each side that best fit
// those joins. Every stack and table taken here is given back.
Failure matched_pairs(int32_t pstack, int32_t rstack, int32_t searched, int32_t searched_id, int32_t own_id,
                      int32_t* level, int32_t mode, int32_t second, void* sbase, int32_t* sdesc, void* base,
                      int32_t* desc) {
  int32_t path = 0, refs = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0, st = 0;
  int32_t tags[5] = {0, 0, 0, 0, 3}, more[5] = {0, 0, 0, 0, 3};
  int32_t result[5] = {0, 0, 0, 0, 2}, counts[5] = {0, 1, 10, 0, 2}, plist[5] = {0, 0, 0, 0, -16};
  int32_t count_base[10] = {};
  const auto finish = [&](int32_t code, int32_t step) {
    for (int32_t* t : {tags, more}) {
      for (int32_t k = 1; t[kHandle] != 0 && k <= t[kCapacity]; ++k) {
        int32_t h = get8(data, t[kIndex], k, 1);
        drop(&h);
      }
      release(t);
    }
    for (int32_t* t : {result, counts, plist}) release(t);
    for (int32_t* h : {&path, &refs, &a1, &a2, &b1, &b2}) drop(h);
    return Failure{code, step};
  };
  if (sorsr1(&pstack, &rstack, &path, &refs, data, tags, data, more, &st) != 0 || st != 0) return finish(st, 8);
  int32_t node = 0, node_kind = 0, last = 0, last_kind = 0, work = 0;
  soacsc(&path, &refs, &work, &a1, &a2, &node, &node_kind, &b1, &b2, &last, &last_kind, &st);
  if (st != 0) return finish(st, 9);
  const int32_t choice = 2, two = 2, paths[2] = {a1, b1}, sides[2] = {a2, b2};
  soloug(&choice, &searched_id, &own_id, level, &mode, &second, paths, sides, &two, sdesc, sbase, result, data, counts,
         count_base, plist, data, &st);
  if (st != 0) return finish(st, 25);
  std::vector<int32_t> faces;
  for (int32_t k = 1; k <= result[kCount]; ++k) faces.push_back(get4(data, result[kIndex] + 1, k));
  const int32_t ka = counts[kCount] >= 1 ? get4(count_base, counts[kIndex], 1) : 0;
  const int32_t kb = counts[kCount] >= 2 ? get4(count_base, counts[kIndex], 2) : 0;
  const auto side_of = [&](int32_t from, int32_t n) {
    const auto begin = faces.begin() + std::min<std::ptrdiff_t>(from, static_cast<std::ptrdiff_t>(faces.size()));
    const auto end = faces.begin() + std::min<std::ptrdiff_t>(from + n, static_cast<std::ptrdiff_t>(faces.size()));
    return std::vector<int32_t>(begin, end);
  };
  const std::vector<int32_t> faces_a = side_of(0, ka), faces_b = side_of(ka, kb);
  std::vector<Pair> pairs;
  const bool recorded = tags[kCount] > 0;
  if (!recorded) {
    for (int32_t fa : faces_a)
      for (int32_t fb : faces_b) pairs.push_back({fa, fb});
  } else {
    std::vector<int32_t> chosen_a, chosen_b;
    if (ka == 1 && kb == 1) {
      chosen_a = faces_a;
      chosen_b = faces_b;
    } else {
      // The joins the path recorded, by the tag of each pair's second entry.
      std::vector<int32_t> list_a, list_b;
      for (int32_t i = 1; 2 * i <= tags[kCount]; ++i) {
        const int32_t e1 = get8(data, tags[kIndex], 2 * i - 1, 1), e2 = get8(data, tags[kIndex], 2 * i, 1);
        const int32_t tag = get8(data, tags[kIndex], 2 * i, 2);
        int32_t pair[2] = {0, 0}, skipped = 0;
        sojrth(&mode, &e1, &e2, sbase, sbase, sdesc, pair, &skipped);
        if (skipped != 0) continue;
        std::vector<int32_t>& list = tag == 1 ? list_a : list_b;
        list.push_back(pair[0]);
        list.push_back(pair[1]);
      }
      sort_pairs(&list_a);
      sort_pairs(&list_b);
      Failure f = side_candidates(searched, list_a, faces_a, 14, &chosen_a);
      if (f.step == 0) f = side_candidates(searched, list_b, faces_b, 17, &chosen_b);
      if (f.step != 0) return finish(f.code, f.step);
    }
    for (int32_t fa : chosen_a)
      for (int32_t fb : chosen_b) pairs.push_back({fa, fb});
  }
  if (!append_pairs(base, desc, pairs, 5)) return finish(36, 6);
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t socusv(const int32_t* solid, const int32_t* base_number, const int32_t* n, int32_t* ordinal,
                       int32_t* status) {
  *status = 0;
  const char* name = "SOCUSV";
  if (*n < 1) return failed0(status, 27, 1, name);
  *ordinal = *base_number;
  if (*n == 1) return 0;
  std::vector<int32_t> blocks;
  int32_t st = 0;
  if (!sub_volumes(solid, &blocks, &st)) return failed0(status, st, 2, name);
  for (int32_t k = 0; k < *n - 1; ++k) {
    SubVolume s;
    if (k >= static_cast<int32_t>(blocks.size())) return failed0(status, 27, 2, name);
    if (!sub_volume(&blocks[static_cast<std::size_t>(k)], &s)) return failed0(status, 202, 3, name);
    *ordinal += s.faces();
  }
  return 0;
}

KOV_API int32_t socmpr(const int32_t* list1, const int32_t* count1, const int32_t* list2, const int32_t* count2,
                       double* share, int32_t* status) {
  *status = 0;
  *share = 0.0;
  if (*count1 <= 0 || *count2 <= 0) return fail_at(status, 256, 1, "SOCMPR");
  std::vector<bool> used(static_cast<std::size_t>(*count1), false);
  int32_t matches = 0;
  for (int32_t j = 0; j < *count2; ++j)
    for (int32_t i = 0; i < *count1; ++i) {
      if (used[static_cast<std::size_t>(i)] || list1[2 * i] != list2[2 * j] || list1[2 * i + 1] != list2[2 * j + 1])
        continue;
      used[static_cast<std::size_t>(i)] = true;
      ++matches;
      break;
    }
  if (matches == *count1 && *count2 > *count1) matches = *count2;
  if (matches == 0) return 0;
  const double scaled = std::trunc(static_cast<double>(matches) / static_cast<double>(*count1) * 1000.0);
  *share = scaled / 10.0;
  return 0;
}

KOV_API int32_t soijn2(const int32_t* sub, const int32_t* entry, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "SOIJN2";
  desc[kKind] = 3;
  int32_t list[5] = {0, 1, 0, 0, 2}, st = 0, id = 0;
  const auto finish = [&](int32_t code, int32_t step) {
    release(list);
    return step == 0 ? 0 : failed0(status, code, step, name);
  };
  if (sofanv(sub, entry, data, list, &st), st != 0) return finish(st, 1);
  if (giurec(sub, &id, &st) != 0) return finish(st, 2);
  std::vector<int32_t> faces;
  for (int32_t k = 1; k <= list[kCount]; ++k) faces.push_back(get4(data, list[kIndex], k));
  const int32_t n = static_cast<int32_t>(faces.size());
  int32_t around[5] = {0, 0, 0, 0, 2};
  if (ytfafs(&id, &n, faces.data(), around, &st) != 0) return finish(st, 3);
  std::vector<int32_t> g;
  for (int32_t k = 1; k <= around[kCount]; ++k) g.push_back(get4(data, around[kIndex], k));
  release(around);
  int32_t sons = 0;
  lecnbp(sub, &sons);
  std::vector<int32_t> parameters(static_cast<std::size_t>(sons > 0 ? sons : 0) + 1);
  if (sons > 0) lectp1(sub, &sons, parameters.data());
  std::vector<int32_t> positions;
  for (int32_t v : g) {
    int32_t e = 0;
    if (giucnz(&v, &e, &st) != 0) return finish(st, 5);
    for (int32_t p = 0; p < sons; ++p)
      if (parameters[static_cast<std::size_t>(p)] == e) {
        positions.push_back(p + 1);
        break;
      }
  }
  const int32_t more = static_cast<int32_t>(g.size());
  if (desc[kHandle] == 0 || desc[kCapacity] < desc[kCount] + more) {
    if (desc[kHandle] == 0) desc[kCount] = 0;
    int32_t capacity = desc[kHandle] == 0 ? more : desc[kCount] + more, index = desc[kIndex];
    if (capacity < 1) capacity = 1;
    const int32_t kind = 3;
    if (altes(base, &kind, &capacity, &index, &desc[kHandle]) != 0) return finish(36, 7);
    desc[kIndex] = index;
    desc[kCapacity] = capacity;
  }
  SubVolume s;
  if (!sub_volume(sub, &s)) return finish(202, 8);
  std::vector<FaceEntry> entries;
  if (!face_entries(s, 6, &entries)) return finish(202, 8);
  int32_t appended = 0;
  for (const FaceEntry& e : entries) {
    if (appended >= static_cast<int32_t>(positions.size())) break;
    const bool named = std::any_of(e.indexes.begin(), e.indexes.end(), [&](int32_t x) {
      return std::find(positions.begin(), positions.end(), x) != positions.end();
    });
    if (!named) continue;
    if (desc[kCount] >= desc[kCapacity]) break;
    put8(base, desc[kIndex], ++desc[kCount], e.selector, e.join);
    ++appended;
  }
  return finish(0, 0);
}

KOV_API int32_t soacsc(const int32_t* path, const int32_t* refs, int32_t* work, int32_t* a1, int32_t* a2,
                       int32_t* node, int32_t* node_kind, int32_t* b1, int32_t* b2, int32_t* last, int32_t* last_kind,
                       int32_t* status) {
  (void)work;
  *status = 0;
  *a1 = *a2 = *b1 = *b2 = *node = *node_kind = *last = *last_kind = 0;
  const char* name = "SOACSC";
  const auto fail = [&](int32_t code, int32_t step) {
    drop(a1);
    drop(a2);
    drop(b1);
    drop(b2);
    *node = *node_kind = *last = *last_kind = 0;
    return failed0(status, code, step, name);
  };
  const int32_t four = 4;
  if (inipil(&four, a1) != 0 || inipil(&four, b1) != 0) return fail(344, 2);
  int32_t count = 0, st = 0;
  if (!stack_count(*path, &count)) return fail(344, 1);
  int32_t phase = 0;  // 0 up to the solid, 1 up to the node, 2 after it
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0, e = 0, subtype = 0;
    if (lecpil(path, &p, &v) != 0) return fail(344, 1);
    if (giucnz(&v, &e, &st) != 0) return fail(3, 3);
    const int32_t type = type_of(&e, &subtype);
    const bool to_a = phase <= 1, to_b = phase == 0 || phase == 2;
    if ((to_a && !push(a1, v)) || (to_b && !push(b1, v))) return fail(344, 4);
    if (phase == 0 && (type == 16 || type == 17)) {
      phase = 1;
    } else if (phase == 1 && type == 255 && subtype != 20 && subtype != 21) {
      phase = 2;
      *node = v;
      *node_kind = subtype;
    }
    *last = v;
    *last_kind = subtype;
  }
  if (phase != 2) return fail(344, 1);
  int32_t values[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t p = k + 1;
    if (lecpil(refs, &p, &values[k]) != 0) return fail(344, 2);
  }
  if (!push(a2, values[0]) || !push(a2, values[1]) || !push(b2, values[2]) || !push(b2, values[3]))
    return fail(344, 2);
  return 0;
}

KOV_API int32_t sordfs(const int32_t* path, int32_t* a1, int32_t* a2, int32_t* b1, int32_t* b2, void* base,
                       int32_t* desc, int32_t* status) {
  *status = 0;
  *a1 = *a2 = *b1 = *b2 = 0;
  reset(desc, 0, 0, -12);
  const char* name = "SORDFS";
  int32_t pstack = 0, rstack = 0, kind = 0, level = 0, pairs = 0, st = 0;
  int32_t levels[5] = {0, 0, 0, 0, 3};
  const auto finish = [&](int32_t code, int32_t step) {
    // The level stacks now named by the records belong to the caller on
    // success; on failure they go with the records.
    if (levels[kHandle] != 0) {
      if (step != 0)
        for (int32_t k = 1; k <= levels[kCapacity]; ++k) {
          int32_t h = get8(data, levels[kIndex], k, 1);
          if (h != 0) finpil(&h);
        }
      detes(&levels[kHandle]);
    }
    drop(&level);
    drop(&pairs);
    drop(&pstack);
    drop(&rstack);
    if (step == 0) return 0;
    release(desc);
    drop(a1);
    drop(a2);
    drop(b1);
    drop(b2);
    return fail_at(status, code, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(st != 0 ? st : 27, 1);
  if (kind != -249) return finish(27, 2);
  if (sorsre(&pstack, &rstack, &level, &pairs, data, levels, &st) != 0) return finish(st, 3);
  const int32_t entries = levels[kCapacity];
  int32_t capacity = entries / 2 + 10, index = 0;
  const int32_t kind12 = -12;
  if (altes(base, &kind12, &capacity, &index, &desc[kHandle]) != 0) return finish(36, 4);
  desc[kIndex] = index;
  desc[kCapacity] = capacity;
  for (int32_t i = 1; 2 * i <= entries; ++i) {
    unsigned char* r = at(base, index, i, 12);
    kov::store<int32_t>(r, 0, get8(data, levels[kIndex], 2 * i - 1, 1));
    kov::store<int32_t>(r, 4, get8(data, levels[kIndex], 2 * i, 1));
    kov::store<int32_t>(r, 8, get8(data, levels[kIndex], 2 * i, 2));
    ++desc[kCount];
  }
  int32_t node = 0, node_kind = 0, last = 0, last_kind = 0, work = 0;
  // The sides are those of the second level: its path and the face
  // references of the first two levels.
  soacsc(&level, &pairs, &work, a1, a2, &node, &node_kind, b1, b2, &last, &last_kind, &st);
  if (st != 0) {
    // The stacks now in the records are freed with them.
    free_record_stacks(base, desc);
    detes(&levels[kHandle]);
    return finish(st, 5);
  }
  return finish(0, 0);
}

KOV_API int32_t soalsv(const int32_t* solid, const int32_t* path, int32_t* level, const int32_t* second, void* sbase,
                       int32_t* sdesc, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "SOALSV";
  desc[kKind] = 3;
  int32_t pstack = 0, rstack = 0, kind = 0, st = 0;
  int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  int32_t records[5] = {0, 0, 0, 0, -12};
  const auto finish = [&](int32_t code, int32_t step) {
    free_record_stacks(data, records);
    release(records);
    for (int32_t* h : {&pstack, &rstack, &a1, &a2, &b1, &b2}) drop(h);
    return step == 0 ? 0 : failed0(status, code, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(st != 0 ? st : 27, 1);
  if (kind != -249) return finish(27, 2);
  // A solid given must be polyhedral before the path's own is looked for.
  int32_t searched = 0;
  if (*solid != 0) {
    if (giucnz(solid, &searched, &st) != 0) return finish(27, 2);
    const int32_t t = type_of(&searched);
    if (t != 16 && t != 17) return finish(27, 2);
  }
  int32_t own_id = 0, own = 0;
  const Failure found = path_solid(pstack, &own_id, &own);
  if (found.step != 0) return finish(found.code, found.step);
  int32_t mode = 1;
  if (*solid == 0)
    searched = own;
  else
    mode = searched == own ? 1 : 2;
  // A stored answer: one pair.
  int32_t flag = 0, values[10] = {0};
  int32_t list[5] = {0, 1, 1, 0, 2};
  const int32_t zero = 0;
  soldet(path, &zero, &flag, values, data, list, &st);
  release(list);
  if (st != 0) return finish(st, 5);
  if (flag == 1) {
    int32_t first = 0, second_face = 0;
    socusv(&searched, &values[1], &values[4], &first, &st);
    if (st == 0) socusv(&searched, &values[1], &values[5], &second_face, &st);
    if (st != 0) return finish(st, 7);
    if (!append_pairs(base, desc, {{first, second_face}}, 0)) return finish(36, 6);
    return finish(0, 0);
  }
  int32_t header = 0;
  if (lecpil(&rstack, &one, &header) != 0) return finish(344, 20);
  if (header / 10 >= 1) {
    const int32_t searched_id = *solid != 0 ? *solid : own_id;
    const Failure f = matched_pairs(pstack, rstack, searched, searched_id, own_id, level, mode, *second, sbase, sdesc,
                                    base, desc);
    return finish(f.code, f.step);
  }
  // The two sides straight from the path.
  if (sordfs(path, &a1, &a2, &b1, &b2, data, records, &st) != 0) return finish(st, 8);
  int32_t pair_a[2] = {0, 0}, pair_b[2] = {0, 0};
  sojrth(&mode, &a1, &a2, sbase, sbase, sdesc, pair_a, &st);
  if (st == 0) sojrth(&mode, &b1, &b2, sbase, sbase, sdesc, pair_b, &st);
  if (st != 0) return finish(st, 9);
  int32_t side_a[5] = {0, 0, 0, 0, 2}, side_b[5] = {0, 0, 0, 0, 2}, values_a[5] = {0, 0, 0, 0, 2},
          values_b[5] = {0, 0, 0, 0, 2};
  const auto sides_done = [&]() {
    for (int32_t* d : {side_a, side_b, values_a, values_b}) release(d);
  };
  if (socssv(&searched, &pair_a[0], &pair_a[1], side_a, data, values_a, data, &st) != 0 ||
      socssv(&searched, &pair_b[0], &pair_b[1], side_b, data, values_b, data, &st) != 0) {
    sides_done();
    return finish(st, 10);
  }
  std::vector<Pair> pairs;
  for (int32_t i = 1; i <= side_a[kCount]; ++i)
    for (int32_t k = 1; k <= side_b[kCount]; ++k)
      pairs.push_back({get4(data, side_a[kIndex] + 1, i), get4(data, side_b[kIndex] + 1, k)});
  sides_done();
  if (!append_pairs(base, desc, pairs, 0)) return finish(36, 6);
  return finish(0, 0);
}
