// Interface routines that intersect a wire entity (line, circle, conic or
// curve) with a plane, a surface, a face, a skin, a volume or a solid and
// hand the points back as new point elements on a result stack.
#include <cstring>

#include "geomoves.h"
#include "interface.h"
#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbreferences.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_wires.h"
#include "kovlxgutil.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovsolidtree.h"
#include "kovtopology_meetings.h"
#include "kovtransforms.h"

namespace {

constexpr int32_t kMostPoints = 100;

// A model database answer as the interface routines report it.
int32_t database_status(int32_t error) { return error == 200 || error == 201 ? 7 : 1997; }

}  // namespace

// Intersects one wire with one solid and returns 0 on success, 1 on failure with the reason in
// status. No meeting at all is a success with count 0 and point 0. With one meeting, point holds
// the new point element; with more, the caller reads them back by number, as wire_meeting does
// with gucele.
int32_t gsoxlz(const int32_t* context, const int32_t* solid, const int32_t* curve, int32_t* count, int32_t* point,
               int32_t* status) {
  static const char kName[] = "  GSOXLZ";
  kov::gm::open(kName);
  *status = 0;
  *count = 0;
  *point = 0;
  int32_t step = 0, error = 0, index = 0, handle = 0;
  // The referenced solid's frame, when the solid is a reference.
  kov::trf::ReferencedFrame referenced;
  // Where each stage of reading and entering a reference reports (a failed
  // move reports the mover's own status).
  static constexpr int32_t kFrameSteps[kov::trf::ReferencedFrame::kStages] = {15, 16, 17, 18, 27, 19, 21, 22,
                                                                              23, 23, 23, 24, 25, 26, 0};
  // Common exit once the name has been opened: it turns the error word into a status, frees the
  // solver's result through handle, releases the reference frame and reports. Success needs both
  // step and status at 0, so a status left by a callee fails the call even when no step was set.
  auto end = [&]() {
    if (error != 0) {
      // Only these words are mapped here, and they overwrite a status set earlier. A solver
      // failing with error 200 therefore ends as 7, although its call site wrote 1997 first.
      if (error == 200 || error == 201) *status = 7;
      else if (error == 36) *status = 36;
      else if (error == 314) *status = 3999;
      sotrer(&error, status);
      // A failure that only the error word names (the reference and stack
      // steps) is not answered with status 0, which callers take for
      // success: it is a failure of the reading, 1997.
      if (*status == 0) *status = 1997;
    }
    detes(&handle);
    referenced.release();
    if (step == 0 && *status == 0) {
      giuclo(kName, 8);
      return 0;
    }
    bftier(&step, kName, 8);
    giufin(status);
    giuclo(kName, 8);
    return 1;
  };
  // Call sites write status or error to the left of a comma and call this on the right. That order
  // matters, because end() reads both.
  auto at = [&](int32_t s) {
    step = s;
    return end();
  };
  // Step 100 marks a failure in an interface routine that was handed status and has filled it in
  // itself.
  if (giuchg(context, status) != 0) return at(100);
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t se = 0, scode = 0, sthird = 0, sfound = 0;
  if (giucnv(solid, &se, &scode, &sthird, &sfound, status) != 0) return at(100);
  // Code 244 is a reference: the solid behind it is looked up first, and the type test is then
  // made on that solid's code, which must be 16 or 17 just as for a direct operand.
  const bool reference = scode == 244;
  if (reference) {
    using Frame = kov::trf::ReferencedFrame;
    int32_t entry = 0, code = 0, st = 0;
    const int32_t stage = referenced.read(&se, &entry, &code, &st);
    // This stage sets status 5 directly and leaves error at 0, so end() skips its translation. The
    // other stages pass an error word instead and let end() find the status.
    if (stage == Frame::kClosed) return *status = 5, at(kFrameSteps[stage]);
    if (stage != Frame::kDone) return error = Frame::error_of(stage, st), at(kFrameSteps[stage]);
    if (code != 16 && code != 17) return error = 256, at(20);
  } else if (scode != 16 && scode != 17) {
    kov::gm::int_params3(*solid, scode, sthird);
    *status = 27;
    return at(2);
  }
  if (sfound == 0) {
    kov::gm::int_params(1, solid);
    *status = 6;
    return at(3);
  }
  int32_t ce = 0, ccode = 0, cthird = 0, cfound = 0;
  if (giucnv(curve, &ce, &ccode, &cthird, &cfound, status) != 0) return at(100);
  // The low bit of lvisvl decides which wires are accepted and which solver runs. A line (code 2)
  // is accepted either way; codes 3, 12 and 20 to 24 need the bit set. For example, code 20
  // against a solid without the bit is refused with status 27 at step 1.
  const bool exact = (lvisvl(&se) & 1) != 0;
  const bool line = ccode == 2;
  if (!line && !(exact && (ccode == 3 || ccode == 12 || (ccode >= 20 && ccode <= 24)))) {
    kov::gm::int_params3(*curve, ccode, cthird);
    *status = 27;
    return at(1);
  }
  if (cfound == 0) {
    kov::gm::int_params(1, curve);
    *status = 6;
    return at(4);
  }
  // Asked only after both operands have been accepted, and before the curve is moved or a solver
  // runs. A refusal of 2001 is reported at step 5, any other at step 6.
  if (const int32_t refused = kov::trf::workspace_refusal()) return *status = refused, at(refused == 2001 ? 5 : 6);
  int32_t work = ce;
  if (reference) {
    // The curve is brought into the referenced solid's own frame.
    using Frame = kov::trf::ReferencedFrame;
    int32_t st = 0, moved = 0;
    const int32_t stage = referenced.enter(&ce, kov::kTrue, &ccode, &se, &moved, &st, status);
    // The mover has written its own status, so neither error nor step is set here; end() fails on
    // that status alone.
    if (stage == Frame::kMove) return end();
    if (stage != Frame::kDone) return error = Frame::error_of(stage, st), at(kFrameSteps[stage]);
    work = moved;
  }
  // The meeting points: three reals each, or (t, x, y, z) records.
  int32_t m = 0, stride = 3, first = 0;
  // Three solvers share the code below: xlnsol for a line without the exact bit, sooxlz for a line
  // with it, sooxcz for the other curves. Each leaves its points at index in data and its handle
  // for end() to free.
  if (!exact) {
    if (xlnsol(&work, &se, data, &index, &handle, &m, &error) != 0) return *status = 1997, at(7);
    // Cleared so that a leftover word cannot replace the status set by a later failure: end()
    // translates whatever error still holds.
    error = 0;
    if (m >= 1) {
      int32_t geometry = 0, frame = 0, limits = 0, length = 0, st = 0;
      if (adrlne(&work, &geometry, &frame, &limits, &length) != 1) return *status = 1997, at(8);
      const double t2 = kov::shw::tolerance(2);
      const double* f = kov::shw::record(frame);
      // The points and their count go in together with the line's limits and a tolerance, and m is
      // passed by address, so the count is tested afresh below.
      if (xlnpo5(f + 3, f, kov::shw::record(limits), &t2, &m, kov::legacy_elem(data, index), &st) != 0)
        return *status = 3999, at(9);
    }
  } else if (line) {
    int32_t total = 0;
    if (sooxlz(&work, &se, data, &index, &handle, &m, &total, &error) != 0) return *status = 1997, at(12);
    // Records here are (t, x, y, z), so the coordinates start one real in. Point i = 2 begins at 4
    // * 2 + 1 = 9, whereas the plain triples of the other solvers put it at 3 * 2 = 6.
    stride = 4;
    first = 1;
  } else {
    if (sooxcz(&work, &se, data, &index, &handle, &m, &error) != 0) return *status = 1997, at(12);
  }
  error = 0;
  if (m >= 1) {
    const int32_t ten = 10, one = 1, zero = 0;
    if (giural(&ten, &one, &zero, status) != 0) return at(100);
    for (int32_t i = 0; i < m; ++i) {
      referenced.restore();
      double xyz[3];
      std::memcpy(xyz, kov::legacy_elem(data, index) + stride * i + first, sizeof xyz);
      int32_t p = 0, word = 0, entity = 0;
      const int32_t all = 255;
      const int32_t made = temporary ? dftpt(&zero, &all, &zero, xyz, &p, &word) : defpt(&zero, xyz, &p, &word);
      if (made != 0 || word != 0) return *status = 1997, at(temporary ? 10 : 11);
      giupla(&p, &entity);
      // The meeting was computed in the referenced solid's frame, so the new element still holds
      // coordinates of that frame. They are run through the reference's matrix and written back
      // over the element's three reals.
      if (reference) {
        int32_t address = 0, length = 0;
        const int32_t two = 2, type = 1, three = 3;
        if (adres1(&p, &two, &address, &length) != 0) {
          kov::gm::int_params3(*curve, ccode, cthird);
          *status = 27;
          return at(1);
        }
        double out[3], zero_real = 0.0, scratch[4] = {};
        traels(&type, referenced.matrix, &three, kov::shw::record(address), out, &referenced.determinant, &zero_real,
               scratch);
        std::memcpy(kov::shw::record(address), out, sizeof out);
      }
      int32_t record[13] = {};
      record[12] = entity;
      // giursv takes count by address and advances it for each stored point. The test that follows
      // thus catches the first point only, which is also given back directly.
      if (giursv(count, &one, &zero, record, status) != 0) return at(100);
      if (*count == 1) *point = entity;
    }
  }
  return end();
}

