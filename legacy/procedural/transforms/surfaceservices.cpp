// Simpler forms of a surface (gssbsf) and the rewrite of its geometry with
// its second description (gsspro), both through the outside geometry
// library's analysis of the patchwork record.
#include <cstdint>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "interface.h"

namespace {

void refuse_type(int32_t* status, int32_t code, int32_t entity, int32_t type, int32_t subtype) {
  const int32_t p[3] = {entity, type, subtype};
  kov::gm::int_params(3, p);
  *status = code;
}

// The two tables the analysis makes in `data`, freed on every path.
struct Analysis {
  int32_t flag = 0;
  int32_t index[2] = {0, 0}, handle[2] = {0, 0}, length[2] = {0, 0};
  ~Analysis() {
    for (int32_t& h : handle) detes(&h);
  }
  double* table(int k) const { return kov::legacy_elem(data, index[k]); }
};

// The common opening: frame, workspace, type; then, for a surface (type 5),
// the analysis of its geometry record. type := the entity's type. Answers
// the status of the failing step, 0 otherwise.
int32_t analyse(const int32_t* context, const int32_t* entity, int32_t* type, int32_t* subtype, int32_t* element,
                Analysis* a) {
  int32_t st = 0;
  const double tolerance = kov::shw::tolerance(1);
  if (giuchg(context, &st) != 0) return st;
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t state = 0, refused = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &refused);
  if (state == 2) {
    kov::gm::int_params(1, &state);
    return 2001;
  }
  if (refused == 1) return 2002;
  const int32_t remembered = temporary ? 1 : 0;
  if (girtps(context, entity, type, subtype, &remembered, &st) != 0) return st;
  if (*type != 5) return 0;
  int32_t size = 0, address = 0;
  const int32_t two = 2;
  if (girsiz(context, entity, &size, &st) != 0) return st;
  if (giucnz(entity, element, &st) != 0) return st;
  if (adres1(element, &two, &address, &size) != 0) {
    kov::gm::set(kov::gm::kErrorWord, 27);
    return 1997;
  }
  int32_t work[4] = {0, 0, 0, 0}, error = 0;
  const int32_t one = 1;
  srpo751(kov::shw::record(address), &tolerance, work, &a->flag, &one, &a->index[0], &a->handle[0], &a->length[0],
          &a->index[1], &a->handle[1], &a->length[1], &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  return error != 0 ? 1997 : 0;
}

// Record 2 of the surface rewritten from the second table.
int32_t rewrite_geometry(int32_t element, const Analysis& a) {
  int32_t length = 0, address = 0, st = 0;
  const int32_t two = 2, zero = 0;
  lonsrf(a.table(1), &length);
  if (moddes(&element, &two, &length, a.table(1), &zero, &address, &st) != 0) return st != 0 ? st : 36;
  return 0;
}

}  // namespace

int32_t gssbsf(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* answer,
               int32_t* status) {
  static const char kName[] = "GSSBSF  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *answer = 0;
  int32_t type = 0, subtype = 0, element = 0;
  {
    Analysis a;
    *status = analyse(context, entity, &type, &subtype, &element, &a);
    if (*status == 0 && type != 5) {
      if (type != 47) refuse_type(status, 27, *entity, type, subtype);
      else if (*option == 1) refuse_type(status, 4600, *entity, type, subtype);
    } else if (*status == 0 && (a.flag & 1) != 0) {
      *answer = 1;
      if (*option == 1) *status = rewrite_geometry(element, a);
    }
  }
  return kov::trf::finish_call(status, kName);
}

int32_t gsspro(const int32_t* context, const int32_t* entity, int32_t* status) {
  static const char kName[] = "GSSPRO  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  int32_t type = 0, subtype = 0, element = 0;
  {
    Analysis a;
    *status = analyse(context, entity, &type, &subtype, &element, &a);
    if (*status == 0 && type != 5) refuse_type(status, 27, *entity, type, subtype);
    if (*status == 0 && (a.flag & 1) != 0) *status = rewrite_geometry(element, a);
    if (*status == 0) {
      int32_t address = 0, st = 0;
      const int32_t kind = 75, zero = 0;
      if (moddes(&element, &kind, &a.length[0], a.table(0), &zero, &address, &st) != 0) *status = st != 0 ? st : 36;
    }
  }
  return kov::trf::finish_call(status, kName);
}
