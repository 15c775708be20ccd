// Axis-aligned boxes of elements: tpgbox for one internal element by its
// type, the interface routines gcwbox (one element) and girenc (the overall
// box of a group, walked through its placements, in the caller's current
// axis system).
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/movedbox.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"

namespace {

using namespace kov::st;

int32_t tpg_fail(int32_t* status, int32_t code, int32_t step) { return fail_step(status, code, step, "TPGBOX  "); }

// Boxes of six hold low and high in turn for each axis: x low, x high, y low, y high, z low, z
// high. Both forms share this order, so a plain copy is enough.
void from_floats(const float* f, double* box) {
  for (int k = 0; k < 6; ++k) box[k] = f[k];
}

// The lowest and the highest of two moved corners merged into a box.
void merge(const double* a, const double* b, double* lo, double* hi) {
  // Both corners are tried on both sides, so a move that swaps low and high on an axis does no
  // harm.
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], std::min(a[k], b[k]));
    hi[k] = std::max(hi[k], std::max(a[k], b[k]));
  }
}

// The box of a box moved by a placement (its eight corners moved).
void moved_box(const double* lo, const double* hi, const double* m, double* out_lo, double* out_hi) {
  // girenc passes the same arrays as input and output, so the helper must have read the whole box
  // before it writes the result.
  kov::moved_box(
      lo, hi, [m](const double* p, double* q) { fmat6(&p[0], &p[1], &p[2], m, &q[0], &q[1], &q[2]); }, out_lo,
      out_hi);
}

void empty_box(double* lo, double* hi) {
  // Low starts at l and high at -l, so the first merge replaces both. If l were 1000, merging a
  // point at 5 would give min(1000, 5) = 5 and max(-1000, 5) = 5.
  const double l = kov::shw::tolerance(3);
  for (int k = 0; k < 3; ++k) lo[k] = l, hi[k] = -l;
}

// Reads the twelve reals of a placement, or answers false when the record is missing or too short.
// With skip 1 the record needs 13 reals.
bool record12(const int32_t* element, double* m, double scale = 1.0, int32_t skip = 0) {
  const int32_t k2 = kPlacementRecord;
  int32_t address = 0, length = 0;
  if (adres1(element, &k2, &address, &length) != 0 || length < 12 + skip) return false;
  const double* r = record_at(address);
  // With skip 1 the first real is a factor on all twelve that follow: 2, then 1, gives m[0] = 2.
  // Without a skip the scale argument is used instead, 1.0 by default.
  for (int k = 0; k < 12; ++k) m[k] = (skip ? r[0] : scale) * r[skip + k];
  return true;
}