namespace {

// gsoxmb and gsoxmb2: one body.
int32_t wire_meeting(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count,
                     int32_t* stack, int32_t* reason_out, int32_t* status) {
  static const char kName[] = "GSOXMB  ";
  static int32_t reason = 0;
  giuope();
  kov::gm::open(kName);
  *count = 0;
  *stack = 0;
  *status = 0;
  const bool temporary = kov::trf::take_temporary_flag();
  // second stays -1 until gueact has switched the active value; close() uses that to know whether
  // there is anything to switch back. made_curve stays 0 unless a working curve was created here.
  int32_t saved = 0, second = -1, curve_entity = *entity1, made_curve = 0, error_word = 0;
  // pushed tells that the result stack holds at least one point. remembered tells that a plane
  // routine answered 2361, which is reported at the end without throwing the points away.
  bool pushed = false, remembered = false;
  int32_t points[kMostPoints] = {};
  bool from_table = false;
  const int32_t zero = 0, one = 1, two = 2;
  auto close = [&](bool failure) {
    int32_t st = 0;
    // On failure the stacked points are erased and the stack ended, except under a remembered
    // 2361, where the caller receives both the failure return and the points.
    if (failure && *stack != 0 && pushed && !remembered) {
      gisras(context, stack, &zero, &st);
      gusend(stack, &st);
    }
    // The working curve is deleted on success as well as on failure, since the results do not
    // refer the caller to it.
    if (made_curve != 0) gidelt(context, &one, &made_curve, &st);
    if (second != -1) gueact(&second, &saved);
    if (failure) kov::gm::set(kov::gm::kErrorWord, error_word);
    if (reason_out) *reason_out = reason;
    kov::trf::take_temporary_flag();
    if (!failure) {
      giuclo(kName, 8);
      return 0;
    }
    // Copied because bftier needs the status as the step value while giufin is given the status
    // itself to work on.
    const int32_t diag = *status;
    bftier(&diag, kName, 8);
    giufin(status);
    giuclo(kName, 8);
    return 1;
  };
  auto fail = [&]() { return close(true); };
  if (giuchg(context, status) != 0) return fail();
  int32_t e1 = 0, c1 = 0, t1 = 0, f1 = 0, e2 = 0, c2 = 0, t2 = 0, f2 = 0;
  static const int32_t kWires[8] = {2, 3, 12, 20, 21, 22, 23, 24};
  // 244 must stay last: a reference whose third word is not 17 is checked against the first six
  // codes only, which leaves 244 out and gets it refused.
  static const int32_t kTargets[7] = {4, 5, 6, 13, 17, 7, 244};
  const int32_t eight = 8, seven = 7, six = 6;
  if (giucnv(entity1, &e1, &c1, &t1, &f1, status) != 0 ||
      giucnt(entity1, &eight, kWires, &one, &zero, &e1, status) != 0)
    return fail();
  if (giucnv(entity2, &e2, &c2, &t2, &f2, status) != 0 ||
      giucnt(entity2, c2 == 244 && t2 != 17 ? &six : &seven, kTargets, &one, &zero, &e2, status) != 0)
    return fail();
  if (giuwst(&one, &two, &one, status) != 0) return fail();
  gueact(&saved, &second);
  const int32_t four = 4;
  if (gusini(&four, stack, status) != 0) return fail();
  int32_t type1 = 0, sub1 = 0, type2 = 0, sub2 = 0;
  giuuty(&e1, &type1, &sub1);
  giuuty(&e2, &type2, &sub2);
  // Codes 20 to 23 are folded into -1 so that the choices below can treat them as one kind. Code
  // 24 stays apart because it is converted for every target, planes included.
  if (type1 >= 20 && type1 <= 23) type1 = -1;
  if (type1 == 12) {
    int32_t flag = 1;
    if (gictem(status) != 0 || gscted(context, entity1, &curve_entity, &flag, status) != 0) return fail();
    // Only flag 0 means that gscted made a new curve. Otherwise curve_entity must not be deleted
    // at the end, so made_curve stays 0.
    if (flag == 0) made_curve = curve_entity;
    type1 = 3;
    if (giucnz(&curve_entity, &e1, status) != 0) return fail();
  } else if (type1 == 24 || (type1 == -1 && type2 != 4)) {
    if (gictem(status) != 0 || gsctmp(context, entity1, &curve_entity, status) != 0) return fail();
    made_curve = curve_entity;
    if (type1 == 24 && giucnz(&curve_entity, &e1, status) != 0) return fail();
    type1 = 3;
  }
  int32_t single = 0, which = 0;
  // Shared by the two plane cases. Status 2361 is set aside and cleared so that the points still
  // get stacked; any other status fails. A nonzero which means there are no points to return, so
  // it also drops the remembered 2361.
  auto plane_rule = [&]() {
    if (*status == 2361) remembered = true, *status = 0;
    if (*status != 0) return false;
    if (which == 1) reason = 21;
    if (which != 0) *count = 0, remembered = false;
    return true;
  };
  if (type1 == 2 && type2 == 4) {
    if (temporary && gictem(status) != 0) return fail();
    if (gsoxlp(context, &curve_entity, entity2, &single, &which, status) != 0) return fail();
    if (which == 0) {
      *count = 1;
    } else {
      // In this case gsoxlp has still left an element in single; it is erased here because the
      // answer is count 0.
      if (which == 1) {
        int32_t element = 0, st = 0;
        giucnz(&single, &element, &st);
        gieras(context, &element, &st);
        reason = 10;
      } else if (which == 2) {
        reason = 21;
      } else if (which == 3) {
        reason = 11;
      }
      *count = 0;
    }
  } else if (type1 == 2 && type2 == 5) {
    if (temporary && gictem(status) != 0) return fail();
    if (gsoxls(context, &curve_entity, entity2, &which, count, &single, status) != 0) return fail();
    if (which == 1) *count = 0, reason = 20;
  } else if (type2 == 17 || type2 == 244) {
    // A solid with the exact bit must also report version 1; anything else is refused with word
    // 314 and status 3999 before the intersection starts.
    if ((lvisvl(&e2) & 1) != 0) {
      int32_t version = 0, err = 0;
      csgqaj(&e2, &version, &err);
      if (err != 0) return error_word = err, *status = database_status(err), fail();
      if (version != 1) return error_word = 314, *status = 3999, fail();
    }
    // Set in advance so that a failure of either call below reports word 256 through close(); it
    // is cleared once both have succeeded.
    error_word = 256;
    if (temporary && gictem(status) != 0) return fail();
    if (gsoxlz(context, entity2, &curve_entity, count, &single, status) != 0) return fail();
    error_word = 0;
  } else if (type2 == 4 && type1 == 3) {
    if (temporary && gictem(status) != 0) return fail();
    // The return value is not tested, because 2361 has to be told apart from real failures;
    // plane_rule() judges by status alone.
    gsoxcp(context, &curve_entity, entity2, &which, count, &single, status);
    if (!plane_rule()) return fail();
  } else if (type2 == 4 && type1 == -1) {
    if (temporary && gictem(status) != 0) return fail();
    gsoxkp(context, &curve_entity, entity2, &which, count, &single, status);
    if (!plane_rule()) return fail();
  } else if (type1 == 3 && type2 == 5) {
    if (temporary && gictem(status) != 0) return fail();
    if (gsoxcs(context, &curve_entity, entity2, &which, count, &single, status) != 0) return fail();
    if (which != 0) *count = 0, reason = 22;
  } else if (type2 == 13 || type2 == 6 || type2 == 7) {
    const int32_t yes = kov::kTrue, no = kov::kFalse, entry = reason_out ? kov::kTrue : kov::kFalse;
    int32_t m = 0, arcs[kMostPoints];
    double coords[3 * kMostPoints], params[kMostPoints];
    xelel2(&e1, &e2, &yes, &no, &entry, &m, &error_word, coords, params, arcs);
    // Word 6 becomes an ordinary empty result. Words 50, 368 and 403 record a reason and go on
    // with the m points delivered, while any other word fails: 200 gives status 7, 12 gives 1997.
    if (error_word == 6) {
      m = 0, error_word = 0;
    } else if (error_word == 50) {
      reason = 20;
    } else if (error_word == 368 || error_word == 403) {
      reason = 21;
    }
    if (error_word != 0 && error_word != 50 && error_word != 368 && error_word != 403)
      return *status = database_status(error_word), fail();
    error_word = 0;
    for (int32_t i = 0; i < m; ++i) {
      int32_t p = 0, word = 0;
      const int32_t all = 255;
      const int32_t made = temporary ? dftpt(&zero, &all, &zero, &coords[3 * i], &p, &word)
                                     : defpt(&zero, &coords[3 * i], &p, &word);
      if (made != 0 || word != 0) return error_word = word, *status = database_status(word), fail();
      giupla(&p, &points[i]);
    }
    *count = m;
    from_table = true;
  } else {
    *status = 4;
    return fail();
  }
  // Pushed from last to first: with three points the order is 3, 2, 1, so the first point goes on
  // last.
  for (int32_t k = *count; k >= 1; --k) {
    int32_t entity = single;
    if (*count != 1) {
      if (from_table) entity = points[k - 1];
      else if (gucele(&k, &entity, status) != 0) return fail();
    }
    int32_t position = 0;
    if (guspus(stack, &entity, &position, status) != 0) return fail();
    pushed = true;
  }
  if (remembered) {
    // The points stay with the caller.
    *status = 2361;
    return close(true);
  }
  return close(false);
}

}  // namespace

// Passes no reason address, which also makes wire_meeting hand xelel2 a false entry flag.
int32_t gsoxmb(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count, int32_t* stack,
               int32_t* status) {
  return wire_meeting(context, entity1, entity2, count, stack, nullptr, status);
}

// The reason is written when wire_meeting closes, on failure as well as on success, and asking for
// it turns on the entry flag given to xelel2.
int32_t gsoxmb2(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count,
                int32_t* stack, int32_t* reason, int32_t* status) {
  return wire_meeting(context, entity1, entity2, count, stack, reason, status);
}
