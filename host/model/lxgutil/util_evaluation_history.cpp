// Test settings of the solid utilities for the history routines of the
// solid evaluation: polyhedral solids a test declares held in exact form,
// which lvisvl then answers true for (kept by identifier).
#include <set>

#include "kovcdbentity.h"
#include "kovlxgutil.h"

namespace {

std::set<int32_t>& exact_forms() {
  static std::set<int32_t> s;
  return s;
}

int32_t identifier_of(int32_t element) {
  int32_t id = 0, st = 0;
  if (giurec(&element, &id, &st) != 0 || st != 0) return 0;
  return id;
}

}  // namespace

namespace kov::lxg {

void set_exact_form(int32_t element, bool exact) {
  const int32_t id = identifier_of(element);
  if (id == 0) return;
  if (exact)
    exact_forms().insert(id);
  else
    exact_forms().erase(id);
}

void reset_exact_forms() { exact_forms().clear(); }

bool exact_form_set(int32_t element) {
  const int32_t id = identifier_of(element);
  return id != 0 && exact_forms().count(id) != 0;
}

}  // namespace kov::lxg
