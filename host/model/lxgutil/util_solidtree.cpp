// Utilities the solid node tree calls: the standard settings of new nodes
// and the host's answers on the solid generation road.
#include "kovlxgutil.h"

#include <cstring>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

// Answers the solid node tree's questions from three sources: fixed values, the element table, and
// two settings objects that live as long as the program. The settings also gather what callers
// report, such as recorded identifiers and messages, so state carries over from call to call until
// a reset. Calls with a status clear it first and set it again on refusal, while the yes/no
// questions return kTrue or kFalse.
int32_t solstd(const int32_t* code, const int32_t*, int32_t* integer, const int32_t*, double* reals,
               int32_t* status) {
  *status = 0;
  // Only the integer is written for this code; the reals keep what the caller had in them.
  if (*code == 15912) {
    *integer = 3;
    return 0;
  }
  // This code also fills two reals, so the caller must give room for both.
  if (*code == 15911) {
    *integer = 0;
    reals[0] = 0.0;
    reals[1] = 0.0;
    return 0;
  }
  *status = 186;
  // Any other code is refused with 186, and neither the integer nor the reals are touched.
  return 1;
}

// Returns 1 when lectyp cannot read the element and 0 when it can; the type itself is thrown away.
int32_t mbushp(const int32_t*, const int32_t* element) {
  int32_t type = 0, subtype = 0;
  return lectyp(element, &type, &subtype) == 1 ? 1 : 0;
}

// ------------------------------------------- solid generation road calls

namespace kov::lxg {

// Returns a reference to the one shared object, so a change made through it is seen by girbrp,
// lptrok and mbufa1 on their next call.
SolidRoadSettings& solid_road_settings() {
  static SolidRoadSettings s;
  return s;
}

// Assigns defaults into the same object, so references taken earlier stay valid.
void reset_solid_road_settings() { solid_road_settings() = SolidRoadSettings{}; }

}  // namespace kov::lxg

namespace {

// An entry in the table is not enough: it must also be marked defined.
bool exists(const int32_t* element) {
  const kov::cdb::Element* e = kov::cdb::look(*element);
  return e != nullptr && e->defined;
}

}  // namespace

int32_t girbrp(const int32_t*, int32_t* mode, int32_t* status) {
  const kov::lxg::SolidRoadSettings& s = kov::lxg::solid_road_settings();
  *status = s.mode_status;
  // On a refusal the caller's mode is left as it was.
  if (s.mode_status != 0) return 1;
  *mode = s.mode;
  return 0;
}

int32_t lptrok(const int32_t* element) {
  return exists(element) && kov::lxg::solid_road_settings().usable ? kov::kTrue : kov::kFalse;
}

int32_t mbufa1(const int32_t* element, int32_t* error) {
  *error = 0;
  kov::cdb::Element* e = kov::cdb::find(*element);
  if (e == nullptr || !e->defined) return kov::fail(error, 27, 1, "MBUFA1  ");
  // Tested before the mark is set, so a refused call leaves the element's temporary flag
  // unchanged.
  if (kov::lxg::solid_road_settings().mark_error != 0)
    return kov::fail(error, kov::lxg::solid_road_settings().mark_error, 2, "MBUFA1  ");
  e->temporary = true;
  return 0;
}

int32_t solmo0(int32_t* value, int32_t* words) {
  *value = 0;
  // The caller must give room for three words.
  for (int k = 0; k < 3; ++k) words[k] = 0;
  return 0;
}

int32_t vi173c(const int32_t* element, int32_t* status) {
  *status = 0;
  return exists(element) ? 0 : kov::fail(status, 27, 1, "VI173C  ");
}

int32_t effpth(const int32_t* solid, int32_t* status) {
  *status = 0;
  return exists(solid) ? 0 : kov::fail(status, 27, 1, "EFFPTH  ");
}


// True for a block element of type 254 that holds its mathematical block
// itself (a record 2 and no faces as sons), which counts as one block.
int32_t igrprt(const int32_t* element) {
  const kov::cdb::Element* e = kov::cdb::look(*element);
  // A son of any kind rules the element out, not only a face.
  if (!e || !e->defined || e->type != 254 || !e->sons.empty()) return kov::kFalse;
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  return adres1(element, &kind, &address, &length) == 0 ? kov::kTrue : kov::kFalse;
}

