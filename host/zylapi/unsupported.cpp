// Functions of the legacy drafting API that this stand-in does not provide:
// each logs the call, writes its name on the trace channel and, when it has
// a status argument, the status kZylUnsupported.
#include "zylapi.h"
#include "zylapi_internal.h"

using zyl::detail::Enter;
using zyl::detail::Unsupported;

// Gives callers of these drafting functions something to link to, while doing none of the drawing
// work. Each body passes its arguments to Enter, which logs and runs the test hook, then names
// itself through Unsupported. Those with a status argument set it last, so it overrides any value
// left there earlier, and the pointer must be valid. The others give their caller no sign of
// failure beyond the trace.
void assget(int32_t* code, int32_t* option, ZylElmPtr* elm, int32_t* count, int32_t* flag, ZylElmPtr* found, int32_t* status) {
  Enter("assget", {code, option, elm, count, flag, found, status});
  Unsupported("assget");
  *status = kZylUnsupported;
}



// With no status to test, a caller must not take kind, count or reals as filled in; the body
// leaves them as they were.
void brkdim(ZylElmPtr* dim, int32_t* kind, int32_t* count, double* reals) {
  Enter("brkdim", {dim, kind, count, reals});
  Unsupported("brkdim");
}



void cvelrp(double* reals, ZylElmPtr* elm, int32_t* status) {
  Enter("cvelrp", {reals, elm, status});
  Unsupported("cvelrp");
  *status = kZylUnsupported;
}

void dminfo(int32_t* option, ZylElmPtr* dim, double* reals) {
  Enter("dminfo", {option, dim, reals});
  Unsupported("dminfo");
}

// The parts keep whatever the caller put there, so they should be initialised before the call.
void dmprim(ZylElmPtr* dim, ZylElmPtr* parts) {
  Enter("dmprim", {dim, parts});
  Unsupported("dmprim");
}

// None of the integer arguments is a status, so the buffer and both integer arrays come back
// without any error value.
void extrtv(ZylElmPtr* elm, int32_t* code, int32_t* index, int32_t* option, int32_t* index2, int32_t* count, void* buffer, int32_t* ints1, int32_t* ints2) {
  Enter("extrtv", {elm, code, index, option, index2, count, buffer, ints1, ints2});
  Unsupported("extrtv");
}


void getaxs(ZylElmPtr* elm, ZylElmPtr* axis) {
  Enter("getaxs", {elm, axis});
  Unsupported("getaxs");
}


void getpvu(ZylElmPtr* view, double* reals) {
  Enter("getpvu", {view, reals});
  Unsupported("getpvu");
}


void line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals, int32_t* status) {
  Enter("line", {p1, p2, start, end, reals, status});
  Unsupported("line");
  *status = kZylUnsupported;
}

// The next element is not assigned; a loop walking the drawing has to stop on the status, not on a
// change in next.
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

void rtfill(ZylElmPtr* boundary, FillIntOut* ints, FillDouble* reals, int32_t* status) {
  Enter("rtfill", {boundary, ints, reals, status});
  Unsupported("rtfill");
  *status = kZylUnsupported;
}

// The count is not set either, so the status must be tested before count is used to read the
// polygon.
void rtfpol(int32_t* option, ZylElmPtr* boundary, int32_t* polygon, int32_t* capacity, double* reals, int32_t* count, int32_t* word, int32_t* status) {
  Enter("rtfpol", {option, boundary, polygon, capacity, reals, count, word, status});
  Unsupported("rtfpol");
  *status = kZylUnsupported;
}


// No element is made and elm is not assigned, so it is no new handle after this call.
void stospl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm, int32_t* status) {
  Enter("stospl", {count, points, tangents, reals, elm, status});
  Unsupported("stospl");
  *status = kZylUnsupported;
}


// The corners are not computed, and a caller's own starting values are what it will read back.
void txtbox(ZylElmPtr* elm, double* corners) {
  Enter("txtbox", {elm, corners});
  Unsupported("txtbox");
}

