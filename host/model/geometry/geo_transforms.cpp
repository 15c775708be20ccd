// Moves of the record kinds whose layouts this stand-in does not keep
// (solid-record geometry, grids, surfaces' exact forms, sweep and tube
// records, box and display records): each traces its own name and answers
// its failure, writing no output.
#include "geo_internal.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {
int32_t refuse(const char* name8, int32_t* status) {
  int32_t code = kNotServed;
  bftier(&code, name8, 8);
  if (status) *status = kNotServed;
  return 1;
}
}  // namespace

int32_t trad13(const double*, const int32_t*, const int32_t*, const double*, double*) {
  return refuse("TRAD13  ", nullptr);
}
int32_t trcst(const double*, const double*, const int32_t*) { return refuse("TRCST   ", nullptr); }
int32_t trcpt(const double*, const double*, const int32_t*) { return refuse("TRCPT   ", nullptr); }
int32_t tpgril(const double*, const double*, double*) { return refuse("TPGRIL  ", nullptr); }
int32_t grivoi(double*, int32_t* status, const int32_t*, const int32_t*) { return refuse("GRIVOI  ", status); }
int32_t strtra(const int32_t*, const double*, double*) { return refuse("STRTRA  ", nullptr); }
int32_t tr3gpr(const int32_t*, const int32_t*, const double*, const int32_t*, int32_t* status) {
  return refuse("TR3GPR  ", status);
}
int32_t tr3tub(const int32_t*, const int32_t*, const double*, const int32_t*, int32_t* status) {
  return refuse("TR3TUB  ", status);
}
int32_t tr3src(const int32_t*, const int32_t*, const double*, const double*, double*, int32_t* status) {
  return refuse("TR3SRC  ", status);
}
int32_t tranrb(const int32_t*, const int32_t*, const double*, int32_t* status) { return refuse("TRANRB  ", status); }
int32_t tragrn(const int32_t*, const double*, int32_t* status) { return refuse("TRAGRN  ", status); }
int32_t trad51(const int32_t*, const double*, const int32_t*, int32_t* status) { return refuse("TRAD51  ", status); }
int32_t volsur(double*) { return refuse("VOLSUR  ", nullptr); }
int32_t axsvis(const int32_t*, const double*) { return refuse("AXSVIS  ", nullptr); }
int32_t tdes10(const double*, double*) { return refuse("TDES10  ", nullptr); }
