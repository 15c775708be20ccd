// Set-up of a computation: curve lists, laws (constant ones where the
// request omits them), recorded references, section geometry, orientation
// flags and the request record; the two transformation routines it uses;
// and the continuity class of the spine.
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;
namespace cv = kov::curves;

namespace {

// State of the set-up in progress, kept outside s2mini so that the helpers can read it. It records
// what has been created or changed so far, which is what the failure path has to undo.
struct Setup {
  int32_t count;
  int32_t spine_element;
  int32_t guide_element[2];
  int32_t transformations[10];
  int32_t ntransformations;
  int32_t to_erase;       // untransformed profile curve element
  int32_t transformed;    // transformed profile curve element
  int32_t curve_table;    // handle of the profile curve table
  int32_t mode_restore, axis_restore;
  bool env_read;
  double sign;
};
// There is a single instance, reset on entry to s2mini, so a second set-up must not start before
// the first returns.
Setup su;

// Positions (first, last) of a role; 0 found, 1 absent, 2 failure.
int32_t positions(int32_t pile, int32_t role, int32_t* first, int32_t* last) {
  // The search covers entries 1 to su.count, so infpil must have filled the count before the first
  // call.
  int32_t buffer[16], bounds[2] = {1, su.count}, pos[2] = {0, 0}, st = 0;
  const int32_t column = 2;
  *first = *last = 0;
  if (su.count < 1) return 1;
  const int32_t r = ri4pil(&pile, buffer, &column, &role, bounds, pos, &st);
  if (r == 0) {
    *first = pos[0];
    *last = pos[1];
  }
  return r;
}

// The sign of the third word of a reference entry carries its orientation: zero or positive keeps
// the element's own sense, negative reverses it.
bool own_sense(int32_t count_word) { return count_word >= 0; }

// The reference is zeroed after erasing, so a second call does nothing. The failure path relies on
// this, since part of the temporaries may already be gone when it runs.
void erase(int32_t context, int32_t& element) {
  if (element == 0) return;
  int32_t st = 0;
  gieras(&context, &element, &st);
  element = 0;
}

// Erases a temporary curve whole: its geometry, the member of the chain
// it heads, then the curve element itself, so that no record of either
// outlives the set-up.
void erase_curve(int32_t context, int32_t& element) {
  if (element == 0) return;
  const int32_t chain = 122, start = 0;
  int32_t geometry = 0;
  // The chain may give back the element itself; skipping that case keeps it from being erased
  // twice.
  if (lecchn(&chain, &element, &start, &geometry) == 0 && geometry != 0 && geometry != element)
    erase(context, geometry);
  erase(context, element);
}

// One-piece law of n coefficients into the table of slot s.
void make_law(int s, const double* coefficients, int32_t n, int32_t spine_range) {
  // The table of slot s must have been taken beforehand. The callers here reserve 7 reals, for one
  // coefficient as well as for three.
  colon(coefficients, at(spine_range), &n, slot_table(s));
}


}  // namespace

