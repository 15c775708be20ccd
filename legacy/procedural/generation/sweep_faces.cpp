// One lateral face of a sweep: the face that one profile piece sweeps
// along one centre piece, built exactly when the pieces allow it and as a
// general swept surface otherwise, then made a face of the sweep stage.
#include <cstdint>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

// Builds the lateral face of profile piece j along centre piece i: it finds what kind of curves
// the two pieces are, makes the support, then has prfswf turn the support into a face. The kinds,
// the reference element and the sweep record decide between an exact builder and prsswe. The four
// slots of e run through all of it, going in as 0 or 1 requests, and e[2] comes back as the end
// curve for the caller. Exits pass through done, which cleans up and reports; the return value is
// 0 either way, so the outcome is in status.
constexpr int32_t kLine = 2, kConic = 3, kPlane = 4, kCircleGeometry = 248;

// The element's type (232 unwrapped) and whether it is a circle: a conic
// whose geometry (chain 122) is a conic record starting with 0.0. 1 when
// the geometry cannot be read.
int32_t classify(int32_t element, int32_t* type, bool* circle) {
  int32_t subtype = 0;
  lectyp(&element, type, &subtype);
  if (*type == 232) *type = subtype;
  *circle = false;
  if (*type != kConic) return 0;
  const int32_t code = 122;
  int32_t previous = 0, geometry = 0, gtype = 0;
  if (lecchn(&code, &element, &previous, &geometry) != 0 || geometry == 0) return 1;
  lectyp(&geometry, &gtype, &subtype);
  // A conic with another kind of geometry is a valid answer, just not a circle; only geometry that
  // cannot be read gives 1.
  if (gtype != kCircleGeometry) return 0;
  const kov::gen::NodeRecord r = kov::gen::record_of(&geometry, 2);
  if (!r.found()) return 1;
  *circle = r.real(1) == 0.0;
  return 0;
}

}  // namespace

