// The links that the user database keeps for a user-parameter element (to
// itself and to its surface): their state, creation, reading, refresh and
// repair, the links of a copy, and the pair table of a move by class that
// refreshes the links of what moved.
#include <cstring>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtransforms.h"
#include "kovudbbase.h"
#include "interface.h"
#include "neighbours.h"
#include "userparams.h"

using namespace kov::upr;

namespace kov::trf {

// The answer 0 stands for both a zero element and a failed conversion, so callers need a single
// test.
int32_t id_of(int32_t element) {
  int32_t id = 0, status = 0;
  if (element == 0 || giurec(&element, &id, &status) != 0) return 0;
  return id;
}

int32_t element_of(int32_t id) {
  int32_t e = 0, status = 0;
  if (id == 0 || giucnz(&id, &e, &status) != 0) return 0;
  return e;
}

}  // namespace kov::trf

namespace {

// Named constants because the called routines take their integer arguments by address.
constexpr int32_t kOne = 1, kZero = 0;
constexpr int32_t kRecord222 = 222;

// The subject is fetched afresh by each routine below, since the link calls take it as an
// argument.
int32_t subject_of(const int32_t* ws, int32_t* subject, int32_t* status) {
  return gmbsjc(ws, &kOne, &kZero, subject, status);
}

using kov::trf::element_of;
using kov::trf::id_of;

bool has_record(int32_t element, int32_t kind) {
  int32_t address = 0, length = 0;
  return adres1(&element, &kind, &address, &length) == 0;
}

// Sets the pair written by inuver and the flag of numflg to 0. The results of both calls are
// ignored, so this step cannot make a caller fail.
void clear_numbering(int32_t element) {
  int32_t pair[2] = {0, 0};
  inuver(&element, pair);
  numflg(&element, &kZero);
}

// Appends a 4-byte integer to a list kept by soral2 (1-based position).
bool append(void* base, int32_t* d, int32_t value, int32_t* status) {
  // The table grows only when full, and d[kPosition] is read after soral2 so that a changed
  // position is respected. With position 11 and need 3 the value goes to 0-based place 12, byte
  // 48, just where IdList::at(3) reads it. The count rises last, so a failed growth leaves the
  // list as it was.
  const int32_t need = d[kCount] + 1;
  if (need > d[kCapacity] && kov::is_true(soral2(base, d, &need, &kZero, status))) return false;
  kov::store<int32_t>(base, 4u * static_cast<std::size_t>(d[kPosition] + need - 2), value);
  d[kCount] = need;
  return true;
}

}  // namespace

// Reads bit 0 of the state of both links into one mode: 0 both set, 1 self only, 2 surface only, 3
// neither. On failure the mode stays 3.
int32_t puajuw(const int32_t* ws, const int32_t* id, int32_t* mode, int32_t* status) {
  *status = 0;
  *mode = 3;
  if (puappl(status) != 0) return failed(status, "PUAJUW;", 1, *status);
  int32_t subject = 0;
  if (subject_of(ws, &subject, status) != 0) return failed(status, "PUAJUW;", 2, *status);
  int32_t self = 0, surface = 0;
  if (gmbluq(ws, id, kSelfLink, &kOne, &subject, &self, status, 8) != 0) return failed(status, "PUAJUW;", 3, *status);
  // An absent surface link is an ordinary state and counts as not set, whereas an absent self link
  // above is a failure. That failure is what sends puaruw into its repair.
  if (gmbluq(ws, id, kSurfaceLink, &kOne, &subject, &surface, status, 8) != 0) {
    if (*status != kUdbNoLink) return failed(status, "PUAJUW;", 4, *status);
    *status = 0;
    surface = 0;
  }
  // For example, self 1 and surface 0 give mode 1. putra3 later picks the links to refresh by this
  // value.
  const bool s = (self & 1) != 0, u = (surface & 1) != 0;
  *mode = s ? (u ? 0 : 1) : (u ? 2 : 3);
  return 0;
}

// Creates a link under the given name from id to target. The callers here pass eight-character,
// blank-padded names with length 8.
int32_t pucruw(const int32_t* ws, const int32_t* id, const int32_t* target, const char* name, int32_t* status,
               int32_t name_len) {
  *status = 0;
  int32_t subject = 0;
  if (subject_of(ws, &subject, status) != 0) return failed(status, "PUCRUW;", 1, *status);
  if (gmblcr(ws, id, target, name, &kOne, &subject, status, name_len) != 0)
    return failed(status, "PUCRUW;", 2, *status);
  return 0;
}