int32_t s2mini(const int32_t* context, int32_t* request, const int32_t* reference, const int32_t* profile,
               int32_t* ncurves, int32_t* nlaws, int32_t* crvrecs, int32_t* ranges, int32_t* elements,
               int32_t* laws, int32_t* descriptor, int32_t* discontinuity, int32_t* status) {
  const int32_t kind = request[0], cls = request[1];
  *status = 0;
  *discontinuity = 0;
  kov::gm::set(kov::gm::kErrorWord, 0);
  kov::gm::set(kov::gm::kIntCount, 0);
  for (int k = 0; k < 5; ++k) kov::gm::set(kov::gm::kIntFirst + k, 0);
  su = Setup{};
  su.axis_restore = -1;
  su.sign = 1.0;
  *ncurves = 0;
  *nlaws = 0;
  for (int k = 0; k < 5; ++k) descriptor[k] = 0;

  auto restore = [&]() {
    // Before the environment has been read there is nothing to put back, and the zeroed fields
    // would wrongly impose mode 0.
    if (!su.env_read) return;
    int32_t st = 0;
    gictmm(&su.mode_restore, &st);
    if (su.axis_restore >= 0) gicaxm(&su.axis_restore, &st);
  };
  auto failure = [&](int32_t s) {
    *status = s;
    // Undoing goes from the newest object to the oldest: the transformed curve first, then the
    // transformations from last to first, so that a composed one goes before those it was made
    // from. The untransformed curve and the table it was built in come last.
    erase_curve(*context, su.transformed);
    for (int32_t k = su.ntransformations - 1; k >= 0; --k) erase(*context, su.transformations[k]);
    su.ntransformations = 0;
    restore();
    erase_curve(*context, su.to_erase);
    if (su.curve_table != 0) detes(&su.curve_table);
    int32_t diag = s;
    bftier(&diag, "S2MINI  ", 8);
    return 1;
  };
  // A location, conversion or definition of the geometry library that
  // failed: 1994, its own status kept as the secondary status of gmacer.
  auto outside = [&](int32_t secondary) {
    if (secondary != 0) kov::gm::set(kov::gm::kErrorWord, secondary);
    return failure(1994);
  };

  // The request words come from the analyses: a piece kind of 1 to 8 and
  // a syntax class of 1 to 14. Any other word is refused before any work,
  // with the statuses of the analyses (4156 a kind, 4151 a class).
  if (kind < 1 || kind > 8 || cls < 1 || cls > 14) {
    params({kind, cls});
    *status = kind < 1 || kind > 8 ? 4156 : 4151;
    int32_t diag = *status;
    bftier(&diag, "S2MINI  ", 8);
    return 1;
  }
  // 2. Environment.
  int32_t env[3] = {0, 0, 0}, st = 0;
  if (girenv(&env[0], &env[1], &env[2], &st) == 1) return outside(st);
  su.env_read = true;
  // The value read is one above the value to give back when it is positive: 2 is restored as 1, 1
  // as 0, and 0 stays 0.
  su.mode_restore = env[0] >= 1 ? env[0] - 1 : env[0];
  su.axis_restore = env[1];
  // The current axis is switched to 0 while the set-up creates its geometry. The restore lambda
  // puts it back on success and on failure.
  if (env[1] != 0) {
    const int32_t zero = 0;
    if (gicaxm(&zero, &st) == 1) return outside(st);
  }
  // 3. Count.
  int32_t length = 0;
  if (infpil(reference, &length, &su.count) == 1) {
    params({*reference});
    return failure(199);
  }
  // Turns a read result into a status: 0 stays 0, 1 becomes 199 and any other becomes 196. The
  // position is added to the parameters for result 2.
  auto read_ref = [&](int32_t p, int32_t* e) {
    const int32_t r = read_entry(*reference, p, e, 12);
    if (r == 1) params({*reference});
    if (r == 2) params({p, *reference});
    return r == 0 ? 0 : (r == 1 ? 199 : 196);
  };
  // Returns the element type, not an error code. Callers must test *status themselves before using
  // the element.
  auto convert = [&](int32_t id, int32_t* element) {
    int32_t type = 0, subtype = 0, n = 0;
    giucn1(&id, element, &type, &subtype, &n, status);
    return type;
  };
  // Reads entry p and converts its element: 0, or the status to fail with.
  auto take_entry = [&](int32_t p, int32_t* e, int32_t* element) {
    if (int32_t r = read_ref(p, e)) return r;
    convert(e[0], element);
    return *status;
  };

  // 4. Curves.
  if (kind != kCrvCrv) {
    // Role 1 comes first because the spine fills slot 0, which the later roles may copy. The other
    // curves fill slots 1 to *ncurves in the order of this list.
    for (int32_t role : {1, 2, 3, 4, 5, 7}) {
      int32_t first = 0, last = 0;
      const int32_t r = positions(*reference, role, &first, &last);
      if (r == 2) {
        params({*reference});
        return failure(199);
      }
      if (r == 1) {
        // An omitted role 4 is replaced by the spine for these requests. With one curve of role 2
        // and none of the other roles, slot 2 repeats slot 0, so the later stages still find a
        // curve at that rank.
        if ((role == 4 && kind == kUnspec) || (role == 4 && kind == kCircle && (cls == 6 || cls == 8))) {
          ++*ncurves;
          crvrecs[*ncurves] = crvrecs[0];
          ranges[*ncurves] = ranges[0];
          elements[*ncurves] = elements[0];
        }
        continue;
      }
      const int32_t limit = (kind == kFillet && cls == 2 && role == 2) ? 1 : 2;
      for (int32_t which = 0; which < limit; ++which) {
        const int32_t p = which == 0 ? first : last;
        // A role present once has equal first and last positions; without this test its entry
        // would be loaded twice.
        if (which == 1 && last == first) break;
        int32_t e[3], element = 0;
        if (int32_t s = take_entry(p, e, &element)) return failure(s);
        int32_t elrec = 0, crv = 0, range = 0, ana = 0;
        if (adrspn(&element, &elrec, &crv, &range, &ana, &st) == 1) return outside(st);
        // The first non-zero result is kept: once *discontinuity is set, later curves are not
        // analysed.
        if (ana != 0 && (role == 7 || kind == kPtPt) && *discontinuity == 0) {
          int32_t n1 = 0, n2 = 0, closed = 0;
          const double bound = tol(1), angle = tol(10);
          dictgt(at(range), at(ana), &bound, &angle, &n1, &n2, &closed);
          *discontinuity = n1 != 0 ? n1 : n2;
        }
        // The spine does not raise *ncurves, which counts the curves besides it. Its sense goes to
        // byte 851.
        if (role == 1) {
          crvrecs[0] = crv;
          ranges[0] = range;
          elements[0] = e[0];
          su.spine_element = element;
          set_u5_byte(851, logical(own_sense(e[2])));
          continue;
        }
        ++*ncurves;
        crvrecs[*ncurves] = crv;
        ranges[*ncurves] = range;
        elements[*ncurves] = e[0];
        // The first guide is the first curve of role 2 or, for kUnspec without one, the curve of
        // role 4. The second guide can come only from a second entry of role 2. Step 6 hands them
        // to s2xsto.
        if (role == 2 || (role == 4 && kind == kUnspec)) {
          if (su.guide_element[0] == 0) su.guide_element[0] = element;
          else if (role == 2 && which == 1) su.guide_element[1] = element;
        }
        if ((role == 2 && which == 0) || (role == 3 && kind == kCircle && cls == 5))
          set_u5_byte(850, logical(own_sense(e[2])));
        // This fillet guide must lie on the first surface of role 6. The slot just filled is then
        // overwritten with the curve and range that adfare found for the pair and with the
        // surface's identifier, while the guide element itself is kept in descriptor[4].
        if (kind == kFillet && cls == 2 && role == 2) {
          int32_t f6 = 0, l6 = 0;
          if (positions(*reference, 6, &f6, &l6) != 0) {
            params({*reference});
            return failure(199);
          }
          int32_t e6[3];
          if (int32_t s = read_ref(f6, e6)) return failure(s);
          int32_t surface = 0;
          convert(e6[0], &surface);
          descriptor[4] = element;
          int32_t out[6] = {0, 0, 0, 0, 0, 0};
          if (adfare(&element, &surface, out) != 1) {
            params({e6[0], e[0]});
            return failure(4116);
          }
          crvrecs[*ncurves] = out[1];
          ranges[*ncurves] = out[2];
          elements[*ncurves] = e6[0];
        }
      }
    }
  }

  // 5. Laws. The classes of the ratio law are this request's: what an
  // earlier request's law set is cleared with them.
  set_u5_byte(1667, kNo);
  if (kind == kConic) {
    set_u5_byte(1668, kNo);
    set_u5_byte(1671, kNo);
  }
  // Default laws take slots from 5 upwards. At most four roles can be missing, so they end at slot
  // 8 and stay clear of slots 1 and 2 of the references and 10 and 11 of the section.
  int constant_slot = 5;
  // The order of this list is the order of the laws in the output, so changing it would change the
  // rank at which later code finds a law.
  for (int32_t role : {9, 8, 10, 13, 14, 12}) {
    int32_t first = 0, last = 0;
    const int32_t r = positions(*reference, role, &first, &last);
    if (r == 2) {
      params({0, *reference});
      return failure(196);
    }
    if (r == 1) {
      // Only kUnspec gets constant laws for omitted roles. With roles 8, 13, 14 and 12 all
      // missing, slots 5 to 8 hold 0, 1, 1 and 1. A missing role 9 or 10 adds nothing.
      if (kind == kUnspec && (role == 8 || role == 12 || role == 13 || role == 14)) {
        if (take_table(constant_slot, false, 7) == 1) return failure(36);
        const double value = role == 8 ? 0.0 : 1.0;
        make_law(constant_slot, &value, 1, ranges[0]);
        ++*nlaws;
        laws[*nlaws - 1] = slot_address(constant_slot);
        // Law number k, counted from 1, has its curve at index *ncurves + k but its address at
        // laws[k - 1]. A constant law has no curve of its own and borrows the last one: with 2
        // curves, the first law copies index 2 into index 3.
        crvrecs[*ncurves + *nlaws] = crvrecs[*ncurves];
        ranges[*ncurves + *nlaws] = ranges[*ncurves];
        ++constant_slot;
      }
      continue;
    }
    for (int32_t which = 0; which < 2; ++which) {
      const int32_t p = which == 0 ? first : last;
      if (which == 1 && last == first) break;
      int32_t e[3], element = 0;
      if (int32_t s = take_entry(p, e, &element)) return failure(s);
      ++*nlaws;
      int32_t len = 0, address = 0, subtype = 0, carrier = 0, elrec = 0, crv = 0, range = 0;
      // Zero is the failure result here, unlike adrspn and giucn1, which fail with 1.
      if (adrloi(&element, &len, &address, &subtype, &carrier, &elrec, &crv, &range) == 0) return failure(1994);
      laws[*nlaws - 1] = address;
      crvrecs[*ncurves + *nlaws] = crv;
      ranges[*ncurves + *nlaws] = range;
      // Each reversed law of role 8 flips the sign, so two reversed laws cancel out. Step 8 stores
      // the result for kUnspec.
      if (role == 8 && !own_sense(e[2])) su.sign = -su.sign;
      if (kind == kConic && role == 10) {
        // The kind returned by lwconi selects byte 1668 (3) or 1671 (2). Byte 1667 is set for any
        // kind and records that the request supplies such a law.
        int32_t lk = 0;
        lwconi(at(address), &lk);
        if (lk == 3) set_u5_byte(1668, kYes);
        if (lk == 2) set_u5_byte(1671, kYes);
        set_u5_byte(1667, kYes);
      }
    }
  }

  // 6. References.
  {
    int32_t first = 0, last = 0;
    const int32_t r = positions(*reference, 15, &first, &last);
    if (r == 2) {
      params({0, *reference});
      return failure(196);
    }
    // When role 15 is absent r is 1 and the loop does not run; no default is made for it.
    for (int32_t which = 0; r == 0 && which < 2; ++which) {
      const int32_t p = which == 0 ? first : last;
      if (which == 1 && last == first) break;
      int32_t e[3];
      if (int32_t s = read_ref(p, e)) return failure(s);
      int32_t element = 0;
      const int32_t type = convert(e[0], &element);
      if (*status != 0) return failure(*status);
      ++*nlaws;
      set_u5_byte(850, logical(own_sense(e[2])));
      // Type 4 is the plane, the one type that the section step reads through adrpln. These
      // classes accept no other reference, and the error names the kind in text.
      if (((kind == kSegment && (cls == 2 || cls == 3)) || (kind == kCircle && cls == 4)) && type != 4) {
        params({e[0], cls});
        kov::gm::set(kov::gm::kIntCount, 1);
        kov::gm::set(kov::gm::kTextCount, 1);
        // CIRCLE is padded with a blank so that both names have the length of 7 set below.
        kov::set_text(kov::gm::text(1), kind == kSegment ? "SEGMENT" : "CIRCLE ", 80);
        kov::gm::set(kov::gm::kTextLenFirst, 7);
        return failure(4157);
      }
      const int32_t guide = su.guide_element[which];
      double vector[3] = {0.0, 0.0, 0.0};
      int32_t ref_kind = 0;
      if (s2xsto(&su.spine_element, &guide, &element, vector, &ref_kind, status) == 1) return failure(*status);
      // A reference of kind 2 is attached to its guide, slot 1 for the first and slot 2 for the
      // second; any other kind is attached to the spine in slot 0.
      const int32_t from = ref_kind == 2 ? (which == 0 ? 1 : 2) : 0;
      crvrecs[*ncurves + *nlaws] = crvrecs[from];
      ranges[*ncurves + *nlaws] = ranges[from];
      const int s = which == 0 ? 1 : 2;
      if (take_table(s, true, 7) == 1) return failure(36);
      // The table starts as a law of three zero components over the spine's range.
      const double zeros[3] = {0.0, 0.0, 0.0};
      make_law(s, zeros, 3, ranges[0]);
      laws[*nlaws - 1] = slot_address(s);
    }
  }

  // 7. Section geometry.
  auto role6 = [&](int32_t* first, int32_t* last) { return positions(*reference, 6, first, last); };
  // The section of these classes is a full circle of radius 1, built in the plane and then carried
  // into space by the frame.
  if (kind == kCircle && cls >= 6 && cls <= 8) {
    int32_t size = 0;
    if (canal(&size, &st) == 1) return failure(st != 0 ? st : 1994);
    if (take_table(11, false, 2 * size + 2) == 1) return failure(36);
    double* t = slot_table(11);
    const double r1 = 1.0, a0 = 0.0, a1 = 2.0 * M_PI;
    // The record starts one element into the table, leaving the first free as in the placed
    // section record further down.
    if (canell(&r1, &r1, &a0, &a1, t + 1, &st) == 1) return failure(st != 0 ? st : 1994);
    double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The frame is three unit axes followed by an origin. Class 6 moves that origin from 0, 0, 0
    // to 1, 0, 0.
    if (cls == 6) frame[9] = 1.0;
    if (cr2d3d(t + 1, frame, &st) == 1) return failure(st != 0 ? st : 1994);
    descriptor[0] = reg().slot[10][0];
  } else if (kind >= kPtPt && kind <= kUnspec) {
    // Entry 2 of the profile gives the curve and its placement matrix. The curve is copied,
    // carried back by the inverse placement and stored in table 11, so that the section no longer
    // depends on where the profile was drawn.
    int32_t e[5];
    if (read_entry(*profile, 2, e, sizeof e) != 0) return failure(196);
    int32_t curve = 0;
    if (giucnz(&e[0], &curve, &st) == 1) return outside(st);
    int32_t elrec = 0, crv = 0, range = 0, ana = 0;
    if (adrspn(&curve, &elrec, &crv, &range, &ana, &st) == 1) return outside(st);
    double matrix[12];
    const int32_t no_context = 0, twelve = 12;
    if (girmat(&no_context, &e[1], &twelve, matrix, &st) == 1) return outside(st);
    double scale = 1.0;
    if (kind == kPtPt) {
      double s3[3];
      if (read_entry(*profile, 3, s3, sizeof s3) != 0) return failure(196);
      scale = s3[0];
      // The scale is inverted below, so a value at or under the tolerance is refused, as is one
      // that is not a number. Exactly 1 passes without the tolerance test and skips the homothety.
      if (scale != 1.0 && !(scale > tol(2))) return failure(4133);
    }
    int32_t curve_length = 0;
    loncrb(at(crv), &curve_length);
    {
      int32_t type = 3, count = curve_length + 55, index = 0;
      if (altes(dynar, &type, &count, &index, &su.curve_table) == 1) return failure(36);
      double* t = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
      // The three reals of the range come first and the curve record follows from element 4 on;
      // giwcrv receives the two parts separately.
      std::memcpy(t, at(range), 3 * sizeof(double));
      if (resmat(at(crv), &curve_length, t + 3, &st) == 1) return outside(st);
      const int32_t off = 0;
      if (giwcrv(&off, &curve_length, t + 3, t, &su.to_erase, &st) == 1) return outside(st);
      int32_t placement = 0, inverse = 0;
      if (giwtra(matrix, &placement, &st) == 1) return outside(st);
      // Each transformation is recorded as soon as it exists, so that a failure in any later step
      // can erase it.
      su.transformations[su.ntransformations++] = placement;
      int32_t pid = identifier_of(placement), iid = 0, result = 0;
      const int32_t qualifier = 0;
      char blank[80];
      std::memset(blank, 0, sizeof blank);
      if (gstinv(context, &pid, blank, &qualifier, &iid, status, 80) == 1) return outside(*status);
      giucnz(&iid, &inverse, &st);
      if (su.ntransformations < 10) su.transformations[su.ntransformations++] = inverse;
      // The inverse placement alone is applied unless a scale replaces it with the composition
      // below.
      int32_t apply = iid;
      if (scale != 1.0) {
        // A homothety about the origin with the reciprocal ratio: a scale of 2 gives 0.5, which
        // brings the profile back to unit scale.
        const double centre[3] = {0, 0, 0}, ratio = 1.0 / scale;
        double hm[12];
        mathom(centre, &ratio, hm);
        int32_t homothety = 0, composed = 0;
        if (giwtra(hm, &homothety, &st) == 1) return outside(st);
        if (su.ntransformations < 10) su.transformations[su.ntransformations++] = homothety;
        int32_t hid = identifier_of(homothety), cid = 0;
        if (gstrtr(context, &iid, &hid, blank, &qualifier, &cid, status, 80) == 1) return outside(*status);
        giucnz(&cid, &composed, &st);
        if (su.ntransformations < 10) su.transformations[su.ntransformations++] = composed;
        apply = cid;
      }
      int32_t cid = identifier_of(su.to_erase);
      if (gscgcv(context, &cid, &apply, &result, status) == 1) return failure(*status);
      giucnz(&result, &su.transformed, &st);
      // The untransformed copy has served once the result exists. Its handle becomes 0, so the
      // failure path will not erase it again.
      erase_curve(*context, su.to_erase);
      // Addresses and length must be read again, because crv, range and curve_length still
      // describe the untransformed curve.
      if (adrspn(&su.transformed, &elrec, &crv, &range, &ana, &st) == 1) return outside(st);
      loncrb(at(crv), &curve_length);
      if (take_table(11, false, curve_length + 53) == 1) return failure(36);
      // The section record: element 1 for the surface tolerance that the
      // assembly writes there, the placed curve's record from element 2.
      double* c = slot_table(11);
      resmat(at(crv), &curve_length, c + 1, &st);
      descriptor[0] = reg().slot[10][0];
      // The temporaries may go only now: the record has been copied into table 11, and
      // descriptor[0] designates that table, not the erased curve.
      erase_curve(*context, su.transformed);
      for (int32_t k = su.ntransformations - 1; k >= 0; --k) erase(*context, su.transformations[k]);
      su.ntransformations = 0;
      detes(&su.curve_table);
    }
  } else if (kind != kCrvCrv) {
    int32_t first = 0, last = 0;
    if (role6(&first, &last) == 0) {
      // Resolves one support of role 6. It returns 0 for a plane, whose patch is written to the
      // given table, -1 for a surface, whose record address goes into *word, and a positive status
      // on failure. Callers therefore test s > 0 for errors and s == 0 for a plane.
      auto place = [&](int32_t p, int32_t* word, double* patch, bool square, int32_t* plane_address) {
        int32_t e[3];
        if (int32_t s = read_ref(p, e)) return s;
        int32_t element = 0;
        const int32_t type = convert(e[0], &element);
        if (*status != 0) return *status;
        if (type == 4) {
          int32_t w = 0, frame = 0;
          if (adrpln(&element, &w, &frame) != 1) return 1994;
          if (square) palpos(at(frame), patch);
          else palpor(at(frame), patch);
          *word = 0;
          if (plane_address) *plane_address = frame;
          return 0;
        }
        int32_t secondary = 0;
        if (adrsu5(&element, word, &secondary) != 1) {
          if (secondary != 0) kov::gm::set(kov::gm::kErrorWord, secondary);
          return 1994;
        }
        return -1;  // a surface: the word holds its record address
      };
      if (kind != kFillet) {
        int32_t e[3];
        if (int32_t s = read_ref(first, e)) return failure(s);
        if (kind == kSegment && cls == 13) set_u5_byte(850, logical(own_sense(e[2])));
        if (take_table(10, false, 21) == 1) return failure(36);
        int32_t word = 0;
        const int32_t s = place(first, &word, slot_table(10), true, nullptr);
        if (s > 0) return failure(s);
        descriptor[0] = s == 0 ? slot_address(10) : word;
        if (kind == kCircle && *nlaws > 0) {
          int32_t nc = 0;
          double mx[32], mn[32];
          violon(at(laws[0]), &nc, mx, mn);
          // The margin is the largest magnitude the first law reaches: extremes of 3 and -5 give
          // 5.
          double margin = std::fmax(std::fabs(mx[0]), std::fabs(mn[0]));
          // Zero is the success value of planre, so starting at 1 means not found until the call
          // says otherwise.
          int32_t found = 1;
          // The square patch of a plane element lies in the table that the
          // reference plane's patch replaces: it is read from a copy, which
          // goes back into the new table when no reference plane is found.
          const bool own = s == 0;
          double square[21];
          if (own) std::memcpy(square, at(descriptor[0]), sizeof square);
          const double* rec = own ? square : at(descriptor[0]);
          if (take_table(10, false, 21) == 0) {
            planre(rec, at(crvrecs[*ncurves + 1]), at(ranges[*ncurves + 1]), &margin, slot_table(10), &found);
            if (found != 0 && own) std::memcpy(slot_table(10), square, sizeof square);
            // Without a reference plane a surface keeps its own record in descriptor[0], while a
            // plane support points to the table its patch was copied back into.
            if (found == 0 || own) descriptor[0] = slot_address(10);
          } else if (own) {
            // Losing the table is fatal only for a plane, whose patch lived there. A surface
            // record lies elsewhere, so the set-up goes on with it.
            return failure(36);
          }
        }
      } else {
        int32_t e1[3], e2[3];
        if (int32_t s = read_ref(first, e1)) return failure(s);
        if (int32_t s = read_ref(last, e2)) return failure(s);
        set_u5_byte(849, logical(!own_sense(e1[2])));
        // Room for two patches of 21 reals. The first support uses the start of the table and the
        // second the half at offset 21, which is why its address is 21 higher.
        if (take_table(10, false, 42) == 1) return failure(36);
        double* t = slot_table(10);
        int32_t word = 0;
        // The first support gets a square patch for class 1 only; the second always does.
        int32_t s = place(first, &word, t, cls == 1, nullptr);
        if (s > 0) return failure(s);
        descriptor[3] = s == 0 ? slot_address(10) : word;
        int32_t plane_record = 0;
        s = place(last, &word, t + 21, true, &plane_record);
        if (s > 0) return failure(s);
        // descriptor[2] tells how to read the second support: 1 for a plane, with its frame
        // address in descriptor[1], and 0 for a surface record.
        if (s == 0) {
          descriptor[0] = slot_address(10) + 21;
          descriptor[1] = plane_record;
          descriptor[2] = 1;
        } else {
          descriptor[0] = word;
          descriptor[2] = 0;
        }
        set_u5_byte(850, logical(!own_sense(e2[2])));
      }
    }
  }

  // 8. Flags and section words.
  if (kind != kFillet) set_u5_byte(849, logical(yes(u5_byte(850)) == yes(u5_byte(851))));
  // Overwrites descriptor[1] to descriptor[3] and leaves [0] and [4] alone. A fillet must not pass
  // here, since step 7 has already put its supports in these words.
  auto words = [&](int32_t w2, int32_t w3, int32_t w4) {
    descriptor[1] = w2;
    descriptor[2] = w3;
    descriptor[3] = w4;
  };
  auto real4 = [&](float v) { kov::store<float>(u5(), 852, v); };
  switch (kind) {
    case kSegment: words(2, 0, 0); break;
    case kCircle:
      // Only the classes that set it exchange the guides: a flag left by
      // an earlier request must not.
      set_u5_byte(852, kNo);
      if (cls <= 5) {
        words(3, 1, 1);
        if (cls == 1) set_u5_byte(852, u5_byte(851));
        if (cls == 3) {
          // Copies the agreement flag, so byte 849 has to be computed before this switch.
          set_u5_byte(1665, u5_byte(849));
          set_u5_byte(852, u5_byte(850));
        }
        if (cls == 4) {
          real4(1.0f);
          u5_real(108) = 1.0;
        }
        if (cls == 5) {
          set_u5_byte(1666, kNo);
          real4(1.0f);
          // The sign follows the spine: 1 when it keeps its own sense, -1 when it is reversed.
          u5_real(108) = yes(u5_byte(851)) ? 1.0 : -1.0;
        }
      } else {
        words(3, 0, 0);
        if (cls == 7 || cls == 8) {
          const int32_t k47 = tol_int(47), k48 = tol_int(48);
          // pipe3 writes its results from real 93 on, so the unit value of real 99 for class 8
          // must be stored after this call.
          pipe3(at(crvrecs[0]), &k47, &k48, &u5_real(93), &st);
        }
        // The spine alone carries no radius law: its circle is the unit one.
        if (cls == 8) u5_real(99) = 1.0;
        // These classes use no orientation, so the flags computed at the start of this step are
        // cleared again.
        set_u5_byte(849, kNo);
        set_u5_byte(850, kNo);
        set_u5_byte(851, kNo);
      }
      break;
    case kConic:
      words(4, 3, 2);
      set_u5_byte(1670, kYes);
      set_u5_byte(1672, kNo);
      u5_real(108) = yes(u5_byte(851)) ? 1.0 : -1.0;
      break;
    case kPtPt:
    case kPtDir: words(3, 0, 0); break;
    case kUnspec:
      words(3, 0, 0);
      u5_real(103) = su.sign;
      u5_real(104) = 1.0;
      u5_real(105) = 1.0;
      break;
    default: break;
  }
  // 9. Request record.
  switch (kind) {
    case kCircle:
      // Class 6 becomes 1, classes 7 and 8 become 4, and the others pass unchanged. The class in
      // request[1] is not modified.
      request[2] = cls == 6 ? 1 : (cls == 7 || cls == 8) ? 4 : cls;
      request[3] = tol_int(49);
      break;
    case kSegment:
    case kFillet: request[2] = cls; break;
    case kConic:
      request[2] = cls;
      request[3] = tol_int(49);
      request[4] = 5;
      request[5] = 5;
      request[6] = 1;
      break;
    case kPtPt: request[2] = 1; break;
    case kPtDir: request[2] = 2; break;
    case kUnspec: request[2] = 3; break;
    default: break;
  }
  restore();
  return 0;
}

