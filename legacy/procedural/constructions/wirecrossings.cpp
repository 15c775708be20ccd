// The points where two wire entities meet, both in space or both in the
// plane (gsoxm2, and gsoxm22 with the relation code of the pair): each
// wire classed as a line, a conic or a curve, the pair put in order and
// handed to the pairwise intersection of its classes; the points come back
// as new point elements on a result stack.
#include <cstdint>
#include <utility>

#include "geomoves.h"
#include "interface.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_wires.h"
#include "kovlxgutil_meetings.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"

namespace {

constexpr char kName[] = "GSOXM2  ";
constexpr int32_t kMostArrayPoints = 4;

const int32_t kSpaceTypes[8] = {2, 3, 12, 20, 21, 22, 23, 24};
const int32_t kPlaneTypes[6] = {81, 89, 82, 86, 87, 88};

// Class ranks of the pair order: space line, curve, conic (composites of
// one base apart); plane line, conic, curve.
enum SpaceClass { kSpaceLine = 0, kSpaceCurve = 1, kSpaceConic = 2, kBasedCurve = 3 };
enum PlaneClass { kPlaneLine = 0, kPlaneConic = 1, kPlaneCurve = 2 };

// One wire of the pair: its entity, the element type it counts as, and the
// temporary curve made for it (0 when none).
struct Wire {
  int32_t entity = 0, type = 0, made = 0;
};

int32_t space_class(int32_t type) {
  if (type == 2) return kSpaceLine;
  if (type >= 20 && type <= 23) return kSpaceConic;
  if (type == 12) return kBasedCurve;
  return kSpaceCurve;
}

int32_t plane_class(int32_t type) {
  if (type == 81) return kPlaneLine;
  if (type == 89) return kPlaneCurve;
  return kPlaneConic;
}

int32_t curve_meeting(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count,
                      int32_t* stack, int32_t* relation_out, int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *count = 0;
  *stack = 0;
  *status = 0;
  int32_t relation = 0, line_code = 0, error_word = 0, saved = 0;
  bool switched = false;
  const bool temporary = kov::trf::take_temporary_flag();
  Wire w[2];
  w[0].entity = *entity1;
  w[1].entity = *entity2;
  const int32_t zero = 0, one = 1, two = 2, four = 4;
  auto delete_made = [&]() {
    for (Wire& x : w)
      if (x.made != 0) {
        int32_t st = 0;
        gidelt(context, &one, &x.made, &st);
        x.made = 0;
      }
  };
  auto restore = [&]() {
    if (!switched) return;
    int32_t scratch = 0;
    gueact(&saved, &scratch);
    switched = false;
  };
  auto close_failed = [&]() {
    const int32_t diag = *status;
    bftier(&diag, kName, 8);
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  auto fail = [&]() {
    if (relation_out && *status == 2359 && line_code == 2) relation = 15, *status = 0;
    int32_t st = 0;
    if (*stack != 0) gusend(stack, &st);
    *stack = 0;
    *count = 0;
    delete_made();
    restore();
    kov::trf::take_temporary_flag();
    if (relation_out) *relation_out = relation;
    if (error_word != 0) kov::gm::set(kov::gm::kErrorWord, error_word);
    return close_failed();
  };
  if (giuchg(context, status) != 0) return fail();
  // Entity 1 of a space type, else of a plane type; entity 2 of the same
  // dimension.
  int32_t e1 = 0, c1 = 0, t1 = 0, f1 = 0, e2 = 0, c2 = 0, t2 = 0, f2 = 0;
  const int32_t eight = 8, six = 6;
  if (giucnv(entity1, &e1, &c1, &t1, &f1, status) != 0) return fail();
  bool plane = false;
  if (giucnt(entity1, &eight, kSpaceTypes, &one, &zero, &e1, status) != 0) {
    *status = 0;
    if (giucnt(entity1, &six, kPlaneTypes, &two, &zero, &e1, status) != 0) return fail();
    plane = true;
  }
  if (giucnv(entity2, &e2, &c2, &t2, &f2, status) != 0) return fail();
  if (plane ? giucnt(entity2, &six, kPlaneTypes, &two, &zero, &e2, status) != 0
            : giucnt(entity2, &eight, kSpaceTypes, &one, &zero, &e2, status) != 0)
    return fail();
  int32_t work = 0;
  if (giuwst(&zero, &work, &one, status) != 0) return fail();
  gueact(&zero, &saved);
  switched = true;
  if (gusini(&four, stack, status) != 0) return fail();
  int32_t sub = 0;
  giuuty(&e1, &w[0].type, &sub);
  giuuty(&e2, &w[1].type, &sub);

  if (plane) {
    // Line before conic before curve; the plane intersections of the
    // geometry mathematics set none of their outputs in this system, so a
    // plane pair is refused once ordered.
    if (plane_class(w[0].type) > plane_class(w[1].type)) std::swap(w[0], w[1]);
    *status = 4;
    return fail();
  }

  // A composite (24) is taken as a temporary curve; composites (12) of one
  // base stay, others are taken as their temporary curve.
  auto composite_curve = [&](Wire& x) {
    int32_t flag = 1, curve = 0;
    if (gictem(status) != 0 || gscted(context, &x.entity, &curve, &flag, status) != 0) return false;
    x.entity = curve;
    if (flag == 1) {
      int32_t e = 0, c = 0, t = 0, f = 0;
      if (giucnv(&curve, &e, &c, &t, &f, status) != 0) return false;
      giuuty(&e, &x.type, &sub);
    } else {
      x.made = curve;
      x.type = 3;
    }
    return true;
  };
  for (Wire& x : w)
    if (x.type == 24) {
      int32_t curve = 0;
      if (gictem(status) != 0 || gsctmp(context, &x.entity, &curve, status) != 0) return fail();
      x.entity = x.made = curve;
      x.type = 3;
    }
  if (w[0].type == 12 && w[1].type == 12) {
    int32_t base[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      int32_t word = 0;
      if (girbas(context, &w[k].entity, &base[k], &word, status) != 0) return fail();
    }
    if (base[0] == 0 || base[0] != base[1])
      for (Wire& x : w)
        if (!composite_curve(x)) return fail();
  } else {
    for (Wire& x : w)
      if (x.type == 12 && !composite_curve(x)) return fail();
  }
  if (space_class(w[0].type) > space_class(w[1].type)) std::swap(w[0], w[1]);
  if (temporary && gictem(status) != 0) return fail();

  // The pairwise intersection: its points in an array or on the result
  // list; a special answer keeps its points for the caller.
  const int32_t k0 = space_class(w[0].type), k1 = space_class(w[1].type);
  int32_t points[kMostArrayPoints] = {}, list = 0, single = 0, n = 0;
  bool from_list = false, special = false;
  if (k0 == kSpaceCurve && k1 == kSpaceCurve) {
    from_list = true;
    if (gsoxcc(context, &w[0].entity, &w[1].entity, &n, &list, status) != 0) {
      if (*status != 2361) return fail();
      relation = 20, special = true;
    }
  } else if (k0 == kSpaceLine && k1 == kSpaceLine) {
    if (gsoxll(context, &w[0].entity, &w[1].entity, &single, &line_code, status) != 0) return fail();
    if (line_code >= 1 && line_code <= 4) relation = 10 + line_code;
    if (line_code == 0) {
      n = 1;
      points[0] = single;
    } else if (line_code == 1 && single != 0) {
      int32_t st = 0;
      gidelt(context, &one, &single, &st);
    }
  } else if (k0 == kSpaceLine && k1 == kSpaceCurve) {
    from_list = true;
    if (gsoxlc(context, &w[0].entity, &w[1].entity, &n, &list, status) != 0) {
      if (*status != 2361) return fail();
      special = true;
    }
  } else if (k0 == kSpaceLine && k1 == kSpaceConic) {
    if (gsoxlk(context, &w[0].entity, &w[1].entity, &n, points, status) != 0) {
      if (*status != 2393) return fail();
      *status = 0, n = 0;
    }
  } else if (k0 == kSpaceConic && k1 == kSpaceConic) {
    if (gsoxkk(context, &w[0].entity, &w[1].entity, &n, points, status) != 0) return fail();
  } else if (k0 == kSpaceCurve && k1 == kSpaceConic) {
    from_list = true;
    if (gsoxkc(context, &w[1].entity, &w[0].entity, &n, &list, status) != 0) return fail();
  } else if (k0 == kBasedCurve && k1 == kBasedCurve) {
    from_list = true;
    if (gsoxee(context, &w[0].entity, &w[1].entity, &n, &list, status) != 0) return fail();
  } else {
    *status = 4;
    return fail();
  }
  const int32_t kept = special ? *status : 0;
  *status = 0;
  if (!from_list && n > kMostArrayPoints) n = kMostArrayPoints;
  for (int32_t k = n; k >= 1; --k) {
    int32_t entity = 0, position = 0;
    if (from_list) {
      if (gucele(&k, &entity, status) != 0) return fail();
    } else {
      entity = points[k - 1];
    }
    if (guspus(stack, &entity, &position, status) != 0) return fail();
    *count = position;
  }
  delete_made();
  if (special) {
    // The points so far stay with the caller, on the stack.
    *status = kept;
    restore();
    kov::trf::take_temporary_flag();
    if (relation_out) *relation_out = relation;
    return close_failed();
  }
  restore();
  kov::trf::take_temporary_flag();
  if (relation_out) *relation_out = relation;
  giuclo(kName, 8);
  return 0;
}

}  // namespace

int32_t gsoxm2(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count, int32_t* stack,
               int32_t* status) {
  return curve_meeting(context, entity1, entity2, count, stack, nullptr, status);
}

int32_t gsoxm22(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* count,
                int32_t* stack, int32_t* relation, int32_t* status) {
  return curve_meeting(context, entity1, entity2, count, stack, relation, status);
}