// kind := the path kind of a point path given by identifier, as solepa reads
// it: the first 4-byte integer of its record 2 (-255 without the record).
// 27 no such identifier, 186 not a point path.
int32_t lecptt(const int32_t* path_id, int32_t* kind, int32_t* status) {
  *status = 0;
  // Callers pass an identifier, while the table and adres1 work with element numbers; 0 means that
  // no element has this identifier.
  const int32_t n = kov::cdb::number_of(*path_id);
  const kov::cdb::Element* e = n != 0 ? kov::cdb::look(n) : nullptr;
  if (!e || !e->defined) return kov::fail(status, 27, 1, "LECPTT  ");
  if (e->type != 36) return kov::fail(status, 186, 2, "LECPTT  ");
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  // A missing or empty record is no error: the path gets kind -255 and the call succeeds.
  if (adres1(&n, &k2, &address, &length) != 0 || length < 1) {
    *kind = -255;
    return 0;
  }
  *kind = kov::load<int32_t>(kov::shw::record(address), 0);
  return 0;
}

// ------------------------------------------- display settings and texts

namespace kov::lxg {

DisplaySettings& display_settings() {
  static DisplaySettings s;
  return s;
}

// Also drops the identifiers and messages gathered so far.
void reset_display_settings() { display_settings() = DisplaySettings{}; }

}  // namespace kov::lxg

int32_t girsdf(const int32_t*, int32_t* flag, int32_t* status) {
  *status = 0;
  *flag = kov::lxg::display_settings().face_anchor ? 1 : 0;
  return 0;
}

int32_t girsdu(const int32_t*, int32_t* boundary, int32_t* boundary_type, int32_t* boundary_attribute, int32_t* nu,
               int32_t* nv, int32_t* iso_type, int32_t* iso_attribute, int32_t* status) {
  *status = 0;
  const kov::lxg::DisplaySettings& s = kov::lxg::display_settings();
  *boundary = s.boundary ? 1 : 0;
  *boundary_type = s.boundary_type;
  *boundary_attribute = s.boundary_attribute;
  *nu = s.nu;
  *nv = s.nv;
  *iso_type = s.iso_type;
  *iso_attribute = s.iso_attribute;
  return 0;
}

int32_t gicdrs(const int32_t*, const int32_t* identifier, int32_t* status) {
  *status = 0;
  int32_t element = 0, st = 0;
  if (giucnz(identifier, &element, &st) != 0) return kov::fail(status, 27, 1, "GICDRS  ");
  // Keeps the identifier, not the element number, in order of call; repeats are kept too.
  kov::lxg::display_settings().recorded.push_back(*identifier);
  return 0;
}

// Packs the arguments into five doubles, 40 bytes: visual at byte 0, mode at 4, a at 6, the point
// at 8 to 31 and eight single bytes from 32. The caller must give room for all of them.
int32_t texecr(const int32_t* mode, const int32_t* visual, const int32_t* a, const int32_t* b, const double* point,
               const int32_t* c, const int32_t* d, const int32_t* e, const int32_t* f, const int32_t* g,
               const int32_t* h, const int32_t* i, double* record, int32_t* length) {
  std::memset(record, 0, 5 * sizeof(double));
  kov::store<int32_t>(record, 0, *visual);
  kov::store<int16_t>(record, 4, static_cast<int16_t>(*mode));
  kov::store<int16_t>(record, 6, static_cast<int16_t>(*a));
  for (int k = 0; k < 3; ++k) record[1 + k] = point[k];
  const int32_t small[8] = {*b, *c, *d, *e, *f, *g, *h, *i};
  // One byte each, b at byte 32 through i at byte 39, so only values from -128 to 127 are kept
  // whole.
  for (int k = 0; k < 8; ++k) kov::store<int8_t>(record, 32u + static_cast<std::size_t>(k), static_cast<int8_t>(small[k]));
  *length = kov::lxg::display_settings().anchor_length;
  return 0;
}

int32_t sojerr(const int32_t*, const int32_t* message, int32_t* status) {
  *status = 0;
  kov::lxg::display_settings().messages.push_back(*message);
  return 0;
}
