// Families (each element is a family of its own), isolation, and the copy
// of a list of elements that keeps the links among them.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

int32_t list_family(const int32_t* element, const int32_t* n, int32_t* count, int32_t* list, int32_t* status) {
  *status = 0;
  if (!defined(*element)) return fail_quietly(status, kNoElement);
  if (*n < 1) return fail_quietly(status, kNoMemory);
  list[0] = *element;
  if (count) *count = 1;
  return 0;
}

// A copy of each source, son links among the sources redirected to the
// copies; all or nothing.
int32_t copy_list(int32_t m, const int32_t* sources, int32_t* copies, int32_t* status) {
  *status = 0;
  if (m < 0) return fail_quietly(status, kRefused);
  for (int32_t j = 0; j < m; ++j)
    if (!defined(sources[j])) return fail_quietly(status, kNoElement);
  std::vector<int32_t> made;
  std::map<int32_t, int32_t> copy_of;
  const int32_t mode = 0;
  for (int32_t j = 0; j < m; ++j) {
    auto known = copy_of.find(sources[j]);
    if (known != copy_of.end()) {
      made.push_back(known->second);
      continue;
    }
    int32_t copy = 0, st = 0;
    if (dupels(&sources[j], &mode, &copy, &st) != 0) {
      for (int32_t c : made) erase(c);
      return fail_quietly(status, st);
    }
    made.push_back(copy);
    copy_of[sources[j]] = copy;
  }
  for (auto& [source, copy] : copy_of) {
    Element* c = find(copy);
    for (std::size_t i = 0; i < c->sons.size(); ++i) {
      auto to = copy_of.find(c->sons[i].son);
      if (to != copy_of.end()) replace_son(*c, i, to->second, c->sons[i].code);
    }
  }
  std::copy(made.begin(), made.end(), copies);
  return 0;
}

}  // namespace

int32_t nomedu(const int32_t* element, int32_t* count) { return nomedf(element, count); }

int32_t tabfam(const int32_t* element, const int32_t* n, int32_t* list, int32_t* status) {
  return list_family(element, n, nullptr, list, status);
}

int32_t tabfa2(const int32_t* element, const int32_t* n, int32_t* list, int32_t* status) {
  return list_family(element, n, nullptr, list, status);
}

int32_t tabfa3(const int32_t* element, const int32_t* n, int32_t* count, int32_t* list, int32_t* status) {
  return list_family(element, n, count, list, status);
}

int32_t familt(int32_t* status) {
  *status = 0;
  return 0;
}

int32_t familp(int32_t* status) {
  *status = 0;
  return 0;
}

int32_t isole(const int32_t* element) { return defined(*element) ? 0 : 1; }

int32_t isoele(const int32_t* element, int32_t* isolated, int32_t* status) {
  *status = 0;
  if (!defined(*element)) return fail_quietly(status, kNoElement);
  *isolated = kov::kTrue;
  return 0;
}

int32_t isotra(const int32_t* element, const int32_t*, const int32_t*, int32_t* answers, int32_t* status) {
  *status = 0;
  if (!defined(*element)) {
    *status = kNoElement;
    return 3;
  }
  // Answer 2: the element is copied or moved as the list fampar gives,
  // never through a ring of its family.
  answers[0] = answers[1] = 0;
  answers[2] = kov::kFalse;
  return 2;
}

int32_t leccot(const int32_t* element, int32_t* logical) {
  if (!defined(*element)) return 1;
  *logical = kov::kTrue;
  return 0;
}

int32_t lelfan(const int32_t* element) { return defined(*element) ? kov::kTrue : kov::kFalse; }

int32_t leliao(const int32_t*) { return kov::kFalse; }

int32_t dupacq(const int32_t* m, const int32_t* sources, const int32_t*, const int32_t*, int32_t* copies,
               int32_t* status) {
  return copy_list(*m, sources, copies, status);
}

int32_t dupope(const int32_t* k, const int32_t* table, const int32_t* m, const int32_t* sources, const int32_t*,
               const int32_t*, const int32_t*, int32_t* copies, int32_t* status) {
  *status = 0;
  if (*k < 0) return fail_quietly(status, kRefused);
  for (int32_t i = 0; i < *k; ++i)
    if (!defined(table[i])) return fail_quietly(status, kNoElement);
  return copy_list(*m, sources, copies, status);
}