// A link that does not exist is no failure: the answer is 0 with target 0. pudupt passes that 0 on
// to pumouw, which then makes no surface link.
int32_t puleuw(const int32_t* ws, const int32_t* which, const int32_t* id, int32_t* target, int32_t* status) {
  *status = 0;
  *target = 0;
  int32_t subject = 0;
  if (subject_of(ws, &subject, status) != 0) return failed(status, "PULEUW;", 1, *status);
  const char* name = *which == 1 ? kSelfLink : kSurfaceLink;
  if (gmblle(ws, id, name, &kOne, &subject, target, status, 8) != 0) {
    if (*status != kUdbNoLink) return failed(status, "PULEUW;", 2, *status);
    *status = 0;
    *target = 0;
  }
  return 0;
}

// The link is chosen by its target and not by a name: passing id itself as target addresses the
// self link, and passing the surface's identifier the surface link.
int32_t pumauw(const int32_t* ws, const int32_t* id, const int32_t* target, int32_t* status) {
  *status = 0;
  int32_t subject = 0;
  if (subject_of(ws, &subject, status) != 0) return failed(status, "PUMAUW;", 1, *status);
  if (gmbllu(ws, id, target, &kOne, &subject, status) != 0) return failed(status, "PUMAUW;", 2, *status);
  return 0;
}

// Rebuilds the links of a copy from the state of its source's links. A target of 0 says that the
// source has no surface link; then copy_surface is not looked at and the copy receives a self link
// only.
int32_t pumouw(const int32_t* ws, const int32_t* source, const int32_t* copy, int32_t* target,
               const int32_t* copy_surface, int32_t* status) {
  *status = 0;
  const char* name = "PUMOUW;";
  if (puappl(status) != 0) return failed(status, name, 1, *status);
  int32_t subject = 0;
  if (subject_of(ws, &subject, status) != 0) return failed(status, name, 2, *status);
  // The elements are resolved before the database is touched, so an unknown identifier is refused
  // with 27 while the copy's links are still as they were.
  const int32_t se = element_of(*source), ce = element_of(*copy);
  if (se == 0) return failed(status, name, 3, 27);
  if (ce == 0) return failed(status, name, 4, 27);
  int32_t surface = 0;
  if (*target != 0 && (surface = element_of(*copy_surface)) == 0) return failed(status, name, 5, 27);
  // s and b receive the source's link states. Bit 0 of each decides further down whether the
  // copy's link is refreshed and whether numbering is cleared.
  int32_t s = 0, b = 0;
  if (gmbluq(ws, source, kSelfLink, &kOne, &subject, &s, status, 8) != 0) return failed(status, name, 6, *status);
  if (*target != 0 && gmbluq(ws, source, kSurfaceLink, &kOne, &subject, &b, status, 8) != 0) {
    if (*status != kUdbNoLink) return failed(status, name, 7, *status);
    *status = 0;
    b = 0;
  }
  // Links that the copy already carries are removed before new ones are created. Having none to
  // delete is accepted; other statuses end the call.
  if (gmblde(ws, copy, kSelfLink, &kOne, &subject, status, 8) != 0) {
    if (*status != kUdbNoLinkToDelete) return failed(status, name, 8, *status);
    *status = 0;
  } else if (gmblde(ws, copy, kSurfaceLink, &kOne, &subject, status, 8) != 0) {
    if (*status != kUdbNoLinkToDelete) return failed(status, name, 9, *status);
    *status = 0;
  }
  // Record 222 is dropped before the self link is made, in the same order as in puaruw.
  if (has_record(ce, kRecord222)) {
    int32_t scratch = 0;
    if (supdes(&ce, &kRecord222, &kOne, &scratch) != 0) return failed(status, name, 10, 2557);
  }
  if (gmblcr(ws, copy, copy, kSelfLink, &kOne, &subject, status, 8) != 0) return failed(status, name, 11, *status);
  // The copy's self link is refreshed only if the source's was set and a surface link is made too.
  // If the source's was not set, the copy's numbering is cleared instead.
  const bool holds = (s & 1) != 0;
  if (!holds) clear_numbering(ce);
  if (*target != 0) {
    if (gmblcr(ws, copy, copy_surface, kSurfaceLink, &kOne, &subject, status, 8) != 0)
      return failed(status, name, 12, *status);
    if (holds && gmbllu(ws, copy, copy, &kOne, &subject, status) != 0) return failed(status, name, 13, *status);
    // The surface cleared here is the copy's, and the decision comes from the state of the
    // source's surface link.
    if ((b & 1) == 0) clear_numbering(surface);
  }
  return 0;
}