int32_t prfswe(const int32_t* j, const int32_t* prof, const int32_t* i, const int32_t* centre, const int32_t* ncentre,
               const int32_t* nprof, const int32_t* desc, const int32_t* rec, const int32_t* fstart,
               const int32_t* fend, const int32_t* cclosed, const int32_t* pclosed, int32_t* endcurve, int32_t*,
               int32_t* status) {
  namespace sw = kov::gen::sweep;
  *status = 0;
  *endcurve = 0;
  int32_t e[4] = {0, 1, 1, 1}, label[2] = {0, 0};
  int32_t straight = 0, own = 0, st = 0;
  // A straight curve borrowed from the centre piece leaves own at 0 and is not erased; only one
  // that ytcrtc marks with 2 is. Step 0 means success and reports nothing.
  const auto done = [&](int32_t code, int32_t step) {
    if (own == 2 && straight != 0) {
      int32_t made = 0, s = 0;
      if (giucnz(&straight, &made, &s) == 0) mbueff(&made, &s);
    }
    if (step != 0) kov::gen::report(status, code, step, "PRFSWE;");
    return 0;
  };
  int32_t ref = 0, pr = 0, ce = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0) return done(14, 13);
  int32_t ref_type = 0, sub = 0;
  lectyp(&ref, &ref_type, &sub);
  if (ref_type == 232) ref_type = sub;
  if (giucnz(&prof[0], &pr, &st) != 0) return done(27, 1);
  int32_t prof_type = 0, centre_type = 0;
  bool prof_circle = false, centre_circle = false;
  if (classify(pr, &prof_type, &prof_circle) != 0) return done(27, 2);
  if (giucnz(centre, &ce, &st) != 0) return done(27, 3);
  if (classify(ce, &centre_type, &centre_circle) != 0) return done(27, 2);

  const bool options = sw::options(rec);
  const int32_t spine = rec[sw::kSpine];
  // Slots are cleared by position: e[1] beyond the first profile piece, e[2] on the last piece of
  // a closed centre when fend is 0, e[3] on the last piece of a closed profile. Piece 4 of 4 in a
  // closed profile thus has e[1] = e[3] = 0.
  if (*j != 1) e[1] = 0;
  if (*fend == 0 && *cclosed == 1 && *i == *ncentre) e[2] = 0;
  if (*pclosed == 1 && *j == *nprof) e[3] = 0;
  // Only in this case is the starting curve requested from the builder; otherwise e[0] takes the
  // profile curve itself once the support exists.
  const bool first = *i == 1 && (options || spine != 0 || rec[sw::kVariant] == 1);
  if (first) e[0] = 1;
  // An index past ncentre folds back, so both halves of a closed centre curve carry one label.
  // With ncentre 1, i = 2 and j = 3 the low part is 1 and the label is 3 * 65536 + 1 = 196609.
  const int32_t low = *i > *ncentre ? *i - *ncentre : *i;
  label[0] = static_cast<int32_t>((static_cast<uint32_t>(*j) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu));
  label[1] = *nprof;

  // The straight curve of the centre piece.
  bool is_straight = false;
  int32_t answer = 0;
  if (spine != 0) {
    ytcrtc(centre, prof, rec, &answer, &straight, &own, &st);
    if (st != 0) return done(st, 4);
    is_straight = answer == 1;
  } else if (centre_type == kLine) {
    is_straight = true;
    straight = *centre;
  }
  const int32_t* along = is_straight ? &straight : centre;

  int32_t support = 0;
  bool built = false;
  // answer stays 0 without a spine, hence the separate test for that case.
  if (!options && (spine == 0 || answer == 1) && ref_type == kPlane) {
    const bool line_profile = prof_type == kLine;
    // Exact builders other than the plane one run under the centre-curve
    // flag, or without it when the centre piece is parallel to the
    // reference plane.
    const auto allowed = [&](int32_t step) {
      const int32_t fc = rec[sw::kCentreFlag];
      if (fc == 1) return 1;
      if (fc != 0) return 0;
      int32_t parallel = 0;
      ytcaco(along, rec, &parallel, &st);
      // done has already cleaned up and reported here, so -1 tells the caller to leave at once; a
      // second done would erase the same curve again.
      if (st != 0) return done(st, step), -1;
      return kov::is_true(parallel) ? 1 : 0;
    };
    int32_t step = 0, go = 0;
    if (is_straight && line_profile) {
      // prlnln gets these three slots set whatever the piece's position, overriding the clearing
      // above; e[0] keeps its value.
      e[1] = e[2] = e[3] = 1;
      step = 4;
      prlnln(along, prof, &support, e, &st);
      built = true;
    } else if (is_straight || centre_circle) {
      // Fixed before the builder runs because a failure in allowed and one in the builder both
      // report it.
      step = is_straight ? (prof_circle ? 5 : 6) : (line_profile || prof_circle ? 7 : 6);
      if ((go = allowed(step)) < 0) return 0;
      // When go is 0, built stays false and the pair falls through to prsswe, so a refusal is not
      // an error.
      if (go == 1) {
        if (is_straight && prof_circle) prlnci(along, prof, label, desc, &support, e, &st);
        else if (is_straight) prlncv(along, prof, label, desc, &support, e, &st);
        else if (line_profile) prciln(centre, prof, label, desc, &support, e, &st);
        else if (prof_circle) prcici(centre, prof, label, desc, &support, e, &st);
        else prcicv(centre, prof, label, desc, &support, e, &st);
        built = true;
      }
    }
    if (built && st != 0) return done(st, step);
  }
  if (!built) {
    prsswe(centre, prof, label, desc, rec, &support, e, &st);
    if (st != 0) return done(st, 14);
  }
  if (!first) e[0] = prof[0];
  if (prfswf(&support, j, i, e, nprof, ncentre, fstart, fend, cclosed, pclosed, &st) != 0 || st != 0)
    return done(st, 10);
  *endcurve = e[2];
  // The face closed both ways is tested first because it also meets the next condition. endcurve
  // is already set if one of these calls fails, so status has to be read before it.
  if (*pclosed == 1 && *nprof == 1 && *ncentre == 1 && *cclosed == 1) {
    if (istgs6(i, j, ncentre, nprof, &st) != 0 || st != 0) return done(st, 12);
  } else if (*ncentre == 1 && *cclosed == 1) {
    if (istgs5(i, j, ncentre, nprof, pclosed, &st) != 0 || st != 0) return done(23, 11);
    if (*nprof == 1 && *pclosed == 1 && (istgs4(i, j, ncentre, nprof, cclosed, &st) != 0 || st != 0))
      return done(23, 11);
  }
  return done(0, 0);
}
