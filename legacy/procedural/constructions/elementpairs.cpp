// Whether one entity lies on another, or each on the other, within a
// tolerance chosen by a mode (gsdie2, and gsdif2 with the tolerance shrunk
// by 1e-15): points, curves, surfaces and face curves, in space or in the
// plane.
#include <cstdint>

#include "entitypairs.h"
#include "interface.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_composites.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"

namespace {

constexpr char kName[] = "GSDIE2  ";

using kov::trf::EntityOperand;

// The first son of a line or curve on its chain 122 (a face curve is its
// own); 0 when it has none.
int32_t first_son(const EntityOperand& o) {
  if (o.code == 249) return o.element;
  const int32_t chain = 122, start = 0;
  int32_t son = 0;
  if (lecchn(&chain, &o.element, &start, &son) != 0) return 0;
  return son;
}

int32_t lies_on(const int32_t* context, const int32_t* entity1, const int32_t* entity2, const int32_t* mode,
                int32_t* answer, bool shrink, int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *answer = 0;
  *status = 0;
  EntityOperand op[2];
  op[0].entity = *entity1;
  op[1].entity = *entity2;
  bool open = false;
  int32_t table = 0;
  auto fail = [&]() {
    int32_t scratch = 0;
    if (open) ymikgm(&scratch);
    if (table != 0) detes(&table);
    kov::trf::erase_made(op, false, &scratch);
    kov::trf::take_temporary_flag();
    return kov::trf::finish_call(status, kName);
  };
  if (giuchg(context, status) != 0) return fail();
  if (!kov::trf::convert_pair(op, status)) return fail();
  if (kov::trf::plane_pair_code(op[0].code) != kov::trf::plane_pair_code(op[1].code)) return *status = 4607, fail();
  if (op[0].code == 12 || op[1].code == 12) {
    const int32_t zero = 0, one = 1;
    if (giuwst(&zero, &zero, &one, status) != 0) return fail();
  }
  for (EntityOperand& o : op) o.dimension = kov::trf::pair_dimension(o.code);
  const int32_t dims[2] = {op[0].dimension, op[1].dimension};
  if (*mode < 3 && dims[0] > dims[1]) {
    kov::gm::int_params(2, dims);
    return *status = 4911, fail();
  }
  if (*mode > 2 && dims[0] != dims[1]) {
    kov::gm::int_params(2, dims);
    return *status = 4912, fail();
  }
  if (*mode < 1 || *mode > 4) {
    const int32_t p[4] = {4, *mode, 0, 5};
    kov::gm::int_params(4, p);
    return *status = 8120, fail();
  }
  double tolerance = kov::shw::tolerance(*mode == 1 || *mode == 3 ? 2 : 1);
  if (shrink) tolerance -= 1e-15;
  // A face curve linked to the other's first son: it lies on it, no
  // computation needed.
  const auto linkable = [](int32_t c) { return c == 249 || c == 2 || c == 3; };
  if ((*mode == 2 || *mode == 4) && ((op[0].code == 249 && linkable(op[1].code)) ||
                                     (op[1].code == 249 && linkable(op[0].code)))) {
    int32_t sons[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      if (op[k].code != 249) kov::gm::set(kov::gm::kErrorWord, 27);
      sons[k] = first_son(op[k]);
      if (sons[k] == 0) return *status = 1997, fail();
      kov::gm::set(kov::gm::kErrorWord, 0);
    }
    const int32_t chain = 124;
    int32_t next = 0;
    for (int32_t previous = 0; lecchn(&chain, &sons[0], &previous, &next) == 0 && next != 0; previous = next)
      if (next == sons[1]) {
        *answer = 1;
        kov::trf::take_temporary_flag();
        giuclo(kName, 8);
        return 0;
      }
  }
  // Composites are taken as one temporary polynomial curve each.
  if (!kov::trf::make_composite_curves(op, &table, status) || !kov::trf::prepare_pair(op, &open, status)) return fail();
  int32_t passes[2] = {0, 0};
  const int32_t runs = *mode >= 3 ? 2 : 1;
  for (int p = 0; p < runs; ++p) {
    if (p == 1 && passes[0] != 1) break;
    const EntityOperand &a = op[p], &b = op[1 - p];
    // Two points meet both ways at once.
    if (p == 1 && a.dimension == 0 && b.dimension == 0) {
      passes[1] = passes[0];
      continue;
    }
    if (!kov::trf::pair_near(a, b, tolerance, &passes[p], status)) return fail();
  }
  const int32_t result = *mode <= 2 ? passes[0] : passes[0] * passes[1];
  // The computation is closed for good here: a failure to close it fails
  // the call, as any other step's would.
  open = false;
  if (ymikgm(status) != 0 || *status != 0) return fail();
  if (!kov::trf::erase_made(op, true, status)) return fail();
  *answer = result;
  kov::trf::take_temporary_flag();
  giuclo(kName, 8);
  return 0;
}

}  // namespace

int32_t gsdie2(const int32_t* context, const int32_t* entity1, const int32_t* entity2, const int32_t* mode,
               int32_t* answer, int32_t* status) {
  return lies_on(context, entity1, entity2, mode, answer, false, status);
}

int32_t gsdif2(const int32_t* context, const int32_t* entity1, const int32_t* entity2, const int32_t* mode,
               int32_t* answer, int32_t* status) {
  return lies_on(context, entity1, entity2, mode, answer, true, status);
}
