// Model database routines that the element moves call.
#include <cstring>

#include "cdb_internal.h"
#include "cdbtable.h"
#include "cdbmoves.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

// Serves the database calls that element moves make, mostly with fixed answers, and reads
// reference entities. Where nothing is kept to work on, a routine either reports 3999 through
// kov::fail or succeeds with no effect. The reference readers giriti, girsi2 and girma2 all
// resolve their entity through referenced_by, and report 27 when it yields 0. A caller asks girsi2
// for the length of record 2 first, then passes girma2 a table of that size. The product kind is
// one process-wide word, written by set_product_kind and read back by uaxpro.
int32_t mbucli(const int32_t* mode, const int32_t* element) {
  (void)mode;
  return kov::cdb::find(*element) ? 0 : 1;
}

int32_t iscr24(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* status) {
  return kov::fail(status, 3999, 1, "ISCR24  ");
}
int32_t trcr24(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const int32_t*, const double*, int32_t* concerned, int32_t* status) {
  *concerned = 0;
  return kov::fail(status, 3999, 1, "TRCR24  ");
}

int32_t giupr1(int32_t*, const double*, const int32_t*, const int32_t*, int32_t*, int32_t* status) {
  return kov::fail(status, 3999, 1, "GIUPR1  ");
}
int32_t refkaka(void) { return 0; }
int32_t refuskk(void) { return 0; }
int32_t giuspe(const int32_t* type) { return *type > 0 ? kov::kTrue : kov::kFalse; }
int32_t giuvis(const int32_t*, const int32_t*) { return 0; }
int32_t rimgtra(const int32_t*, const int32_t*, const double*, int32_t* status) {
  *status = 0;
  return 0;
}

namespace {
int32_t product_kind = 0;
}  // namespace

int32_t uaxpro(int32_t* kind) {
  *kind = product_kind;
  return 0;
}

namespace kov::cdb {
void set_product_kind(int32_t kind) { product_kind = kind; }
}  // namespace kov::cdb

// ------------------------------------------- references read by entity
namespace {

// The element a reference entity (type 244 or 245, directly or as the
// subtype of 232) names, or 0.
int32_t referenced_by(const int32_t* entity) {
  // The entity is a persistent identifier, so it is turned into an element number before the table
  // is asked.
  const kov::cdb::Element* r = kov::cdb::defined(kov::cdb::number_of(*entity));
  if (r == nullptr) return 0;
  const int32_t type = kov::cdb::real_type(*r);
  if (type != 244 && type != 245) return 0;
  // A target that is no longer defined also gives 0, so callers need a single test.
  return kov::cdb::defined(r->referenced) ? r->referenced : 0;
}

}  // namespace

int32_t giriti(const int32_t*, const int32_t* entity, int32_t* word1, int32_t* referenced, int32_t* type,
               int32_t* word2, int32_t* status) {
  *status = 0;
  *word1 = *word2 = *referenced = *type = 0;
  const int32_t target = referenced_by(entity);
  if (target == 0) return kov::fail_quietly(status, 27);
  *type = kov::cdb::real_type(*kov::cdb::defined(target));
  // Callers expect an identifier, not a number; the target was just found defined, so the result
  // needs no test.
  giupla(&target, referenced);
  return 0;
}

int32_t girsi2(const int32_t*, const int32_t* entity, int32_t* size, int32_t* status) {
  *status = 0;
  *size = 0;
  const int32_t target = referenced_by(entity), two = 2;
  int32_t address = 0, length = 0;
  // Record 2 is measured in 8-byte words, which is the count of reals the caller must provide for.
  if (target == 0 || adres1(&target, &two, &address, &length) != 0) return kov::fail_quietly(status, 27);
  *size = length;
  return 0;
}

int32_t girma2(const int32_t*, const int32_t* entity, const int32_t* size, double* table, int32_t* status) {
  *status = 0;
  const int32_t target = referenced_by(entity), two = 2;
  int32_t address = 0, length = 0;
  // The size is tested before it is widened to an unsigned byte count. With a record of 16 reals,
  // a size of 12 copies 96 bytes; a size of 20 gives 27 and leaves the table unwritten.
  if (target == 0 || adres1(&target, &two, &address, &length) != 0 || *size < 1 || length < *size)
    return kov::fail_quietly(status, 27);
  std::memcpy(table, kov::shw::record(address), static_cast<std::size_t>(*size) * sizeof(double));
  return 0;
}
