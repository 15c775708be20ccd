// Son links and chains.
#include <algorithm>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

// Only lecchn tests for this code; ajochn and supchn treat it like any other chain code.
constexpr int32_t kLinkChain = 124;

// Shared by lecnpa, lectp0 and lecnbp, which give the same answer. An element without sons
// succeeds with count 0; a missing one returns 1 and leaves the count as it was.
int32_t count_sons(const int32_t* element, int32_t* count) {
  const Element* e = look(*element);
  if (!e) return 1;
  *count = static_cast<int32_t>(e->sons.size());
  return 0;
}

// Positions start at 1: with three sons, 1 to 3 pass while 0 and 4 fail. Test it before
// subtracting 1, since position 0 would become a huge index once cast to size_t.
bool in_range(const Element& e, int32_t position) {
  return position >= 1 && position <= static_cast<int32_t>(e.sons.size());
}

int32_t son_at(const int32_t* element, const int32_t* position, int32_t* son) {
  const Element* e = look(*element);
  if (!e || !in_range(*e, *position)) return 1;
  *son = e->sons[static_cast<std::size_t>(*position - 1)].son;
  return 0;
}

// The cursor is the position of the last link returned: start with 0 and feed *next back in. If
// the second of three links is marked skip and skipping is on, cursor 1 passes over it and gives
// the third, with *next = 3. The end of the links, a missing element and a negative cursor all
// return 1, with the outputs untouched.
int32_t walk(const int32_t* element, const int32_t* cursor, int32_t* next, int32_t* code, int32_t* son,
             bool skipping) {
  const Element* e = look(*element);
  if (!e || *cursor < 0) return 1;
  for (std::size_t i = static_cast<std::size_t>(*cursor); i < e->sons.size(); ++i) {
    const Link& l = e->sons[i];
    if (skipping && l.skip) continue;
    *next = static_cast<int32_t>(i + 1);
    *code = l.code;
    *son = l.son;
    return 0;
  }
  return 1;
}

}  // namespace

namespace kov::cdb {

// Goes through unlink and link rather than overwriting the field, because a different son changes
// whose father entries must name this element. The caller checks the index and the new son first,
// as modpar and modpa2 do.
void replace_son(Element& father, std::size_t i, int32_t son, int32_t code) {
  // Read before unlink, after which index i holds the following link or lies past the end.
  const bool skip = father.sons[i].skip;
  unlink(father, i);
  // With links A B C D and i = 1, unlink leaves A C D, link gives A C D X, and the rotation yields
  // A X C D.
  link(father, son, code, skip);
  // link() appends: move the new link back to its position.
  std::rotate(father.sons.begin() + static_cast<std::ptrdiff_t>(i), father.sons.end() - 1, father.sons.end());
}

}  // namespace kov::cdb

int32_t lecnpa(const int32_t* element, int32_t* count) { return count_sons(element, count); }
int32_t lectp0(const int32_t* element, int32_t* count) { return count_sons(element, count); }
int32_t lecnbp(const int32_t* element, int32_t* count) { return count_sons(element, count); }

int32_t lecpa2(const int32_t* element, const int32_t* position, int32_t* son) {
  return son_at(element, position, son);
}
// The last argument is ignored, so the result is that of lecpa2.
int32_t lecpar(const int32_t* element, const int32_t* position, int32_t* son, const int32_t*) {
  return son_at(element, position, son);
}

// The list carries no size, so the caller must provide room for as many entries as lecnpa counts.
int32_t lectp1(const int32_t* element, int32_t* count, int32_t* list) {
  const Element* e = look(*element);
  if (!e) return 1;
  for (std::size_t i = 0; i < e->sons.size(); ++i) list[i] = e->sons[i].son;
  *count = static_cast<int32_t>(e->sons.size());
  return 0;
}

// The two arrays run in parallel: codes[i] and sons[i] describe the link at position i + 1. Both
// need room for every link.
int32_t lectp2(const int32_t* element, int32_t* count, int32_t* codes, int32_t* sons) {
  const Element* e = look(*element);
  if (!e) return 1;
  for (std::size_t i = 0; i < e->sons.size(); ++i) {
    codes[i] = e->sons[i].code;
    sons[i] = e->sons[i].son;
  }
  *count = static_cast<int32_t>(e->sons.size());
  return 0;
}

int32_t lecpas(const int32_t* element, const int32_t* cursor, int32_t* next, int32_t* code, int32_t* son) {
  return walk(element, cursor, next, code, son, false);
}
// Links marked skip are passed over but still counted, so *next remains a true position that
// modpar or suppar can take.
int32_t lecpsu(const int32_t* element, const int32_t* cursor, int32_t* next, int32_t* code, int32_t* son) {
  return walk(element, cursor, next, code, son, true);
}