// Reads the link mode and, when that fails, tries to make both links anew. On success mode is the
// state read, 0 after a repair, or 3 when the element carries a nonzero number and is left alone.
// On failure status is first set to 2557 and the failing step goes to the trace.
int32_t puaruw(const int32_t* ws, const int32_t* id, const int32_t* surface, int32_t* mode, int32_t* status) {
  static const char name[] = "GCWPR2  ";
  giuope();
  kov::gm::open(name);
  *status = 0;
  *mode = 3;
  auto repair = [&]() -> int32_t {
    if (puajuw(ws, id, mode, status) == 0) return 0;
    *status = 0;
    *mode = 3;
    // The element's number and its record 222 belong to the repair's
    // first step (2), before the links are made (steps 3 to 6).
    const int32_t e = element_of(*id);
    int32_t number = 0;
    if (e == 0 || lecnuo(&e, &number) != 0) {
      kov::gm::set(kov::gm::kErrorWord, 107);
      return 2;
    }
    // A nonzero number ends the repair as a success without creating links, and mode stays 3.
    if (number != 0) return 0;
    if (has_record(e, kRecord222)) {
      int32_t removal = 0;
      supdes(&e, &kRecord222, &kOne, &removal);
      kov::gm::set(kov::gm::kErrorWord, removal);
      if (removal != 0) {
        kov::gm::set(kov::gm::kErrorWord, 1994);
        return 2;
      }
    }
    // Both links must exist before they are refreshed. The surface link is refreshed first and the
    // self link last, and the returned step tells which of the four calls failed.
    if (pucruw(ws, id, id, kSelfLink, status, 8) != 0) return 3;
    if (pucruw(ws, id, surface, kSurfaceLink, status, 8) != 0) return 4;
    if (pumauw(ws, id, surface, status) != 0) return 5;
    if (pumauw(ws, id, id, status) != 0) return 6;
    *mode = 0;
    return 0;
  };
  const int32_t step = repair();
  if (step == 0) {
    *status = 0;
    giuclo(name, 8);
    return 0;
  }
  *status = 2557;
  *mode = 3;
  bftier(&step, "GCWPR2  ;", 9);
  // Only bit 0 of giufin's answer is returned, and giuclo follows it on this path just as it
  // closes the successful one.
  const int32_t answer = giufin(status) & 1;
  giuclo(name, 8);
  return answer;
}

// Appends to the caller's list the surfaces found among the fathers of a user-parameter element. A
// wrapped surface is first resolved by solres, and a father that is still not a surface ends the
// call with 27. Entries appended before a failure stay in the list.
int32_t purcsf(const int32_t* element, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  type_of(*element, &type, &subtype);
  if (type != kUserParameter) return failed(status, "PURCSF;", 1, 27);
  int32_t cursor = 0, father = 0;
  while (recfil(element, &cursor, &father) == 0 && father != 0) {
    type_of(father, &type, &subtype);
    if (type == kWrapped && subtype == kSurface) {
      if (solres(&father, status) != 0) return failed(status, "PURCSF;", 2, 27);
      type_of(father, &type, &subtype);
    }
    if (type != kSurface) return failed(status, "PURCSF;", 2, 27);
    if (!append(base, descriptor, father, status)) return failed(status, "PURCSF;", 3, *status);
    cursor = father;
  }
  return 0;
}

// The opposite direction of purcsf: looks among a surface's sons for its user-parameter element
// and appends at most one. Finding none is a success that leaves the list untouched.
int32_t purcfs(const int32_t* surface, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  type_of(*surface, &type, &subtype);
  const bool wrapped = type == kWrapped && subtype == kSurface;
  if (type != kSurface && !wrapped) return failed(status, "PURCFS ;", 1, 27);
  int32_t cursor = 0, next = 0, code = 0, son = 0, found = 0;
  while (lecpas(surface, &cursor, &next, &code, &son) == 0) {
    int32_t t = 0, st = 0;
    type_of(son, &t, &st);
    if (t == kUserParameter) {
      // The same element may occur several times among the sons; two different ones make the
      // structure malformed.
      if (found != 0 && found != son) return failed(status, "PURCFS ;", 2, kMalformed);
      found = son;
    }
    cursor = next;
  }
  if (found == 0) return 0;
  // A wrapped surface may be asked about, but it must not own a user-parameter element itself.
  if (wrapped) return failed(status, "PURCFS ;", 3, kMalformed);
  if (!append(base, descriptor, found, status)) return failed(status, "PURCFS ;", 4, *status);
  return 0;
}

