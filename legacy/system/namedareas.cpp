// Named areas: work tables of pool 2 in `ensor`, found by an 8-character
// name of a fixed list, so that independent parts of an application share
// an area by agreeing on its name.
#include <cstring>
#include <new>

#include "system_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

// Keeps one list entry per named area in use, with the handle, element type, count and index left
// by the last successful envget. envget creates or resizes the area through memall, envinq reads
// the entry back, and envfre releases block and entry together. This table is consulted only when
// an area is created and by the name query.
const char* const kAllowed[] = {
    "MAJINDEX", "MAJDATA ", "CGCMP   ", "KOVGEO01", "KOVMSP01", "KOVMSP02", "KOVMSP03", "GIIDIM01", "GIICGI01",
    "GIIHEL01", "CGIFONTS", "DATAPPLI", "KOVGATTA", "GIIMNG01", "CGDYN   ", "LAYER   ", "MACVEXIO", "INTERPRE",
    "IUACMD  ", "AFPENV01", "OVERLAY ", "ASSEMBLY", "LIBRARY ", "LIBRAMAS", "LIBRAFAM", "LIBRAQUL", "LIBRAOBJ",
    "ATTRIBUT", "ACTIVITY", "CLASS   ", "CRITERIA", "22197",    "TXTCOT  ", "SHACOT  ", "DATMGT01", "DATMGT02",
    "DATMGT03", "DATMGT04", "DAD1DAD1", "DAD2DAD2", "MATERIAL", "PRIORITY", "MATERIAI", "PRIORITI", "ROBGRASP",
    "ROBVCOMS", "ROBFLAG ", "ROBSENS ", "ROBIMBR ", "ROBVAR  ", "ROBSYN  ", "ROBXTASK", "ROBROBOT", "ROBGEROB",
    "ROBPLACE", "LHBOULOT", "LHTRACE ", "GNMULTAX", "FEDBM   ", "MESHELEM", "MESHMESH", "MESHTAB ", "POSTMESH",
    "PLOT    ", "PLOTGII ", "REPORTER", "RPDATA  ", "NAPPAG01", "NAPPAG02", "PIDN_DEX", "PIXWOB  ", "SIGRFWOB",
    "TRN_ENVA", "ANALYSVP", "ENVLDM1 ",
};
static_assert(sizeof kAllowed / sizeof kAllowed[0] == 75);

struct Entry {
  Entry* next;
  char name[8];
  int32_t handle;
  int32_t type;
  int32_t count;
  int32_t index;
};
Entry* g_areas = nullptr;

// The name as 8 blank-padded characters.
void name8(const char* name, int32_t len, char out[8]) {
  std::memset(out, ' ', 8);
  // Longer names are cut, so "MAJINDEX2" names the same area as "MAJINDEX".
  if (len > 0) std::memcpy(out, name, len < 8 ? len : 8);
}

bool allowed(const char n[8]) {
  for (const char* a : kAllowed) {
    // This entry is shorter than 8 bytes and matches as a prefix: "22197ABC" passes too, and is an
    // area of its own because find compares all 8 characters.
    if (std::strcmp(a, "22197") == 0) {
      if (std::memcmp(n, "22197", 5) == 0) return true;
    } else if (std::memcmp(n, a, 8) == 0) {
      return true;
    }
  }
  return false;
}

// Answers the link that points to the entry, or the null link at the end, so envfre can unlink
// without a special case for the head.
Entry** find(const char n[8]) {
  Entry** p = &g_areas;
  while (*p && std::memcmp((*p)->name, n, 8) != 0) p = &(*p)->next;
  return p;
}

int32_t answer(int32_t* status, int32_t code) {
  *status = code;
  return code != 0 ? 1 : 0;
}

}  // namespace

int32_t envaut____no_exp_(const char* name, int32_t* answer_out, int32_t name_len) {
  char n[8];
  name8(name, name_len, n);
  *answer_out = allowed(n) ? 0 : 1;
  return 0;
}

int32_t envget(const int32_t* type, const int32_t* count, int32_t* index, const char* name, int32_t* status,
               int32_t name_len) {
  *status = 0;
  if (*type >= -7 && *type <= -1) return answer(status, 1);
  if (*count < 0) return answer(status, 2);
  char n[8];
  name8(name, name_len, n);
  Entry** slot = find(n);
  Entry* e = *slot;
  bool created = false;
  if (!e) {
    if (!allowed(n)) return answer(status, 2);
    e = new (std::nothrow) Entry{};
    if (!e) return answer(status, 4);
    std::memcpy(e->name, n, 8);
    e->type = *type;
    e->next = g_areas;
    g_areas = e;
    created = true;
  } else if (e->type != *type) {
    // The type is fixed at creation; another one needs envfre first.
    return answer(status, 3);
  }
  // A new entry's handle is 0, which makes memall allocate; otherwise it resizes. Working on
  // copies leaves an existing entry unchanged on failure.
  int32_t i = 0, handle = e->handle;
  if (kov::sys::memall(2, ensor, e->type, *count, &i, &handle) != 0) {
    if (created) {
      // The new entry is still the head, so this restores the list.
      g_areas = e->next;
      delete e;
    }
    return answer(status, 4);
  }
  // A resize can move the block, so an index obtained earlier may no longer hold.
  e->handle = handle;
  e->count = *count;
  e->index = i;
  *index = i;
  return 0;
}

int32_t envfre(const char* name, int32_t* status, int32_t name_len) {
  *status = 0;
  char n[8];
  name8(name, name_len, n);
  Entry** slot = find(n);
  Entry* e = *slot;
  if (!e) return answer(status, 1);
  *slot = e->next;
  kov::sys::detes2(2, &e->handle);
  // Deleted last, because detes2 writes 0 into the entry's handle.
  delete e;
  return 0;
}

int32_t envinq(const char* name, int32_t* type, int32_t* count, int32_t* index, int32_t* status,
               int32_t name_len) {
  *status = 0;
  char n[8];
  name8(name, name_len, n);
  Entry* e = *find(n);
  if (!e) return answer(status, 1);
  *type = e->type;
  *count = e->count;
  *index = e->index;
  return 0;
}