// Gives the first link only when a son is linked several times; lecnup reaches the later ones.
int32_t lecnu2(const int32_t* father, const int32_t* son, int32_t* code, int32_t* position) {
  const Element* e = look(*father);
  if (!e) return 1;
  for (std::size_t i = 0; i < e->sons.size(); ++i) {
    if (e->sons[i].son != *son) continue;
    *code = e->sons[i].code;
    *position = static_cast<int32_t>(i + 1);
    return 0;
  }
  return 1;
}

// Feed the position found back as `after` to get the next link to the same son. For sons 7, 9, 7
// and son 7, after 0 gives 1, after 1 gives 3, and after 3 returns 1.
int32_t lecnup(const int32_t* father, const int32_t* son, const int32_t* after, int32_t* position) {
  const Element* e = look(*father);
  if (!e || *after < 0) return 1;
  for (std::size_t i = static_cast<std::size_t>(*after); i < e->sons.size(); ++i) {
    if (e->sons[i].son != *son) continue;
    *position = static_cast<int32_t>(i + 1);
    return 0;
  }
  return 1;
}

int32_t ajopar(const int32_t* element, const int32_t* n, const int32_t* code, const int32_t* sons, int32_t* first,
               int32_t* count, int32_t* status) {
  *status = 0;
  Element* e = find(*element);
  if (!e || *n < 0) return fail_quietly(status, kNoElement) + 1;
  // Every son is checked before the first one is linked, so a bad son leaves the links unchanged.
  // Adding three sons to an element that has two then gives first = 3 and count = 5.
  for (int32_t i = 0; i < *n; ++i)
    if (!defined(sons[i])) return fail_quietly(status, kNoElement) + 1;
  *first = static_cast<int32_t>(e->sons.size()) + 1;
  for (int32_t i = 0; i < *n; ++i) link(*e, sons[i], *code);
  *count = static_cast<int32_t>(e->sons.size());
  return 0;
}

int32_t modpar(const int32_t* element, const int32_t* position, const int32_t* son) {
  Element* e = find(*element);
  if (!e || !in_range(*e, *position) || !defined(*son)) return 1;
  const std::size_t i = static_cast<std::size_t>(*position - 1);
  // The link keeps its code and, through replace_son, its skip mark. The code is passed by value,
  // so it outlives the link it was read from.
  replace_son(*e, i, *son, e->sons[i].code);
  return 0;
}

// Only the son numbers trade places: each position keeps its own code and skip mark.
int32_t modpa1(const int32_t* element, const int32_t* first, const int32_t* second) {
  Element* e = find(*element);
  if (!e || !in_range(*e, *first) || !in_range(*e, *second)) return 1;
  // The fathers' entries name the element once a link whatever the order,
  // so exchanging the sons leaves them right.
  std::swap(e->sons[static_cast<std::size_t>(*first - 1)].son, e->sons[static_cast<std::size_t>(*second - 1)].son);
  return 0;
}

// Changes only the first link to the old son. The code comes from the caller, while the skip mark
// is carried over by replace_son. Returns 1 when no link names the old son.
int32_t modpa2(const int32_t* element, const int32_t* old, const int32_t* son, const int32_t* code) {
  Element* e = find(*element);
  if (!e || !defined(*son)) return 1;
  for (std::size_t i = 0; i < e->sons.size(); ++i) {
    if (e->sons[i].son != *old) continue;
    replace_son(*e, i, *son, *code);
    return 0;
  }
  return 1;
}

int32_t modpa3(const int32_t* element, const int32_t* position, const int32_t* son, int32_t* renumbered,
               int32_t* first, int32_t* status) {
  *status = 0;
  // replace_son puts the new link back at the same position, so no other link moves and both extra
  // outputs are 0.
  if (modpar(element, position, son) != 0) return fail_quietly(status, kNoElement);
  *renumbered = 0;
  *first = 0;
  return 0;
}

// Keeps link order and includes links marked skip. No match is a success with count 0; the list
// needs room for all the sons, since each may carry the code.
int32_t lectpi(const int32_t* element, const int32_t* code, int32_t* count, int32_t* list) {
  const Element* e = look(*element);
  if (!e) return 1;
  int32_t n = 0;
  for (const Link& l : e->sons)
    if (l.code == *code) list[n++] = l.son;
  *count = n;
  return 0;
}

// Later links move down one position, so a caller removing several by position should start from
// the highest.
int32_t suppar(const int32_t* element, const int32_t* position) {
  Element* e = find(*element);
  if (!e || !in_range(*e, *position)) return 1;
  unlink(*e, static_cast<std::size_t>(*position - 1));
  return 0;
}