// Counts the tangent breaks of a curve. The count comes from its analysis record when there is
// one, else from the angles measured at the arc junctions. Mode 0 without a record returns 0 and
// measures nothing; mode 1 always measures and also fills marks, which must then have room for
// every junction.
int32_t dicrvt(const int32_t* curve, const int32_t* mode, const double* bound, int8_t* marks, int32_t* count,
               int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t elrec = 0, crv = 0, range = 0, ana = 0;
  if (adrspn(curve, &elrec, &crv, &range, &ana, status) == 1) {
    int32_t diag = *status;
    bftier(&diag, " DICRVT;", 8);
    return 1;
  }
  int32_t closed = 0;
  if (ana != 0) {
    int32_t n1 = 0;
    const double b = tol(1), a = tol(10);
    dictgt(at(range), at(ana), &b, &a, &n1, count, &closed);
  } else if (*mode == 0) {
    return 0;
  }
  // The angles are measured when the record reports no break or when marks are wanted. The count
  // restarts at 0 so that breaks from the record are not added to the measured ones.
  if (*count < 1 || *mode == 1) {
    *count = 0;
    int32_t a0 = 0, a1 = 0;
    double l0 = 0, l1 = 0;
    const double t0 = 0.0, t1 = 1.0;
    propan(at(range), &t0, &a0, &l0);
    propan(at(range), &t1, &a1, &l1);
    // A curve running from arc 1 to arc 4 has 3 junctions, and a closed one has a fourth where it
    // meets itself. Closure is known only from the analysis record; without one the curve is
    // treated as open.
    const int32_t junctions = (a1 - a0) + (closed != 0 ? 1 : 0);
    for (int32_t j = 0; j < junctions; ++j) {
      if (*mode == 1) marks[j] = kNo;
      int32_t arc = a0 + j, st = 0;
      const double one = 1.0;
      double angle = 0.0;
      // Local parameter 1 is the end of the arc, so junction j is tested at the end of arc a0 + j.
      if (dcocrb(at(crv), &arc, &one, &angle, &st) == 1) {
        int32_t diag = st;
        bftier(&diag, " DICRVT;", 8);
        *status = st;
        return 1;
      }
      if (std::fabs(angle) > *bound) {
        ++*count;
        if (*mode == 1) marks[j] = kYes;
      }
    }
  }
  return 0;
}

