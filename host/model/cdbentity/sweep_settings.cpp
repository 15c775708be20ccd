// Interface settings and small services that the sweep-surface generator
// asks of the host: environment answers, temporary-result mode and axis
// state, the model tolerances, deletion of created points, name check, and
// the definition of a transformation element.
#include <cstring>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

int32_t girenv(int32_t* first, int32_t* second, int32_t* third, int32_t* status) {
  const kov::cdb::Context& c = kov::cdb::context();
  *first = c.environment[0];
  *second = c.environment[1];
  *third = c.environment[2];
  *status = 0;
  return 0;
}

int32_t gictmm(const int32_t* mode, int32_t* status) {
  kov::cdb::context().temporary_mode = *mode;
  *status = 0;
  return 0;
}

int32_t gicaxm(const int32_t* value, int32_t* status) {
  kov::cdb::context().axis_state = *value;
  *status = 0;
  return 0;
}

int32_t gictem(int32_t* status) {
  *status = 0;
  return 0;
}

int32_t gidelt(const int32_t* context, const int32_t* count, const int32_t* ids, int32_t* status) {
  *status = 0;
  if (giuchg(context, status) == 1) return 1;
  for (int32_t k = 0; k < *count; ++k) {
    int32_t element = 0, st = 0;
    if (ids[k] == 0) continue;
    if (giucnz(&ids[k], &element, &st) == 1 || mbueff(&element, &st) == 1) return kov::fail_quietly(status, 27);
  }
  return 0;
}

int32_t girtol(double* tolerances, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 5; ++k) tolerances[k] = kov::shw::tolerance(k + 1);
  return 0;
}

int32_t giutid(const char*, int32_t* status, int32_t) {
  *status = 0;
  return 0;
}

int32_t giuacc(const int32_t*) { return 0; }

int32_t deftr(const char*, const int32_t* subtype, const double* matrix, int32_t* element, int32_t* status, int32_t) {
  const int32_t ws = 0, type = 9, zero = 0, kind = 2, twelve = 12;
  return defele(&ws, &type, subtype, &zero, nullptr, nullptr, &zero, &zero, &kind, &twelve, matrix, element, status);
}
