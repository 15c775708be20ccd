// Sons of a polyhedral solid or surface: by number with their placements,
// one step of a walk over them, and the saved copies of their records.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovlxgutil.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {

using namespace kov::st;

// Every refusal raised in read_son is traced under this name, so a failed csgca1, csgcsu or csgcap
// also shows as CSGCAN.
constexpr const char* kCsgcan = "CSGCAN  ";
constexpr const char* kCsgsav = "CSGSAV  ";

// The by-number modes index the element's parameters; the other two step with lecpas, which also
// yields a link code.
enum class Read { kByNumber, kByNumberPlaced, kStep, kWalkPlaced };

bool polyhedral(int32_t type) { return type == kPolySolid || type == kPolySurface; }

// One body for the four readers. Result 1 with the status set (traced), 2
// at the end of a one-step walk (nothing changed), 0 on success.
int32_t read_son(Read how, const int32_t* element, const int32_t* k, const int32_t* previous, int32_t* next,
                 int32_t* son, int32_t* code, int8_t* flag, double* placement, int32_t* status) {
  auto fail = [&](int32_t c) { return kov::fail(status, c, c, kCsgcan); };
  const bool placed = how == Read::kByNumberPlaced || how == Read::kWalkPlaced;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  int32_t referenced = *element;
  const bool reference = type == kRefA || type == kRefB;
  // Filled only for a placed read through a reference; the combination at the end depends on the
  // same two conditions.
  double outer[kPlacementReals];
  if (reference) {
    int32_t address = 0, length = 0;
    if (placed) {
      if (adres1(element, &kPlacementRecord, &address, &length) == 1 || length < kPlacementReals) return fail(1);
      std::memcpy(outer, record_at(address), sizeof outer);
    }
    int32_t w1 = 0, w2 = 0;
    if (lecdpa(element, &w1, &w2, &referenced) == 1) return fail(1);
    // From here the type is that of the referenced element, so a reference is judged by what it
    // refers to.
    lectyp(&referenced, &type, &subtype);
  }
  if (!polyhedral(type)) return fail(1);

  int32_t found = 0, link = 0;
  if (how == Read::kByNumber || how == Read::kByNumberPlaced) {
    int32_t count = 0;
    lecnpa(element, &count);
    if (*k < 0 || *k > count) return fail(4);
    // Number 0 is accepted and reads nothing: son, placement and status keep whatever the caller
    // put there.
    if (*k == 0) return 0;
    if (lecpa2(element, k, &found) == 1) return fail(4);
  } else if (how == Read::kStep) {
    int32_t after = 0;
    // At the end of the walk next, son, flag and status are left as they were, so the caller must
    // test for result 2 before using them.
    if (lecpas(&referenced, previous, &after, &link, &found) == 1) return 2;
    *next = after;
    *son = found;
    *flag = static_cast<int8_t>(link == 6 ? kov::kTrue : kov::kFalse);
    *status = 0;
    return 0;
  } else {
    int32_t cursor = 0;
    // The walk starts from cursor 0 on each call and takes at least one step: k = 3 makes three
    // steps and gives the third son, while k = 0 or -2 makes one and gives the first. Running out
    // of sons sooner is status 4.
    for (int32_t step = 0; step < (*k > 1 ? *k : 1); ++step) {
      int32_t after = 0;
      if (lecpas(&referenced, &cursor, &after, &link, &found) == 1) return fail(4);
      cursor = after;
    }
    *code = link;
  }
  if (placed) {
    int32_t address = 0, length = 0;
    if (adres1(&found, &kPlacementRecord, &address, &length) == 1 || length < kPlacementReals) return fail(3);
    if (reference)
      fmat4(record_at(address), outer, placement);
    else
      std::memcpy(placement, record_at(address), kPlacementReals * sizeof(double));
  }
  *son = found;
  *status = 0;
  return 0;
}

}  // namespace

int32_t csgcan(const int32_t* solid, const int32_t* k, int32_t* son, double* placement, int32_t* status) {
  return read_son(Read::kByNumberPlaced, solid, k, nullptr, nullptr, son, nullptr, nullptr, placement, status);
}

int32_t csgca1(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* status) {
  return read_son(Read::kByNumber, solid, k, nullptr, nullptr, son, nullptr, nullptr, nullptr, status);
}

// A walk begins with previous at 0 and goes on with the next just returned, as csgprt does.
int32_t csgcsu(const int32_t* solid, const int32_t* previous, int32_t* next, int32_t* son, int8_t* code6,
               int32_t* status) {
  return read_son(Read::kStep, solid, nullptr, previous, next, son, nullptr, code6, nullptr, status);
}

int32_t csgcap(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* code, double* placement,
               int32_t* status) {
  return read_son(Read::kWalkPlaced, solid, k, nullptr, nullptr, son, code, nullptr, placement, status);
}

