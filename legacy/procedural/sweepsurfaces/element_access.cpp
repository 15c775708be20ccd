// Records of spines, guides, laws and skins: location, classification of a
// curve (cached on the element), analytic description and its counts.
#include <cmath>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;
namespace cv = kov::curves;

namespace {
constexpr int32_t kKindCache = 24;
constexpr int32_t kDescription = 45;
}  // namespace

// Builds an option word from four flags. A no in l[0] gives 2 and the other flags are ignored.
// Otherwise the base is 13314, or 13322 when l[1] is yes.
int32_t s2cnu(const int8_t* l, int32_t* word) {
  if (!yes(l[0])) {
    *word = 2;
  } else {
    *word = yes(l[1]) ? 13322 : 13314;
    // l[3] wins over l[2]: when both are yes only 128 is added, never 160.
    if (yes(l[3])) *word += 128;
    else if (yes(l[2])) *word += 32;
  }
  return 0;
}

// Recognises a window that is one linear arc. The return value is 0 in every case, so callers must
// test status: 23 means not such a line, 0 means frame and values are filled. On 23 both arrays
// are left untouched.
int32_t crvln(const double* elrec, const double* range, double* frame, double* values, int32_t* status) {
  *status = 23;
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  if (r.a != r.b || r.a < 1) return 0;
  int32_t adr = 2, arc = r.a;
  if (arc != 1) adrarc(elrec, &arc, &adr);
  const int dim = cv::field(elrec, 1, 2) == cv::kSpaceCurve ? 3 : 2;
  const int nc = cv::field(elrec, adr, 2);
  if (nc != 2) return 0;
  double p0[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  // Each coordinate has nc = 2 coefficients, constant then slope, stored one coordinate after
  // another. With constant 1, slope 4 and a window from 0.25 to 0.75, p0 is 2 and d is 4 - 2 = 2.
  // A plane curve keeps 0 as its third component.
  for (int k = 0; k < dim; ++k) {
    const double c0 = elrec[adr + k * nc], c1 = elrec[adr + k * nc + 1];
    p0[k] = c0 + r.t0 * c1;
    d[k] = (c0 + r.t1 * c1) - p0[k];
  }
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negation so that a NaN length is refused along with a zero one, before the
  // division below.
  if (!(length > 0.0)) return 0;
  for (int k = 0; k < 3; ++k) {
    frame[k] = d[k] / length;
    frame[3 + k] = p0[k];
  }
  values[0] = 0.0;
  values[1] = length;
  values[2] = 0.0;
  *status = 0;
  return 0;
}

// Counts the joints of a window of n arcs whose first value exceeds bound (n1) and whose second
// exceeds angtol in magnitude (n2). An empty window leaves all three results at 0.
int32_t dictgt(const double* w, const double* table, const double* bound, const double* angtol, int32_t* n1,
               int32_t* n2, int32_t* closed) {
  *n1 = *n2 = *closed = 0;
  const cv::ArcRange r = kov::load<cv::ArcRange>(w, 0);
  const int32_t n = r.b - r.a + 1;
  if (n < 1) return 0;
  // The pairs follow the three words of the window.
  auto pair = [&](int32_t k, int part) { return kov::load<float>(table, 24u + 8u * (unsigned)(k - 1) + 4u * part); };
  for (int32_t k = 1; k <= n - 1; ++k) {
    if (pair(k, 0) > *bound) ++*n1;
    if (std::fabs(pair(k, 1)) > *angtol) ++*n2;
  }
  // Pair n describes the joint from the last arc back to the first. It counts towards n2 only if
  // the curve closes, and never towards n1. With n = 1 it is the only pair read.
  if (pair(n, 0) <= *bound) {
    *closed = -1;
    if (std::fabs(pair(n, 1)) > *angtol) ++*n2;
  }
  return 0;
}

// Finds the analytic description of an element, record 45, and has crvdes compute it only when
// every lookup fails. The element may be replaced by its first chained member, and the address
// returned is then that member's.
int32_t recana(const int32_t* element, int32_t* address, int32_t* length, int32_t* status) {
  *status = 0;
  int32_t el = *element, type = 0, subtype = 0, step = 0;
  int32_t elrec = 0, crv = 0, range = 0;
  const int32_t k45 = kDescription;
  lectyp(&el, &type, &subtype);
  if (recdt1(&el, &k45, address, length) == 1) return 0;
  bool found = recdst(&el, &elrec, &crv, &range) == 1;
  if (!found) {
    bool replaced = false;
    if (type == 232) type = subtype;
    if (type == 2) type = 3;
    if (type == 3) {
      step = 1;
      // A zero cursor asks for the first element chained with 122; later members are not looked
      // at.
      const int32_t code = 122, cursor = 0;
      int32_t next = 0;
      if (lecchn(&code, &el, &cursor, &next) == 1) {
        *status = 27;
        return kov::fail(status, 27, step, "RECANA  ");
      }
      el = next;
      replaced = true;
      if (recdt1(&el, &k45, address, length) == 1) return 0;
      lectyp(&el, &type, &subtype);
    }
    if (type == 247) type = 3;
    if (type == 3 && adres1(&el, &k45, address, length) == 0) return 0;
    if (replaced) found = recdst(&el, &elrec, &crv, &range) == 1;
    if (!found) {
      step = 2;
      *status = 202;
      // Status 202 stands unless the element now counts as type 3, the one case where the curve
      // and range can be read directly from records 2 and 3.
      if (type == 244 || type == 245) type = subtype;
      if (subtype == 247) type = 3;
      if (type == 3) {
        int32_t len = 0;
        const int32_t k2 = 2, k3 = 3;
        step = 3;
        if (adres1(&el, &k2, &crv, &len) == 1) return kov::fail(status, 202, step, "RECANA  ");
        step = 4;
        if (adres1(&el, &k3, &range, &len) == 1) return kov::fail(status, 202, step, "RECANA  ");
        *status = 0;
      }
    }
  }
  if (*status != 0) return kov::fail(status, *status, step, "RECANA  ");
  step = 5;
  if (crvdes(&el, &crv, &range, status) == 1) return kov::fail(status, *status, step, "RECANA  ");
  // crvdes returns no address, so the description is looked up again on the same element.
  if (recdt1(&el, &k45, address, length) == 1) return 0;
  step = 6;
  if (adres1(&el, &k45, address, length) == 1) return kov::fail(status, 202, step, "RECANA  ");
  return 0;
}

// Locates the records of a curve and classifies it: kind 1 is a line given by frame and values,
// kind 2 is described by nine, and other kinds carry no numbers. The kind is read from record 24
// if present, otherwise computed and stored there. Returns 1 on failure, with the addresses set to
// 0.
int32_t adrgen(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range, int32_t* analytic,
               int32_t* kind, double* nine, double* frame, double* values, int32_t* status) {
  *status = 0;
  *kind = 3;
  *analytic = 0;
  int32_t el = *element, cache = 0, cache_len = 0;
  const int32_t k24 = kKindCache;
  // Only the two lengths written at the end of this function are accepted: 1 word for the kind
  // alone, 10 for the kind plus nine values. Another length leads to a new classification.
  const bool cached = recdt1(&el, &k24, &cache, &cache_len) == 1 && (cache_len == 1 || cache_len == 10);
  bool located = recdst(&el, elrec, crvrec, range) == 1;
  if (!located) {
    int32_t option = 0;
    const int8_t ask[4] = {kYes, kYes, kNo, kYes};
    // These answers give 13322 + 128 = 13450.
    s2cnu(ask, &option);
    located = adrcrg(&el, &option, elrec, crvrec, range, status) == 0;
  }
  if (located) {
    if (cached) {
      const double* c = at(cache);
      *kind = static_cast<int32_t>(c[0]);
      if (*kind == 2) std::memcpy(nine, c + 1, 9 * sizeof(double));
      if (*kind == 1) {
        std::memcpy(frame, c + 1, 6 * sizeof(double));
        std::memcpy(values, c + 7, 3 * sizeof(double));
      }
    } else {
      const double* er = at(*elrec);
      const cv::ArcRange r = kov::load<cv::ArcRange>(at(*range), 0);
      if (cv::field(er, 1, 1) < 1 || r.b - r.a + 1 < 1) {
        *status = 27;
      } else {
        // A nonzero status here only means that the window is not a single linear arc, so it is
        // cleared before typcrv takes over.
        crvln(er, at(*range), frame, values, status);
        if (*status == 0) {
          *kind = 1;
        } else {
          *status = 0;
          // A classifier failure is not an error: the curve falls back to kind 3, and the status
          // is reset further down.
          if (typcrv(at(*crvrec), at(*range), kind, nine, status) == 1) *kind = 3;
          // A straight window of several arcs: the classifier gives the
          // line frame and values.
          if (*kind == 1) {
            std::memcpy(frame, nine, 6 * sizeof(double));
            std::memcpy(values, nine + 6, 3 * sizeof(double));
          }
        }
        int32_t type = 0, subtype = 0;
        lectyp(&el, &type, &subtype);
        // The status of lncrv is kept, so its failure stops the caching and fails the whole call.
        if (type == 2 && *kind == 1) lncrv(&el, frame, values, status);
        else *status = 0;
      }
    }
    // Lines need no analytic description, so analytic stays 0 for kind 1.
    if (*kind > 1 && *status == 0) {
      int32_t len = 0;
      if (recana(&el, analytic, &len, status) == 1) *analytic = 0;
    }
    if (!cached && *status == 0) {
      double words[10] = {static_cast<double>(*kind)};
      if (*kind == 1) {
        std::memcpy(words + 1, frame, 6 * sizeof(double));
        std::memcpy(words + 7, values, 3 * sizeof(double));
      } else if (*kind == 2) {
        std::memcpy(words + 1, nine, 9 * sizeof(double));
      }
      const int32_t len = *kind <= 2 ? 10 : 1, flag = 0;
      int32_t adr = 0, st = 0;
      dftdec(&el, &k24, &len, words, &flag, &adr, &st);
    }
  } else if (*status == 0) {
    *status = 27;
  }
  if (*status != 0) {
    *elrec = *crvrec = *range = *analytic = 0;
    int32_t diag = *status;
    bftier(&diag, " ADRGEN;", 8);
    return 1;
  }
  return 0;
}

// Same search as adrgen for callers that need only the addresses. The classification is dropped
// here but still gets cached on the element.
int32_t adrspn(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range, int32_t* analytic,
               int32_t* status) {
  static int32_t kind;
  static double nine[9], frame[6], values[3];
  *status = 0;
  adrgen(element, elrec, crvrec, range, analytic, &kind, nine, frame, values, status);
  return *status != 0 ? 1 : 0;
}

// Returns 1 on success, the reverse of adrspn. The first son that adrspn can locate becomes the
// carrier; failing that, the last 14 words of the law record are used.
int32_t adrloi(const int32_t* law, int32_t* length, int32_t* address, int32_t* subtype, int32_t* carrier,
               int32_t* elrec, int32_t* crvrec, int32_t* range) {
  int32_t type = 0;
  const int32_t k2 = 2;
  if (lectyp(law, &type, subtype) == 1 || type != 15) return 0;
  if (adres1(law, &k2, address, length) == 1) return 0;
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  while (lecpsu(law, &cursor, &next, &code, &son) == 0) {
    int32_t ana = 0, st = 0;
    if (adrspn(&son, elrec, crvrec, range, &ana, &st) == 0) {
      *carrier = son;
      return 1;
    }
    cursor = next;
  }
  // The trailer of the law record stands for the carrying curve.
  *carrier = 0;
  *elrec = 14;
  *range = *address + *length - 14;
  *crvrec = *range + 3;
  *length -= 14;
  // With address 100 and length 50, range is 136, crvrec is 139 and the length left is 36. The
  // length is shortened only in this case, not when a son carries the law.
  return 1;
}

// Returns 1 only for type 13, directly or as the subtype of a 232, with at least one point and a
// readable record 2. Otherwise all three outputs are 0.
int32_t adrski(const int32_t* element, int32_t* address, int32_t* length, int32_t* count) {
  int32_t type = 0, subtype = 0;
  *address = *length = *count = 0;
  lectyp(element, &type, &subtype);
  if (type == 232) type = subtype;
  if (type != 13) return 0;
  int32_t n = 0;
  const int32_t k2 = 2;
  if (lectp0(element, &n) == 1 || n < 1) return 0;
  if (adres1(element, &k2, address, length) == 1) {
    *address = *length = 0;
    return 0;
  }
  *count = n;
  return 1;
}

namespace {
// A face curve's records in adfare's output: out(1) the curve, out(2),
// out(3) the addresses of its records 2 and 3, out(5), out(6) 0.
bool face_curve_records(const int32_t* face, int32_t* out) {
  int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
  if (adrare(face, &length, &curve, &range, &third, &support, &kind) != 1) return false;
  out[0] = *face;
  out[1] = curve;
  out[2] = range;
  out[4] = out[5] = 0;
  return true;
}
}  // namespace

// Looks for a face lying on the given support and returns 1 at the first match. out[3] receives
// the element's subtype even when nothing is found; the other words are written only on a match.
int32_t adfare(const int32_t* element, const int32_t* support, int32_t* out) {
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  out[3] = subtype;
  const int32_t c122 = 122, c124 = 124;
  // Tests the faces chained with 124 to one element.
  auto faces_of = [&](int32_t searched) {
    int32_t cursor = 0, face = 0;
    while (lecchn(&c124, &searched, &cursor, &face) == 0) {
      int32_t s = 0, kind = 0;
      // A face on the right support whose records cannot be read does not end the search; the next
      // one in the chain is tried.
      if (recfon(&face, &s, &kind) == 0 && s == *support && face_curve_records(&face, out)) return true;
      cursor = face;
    }
    return false;
  };
  if (type == 2 || type == 3) {
    int32_t cursor = 0, member = 0;
    while (lecchn(&c122, element, &cursor, &member) == 0) {
      if (faces_of(member)) return 1;
      cursor = member;
    }
    return 0;
  }
  if (type >= 246 && type <= 248) return faces_of(*element) ? 1 : 0;
  if (type == 249) {
    // A 249 element is tested as a face itself before the faces chained to it.
    int32_t s = 0, kind = 0;
    if (recfon(element, &s, &kind) == 0 && s == *support && face_curve_records(element, out)) return 1;
    return faces_of(*element) ? 1 : 0;
  }
  return 0;
}
