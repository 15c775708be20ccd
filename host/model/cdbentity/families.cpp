// Families (what the model database copies and moves with an element),
// isolation, and the copy of a list of elements that keeps the links among
// them.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace kov::cdb {

namespace {

void below(int32_t number, std::set<int32_t>& seen, std::vector<int32_t>* out) {
  const Element* e = look_defined(number);
  if (!e || !seen.insert(number).second) return;
  out->push_back(number);
  std::vector<int32_t> next;
  for (const Link& l : e->sons) next.push_back(l.son);
  if (const auto chain = e->chains.find(kWireGeometryChain); chain != e->chains.end())
    next.insert(next.end(), chain->second.begin(), chain->second.end());
  next.push_back(e->support);
  for (int32_t n : next) below(n, seen, out);
}

bool polyhedral(const Element& e) {
  const int32_t t = real_type(e);
  return t == 16 || t == 17;
}

}  // namespace

std::vector<int32_t> gather_below(const std::vector<int32_t>& roots) {
  std::set<int32_t> seen;
  std::vector<int32_t> out;
  for (int32_t r : roots) below(r, seen, &out);
  return out;
}

std::vector<int32_t> family_of(int32_t number) {
  const Element* e = look_defined(number);
  if (!e) return {};
  if (polyhedral(*e) || real_type(*e) == 255) return gather_below({number});
  return {number};
}

bool copy_linked(const std::vector<int32_t>& sources, std::map<int32_t, int32_t>* made) {
  std::vector<int32_t> fresh;  // every element made here, for the undo
  std::vector<int32_t> order;  // the sources copied here, in order
  auto undo = [&]() {
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) erase(*it);
    for (int32_t s : order) made->erase(s);
    return false;
  };
  for (int32_t s : sources) {
    if (made->count(s)) continue;
    const Element* e = look_defined(s);
    Element* c = e ? copy_element(*e, e->temporary, e->type, e->subtype) : nullptr;
    if (!c) return undo();
    fresh.push_back(c->number);
    (*made)[s] = c->number;
    order.push_back(s);
  }
  const auto copy_of = [&](int32_t n) {
    const auto it = made->find(n);
    return it == made->end() ? 0 : it->second;
  };
  for (int32_t s : order) {
    const Element* e = look(s);
    const int32_t copy = copy_of(s);
    // Son links to elements of the list name their copies.
    for (std::size_t i = 0; i < e->sons.size(); ++i)
      if (const int32_t to = copy_of(e->sons[i].son); to != 0) {
        Element* c = find(copy);
        replace_son(*c, i, to, c->sons[i].code);
      }
    // The chains it heads keep the copies of their members; a wire's
    // geometry outside the list is copied with it, as dupels copies it.
    const int32_t type = real_type(*e);
    const bool wire = type == 2 || type == 3 || type == 12;
    for (const auto& [code, members] : std::map<int32_t, std::vector<int32_t>>(e->chains)) {
      for (std::size_t k = 0; k < members.size(); ++k) {
        int32_t member = copy_of(members[k]);
        if (member == 0 && code == kWireGeometryChain && wire && (type == 12 || k == 0)) {
          const Element* g = look_defined(members[k]);
          Element* gc = g ? copy_element(*g, g->temporary, g->type, g->subtype) : nullptr;
          if (!gc) return undo();
          fresh.push_back(gc->number);
          member = gc->number;
        }
        if (member != 0 && ajochn(&code, &member, &copy) != 0) return undo();
      }
    }
    // Its support, synonym and reference, when they are of the list.
    const Element& o = *look(s);
    if (const int32_t to = copy_of(o.support); to != 0) set_support(copy, to);
    if (const int32_t to = copy_of(o.synonym); to != 0) set_synonym(copy, to);
    if (const int32_t to = copy_of(o.referenced); to != 0) set_reference(copy, to);
    // The identifiers its records of identifiers hold.
    if (Record* r = record_of(*find(copy), kIdentifierRecord)) {
      unsigned char* w = reinterpret_cast<unsigned char*>(record_words(*r));
      for (int32_t k = 0; k < 2 * r->length; ++k) {
        const int32_t id = kov::load<int32_t>(w, 4u * static_cast<unsigned>(k));
        const int32_t to = id != 0 ? copy_of(number_of(id)) : 0;
        if (to != 0) kov::store<int32_t>(w, 4u * static_cast<unsigned>(k), find(to)->identifier);
      }
    }
  }
  return true;
}

}  // namespace kov::cdb

namespace {

int32_t list_family(const int32_t* element, const int32_t* n, int32_t* count, int32_t* list, int32_t* status) {
  *status = 0;
  if (!defined(*element)) return fail_quietly(status, kNoElement);
  const std::vector<int32_t> family = family_of(*element);
  if (*n < static_cast<int32_t>(family.size())) return fail_quietly(status, kNoMemory);
  std::copy(family.begin(), family.end(), list);
  if (count) *count = static_cast<int32_t>(family.size());
  return 0;
}

// A copy of each source, the links among the sources (sons, chains,
// support, synonym, reference, identifiers in records) naming the copies;
// all or nothing.
int32_t copy_list(int32_t m, const int32_t* sources, int32_t* copies, int32_t* status) {
  *status = 0;
  if (m < 0) return fail_quietly(status, kRefused);
  for (int32_t j = 0; j < m; ++j)
    if (!defined(sources[j])) return fail_quietly(status, kNoElement);
  std::map<int32_t, int32_t> made;
  if (!copy_linked(std::vector<int32_t>(sources, sources + m), &made)) return fail_quietly(status, kNoMemory);
  for (int32_t j = 0; j < m; ++j) copies[j] = made[sources[j]];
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