// Takes the last link each time; the loop ends because each unlink shortens the list.
int32_t supall(const int32_t* element) {
  Element* e = find(*element);
  if (!e) return 1;
  while (!e->sons.empty()) unlink(*e, e->sons.size() - 1);
  return 0;
}

// The members of the chain an element heads, in the order they were hung
// on it. An element that heads no chain 124 (the links of an element: the
// edges on a geometry, the copies tied to an edge, the pieces split from
// one) but hangs on one is linked to its fellow members there: the walk
// gives them, the element itself left out. Other codes link only through
// the head.
int32_t lecchn(const int32_t* code, const int32_t* element, const int32_t* cursor, int32_t* next) {
  const Element* e = look(*element);
  if (!e) return 1;
  const std::vector<int32_t>* list = nullptr;
  // An element's own chain wins over one it hangs on, even when its own is empty.
  if (auto c = e->chains.find(*code); c != e->chains.end()) {
    list = &c->second;
  } else if (auto on = e->on.find(*code); *code == kLinkChain && on != e->on.end()) {
    const Element* h = look(on->second);
    if (!h) return 1;
    auto c2 = h->chains.find(*code);
    if (c2 == h->chains.end()) return 1;
    list = &c2->second;
  } else {
    return 1;
  }
  // The cursor is a member's number, not a position, and 0 starts the walk. With members 5, 8, 9
  // walked from the head, cursor 5 gives 8. Walked from member 8, cursor 5 gives 9, as 8 itself is
  // stepped over. A cursor no longer on the chain returns 1, so read the next member before taking
  // the current one off.
  std::size_t i = 0;
  if (*cursor != 0) {
    auto it = std::find(list->begin(), list->end(), *cursor);
    if (it == list->end()) return 1;
    i = static_cast<std::size_t>(it - list->begin()) + 1;
  }
  while (i < list->size() && (*list)[i] == e->number) ++i;
  if (i >= list->size()) return 1;
  *next = (*list)[i];
  return 0;
}

// Tells an empty chain (returns 0 with first = 0) from a chain that does not exist (returns 1).
int32_t recchn(const int32_t* element, const int32_t* code, int32_t* first) {
  const Element* e = look(*element);
  if (!e) return 1;
  auto c = e->chains.find(*code);
  if (c == e->chains.end()) return 1;
  *first = c->second.empty() ? 0 : c->second.front();
  return 0;
}

// Returns 0 when the chain is created, 1 when it already exists, its members then left as they
// are, and 2 when there is no element.
int32_t ajoci(const int32_t* element, const int32_t* code) {
  Element* e = find(*element);
  if (!e) return 2;
  return e->chains.emplace(*code, std::vector<int32_t>{}).second ? 0 : 1;
}

int32_t nomeci(const int32_t* element, const int32_t* code, int32_t* count) {
  const Element* e = look(*element);
  if (!e) return 1;
  auto c = e->chains.find(*code);
  if (c == e->chains.end()) return 1;
  *count = static_cast<int32_t>(c->second.size());
  return 0;
}

// Adds nothing: it only checks that the element is defined and that n lies between 0 and its
// number of sons.
int32_t ajopl3(const int32_t* element, const int32_t* n, int32_t* status) {
  *status = 0;
  const Element* e = look_defined(*element);
  if (!e || *n < 0 || static_cast<std::size_t>(*n) > e->sons.size()) return fail_quietly(status, kNoElement);
  return 0;
}

int32_t ajochn(const int32_t* code, const int32_t* element, const int32_t* head) {
  Element* e = find(*element);
  Element* h = find(*head);
  // An element hangs on at most one head per code, because `on` holds a single head for each; it
  // may hang on other heads under other codes.
  if (!e || !h || e == h || e->on.count(*code)) return 1;
  // The membership is kept on both sides, in the head's list and in the member's `on` entry, and
  // both must change together. The head's chain is created here if ajoci has not done so.
  h->chains[*code].push_back(e->number);
  e->on[*code] = h->number;
  return 0;
}

int32_t supchn(const int32_t* code, const int32_t* element) {
  Element* e = find(*element);
  if (!e) return 1;
  auto on = e->on.find(*code);
  if (on == e->on.end()) return 1;
  // A head that can no longer be found does not stop the removal: the member's own entry still
  // goes, so that ajochn can hang it again. A chain emptied here stays on its head.
  if (Element* h = find(on->second)) {
    auto& list = h->chains[*code];
    list.erase(std::remove(list.begin(), list.end(), e->number), list.end());
  }
  e->on.erase(on);
  return 0;
}
