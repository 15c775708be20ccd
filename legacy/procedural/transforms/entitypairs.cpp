// The two entities of the nearness and lies-on tests.
#include "entitypairs.h"

#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_composites.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"

namespace kov::trf {

// Meant for a call that has already failed: an error of 0 would also come out as 1997.
int32_t database_status(int32_t error) { return error == 200 || error == 201 ? 7 : 1997; }

bool pair_code_accepted(int32_t code) {
  static const int32_t kCodes[] = {1, 2, 3, 4, 5, 12, 46, 47, 80, 81, 82, 86, 87, 88, 89, 249};
  for (int32_t c : kCodes)
    if (c == code) return true;
  return false;
}

// The range also takes in 83, 84 and 85, which pair_code_accepted refuses, so ask this of a code
// accepted before.
bool plane_pair_code(int32_t code) { return code >= 80 && code <= 89; }

// Codes 2, 3, 12 and the rest fall through to 1, so a composite counts as a curve without a case
// of its own.
int32_t pair_dimension(int32_t code) {
  if (code == 1 || code == 80) return 0;
  if (code == 4 || code == 5 || code == 47) return 2;
  return 1;
}

void report_wrong_kind(int32_t entity, int32_t element) {
  int32_t type = 0, subtype = 0;
  giuuty(&element, &type, &subtype);
  kov::gm::int_params3(entity, type, subtype);
}

bool convert_pair(EntityOperand (&op)[2], int32_t* status) {
  for (EntityOperand& o : op) {
    int32_t found = 0;
    if (giucnv(&o.entity, &o.element, &o.code, &o.third, &found, status) != 0) return false;
    if (found == 0) {
      kov::gm::int_params(1, &o.entity);
      *status = 6;
      return false;
    }
  }
  // A second loop, so that a missing entity outranks a refused kind: a refused first entity with
  // the second one gone gives 6, not 27.
  for (EntityOperand& o : op) {
    if (pair_code_accepted(o.code)) continue;
    report_wrong_kind(o.entity, o.element);
    *status = 27;
    return false;
  }
  return true;
}

bool make_composite_curves(EntityOperand (&op)[2], int32_t* table, int32_t* status) {
  for (EntityOperand& o : op) {
    if (o.code != 12) continue;
    int32_t count = 0, first = 0, second = 0, error = 0;
    if (ccvpol(&o.element, &count, &first, &second, table, status) != 0) return false;
    const int32_t zero = 0;
    const int32_t r = defcrv(&zero, &count, kov::shw::record(first), kov::shw::record(second), &zero, &o.curve,
                             &error);
    // The definition answers in gmacer's error word.
    kov::gm::set(kov::gm::kErrorWord, error);
    // Given back before r is judged, so a refused definition does not leave the table behind.
    detes(table);
    *table = 0;
    if (r != 0) return *status = database_status(error), false;
    // Set before giurec can fail, so erase_made still finds the curve. After giurec o.entity is
    // the curve's, while o.code stays 12.
    o.made = true;
    if (giurec(&o.curve, &o.entity, status) != 0) return false;
  }
  return true;
}

bool prepare_pair(EntityOperand (&op)[2], bool* open, int32_t* status) {
  if (ymicgm(status) != 0) return false;
  *open = true;
  // Reads o.entity, so a composite must have gone through make_composite_curves first. *open is
  // already true if a preparation fails here.
  for (EntityOperand& o : op)
    if (ymiopt(&o.entity, &o.prepared, status) != 0) return false;
  return true;
}

bool pair_near(const EntityOperand& a, const EntityOperand& b, double tolerance, int32_t* answer, int32_t* status) {
  if (a.dimension == 0 && b.dimension == 0) {
    double xyz[2][3] = {};
    const EntityOperand* both[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
      const int32_t two = 2;
      int32_t word = 0;
      if (ymrdes(&both[k]->prepared, &two, &word, xyz[k], status) != 0) return false;
    }
    // cadis is held against the squared tolerance: 0.5 is compared as 0.25, and equality counts as
    // near.
    const int32_t three = 3;
    *answer = cadis(xyz[0], xyz[1], &three) <= tolerance * tolerance ? 1 : 0;
    return true;
  }
  if (a.dimension == 0) return ysiiow(&a.prepared, &b.prepared, &tolerance, answer, status) == 0;
  return ysiigw(&a.prepared, &b.prepared, &tolerance, answer, status) == 0;
}

bool erase_made(EntityOperand (&op)[2], bool report, int32_t* status) {
  for (EntityOperand& o : op) {
    if (!o.made) continue;
    // A reported erasure answers in gmacer's error word; the clean-up of a
    // failure in a scratch word that leaves the failure's record alone.
    int32_t error = 0;
    const int32_t r = mbueff(&o.curve, &error);
    if (report) kov::gm::set(kov::gm::kErrorWord, error);
    // A reported refusal leaves made true and skips what follows, so a later call without report
    // can try again.
    if (r != 0 && report) return *status = database_status(error), false;
    o.made = false;
  }
  return true;
}

}  // namespace kov::trf