// Types whose box girenc asks of gcwbox.
bool boxed_member(int32_t t) {
  // Types 1 and 28 are absent because the group walk deals with them itself. A member of any other
  // type left out here is passed over without an error.
  switch (t) {
    case 18: case 24: case 29: case 42: case 41: case 47: case 46: case 38: case 35: case 27: case 16:
    case 17: case 7: case 13: case 5: case 6: case 12: case 3: case 2:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Most types fill the float box and meet at the conversion after the switch. The result is zeroed
// first and written only on success, so a failure leaves six zeros. The step number in each
// failure tells which service refused.
int32_t tpgbox(const int32_t* element, const int32_t* face, double* box, int32_t* status) {
  *status = 0;
  std::memset(box, 0, 6 * sizeof(double));
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == kFamily) type = subtype;
  float f[6] = {0, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  switch (type) {
    case 2: case 3: case 12:
      if (ytvomo(element, f, status) != 0) return tpg_fail(status, *status, 2);
      break;
    case 5:
      if (ytvosu(element, f, status) != 0) return tpg_fail(status, *status, 3);
      break;
    case 6: {
      // The services for type 6, and for 46, 47 and 38 below, take an identifier rather than the
      // internal element, so it is converted first.
      if (giurec(element, &id, &st) != 0) return tpg_fail(status, 14, 11);
      const int32_t code = -1;
      double scratch[8];
      if (ytvifa(&id, &code, f, scratch, status) != 0) return tpg_fail(status, *status, 4);
      break;
    }
    case 13:
      if (volski(element, f, status) != 0) return tpg_fail(status, *status, 5);
      break;
    case 7: case 253: case 254:
      if (volvol(element, f, status) != 0) return tpg_fail(status, *status, 6);
      break;
    case 16: case 17: case 27:
      // Only these types use the face argument; for the others it has no effect.
      if (solen2(element, face, f, status) != 0) return tpg_fail(status, *status, 7);
      break;
    case 41: case 42:
      // An absent service: it sets no box, so the box stays as it is.
      if (mshvol() == 1) return tpg_fail(status, 27, 8);
      break;
    case 46: case 47: {
      if (giurec(element, &id, &st) != 0) return tpg_fail(status, 27, 9);
      double lo[3], hi[3];
      // Code 4501 is turned into 27, the answer given for a type with no box; other failures
      // become 23, including one that leaves status at 0.
      if (ysrxyz(&id, lo, hi, status) != 0 || *status != 0) return tpg_fail(status, *status == 4501 ? 27 : 23, 10);
      for (int k = 0; k < 3; ++k) box[2 * k] = lo[k], box[2 * k + 1] = hi[k];
      return 0;
    }
    case 38: {
      int32_t number = 0;
      if (giunum(&number, status) != 0) return tpg_fail(status, *status, 12);
      if (giurec(element, &id, status) != 0) return tpg_fail(status, *status, 13);
      int32_t a = 0, b = 0, c = 0;
      if (litrhug(&number, &id, &a, &b, &c, f, status) != 0) return tpg_fail(status, *status, 14);
      break;
    }
    default:
      return tpg_fail(status, 27, 1);
  }
  from_floats(f, box);
  return 0;
}

// Takes an element identifier, where tpgbox takes the internal element. Low and high are written
// only at the end, so the earlier failures leave the caller's values alone.
int32_t gcwbox(const int32_t* context, const int32_t* element_id, const int32_t* face, double* low, double* high,
               int32_t* status) {
  constexpr char kName[9] = "GCWBOX  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  // Each exit goes through here, so that the giuope and giuclo calls stay paired.
  auto leave = [&](bool failed) {
    const int32_t word = kov::gm::get(kov::gm::kErrorWord);
    // An error word of 200 or 201 turns even a computed box into a failure with status 7. It is
    // tested first so that it overrides both outcomes.
    if (word == 200 || word == 201) *status = 7, failed = true;
    if (!failed) {
      giuclo(kName, 8);
      return 0;
    }
    const int32_t diag = *status;
    bftier(&diag, kName, 8);
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  // The types giucnt is given to accept; n must match the number of entries. Some of them, such as
  // 63 and 20, have no box below and end in the default case with 27.
  static const int32_t kTypes[25] = {17, 16, 6, 13, 7, 5, 18, 63, 2, 3, 20, 21, 64, 46, 47, 27, 22, 23, 24, 41, 42,
                                     29, 38, 35, 11};
  const int32_t n = 25, zero = 0, one = 1, two = 2;
  if (giuchg(context, status) == 1) return leave(true);
  if (giuwst(&one, &two, &zero, status) == 1) return leave(true);
  int32_t element = 0;
  if (giucnt(element_id, &n, kTypes, &zero, &zero, &element, status) == 1) return leave(true);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type == kFamily) type = subtype;
  double box[6] = {0, 0, 0, 0, 0, 0};
  float f[6] = {0, 0, 0, 0, 0, 0};
  int32_t failed = 0, st = 0;
  // Tells which array holds the result: services that write doubles clear it, so that the zeros in
  // f are not copied over their box.
  bool floats = true;
  switch (type) {
    case 42: case 41: case 47: case 46: case 38: case 27: case 16: case 17: case 7: case 13: case 5: case 6:
    case 12: case 3: case 2:
      failed = tpgbox(&element, face, box, &st);
      floats = false;
      break;
    case 29:
      failed = voluge(&element, box, &st);
      floats = false;
      break;
    case 11:
      failed = iwqvol(&element, f, &st);
      break;
    case 35: {
      int32_t flag = 0;
      failed = itmbel(&element, &zero, f, &flag, &st);
      // The service can succeed and still raise its flag; that is made a failure with 1886, a code
      // that is passed on to the caller unchanged.
      if (failed == 0 && flag == 1) {
        failed = 1;
        st = 1886;
      }
      break;
    }
    case 24:
      pipvol();
      break;
    case 18:
      strvol();
      break;
    default: {
      // The refused identifier and its type pair are left as parameters of the message before the
      // failure is reported.
      int32_t t = 0, s = 0;
      giuuty(&element, &t, &s);
      const int32_t p[3] = {*element_id, t, s};
      kov::gm::int_params(3, p);
      *status = 27;
      return leave(true);
    }
  }
  if (failed == 1) {
    // The service's own code goes into the error word, while the caller gets 3997, or 1886 for the
    // flagged case. As leave reads this word, a service code of 200 or 201 comes out as status 7.
    kov::gm::set(kov::gm::kErrorWord, st);
    *status = st == 1886 ? 1886 : 3997;
    return leave(true);
  }
  if (floats) from_floats(f, box);
  for (int k = 0; k < 3; ++k) low[k] = box[2 * k], high[k] = box[2 * k + 1];
  return leave(false);
}

int32_t girenc(const int32_t* context, const int32_t* element_id, double* low, double* high, int32_t* status) {
  constexpr char kName[9] = "GIRENC  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  empty_box(low, high);
  int32_t a1 = 0, a2 = 0, a3 = 0, st = 0;
  bool switched = false;
  // Puts the axis mode back before closing, using st so that the caller's status is not lost. On
  // failure the box is emptied again, so no partly merged box gets out.
  auto leave = [&](bool failed) {
    if (switched) gicaxm(&a2, &st);
    if (!failed) {
      giuclo(kName, 8);
      return 0;
    }
    empty_box(low, high);
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  if (girenv(&a1, &a2, &a3, status) != 0) return leave(true);
  if (a2 == 1) {
    const int32_t zero = 0;
    // The box is gathered with the axis mode at 0 and brought into the caller's axis system once,
    // at the end. The switched flag makes both the final move and the return to the old mode
    // happen.
    if (gicaxm(&zero, status) != 0) return leave(true);
    switched = true;
  }
  int32_t element = 0, type = 0, subtype = 0, access = 0;
  if (giucnv(element_id, &element, &type, &subtype, &access, status) != 0) return leave(true);
  const int32_t zero = 0;
  auto member_box = [&](int32_t member, double* lo, double* hi) -> bool {
    int32_t id = 0;
    if (giurec(&member, &id, status) != 0) return false;
    return gcwbox(context, &id, &zero, lo, hi, status) == 0;
  };
  if (type == 28) {
    // The group walk: a stack of walk states and placements, 32 deep.
    struct Level {
      // The group walked, its current member set, and the last member taken from that set. The
      // placement is already combined with those of the groups above.
      int32_t group, set, cursor;
      double placement[12];
    };
    // 33 entries serve depths 0 to 32. Being static, they are shared by all calls, so this routine
    // must not be entered again while a walk is running.
    static Level levels[33];
    int32_t depth = 0;
    Level* top = &levels[0];
    top->group = element;
    if (!record12(&element, top->placement)) return *status = 1997, leave(true);
    int32_t w1 = 0, w2 = 0;
    if (lecdpa(&element, &w1, &w2, &top->set) != 0) top->set = 0;
    top->cursor = 0;
    bool counted = false;
    for (;;) {
      top = &levels[depth];
      int32_t next = 0;
      if (top->set != 0 && recesc(&top->cursor, &top->set, &next, &zero) == 0 && next != 0) {
        // The cursor moves on before the member is looked at, so skipping it, or coming back from
        // a nested group, resumes with the member after it.
        top->cursor = next;
        int32_t word = 0, shown = 1;
        lecivi(&next, &word);
        velshp(&word, &shown);
        if (!kov::is_true(shown)) continue;
        int32_t t = 0, s = 0;
        lectyp(&next, &t, &s);
        if (t == kFamily) t = s;
        double lo[3], hi[3];
        if (t == 28) {
          if (depth + 1 > 32) {
            int32_t code = 400;
            abend(&code);
            return *status = 3999, leave(true);
          }
          Level* child = &levels[depth + 1];
          double own[12];
          if (!record12(&next, own)) return *status = 1997, leave(true);
          // The child's placement is combined with its parent's, so a member at any depth is moved
          // once, straight into the outermost frame.
          fmat4(own, top->placement, child->placement);
          child->group = next;
          if (lecdpa(&next, &w1, &w2, &child->set) != 0) child->set = 0;
          child->cursor = 0;
          ++depth;
          continue;
        }
        if (t == 1) {
          const int32_t k2 = 2;
          int32_t address = 0, length = 0;
          if (adres1(&next, &k2, &address, &length) != 0 || length < 3) return *status = 1997, leave(true);
          const double* p = record_at(address);
          // A point is a box of no size: its three coordinates serve as both corners.
          for (int k = 0; k < 3; ++k) lo[k] = hi[k] = p[k];
        } else if (boxed_member(t)) {
          if (!member_box(next, lo, hi)) return leave(true);
        } else {
          continue;
        }
        double mlo[3], mhi[3];
        int32_t error = 0;
        if (gsbtbx(context, lo, hi, top->placement, mlo, mhi, &error) != 0) return *status = 1997, leave(true);
        merge(mlo, mhi, low, high);
        counted = true;
        continue;
      }
      // The member set is exhausted: the next chained set of subtype 0 or 8.
      int32_t chained = 0;
      const int32_t chain = 122;
      bool more = false;
      int32_t from = top->set;
      // Sets of other subtypes are stepped over by going on from the one just found. A group with
      // no set skips the search.
      while (from != 0 && lecchn(&chain, &top->group, &from, &chained) == 0 && chained != 0) {
        int32_t t = 0, s = 0;
        lectyp(&chained, &t, &s);
        if (s == 0 || s == 8) {
          more = true;
          break;
        }
        from = chained;
      }
      if (more) {
        top->set = chained;
        top->cursor = 0;
        continue;
      }
      // With no set left, the walk returns to the parent group, whose cursor is still on this
      // child; at the top level it is over.
      if (depth == 0) break;
      --depth;
    }
    // A group with no member merged, because it is empty, hidden or holds only passed-over types,
    // is a failure rather than an inverted box.
    if (!counted) {
      kov::gm::set(kov::gm::kErrorWord, 262);
      *status = 3999;
      return leave(true);
    }
  } else if (type == 29) {
    double q[12];
    if (!record12(&element, q, 1.0, 1)) return *status = 1997, leave(true);
    double lo[3], hi[3];
    if (gcwbox(context, element_id, &zero, lo, hi, status) != 0) return leave(true);
    // This writes the box outright; the sons are merged into it afterwards, so the order matters.
    // The sons are not moved by q.
    moved_box(lo, hi, q, low, high);
    int32_t count = 0;
    lecnbp(&element, &count);
    int32_t cursor = 0;
    for (int32_t k = 0; k < count; ++k) {
      int32_t position = 0, code = 0, son = 0;
      if (lecpsu(&element, &cursor, &position, &code, &son) != 0) return *status = 1997, leave(true);
      // The position just read is where the next call starts, which steps through the sons.
      cursor = position;
      int32_t t = 0, s = 0;
      lectyp(&son, &t, &s);
      double slo[3], shi[3];
      if (t == 1) {
        const int32_t k2 = 2;
        int32_t address = 0, length = 0;
        if (adres1(&son, &k2, &address, &length) != 0) return *status = 1997, leave(true);
        for (int c = 0; c < 3; ++c) slo[c] = shi[c] = record_at(address)[c];
      } else {
        int32_t id = 0;
        if (giurec(&son, &id, status) != 0) return *status = 1997, leave(true);
        if (gcwbox(context, &id, &zero, slo, shi, status) != 0) return leave(true);
        // A son of type 29 has its own placement, with the scale in front, and its box is moved by
        // that before merging.
        if (t == 29) {
          double sq[12];
          if (!record12(&son, sq, 1.0, 1)) return *status = 1997, leave(true);
          moved_box(slo, shi, sq, slo, shi);
        }
      }
      merge(slo, shi, low, high);
    }
  } else {
    if (gcwbox(context, element_id, &zero, low, high, status) != 0) return leave(true);
  }
  if (switched) {
    const int32_t axis = kov::shw::axis_system_word();
    double m[12], inverse[12];
    const int32_t general = 0;
    if (!record12(&axis, m)) return *status = 1997, leave(true);
    if (gumin3(m, &general, inverse, status) != 0) return leave(true);
    // The inverse takes the box into the caller's axis system. The corners of the box are moved,
    // not the geometry, so a turned system can give a looser box: a unit square turned by 45
    // degrees spans about 1.414.
    moved_box(low, high, inverse, low, high);
  }
  return leave(false);
}