// Chooses the continuity class of the spine. It starts at 4, is lowered to 2 for certain kinds and
// classes, and for some of those still above 2 is lowered when the spine turns out to have a
// tangent break.
int32_t s2inli(const int32_t* context, const int32_t* request, const int32_t* mode, const int32_t* elements,
               const int32_t* discontinuity, int32_t* cls, int32_t* status) {
  (void)context;
  const int32_t K = request[0], C = request[1];
  *status = 0;
  *cls = 4;
  switch (K) {
    case kSegment:
      if (*mode != -1) *cls = (C == 1 || C == 6 || C == 7 || C == 9 || C == 10 || C == 5) ? 2 : 4;
      break;
    case kCircle:
      if (*mode != -1) {
        // Classes 4 and 5 match neither test and keep the initial 4.
        if ((C >= 1 && C <= 3) || (C >= 6 && C <= 8)) *cls = 2;
        else if (C > 8) *cls = 4;
      }
      break;
    // The mode plays no part here: a discontinuity reported by the set-up gives 1, none gives 2.
    case kPtPt: *cls = *discontinuity != 0 ? 1 : 2; break;
    case kPtDir:
    case kUnspec: *cls = *mode == -1 ? 4 : 2; break;
    case kFillet: *cls = 2; break;
    default: *cls = 4; break;
  }
  // The spine is examined only if there is something left to lower. A kSegment of class 2 arrives
  // with 4 and leaves with 2 if one break is found.
  if (*cls > 2 && (K == kSegment || K == kConic || (K == kCircle && C >= 6 && C <= 8))) {
    // Without a spine identifier there is no curve to examine, and the discontinuity passed by the
    // caller decides instead.
    if (elements[0] == 0) {
      if (*discontinuity != 0) *cls = 2;
    } else {
      int32_t spine = 0, st = 0;
      double t[5] = {0, 0, 0, 0, 0};
      if (giucnz(&elements[0], &spine, &st) == 1 || girtol(t, &st) == 1) return kov::fail_quietly(status, 5);
      int8_t marks[64];
      int32_t count = 0;
      // Mode 0 counts without writing marks, so the size of that array puts no limit on the number
      // of junctions.
      const int32_t zero = 0;
      if (dicrvt(&spine, &zero, &t[1], marks, &count, &st) == 1) return kov::fail_quietly(status, 5);
      if (count > 0) *cls = 2;
    }
  }
  return 0;
}