// Gives a copied user-parameter element its links. The copy must have exactly one surface; the
// source's links are read, or repaired when they cannot be read, and pumouw then carries their
// state over.
int32_t pudupt(const int32_t* source, const int32_t* copy, int32_t* status) {
  *status = 0;
  const char* name = "PUDUPT;";
  int32_t ws = 0;
  if (giunum(&ws, status) != 0) return failed(status, name, 1, 27);
  const int32_t sid = id_of(*source), cid = id_of(*copy);
  if (sid == 0) return failed(status, name, 2, 27);
  if (cid == 0) return failed(status, name, 3, 27);
  IdList copy_surfaces;
  if (purcsf(copy, data, copy_surfaces.d, status) != 0) return failed(status, name, 4, *status);
  if (copy_surfaces.count() != 1) return failed(status, name, 5, kMalformed);
  const int32_t csid = id_of(copy_surfaces.at(1));
  if (csid == 0) return failed(status, name, 6, 27);
  int32_t target = 0, mode = 0;
  const int32_t which = 2;
  const bool read = puleuw(&ws, &which, &sid, &target, status) == 0;
  // puajuw runs only if the link was read. When either fails, the source's sole surface is found
  // through its fathers and puaruw repairs the links, after which that surface is the target. A
  // link that is merely absent does not come here as long as the state can be read.
  if (!read || puajuw(&ws, &sid, &mode, status) != 0) {
    *status = 0;
    IdList source_surfaces;
    if (purcsf(source, data, source_surfaces.d, status) != 0 || source_surfaces.count() != 1)
      return failed(status, name, 5, kMalformed);
    const int32_t ssid = id_of(source_surfaces.at(1));
    if (ssid == 0 || puaruw(&ws, &sid, &ssid, &mode, status) != 0) return failed(status, name, 5, kMalformed);
    target = ssid;
  }
  if (pumouw(&ws, &sid, &cid, &target, &csid, status) != 0) return failed(status, name, 8, 27);
  return 0;
}

// ------------------------------------------------------------ pair table

namespace {

// Row k (1-based) of the pair table: surface, user-parameter element, move
// counter, link mode.
constexpr int kRowSurface = 0, kRowElement = 1, kRowCounter = 2, kRowMode = 3;
constexpr int32_t kRowKind = 4;  // 16-byte elements

// The position is 0-based here, unlike in append. With position 10, row 2 and field 3 the byte is
// 16 * 11 + 12 = 188.
std::size_t row_byte(const int32_t* d, int32_t k, int field) {
  return 16u * static_cast<std::size_t>(d[kPosition] + k - 1) + 4u * static_cast<std::size_t>(field);
}
int32_t row(const void* base, const int32_t* d, int32_t k, int field) {
  return kov::load<int32_t>(base, row_byte(d, k, field));
}
void set_row(void* base, const int32_t* d, int32_t k, int field, int32_t v) {
  kov::store<int32_t>(base, row_byte(d, k, field), v);
}
// The row whose field names the element, or 0.
int32_t find_row(const void* base, const int32_t* d, int field, int32_t element) {
  // Only rows within the count are searched, so a row still being written cannot be found.
  for (int32_t k = 1; k <= d[kCount]; ++k)
    if (row(base, d, k, field) == element) return k;
  return 0;
}

}  // namespace

