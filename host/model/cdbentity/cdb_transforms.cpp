// Model database routines that the element moves call.
#include "cdbtable.h"
#include "cdbmoves.h"
#include "kov/fail.h"
#include "kovcdbentity.h"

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