// Copies one record of the solid (k below 1) or of its son k to a record numbered kSavedOffset
// higher on the same element. A copy already there is kept, so repeated calls do not replace the
// first saved state.
int32_t csgsav(const int32_t* solid, const int32_t* k, const int32_t* selector, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t c, int32_t step) { return kov::fail(status, c, step, kCsgsav); };
  int32_t type = 0, subtype = 0;
  lectyp(solid, &type, &subtype);
  if (!polyhedral(type)) return fail(27, 1);
  int32_t element = *solid;
  if (*k < 1) {
    if (*selector != 1 && *selector != 2) return fail(27, 7);
  } else {
    if (*selector < 3 || *selector > 5) return fail(27, 8);
    int32_t found = 0, st = 0;
    if (csgca1(solid, k, &found, &st) == 1) return fail(186, 2);
    element = found;
  }
  // The checks above keep the index within 1 to 5, so entry 0 is not reached. Selectors 1 and 3
  // name the same record, 1 on the solid and 3 on a son.
  static constexpr int32_t kSource[6] = {0, kPlacementRecord, kHistoryRecord, kPlacementRecord, kDataRecord,
                                         kBoxRecord};
  const int32_t source = kSource[*selector];
  const int32_t saved = kSavedOffset + source;
  int32_t address = 0, length = 0;
  if (adres1(&element, &saved, &address, &length) == 0) return 0;  // saved once, kept
  bool made = false;
  // Runs at most twice: under selector 1 a missing placement is made by csgecs and looked up
  // again, and a second miss is refused with 186 at step 6.
  while (adres1(&element, &source, &address, &length) == 1) {
    if (*selector == 1 && !made) {
      const int32_t twelve = kPlacementReals, flag = 255;
      if (csgecs(&element, &twelve, &flag, status) == 1) return fail(*status, 5);
      made = true;
      continue;
    }
    if (*selector == 5) {
      int32_t property = 0;
      if (sovrfc(&element, &property, status) == 1 || *status != 0) return fail(*status, 9);
      lectyp(&element, &type, &subtype);
      // For these sons a missing box record is no error: the call succeeds with nothing saved.
      if (property < 5 || subtype == kKindSort || subtype > kKindPlane) return 0;
    }
    return fail(186, made ? 6 : 3);
  }
  const int32_t flag = 0;
  int32_t where = 0;
  if (ajodes(&element, &saved, &length, record_at(address), &flag, &where, status) == 1) return fail(*status, 4);
  return 0;
}

// Resolves a two-entry path to its polyhedral solid and solid node, then steps through the solid's
// sons with csgcsu to find the node's position, counted from 1. The outputs are preset first, so
// they are defined even on a refusal.
int32_t csgprt(const int32_t* solid, const int32_t* path, int32_t* entries, int32_t* polyhedral_solid,
               int32_t* node, int32_t* position, int32_t* status) {
  *status = 0;
  *entries = *polyhedral_solid = *node = 0;
  *position = 1;
  int32_t stack = 0, references = 0;
  // Exits go through here once the piles exist, or they would not be released. Step 0 leaves the
  // status alone; a refusal is traced with code + 1000 * step, so 186 at step 7 gives 7186.
  auto finish = [&](int32_t code, int32_t step) {
    if (stack != 0) finpil(&stack);
    if (references != 0) finpil(&references);
    if (step == 0) return 0;
    return kov::fail(status, code, code + 1000 * step, "CSGPRT  ");
  };
  if (*solid != 0) {
    int32_t count = 0, st = 0;
    if (csgllh(solid, &count, &st) == 1) return finish(st == 2 ? 302 : 27, 8);
  }
  if (*path <= 0) return finish(61, 1);
  int32_t element = 0, type = 0, subtype = 0, access = 0, st = 0;
  if (giucnv(path, &element, &type, &subtype, &access, &st) == 1) return finish(62, 2);
  if (type != kPointPath) return finish(62, 4);
  int32_t kind = 0;
  const int32_t blank = 0x20202020;
  if (solepa(path, &blank, &stack, &references, &kind, &st) == 1) {
    // Cleared so that finish does not release handles after a failed solepa.
    stack = references = 0;
    return finish(62, 2);
  }
  if (kind != -255 && kind != -5) return finish(62, 3);
  int32_t length = 0, count = 0;
  infpil(&stack, &length, &count);
  if (count != 2) return finish(62, 5);
  *entries = 2;
  for (int32_t p = 1; p <= 2; ++p) {
    int32_t id = 0, entry = 0;
    lecpil(&stack, &p, &id);
    giucnv(&id, &entry, &type, &subtype, &access, &st);
    lectyp(&entry, &type, &subtype);
    if (type == kSolidNode) {
      if (subtype == kKindSort) return finish(186, 6);
      *node = entry;
    } else if (polyhedral(type)) {
      // A given solid is taken only if it is the one on the path; solid 0 accepts whichever
      // polyhedral entry is there.
      if (*solid == 0 || entry == *solid) *polyhedral_solid = entry;
    } else {
      return finish(61, 1);
    }
  }
  // The position of the node among the solid's sons; the last son looked
  // at must be a construction step (link code 6).
  int32_t link = 0, next = 0, son = 0;
  int8_t six = 0;
  const int32_t first = csgcsu(polyhedral_solid, &link, &next, &son, &six, status);
  if (first == 1) {
    // csgcsu has already set the status, so finish only releases the piles.
    finish(0, 0);
    return 1;
  }
  if (first == 0) {
    while (son != *node) {
      link = next;
      int32_t after = 0, further = 0;
      int8_t flag = 0;
      const int32_t r = csgcsu(polyhedral_solid, &link, &after, &further, &flag, status);
      if (r == 1) {
        finish(0, 0);
        return 1;
      }
      // The flag and position of the last son stay in force here, since they change only after a
      // successful step.
      if (r == 2) break;
      next = after;
      son = further;
      six = flag;
      ++*position;
    }
  }
  if (!kov::is_true(six)) return finish(186, 7);
  return finish(0, 0);
}
