// The user database as the element moves and the user-parameter routines
// use it: one record per identifier and named links with a state.
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kovudbbase.h"

namespace {

// Keeps byte records by identifier, and links by identifier and name, in one process-wide store
// reached through db(). A link is made not holding by gmblcr, then looked up or deleted by its
// name, but refreshed by its target in gmbllu, which is the call that makes it hold. Records are
// written by gmbcop and read back by gmbadr in two steps, size first and bytes second. The store
// takes no lock, so calls must not overlap on several threads.
struct Link {
  int32_t target = 0;
  bool holds = false;
};

struct Store {
  std::map<int32_t, std::vector<unsigned char>> records;
  std::map<std::pair<int32_t, std::string>, Link> links;
  // Keyed by identifier and target, not by link name, so a count outlives the deletion of its
  // links until reset.
  std::map<std::pair<int32_t, int32_t>, int32_t> refreshes;
  int32_t subject = 0;
};

Store& db() {
  static Store s;
  return s;
}

// Link names compare without trailing blanks.
std::string name_of(const char* name, int32_t len) {
  // A zero or negative length gives the empty name, the same key as an all-blank one; "AB  " with
  // length 4 becomes "AB".
  std::string s(name, static_cast<std::size_t>(len > 0 ? len : 0));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int32_t refuse(int32_t* status, int32_t code) {
  *status = code;
  return 1;
}

}  // namespace

int32_t gmbsjc(const int32_t*, const int32_t*, const int32_t*, int32_t* subject, int32_t* status) {
  *status = 0;
  *subject = db().subject;
  return 0;
}

int32_t gmbluq(const int32_t*, const int32_t* id, const char* name, const int32_t*, const int32_t*, int32_t* holds,
               int32_t* status, int32_t name_len) {
  *status = 0;
  *holds = 0;
  const auto it = db().links.find({*id, name_of(name, name_len)});
  if (it == db().links.end()) return refuse(status, kUdbNoLink);
  *holds = it->second.holds ? -1 : 0;
  return 0;
}

int32_t gmblcr(const int32_t*, const int32_t* id, const int32_t* target, const char* name, const int32_t*,
               const int32_t*, int32_t* status, int32_t name_len) {
  *status = 0;
  // Assignment replaces a link of the same name, so remaking one that held puts it back to not
  // holding.
  db().links[{*id, name_of(name, name_len)}] = Link{*target, false};
  return 0;
}

int32_t gmblle(const int32_t*, const int32_t* id, const char* name, const int32_t*, const int32_t*, int32_t* target,
               int32_t* status, int32_t name_len) {
  *status = 0;
  *target = 0;
  const auto it = db().links.find({*id, name_of(name, name_len)});
  if (it == db().links.end()) return refuse(status, kUdbNoLink);
  *target = it->second.target;
  return 0;
}

int32_t gmbllu(const int32_t*, const int32_t* id, const int32_t* target, const int32_t*, const int32_t*,
               int32_t* status) {
  *status = 0;
  bool found = false;
  // Targets are not part of the key, hence the scan of the whole map; two names leading to the
  // same target are both refreshed, yet the call counts once.
  for (auto& [key, link] : db().links)
    if (key.first == *id && link.target == *target) {
      link.holds = true;
      found = true;
    }
  if (!found) return refuse(status, kUdbNoLink);
  ++db().refreshes[{*id, *target}];
  return 0;
}

int32_t gmblde(const int32_t*, const int32_t* id, const char* name, const int32_t*, const int32_t*, int32_t* status,
               int32_t name_len) {
  *status = 0;
  if (db().links.erase({*id, name_of(name, name_len)}) == 0) return refuse(status, kUdbNoLinkToDelete);
  return 0;
}

int32_t gmbadr(const int32_t*, const int32_t* id, const int32_t* mode, const int32_t* part, int32_t* bytes,
               void* record, int32_t* status) {
  *status = 0;
  const auto it = db().records.find(*id);
  if (it == db().records.end()) return refuse(status, kUdbNoRecord);
  // Tested after the lookup, so a missing record answers 856 even when the mode is wrong too.
  if (*mode != 1 || (*part != 0 && *part != 1)) return refuse(status, kUdbBadRequest);
  const auto size = static_cast<int32_t>(it->second.size());
  if (*part == 0) {
    *bytes = size;
    return 0;
  }
  // The caller's buffer holds the size that (1, 0) gave.
  if (*bytes < size) return refuse(status, kUdbBadRequest);
  // An empty vector may give a null data pointer, which memcpy must not be handed.
  if (size > 0) std::memcpy(record, it->second.data(), it->second.size());
  return 0;
}

int32_t gmbcop(const int32_t*, const int32_t* id, const int32_t*, const int32_t*, const int32_t* bytes,
               const void* record, int32_t* status) {
  *status = 0;
  if (*bytes < 0) return refuse(status, kUdbBadRequest);
  const auto* p = static_cast<const unsigned char*>(record);
  // The old content is replaced whole. Length 0 still leaves a record, so gmbadr then answers size
  // 0 and not 856.
  db().records[*id].assign(p, p + *bytes);
  return 0;
}

namespace kov::udb {

void reset() { db() = Store{}; }

void set_subject(int32_t id) { db().subject = id; }

int32_t refreshes(int32_t id, int32_t target) {
  const auto it = db().refreshes.find({id, target});
  // Looked up with find because operator[] would insert a zero entry for each pair asked about.
  return it == db().refreshes.end() ? 0 : it->second;
}

}  // namespace kov::udb
