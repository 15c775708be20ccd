// Utilities that the element moves call: the record of a node's version
// change under a polyhedral solid, and the host computations this stand-in
// does not perform.
#include "cdbtable.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "toporecords.h"

#include <map>

namespace {
// The date-time stamps the host gave elements, by identifier.
std::map<int32_t, double>& stamps() {
  static std::map<int32_t, double> s;
  return s;
}
bool exists(int32_t n) {
  const kov::cdb::Element* e = kov::cdb::look(n);
  return e && e->defined;
}
int32_t not_served(const char* name8, int32_t* status) { return kov::fail(status, kov::topo::kNotServed, 1, name8); }
}  // namespace

namespace {
std::vector<kov::lxg::NodeChange>& changes() {
  static std::vector<kov::lxg::NodeChange> c;
  return c;
}
}  // namespace

const std::vector<kov::lxg::NodeChange>& kov::lxg::node_changes() { return changes(); }
void kov::lxg::reset_node_changes() { changes().clear(); }

int32_t somnib(const int32_t* solid, const int32_t* node, const int32_t* before, const int32_t* after,
               int32_t* status) {
  *status = 0;
  if (!exists(*solid) || !exists(*node)) return kov::fail(status, kov::topo::kNoElement, 1, "SOMNIB  ");
  kov::lxg::NodeChange c;
  c.solid = *solid, c.node = *node;
  for (int k = 0; k < 2; ++k) c.before[k] = before[k], c.after[k] = after[k];
  changes().push_back(c);
  return 0;
}

int32_t majtab(int32_t* list, const int32_t* count, const int32_t* first, const int32_t* renumbered,
               int32_t* status) {
  (void)list;
  (void)count;
  (void)first;
  (void)renumbered;
  return not_served("MAJTAB  ", status);
}

int32_t sofsib(const int32_t* solid, const int32_t* previous, int32_t* next, int32_t* end, int32_t* status) {
  // A polyhedral solid or surface keeps its sub-volumes as its block
  // elements: they are walked as the parts walk of sofrsa gives them.
  int32_t type = 0, subtype = 0;
  lectyp(solid, &type, &subtype);
  if (type == 16 || type == 17) {
    const int32_t parts = -1;
    return sofrsa(solid, &parts, previous, next, end, status);
  }
  *next = 0;
  *end = 1;
  return not_served("SOFSIB  ", status);
}

int32_t acctms(const int32_t* element, const int32_t* mode, double* stamp, int32_t* status) {
  *status = 0;
  const kov::cdb::Element* e = kov::cdb::look(*element);
  if (!e || !e->defined) return kov::fail(status, kov::topo::kNoElement, 1, "ACCTMS  ");
  // Only the stamp as one real is kept.
  if (*mode != 3) return not_served("ACCTMS  ", status);
  *stamp = kov::lxg::time_stamp(e->identifier);
  return 0;
}

int32_t puappl(int32_t* status) {
  *status = 0;
  return 0;
}

int32_t csgqaj(const int32_t* solid, int32_t* version, int32_t* status) {
  *status = 0;
  *version = 0;
  const kov::cdb::Element* e = kov::cdb::look(*solid);
  if (!e || !e->defined || !(e->type == 16 || e->type == 17 || e->type == 253 || e->type == 254))
    return kov::fail(status, kov::topo::kNoElement, 1, "CSGQAJ  ");
  *version = 1;
  return 0;
}

void kov::lxg::set_time_stamp(int32_t element, double seconds) {
  const kov::cdb::Element* e = kov::cdb::look(element);
  if (e) stamps()[e->identifier] = seconds;
}

double kov::lxg::time_stamp(int32_t identifier) {
  const auto it = stamps().find(identifier);
  return it == stamps().end() ? 0.0 : it->second;
}

void kov::lxg::reset_time_stamps() { stamps().clear(); }
