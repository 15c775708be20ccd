// Utilities the solid evaluation calls on polyhedral solids: the version of
// a solid and the flags of its construction history, kept by identifier so
// that an erased element's number, once reused, does not inherit them.
#include "kovlxgutil.h"

#include <map>
#include <utility>

#include "history_flags.h"
#include "cdbtable.h"
#include "kovcdbentity.h"

namespace {

struct SolidState {
  int32_t version = kov::lxg::kCurrentSolidVersion;
  std::map<int32_t, int32_t> flags;  // history flag number -> value
  int representation = -1;  // -1 never set, else the bit
};

// The states of the model as it is since its last reset: the identifiers
// of a reset model are handed out again, so a new solid does not inherit
// the version, flags or representation bit of an old one.
std::map<int32_t, SolidState>& states() {
  static std::map<int32_t, SolidState> s;
  static long model = kov::cdb::resets();
  if (model != kov::cdb::resets()) {
    s.clear();
    model = kov::cdb::resets();
  }
  return s;
}

int32_t identifier_of(int32_t element) {
  int32_t id = 0, st = 0;
  if (giurec(&element, &id, &st) != 0 || st != 0) return 0;
  return id;
}

}  // namespace

namespace kov::lxg {

void set_solid_version(int32_t element, int32_t version) {
  const int32_t id = identifier_of(element);
  if (id != 0) states()[id].version = version;
}

void reset_solid_states() { states().clear(); }

void set_representation_bit(int32_t element, bool set) {
  const int32_t id = identifier_of(element);
  if (id != 0) states()[id].representation = set ? 1 : 0;
}

int representation_state(int32_t element) {
  const int32_t id = identifier_of(element);
  const auto s = states().find(id);
  return id != 0 && s != states().end() ? s->second.representation : -1;
}

bool representation_bit(int32_t element) { return representation_state(element) == 1; }

bool store_history_flag(int32_t element, int32_t number, int32_t value) {
  const int32_t id = identifier_of(element);
  if (id == 0) return false;
  states()[id].flags[number] = value != 0 ? 1 : 0;
  return true;
}

bool stored_history_flag(int32_t element, int32_t number, int32_t* value) {
  const int32_t id = identifier_of(element);
  const auto s = states().find(id);
  if (id == 0 || s == states().end()) return false;
  const auto f = s->second.flags.find(number);
  if (f == s->second.flags.end()) return false;
  *value = f->second;
  return true;
}

}  // namespace kov::lxg

int32_t solver(const int32_t* element, int32_t* version, int32_t* status) {
  *version = 0;
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) {
    *status = 27;
    return 1;
  }
  const int32_t id = identifier_of(*element);
  const auto s = states().find(id);
  *version = s == states().end() ? kov::lxg::kCurrentSolidVersion : s->second.version;
  return 0;
}

int32_t csgsav(const int32_t* element, const int32_t* kind, const int32_t* target, int32_t* status) {
  (void)kind;
  (void)target;
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) {
    *status = 27;
    return 1;
  }
  return 0;
}
