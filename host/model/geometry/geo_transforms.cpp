// Copies of lines and planes under a matrix, and the moves of the record
// kinds whose layouts this stand-in does not keep
// (solid-record geometry, grids, surfaces' exact forms, sweep and tube
// records, box and display records): each traces its own name and answers
// its failure, writing no output.
#include <cmath>
#include <cstring>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/fail.h"
#include "kovgeometry.h"
#include "geomoves.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovcdbentity.h"

using namespace kov::geo;

namespace {
// Moves that have no status argument pass null here, so the return value is the only report their
// callers get.
int32_t refuse(const char* name8, int32_t* status) { return refuse_not_served(name8, status); }
}  // namespace

// The parameters of the refused moves are unnamed because none of them is read or written. An
// output array keeps whatever the caller had in it, so the return value must be tested before the
// array is used.
int32_t trad13(const double*, const int32_t*, const int32_t*, const double*, double*) {
  return refuse("TRAD13  ", nullptr);
}
int32_t trcst(const double*, const double*, const int32_t*) { return refuse("TRCST   ", nullptr); }
int32_t trcpt(const double*, const double*, const int32_t*) { return refuse("TRCPT   ", nullptr); }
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
int32_t axsvis(const int32_t*, const double*) { return refuse("AXSVIS  ", nullptr); }
int32_t tdes10(const double*, double*) { return refuse("TDES10  ", nullptr); }

namespace {
// A conic under the matrix: its plane's frame moved (origin as a point,
// directions as vectors) into a new plane, the conic's own record kept in
// that frame, which makes the copy the exact image under any affine map.
int32_t copy_conic(int32_t geometry, const double* matrix, int32_t* copy, int32_t* status) {
  // The conic's plane is the first son of its geometry element. The conic's own record must have
  // at least 7 words and the plane's frame at least 9, since exactly that many are copied below.
  const kov::cdb::Element* g = kov::cdb::look(geometry);
  Record conic, frame;
  if (g == nullptr || g->sons.empty() || !record_of(geometry, 2, &conic) || conic.length < 7 ||
      !record_of(g->sons.front().son, 2, &frame) || frame.length < 9)
    return kov::fail(status, kBadData, 2, "DPLCCV  ");
  // Working on local copies leaves the stored records of the source conic and its plane unchanged.
  double f[9], moved[9], r[7];
  std::memcpy(f, frame.words, sizeof f);
  std::memcpy(r, conic.words, sizeof r);
  if (trpl(matrix, f, moved) != 0) return kov::fail(status, kBadData, 3, "DPLCCV  ");
  const int32_t ws = 0, word = 0;
  int32_t plane = 0, made = 0;
  // The plane has to exist before the conic, because defcan takes it as an argument.
  if (defpl(&ws, &ws, moved, &plane, status) != 0) return 1;
  if (defcan(&ws, r, &plane, &word, &made, status) != 0) {
    // Without its conic the new plane would stay behind as an orphan, so it is erased. The erase
    // reports into its own word, which keeps the failure defcan left in status.
    int32_t st = 0;
    mbueff(&plane, &st);
    return 1;
  }
  *copy = made;
  return 0;
}
}  // namespace

// Copies the geometry behind an element, choosing the way by its type: 248 goes to copy_conic, 247
// to copy_polynomial, 246 is a line and is handled here, and other types are refused. For lines
// and conics, copy is written only once the new element has been made.
int32_t dplccv(const int32_t* element, const double* matrix, int32_t* copy, int32_t* status) {
  *status = 0;
  int32_t type = 0;
  const int32_t geometry = geometry_of(*element, &type);
  if (geometry == 0) return kov::fail(status, kNoElement, 1, "DPLCCV  ");
  if (type == 248) return copy_conic(geometry, matrix, copy, status);
  if (type == 247) return copy_polynomial(geometry, matrix, copy, status);
  if (type != 246) return refuse("DPLCCV  ", status);
  Record frame, limits;
  if (!record_of(geometry, 2, &frame) || frame.length < 6 || !record_of(geometry, 3, &limits) || limits.length < 3)
    return kov::fail(status, kBadData, 2, "DPLCCV  ");
  // The first three words of f are the line's direction, normalised below. Only two of the limit
  // words are needed, although the record must hold at least three.
  double f[6], l[3];
  std::memcpy(f, frame.words, sizeof f);
  std::memcpy(l, limits.words, sizeof l);
  const int32_t line = 246, six = 6;
  const double unit = 1.0;
  double work[12];
  // The frame is transformed in place: f is both input and output.
  if (traels(&line, matrix, &six, f, f, &unit, work, work) != 0) return kov::fail(status, kBadData, 3, "DPLCCV  ");
  // The direction stays a unit vector under a scale.
  const double n = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // Written as a negation so that a NaN length is refused as well as a zero one, before the
  // division.
  if (!(n > 0.0)) return kov::fail(status, kBadData, 4, "DPLCCV  ");
  for (int k = 0; k < 3; ++k) f[k] /= n;
  // The limits are measured along the direction, so they take up the length removed from it. Under
  // a scale of 2, direction (1, 0, 0) becomes (2, 0, 0) and n is 2; limits 0 and 10 become 0 and
  // 20 along the unit direction, which gives the same end points.
  l[0] *= n;
  l[1] *= n;
  const int32_t ws = 0, word = 0;
  int32_t made = 0;
  if (defln(&ws, f, l, &word, &made, status) != 0) return 1;
  *copy = made;
  return 0;
}

// Moves a nine-word plane frame through traels and passes its result code on; copy_conic and trpln
// both rely on a nonzero return meaning failure.
int32_t trpl(const double* matrix, const double* frame, double* out) {
  const int32_t plane = 4, nine = 9;
  const double unit = 1.0;
  double work[12];
  return traels(&plane, matrix, &nine, frame, out, &unit, work, work);
}

