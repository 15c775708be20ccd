// Workspaces and sets: the walk over the sets, an element's workspace, the
// workspace elements linked to a list, the set flag and the chain head.
#include <algorithm>
#include <vector>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

constexpr int32_t kWorkPlaneType = 4, kWorkPlaneSubtype = 24;

// An element with members counts as a set even when it is not defined or has another type.
bool is_set(const Element& e) { return (e.defined && e.type == 0) || !e.members.empty(); }

// Members of a set and their members, depth first.
void nested(const Element& set, std::vector<int32_t>& out) {
  for (int32_t m : set.members) {
    out.push_back(m);
    // The descent ends because join_set() refuses to put a set inside itself.
    if (const Element* me = look(m)) nested(*me, out);
  }
}

// Looks through sets at every depth, skips undefined members and keeps the depth-first order.
std::vector<int32_t> workspace_elements(const Element& ws, int32_t type, int32_t subtype) {
  std::vector<int32_t> all, out;
  nested(ws, all);
  for (int32_t n : all) {
    const Element* e = look_defined(n);
    if (e && e->type == type && e->subtype == subtype) out.push_back(n);
  }
  return out;
}

// Two elements are linked when either has the other as a son, or when w is the source's support.
// The support is tested in that direction only.
bool linked(const Element& w, const Element& source) {
  auto names = [](const Element& a, int32_t b) {
    return std::any_of(a.sons.begin(), a.sons.end(), [&](const Link& l) { return l.son == b; });
  };
  return names(source, w.number) || names(w, source.number) || source.support == w.number;
}

}  // namespace

// The cursor must itself still be a set in the table, so a caller that erases sets while walking
// has to fetch the next one first. 1 means the end or a bad cursor.
int32_t reclsu(const int32_t* cursor, int32_t* next) {
  const Table& t = table();
  auto it = t.begin();
  if (*cursor != 0) {
    it = t.find(*cursor);
    if (it == t.end() || !is_set(it->second)) return 1;
    ++it;
  }
  for (; it != t.end(); ++it) {
    if (!is_set(it->second)) continue;
    *next = it->first;
    return 0;
  }
  return 1;
}

// Climbs to the outermost owner: for 7 in 6 in 5 the answer is 5. An element in no set fails, and
// so does a workspace asked about itself.
int32_t recwsp(const int32_t* element, int32_t* workspace) {
  const Element* e = look(*element);
  if (!e || e->owner == 0) return 1;
  // join_set keeps sets out of themselves; the bound only guards a table
  // broken behind its back.
  const Element* at = look(e->owner);
  for (std::size_t steps = 0; steps < table().size(); ++steps) {
    const Element* up = look(at->owner);
    if (!up) break;
    at = up;
  }
  *workspace = at->number;
  return 0;
}

int32_t nomels(const int32_t* workspace, int32_t* count, const int32_t*, const int32_t* type,
               const int32_t* subtype) {
  const Element* ws = look(*workspace);
  if (!ws) return 1;
  *count = static_cast<int32_t>(workspace_elements(*ws, *type, *subtype).size());
  return 0;
}

int32_t tabnp2(const int32_t* workspace, const int32_t* n, const int32_t*, const int32_t* m,
               const int32_t* sources, int32_t* count, int32_t* word, int32_t* table) {
  const Element* ws = look(*workspace);
  if (!ws || *m < 0) return 1;
  std::vector<const Element*> list;
  for (int32_t j = 0; j < *m; ++j) {
    const Element* s = look_defined(sources[j]);
    // One undefined source fails the whole call, before anything is written.
    if (!s) return 1;
    list.push_back(s);
  }
  std::vector<int32_t> found;
  for (int32_t w : workspace_elements(*ws, kWorkPlaneType, kWorkPlaneSubtype)) {
    // Not null, since workspace_elements() returns only defined elements.
    const Element& we = *find(w);
    if (std::any_of(list.begin(), list.end(), [&](const Element* s) { return linked(we, *s); })) found.push_back(w);
  }
  // `n` is the room in the caller's table. When it is too small nothing is copied and the count
  // stays unset.
  if (static_cast<int64_t>(found.size()) > *n) return 1;
  std::copy(found.begin(), found.end(), table);
  *count = static_cast<int32_t>(found.size());
  *word = 0;
  return 0;
}

int32_t modfla(const int32_t* element, const int32_t* value) {
  Element* e = find(*element);
  if (!e) return 1;
  // Only the low byte is kept: 257 becomes 1.
  e->set_flag = *value & 0xFF;
  return 0;
}

int32_t recbig(const int32_t* code, const int32_t* element, int32_t* head, int32_t* status) {
  *status = 0;
  const Element* e = look(*element);
  if (!e) return fail_quietly(status, kNoElement);
  // `on` maps a chain code to the chain's head. Being on no such chain gives the same status as a
  // missing element.
  auto on = e->on.find(*code);
  if (on == e->on.end()) return fail_quietly(status, kNoElement);
  *head = on->second;
  return 0;
}