// Enters the pair of an element that is about to move. Either half may come first: its partner is
// looked up and one row is made for both, so the other half later finds the row and returns at
// once. A wrapped surface is ignored.
int32_t putra1(const int32_t* element, const int32_t* type, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  const char* name = "PUTRA1;";
  int32_t real = 0, subtype = 0;
  type_of(*element, &real, &subtype);
  if (real == kWrapped && subtype == kSurface) return 0;
  int32_t surface = 0, user = 0;
  if (*type == kSurface) {
    if (find_row(base, descriptor, kRowSurface, *element) != 0) return 0;
    IdList found;
    if (purcfs(element, data, found.d, status) != 0) return failed(status, name, 1, *status);
    surface = *element;
    user = found.count() > 0 ? found.at(1) : 0;
  } else if (*type == kUserParameter) {
    if (find_row(base, descriptor, kRowElement, *element) != 0) return 0;
    IdList found;
    if (purcsf(element, data, found.d, status) != 0) return failed(status, name, 3, *status);
    user = *element;
    surface = found.count() > 0 ? found.at(1) : 0;
  } else {
    return failed(status, name, 5, 27);
  }
  if (surface != 0 && user != 0) {
    const int32_t need = descriptor[kCount] + 1, spare = 10;
    // An untouched descriptor has kind 0 and needs its element kind before sorall sees it.
    if (descriptor[kKind] == 0) descriptor[kKind] = kRowKind;
    if (need > descriptor[kCapacity] && kov::is_true(sorall(base, descriptor, &need, &spare, status)))
      return failed(status, name, *type == kSurface ? 2 : 4, *status);
    int32_t ws = 0;
    if (giunum(&ws, status) != 0) return failed(status, name, 6, 27);
    const int32_t uid = id_of(user);
    if (uid == 0) return failed(status, name, 7, 27);
    int32_t mode = 3;
    // The mode is recorded now because putra3 decides by the state the links had when the pair was
    // entered. Unreadable links are repaired first.
    if (puajuw(&ws, &uid, &mode, status) != 0) {
      *status = 0;
      const int32_t sid = id_of(surface);
      if (sid == 0) return failed(status, name, 8, 27);
      if (puaruw(&ws, &uid, &sid, &mode, status) != 0) return failed(status, name, 9, 27);
    }
    set_row(base, descriptor, need, kRowSurface, surface);
    set_row(base, descriptor, need, kRowElement, user);
    // The counter holds two decimal digits, tens for the user-parameter element and units for the
    // surface, each starting at 1. putra2 adds 10 or 1: 12 means the surface was counted, 21 the
    // element, 22 both.
    set_row(base, descriptor, need, kRowCounter, 11);
    set_row(base, descriptor, need, kRowMode, mode);
    descriptor[kCount] = need;
  }
  // Reached also when no partner was found and no row was made.
  clear_numbering(*element);
  return 0;
}

// Counts a moved element in its row. An element without a row, or of another type, is passed over
// and the answer is still 0.
int32_t putra2(const int32_t* element, const int32_t* type, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  int32_t k = 0, step = 0;
  if (*type == kSurface) {
    k = find_row(base, descriptor, kRowSurface, *element);
    step = 1;
  } else if (*type == kUserParameter) {
    k = find_row(base, descriptor, kRowElement, *element);
    step = 10;
  }
  if (k != 0) set_row(base, descriptor, k, kRowCounter, row(base, descriptor, k, kRowCounter) + step);
  return 0;
}

int32_t putra3(void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  const char* name = "PUTRA3;";
  for (int32_t k = 1; k <= descriptor[kCount]; ++k) {
    const int32_t counter = row(base, descriptor, k, kRowCounter), mode = row(base, descriptor, k, kRowMode);
    // Nothing is refreshed when neither half was counted (11) or only the user-parameter element
    // was (21).
    if (counter == 11 || counter == 21) continue;
    int32_t ws = 0;
    if (giunum(&ws, status) != 0) return failed(status, name, 1, 27);
    const int32_t uid = id_of(row(base, descriptor, k, kRowElement));
    if (uid == 0) return failed(status, name, 2, 27);
    const int32_t sid = id_of(row(base, descriptor, k, kRowSurface));
    if (sid == 0) return failed(status, name, 3, 27);
    // The self link is refreshed if it was set at entry, the surface link only if both halves
    // moved. Thus counter 12 with mode 0 refreshes the self link alone, and counter 22 with mode 2
    // the surface link alone. Mode 3 refreshes nothing.
    if ((mode == 0 || mode == 1) && pumauw(&ws, &uid, &uid, status) != 0) return failed(status, name, 4, 27);
    if (counter == 22 && (mode == 0 || mode == 2) && pumauw(&ws, &uid, &sid, status) != 0)
      return failed(status, name, 5, 27);
  }
  return 0;
}