// ---- the record moves of the general-matrix transformation

namespace {
// Refuses NaN as well as both infinities.
bool finite_all(const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}
}  // namespace

int32_t trpln(const double* matrix, const double* frame, double* moved, double* transform, int32_t* status) {
  *status = 0;
  // The result is built in a local frame, so moved stays untouched on failure and may be the same
  // array as frame.
  double out[9];
  if (trpl(matrix, frame, out) != 0) return kov::fail_quietly(status, kBadData);
  std::memcpy(moved, out, sizeof out);
  // The frame moves with the plane, so a point keeps its plane coordinates:
  // the map of plane curves is the identity (u' = u, v' = v).
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  std::memcpy(transform, identity, sizeof identity);
  return 0;
}

int32_t trare(const double*, const double*, double*) { return refuse("TRARE   ", nullptr); }
int32_t tdfare(const int32_t*, double*, double*, const int32_t*, int32_t* status) {
  return refuse("TDFARE  ", status);
}
// The success flag is cleared before the refusal, so a caller that looks only at the flag also
// sees the failure.
int32_t trconi(const int32_t*, const double*, double*, const double*, double*, double*, int32_t*, int32_t* success) {
  *success = kov::kFalse;
  return refuse("TRCONI  ", nullptr);
}
int32_t tdfcan(double*, int32_t* status) { return refuse("TDFCAN  ", status); }

// Moves twelve words of axes. Unlike trpln, it hands out straight to traels, with no local copy
// between.
int32_t trtrd(int32_t*, const int32_t*, const double*, const double* matrix, const double* in, double* out,
              int32_t* status) {
  *status = 0;
  const int32_t axes = 8, length = 12;
  const double unit = 1.0;
  double work[12];
  if (traels(&axes, matrix, &length, in, out, &unit, work, work) != 0) return kov::fail_quietly(status, kBadData);
  return 0;
}


// There is no status argument, so a matrix with a non-finite word is reported by the return value
// alone, before out is touched.
int32_t trsurf(int32_t*, const int32_t*, const double*, const double* matrix, const double* in, double* out) {
  if (!finite_all(matrix, 12)) return 1;
  return tpsurf(matrix, in, out);
}

// Checks a line without changing it. Finiteness is tested first because a comparison with NaN is
// false and would let it through. Equal limits such as 5 and 5 pass; 5 and 3 are refused.
int32_t tdflnb(const double* frame, const double* limits, int32_t* status) {
  *status = 0;
  if (!finite_all(frame, 6) || !finite_all(limits, 2) || limits[0] > limits[1])
    return kov::fail_quietly(status, kBadData);
  return 0;
}
// Asks only for a direction of nonzero length and finite limits; the negated comparison also
// catches a NaN direction. The order of the limits is tested in tdflnb, not here.
int32_t tdfln(const double* frame, const double* limits, int32_t* status) {
  *status = 0;
  const double d = frame[0] * frame[0] + frame[1] * frame[1] + frame[2] * frame[2];
  if (!(d > 0.0) || !finite_all(limits, 2)) return kov::fail_quietly(status, kBadData);
  return 0;
}

// The seven answers are zeroed before the refusal, so the caller never reads stale values.
int32_t gralec(const int32_t*, int32_t* answers, int32_t* status) {
  for (int k = 0; k < 7; ++k) answers[k] = 0;
  return refuse("GRALEC  ", status);
}
int32_t isodt2(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* status) {
  return refuse("ISODT2  ", status);
}

int32_t giwpt(const int32_t*, const double* xyz, int32_t* entity, int32_t* status) {
  *status = 0;
  *entity = 0;
  int32_t point = 0, word = 0;
  const int32_t zero = 0, all = 255;
  // The temporary mode of the context decides whether the point is made as a temporary or an
  // ordinary element. Both the return value and the status word must be zero before it is given an
  // identifier.
  const int32_t made = kov::cdb::context().temporary_mode == 1 ? dftpt(&zero, &all, &zero, xyz, &point, &word)
                                                                : defpt(&zero, xyz, &point, &word);
  if (made != 0 || word != 0) return kov::fail_quietly(status, 7);
  giupla(&point, entity);
  return 0;
}

int32_t girsiz(const int32_t*, const int32_t* entity, int32_t* size, int32_t* status) {
  *status = 0;
  *size = 0;
  int32_t element = 0;
  Record r;
  if (giucnz(entity, &element, status) != 0) return kov::fail_quietly(status, kNoElement);
  // A wire without its own record is measured by its geometry's.
  int32_t type = 0;
  // The geometry is looked up only when the element has no record 2 of its own, so an element's
  // own record takes precedence.
  if (!record_of(element, 2, &r) && !record_of(geometry_of(element, &type), 2, &r))
    return kov::fail_quietly(status, kNoElement);
  *size = r.length;
  return 0;
}

int32_t gidpt(const int32_t*, const double* xy, int32_t* entity, int32_t* status) {
  *status = 0;
  *entity = 0;
  int32_t point = 0, word = 0;
  const int32_t zero = 0, type = 80, kind = 2, two = 2;
  // The same choice by temporary mode as in giwpt, here for an element of type 80 that carries the
  // two values of xy.
  const int32_t made = kov::cdb::context().temporary_mode == 1
                           ? dftele(&zero, &type, &zero, &zero, &zero, &zero, nullptr, nullptr, &kind, &two, xy,
                                    &point, &word)
                           : defele(&zero, &type, &zero, &zero, nullptr, nullptr, &zero, &zero, &kind, &two, xy,
                                    &point, &word);
  if (made != 0 || word != 0) return kov::fail_quietly(status, 7);
  giupla(&point, entity);
  return 0;
}
