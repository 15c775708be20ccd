// Functions of the legacy drafting API that this stand-in does not provide:
// each logs the call, writes its name on the trace channel and, when it has
// a status argument, the status kZylUnsupported.
#include "zylapi.h"
#include "zylapi_internal.h"

using zyl::detail::Enter;
using zyl::detail::Unsupported;

void dminfo(int32_t* option, ZylElmPtr* dim, double* reals) {
  Enter("dminfo", {option, dim, reals});
  Unsupported("dminfo");
}

void getaxs(ZylElmPtr* elm, ZylElmPtr* axis) {
  Enter("getaxs", {elm, axis});
  Unsupported("getaxs");
}

void getpvu(ZylElmPtr* view, double* reals) {
  Enter("getpvu", {view, reals});
  Unsupported("getpvu");
}

void nextd(ZylElmPtr* current, ZylElmPtr* next, int32_t* status) {
  Enter("nextd", {current, next, status});
  Unsupported("nextd");
  *status = kZylUnsupported;
}

void ptxspl(int32_t* option, double* reals, ZylElmPtr* elm, double* reals2, Point2D* points, Vector2D* tangents, int32_t* count, double* reals3, int32_t* status) {
  Enter("ptxspl", {option, reals, elm, reals2, points, tangents, count, reals3, status});
  Unsupported("ptxspl");
  *status = kZylUnsupported;
}

void ptrax(int32_t* option, ZylElmPtr* from, ZylElmPtr* to) {
  Enter("ptrax", {option, from, to});
  Unsupported("ptrax");
}


