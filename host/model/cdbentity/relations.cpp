// Related elements: supports, synonyms, references, fathers, sets and
// families, and the typed copy.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace kov::cdb {

int32_t father_walk(const int32_t* element, const int32_t* cursor, int32_t* father, const int32_t* type) {
  const Element* e = look(*element);
  if (!e) return 1;
  const std::vector<int32_t> fathers = fathers_of(*e);
  std::size_t i = 0;
  if (*cursor != 0) {
    auto it = std::find(fathers.begin(), fathers.end(), *cursor);
    if (it == fathers.end()) return 1;
    i = static_cast<std::size_t>(it - fathers.begin()) + 1;
  }
  for (; i < fathers.size(); ++i) {
    const Element* f = look_defined(fathers[i]);
    if (f && (!type || real_type(*f) == *type)) {
      *father = f->number;
      return 0;
    }
  }
  *father = 0;
  return 1;
}

}  // namespace kov::cdb

namespace {

// Members of a set and their members, depth first.
void nested(const Element& set, std::vector<int32_t>& out) {
  for (int32_t m : set.members) {
    out.push_back(m);
    if (const Element* me = look(m)) nested(*me, out);
  }
}

// The element after `cursor` (0: the first) in a list; 1 at the end or when
// the cursor is not in it.
int32_t after(const std::vector<int32_t>& list, int32_t cursor, int32_t* next) {
  std::size_t i = 0;
  if (cursor != 0) {
    auto it = std::find(list.begin(), list.end(), cursor);
    if (it == list.end()) return 1;
    i = static_cast<std::size_t>(it - list.begin()) + 1;
  }
  if (i >= list.size()) return 1;
  *next = list[i];
  return 0;
}

}  // namespace

int32_t recfin(const int32_t* element, const int32_t* cursor, int32_t* father) {
  return father_walk(element, cursor, father, nullptr);
}

int32_t recfil(const int32_t* element, const int32_t* cursor, int32_t* father) {
  return father_walk(element, cursor, father, nullptr);
}

int32_t recfon(const int32_t* element, int32_t* support, int32_t* kind) {
  const Element* e = look(*element);
  const Element* s = e ? look(e->support) : nullptr;
  if (!s) return 1;
  *support = s->number;
  *kind = s->defined ? real_type(*s) : 0;
  return 0;
}

int32_t recsyn(const int32_t* element, int32_t* synonym) {
  const Element* e = look(*element);
  if (!e || e->synonym == 0) return 1;
  *synonym = e->synonym;
  return 0;
}

int32_t lecdpa(const int32_t* element, int32_t* w1, int32_t* w2, int32_t* referenced) {
  const Element* e = look(*element);
  if (!e || e->referenced == 0) return 1;
  *w1 = *w2 = 0;
  *referenced = e->referenced;
  return 0;
}

int32_t rececc(const int32_t* element, int32_t* set) {
  const Element* e = look(*element);
  if (!e || e->owner == 0) return 1;
  *set = e->owner;
  return 0;
}

int32_t lecisu(const int32_t* element, int32_t* next) {
  const Element* e = look(*element);
  if (!e) return 1;
  // Preorder of the set tree, closed at its root: a set's first member, else
  // the next member of the nearest set that has one after it, else the root.
  // A walk from any element thus comes back to it.
  if (!e->members.empty()) {
    *next = e->members.front();
    return 0;
  }
  const Element* at = e;
  while (const Element* set = look(at->owner)) {
    auto it = std::find(set->members.begin(), set->members.end(), at->number);
    if (it != set->members.end() && it + 1 != set->members.end()) {
      *next = *(it + 1);
      return 0;
    }
    at = set;
  }
  *next = at->number;
  return 0;
}

int32_t recesc(const int32_t* cursor, const int32_t* set, int32_t* next, const int32_t*) {
  const Element* s = look(*set);
  if (!s) return 1;
  return after(s->members, *cursor, next);
}

int32_t rectch(const int32_t* set, const int32_t* cursor, int32_t* next) {
  const Element* s = look(*set);
  if (!s) return 1;
  std::vector<int32_t> all;
  nested(*s, all);
  return after(all, *cursor, next);
}

int32_t famile(const int32_t* element) { return defined(*element) ? 0 : 1; }

int32_t nomedf(const int32_t* element, int32_t* count) {
  if (!defined(*element)) return 1;
  *count = static_cast<int32_t>(family_of(*element).size());
  return 0;
}

int32_t fampar(const int32_t* element, const int32_t* n, const int32_t*, const int32_t*, int32_t* count,
               int32_t* elements, int32_t* types, int32_t* third, int32_t*) {
  if (!look_defined(*element)) return 1;
  const std::vector<int32_t> family = family_of(*element);
  *count = 0;
  if (*n < static_cast<int32_t>(family.size())) return 0;
  for (std::size_t k = 0; k < family.size(); ++k) {
    elements[k] = family[k];
    // The type as stored: an element of type 232 is listed as such (its
    // real type is its subtype), which the callers that bring such
    // elements to their real type look for.
    types[k] = look(family[k])->type;
    third[k] = 0;
  }
  *count = static_cast<int32_t>(family.size());
  return 0;
}

int32_t dupelt(const int32_t* ws, const int32_t* element, const int32_t* type, const int32_t* subtype,
               const int32_t* flag, const int32_t*, int32_t* copy, int32_t* status) {
  *status = 0;
  const Element* e = look_defined(*element);
  if (!e) return fail_quietly(status, kNoElement);
  const int32_t set = defined(*ws) ? *ws : 0;
  Element* c = copy_element(*e, kov::is_true(*flag), *type, *subtype);
  if (!c) return fail_quietly(status, kNoMemory);
  if (set != 0) join_set(c->number, set);
  *copy = c->number;
  return 0;
}
