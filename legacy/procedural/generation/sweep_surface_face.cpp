// The general face of a sweep: the profile piece and the centre piece
// described to the sweep-surface generator in its three stacks, the swept
// surface it makes (or the plane holding both pieces) as the face's
// support, and the boundary curves cut out of it as iso-parameter curves,
// an end curve that is a conic made the exact conic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovgeometry_sweepfaces.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovsweepsurfaces.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

namespace sw = kov::gen::sweep;

constexpr int32_t kPlane = 4, kSurface = 5, kSkin = 13, kCurveWire = 3;

// Type 232 stands for another type, held in its subtype, so callers compare against the type
// returned here and not against what lectyp gives first.
int32_t real_type(int32_t element) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  return type == 232 ? sub : type;
}

void text(const char* t, int32_t value = 0) { bftier(&value, t, static_cast<int32_t>(std::strlen(t))); }
void text_jele(const char* t, int32_t value = 0) { bftjele(&value, t, static_cast<int32_t>(std::strlen(t))); }

// Erases an element given by its identifier; false when it is there and
// the erasure is refused.
bool erase_id(int32_t id) {
  int32_t e = 0, st = 0;
  // An identifier of 0, or one that no longer leads to an element, counts as erased, so cleanup
  // can call this on words that were never filled.
  if (id == 0 || giucnz(&id, &e, &st) != 0 || e == 0) return true;
  const int32_t type = real_type(e);
  // Types 2 and 3 go through erase_curves, whose outcome is not tested. A refusal can therefore be
  // reported only for the other types, through mbueff.
  if (type == 2 || type == 3) {
    kov::gen::erase_curves(&e, 1);
    return true;
  }
  return mbueff(&e, &st) == 0;
}

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The end points of a curve (element) and its unit chord, start to end,
// standing for the direction in which it runs at both ends. False when
// the curve cannot be read.
bool ends_and_run(int32_t curve, double* ends, double* run) {
  int32_t st = 0;
  if (tmnext(&curve, ends, &st) != 0) return false;
  double n = 0.0;
  // tmnext puts the start point in ends[0..2] and the end point in ends[3..5].
  for (int k = 0; k < 3; ++k) run[k] = ends[3 + k] - ends[k], n += run[k] * run[k];
  n = std::sqrt(n);
  // A closed curve has a chord of length zero and no direction, so it counts as unreadable and
  // replace_by_conic keeps the polynomial. The negated test also catches a length that is not a
  // number.
  if (!(n > 0.0)) return false;
  for (int k = 0; k < 3; ++k) run[k] /= n;
  return true;
}

// The conic equivalent to the curve of word w, when there is one and it
// runs with the curve (turned when it runs against it): it replaces the
// curve. Trouble keeps the curve.
void replace_by_conic(const int32_t* ws, int32_t* word, double t1, double t2) {
  int32_t curve = 0, st = 0;
  if (giucnz(word, &curve, &st) != 0 || curve == 0 || real_type(curve) != kCurveWire) return;
  // The fit tolerance is ten times the second tolerance, capped by the first, so the conic is
  // never fitted more loosely than the end point test further down allows.
  const double tol = std::min(10.0 * t2, t1);
  int32_t answer = 0, conic = 0;
  char area[8];
  std::memcpy(area, ws, sizeof area);
  if (gstim2(area, &curve, &tol, &answer, &conic, &st) != 0 || st != 0 || answer != 2) {
    text("RATTRAP IER GSTIM2", st);
    if (conic != 0) mbueff(&conic, &st);
    return;
  }
  // Gives up the conic and leaves the caller's word and curve untouched. The handle is tried as an
  // identifier first, and is taken as the element itself when that lookup gives nothing.
  const auto keep = [&] {
    text("ON GARDE LA POLYNOMIALE");
    int32_t e = 0, s = 0, c = conic;
    if (c != 0 && giucnz(&c, &e, &s) == 0 && e != 0) kov::gen::erase_curves(&e, 1);
    else if (c != 0) kov::gen::erase_curves(&c, 1);
  };
  double pc[6], tc[3], pk[6], tk[3];
  if (!ends_and_run(curve, pc, tc)) {
    text("PB YPREVA POL, ON PASSE");
    return keep();
  }
  if (!ends_and_run(conic, pk, tk)) {
    text("PB YPREVA CAN, ON PASSE");
    return keep();
  }
  const double limit = t1 * t1;
  // Grades the conic against the curve, read in the same sense or in the opposite one: 0 when the
  // end points are apart, 1 when they meet but the chords disagree, 2 when both agree. For a curve
  // from (0,0,0) to (1,0,0) and a conic from (1,0,0) to (0,0,0), the same sense gives 0; in the
  // opposite sense the ends meet and the sign turns the product -1 into 1, so it gives 2.
  const auto score = [&](bool same) {
    const double* ks = pk;
    const double* ke = pk + 3;
    const double* cs = same ? pc : pc + 3;
    const double* ce = same ? pc + 3 : pc;
    if (dist2(ks, cs) > limit || dist2(ke, ce) > limit) return 0;
    const double sign = same ? 1.0 : -1.0;
    const double d = sign * (tk[0] * tc[0] + tk[1] * tc[1] + tk[2] * tc[2]);
    return d > 0.0 ? 2 : 1;
  };
  const int same = score(true), reversed = score(false);
  // A 2 in the same sense accepts the conic as it is. Otherwise the opposite sense must reach 2,
  // and the conic is then inverted so that the boundary keeps its direction.
  if (same != 2) {
    if (reversed != 2) {
      text_jele("TEST CROISE PTS EXTR/TANGENTES:CONIQUE GSTIM2 REFUSEE");
      return keep();
    }
    // Ends that also meet in the same sense mean both end points lie within tolerance of each
    // other; the chord direction alone then decides.
    if (same == 1) text_jele("TEST TANGENTES:CONIQUE GSTIM2 A INVERSER");
    else text_jele("TEST PTS EXTR:CONIQUE GSTIM2 A INVERSER");
    if (mnpinv(&conic, &st) != 0) return keep();
  }
  int32_t id = 0;
  // The identifier is obtained before the old curve is erased, so a failure here still leaves the
  // caller a valid curve.
  if (giurec(&conic, &id, &st) != 0) return keep();
  kov::gen::erase_curves(&curve, 1);
  *word = id;
}

}  // namespace

// Finds a plane holding both pieces if there is one, then takes the recorded surface or has one
// generated, cuts the wanted boundary curves from it, makes end curves exact conics and finally
// chooses the support. The surface is needed even when the plane wins, because the curves are cut
// from it before they are projected. Every exit goes through finish, which returns 0 on failure
// too, so the outcome has to be read from status.
int32_t prsswe(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
               const int32_t* rec, int32_t* support, int32_t* e, int32_t* status) {
  *status = 0;
  *support = 0;
  const double t1 = kov::gen::tolerance(1), t2 = kov::gen::tolerance(2);
  bool wanted[4];
  for (int k = 0; k < 4; ++k) {
    // A 1 in e[k] asks for that curve. It is cleared at once so that a later nonzero value means a
    // curve made here, which finish may erase.
    wanted[k] = e[k] == 1;
    if (wanted[k]) e[k] = 0;
  }
  int32_t profile = 0, reference = 0, context = 0, result = 0, table = 0, work = 0;
  int32_t plane = 0, plane_own = 0, st = 0;
  bool generated = false;
  int32_t ws[2] = {0, 0};
  // A step of 0 means success. Any other step undoes the work first; the tables and stacks are
  // released in both cases, which is why their handles start at 0.
  const auto finish = [&](int32_t code, int32_t step) {
    if (step != 0) {
      kov::gen::report(status, code, step, "PRSSWE  ");
      // The curves made here go (a word the caller gave is left alone),
      // the plane made for the face, and the surface the generator made.
      for (int k = 0; k < 4; ++k)
        if (wanted[k] && e[k] != 0 && e[k] != 1) {
          erase_id(e[k]);
          e[k] = 0;
        }
      // An ownership value of 2 marks a plane made for this face. Any other plane belongs
      // elsewhere and stays.
      if (plane != 0 && plane_own == 2) erase_id(plane);
      if (*support != 0 && generated) erase_id(*support);
      *support = 0;
    }
    int32_t s = 0;
    if (table != 0) detes(&table);
    if (work != 0) detes(&work);
    for (int32_t* h : {&profile, &reference, &result, &context})
      if (*h != 0) gusend(h, &s);
    return 0;
  };

  if (rec[sw::kReference] <= 0) return finish(2, 4);
  int32_t ref = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0 || ref == 0) return finish(14, 5);
  const int32_t ref_type = real_type(ref);

  // The plane holding the profile piece and the centre piece.
  {
    int32_t diag = 0, kind = 0;
    st = 0;
    // Without a spine, a common plane is sought only when the reference is itself a plane and the
    // centre flag is set. With a spine, ytcrtc decides, and only its kind 2 supplies a plane.
    if (ref_type == kPlane && rec[sw::kCentreFlag] != 0 && rec[sw::kSpine] == 0) {
      const int32_t one = 1;
      ytscve(prof, &one, centre, &one, &plane, &diag, &plane_own, &st);
      if (st != 0) return finish(st, 31);
    } else if (rec[sw::kSpine] != 0) {
      int32_t elem = 0;
      ytcrtc(centre, prof, rec, &kind, &elem, &plane_own, &st);
      if (st != 0) return finish(st, 31);
      if (kind == 1) {
        if (plane_own == 2) erase_id(elem);
        plane_own = 0;
      } else if (kind == 2) {
        plane = elem;
      }
    }
  }
  const double* plane_frame = nullptr;
  if (plane != 0) {
    // Once a plane is found, curves 1 to 3 are made whatever the caller asked, while curve 0 still
    // depends on the request. These flags stay set if the plane is given up later.
    wanted[1] = wanted[2] = wanted[3] = true;
    int32_t p = 0, address = 0, length = 0;
    const int32_t two = 2;
    if (giucnz(&plane, &p, &st) != 0 || p == 0) return finish(14, 32);
    if (adres1(&p, &two, &address, &length) != 0 || length < 9) return finish(202, 33);
    plane_frame = kov::shw::record(address);
  }

  // A support recorded for the face: a surface is used as it is.
  int32_t surface = 0;
  {
    const int32_t kind = 24, face_reference = 13;
    int32_t recorded = 0;
    if (solfjl(&kind, &face_reference, &label[0], &label[1], desc, &recorded, &st) != 0 || st != 0)
      return finish(st != 0 ? st : 27, 1);
    if (recorded > 0) {
      int32_t r = 0;
      if (giucnz(&recorded, &r, &st) != 0 || r == 0) return finish(14, 2);
      const int32_t type = real_type(r);
      if (type != kSurface && type != kPlane) return finish(2, 3);
      // A recorded plane passes the type check but leaves surface at 0, so the generator still
      // runs. A recorded surface never sets generated, and so is not erased on failure.
      if (type == kSurface) {
        *support = recorded;
        surface = r;
      }
    }
  }
  char area[8];
  gueloc("        ", area, 8);
  std::memcpy(ws, area, sizeof ws);

  if (surface == 0) {
    if (rec[sw::kPlacement] <= 0) return finish(2, 6);
    // The profile pile: the piece kind, then the profile curve with the
    // profile's axes.
    const int32_t eight = 8, twelve = 12;
    int32_t position = 0;
    if (gusini(&eight, &profile, &st) != 0) return finish(27, 7);
    // The segment flag steers the whole description: the profile kind is 1 with it and 6 without,
    // and the centre's code below is 2 or 4.
    const int32_t first[2] = {rec[sw::kSegment] != 0 ? 1 : 6, 0};
    if (guspus(&profile, first, &position, &st) != 0) return finish(27, 8);
    const int32_t second[2] = {prof[1], rec[sw::kPlacement]};
    if (guspus(&profile, second, &position, &st) != 0) return finish(27, 9);
    // The reference pile: the spine, the centre piece, the reference
    // element, the laws.
    if (gusini(&twelve, &reference, &st) != 0) return finish(27, 10);
    // Without a spine the centre piece takes its place, so the centre is pushed twice, with
    // different codes.
    const int32_t spine[3] = {rec[sw::kSpine] != 0 ? rec[sw::kSpine] : *centre, 1, 1};
    if (guspus(&reference, spine, &position, &st) != 0) return finish(27, rec[sw::kSpine] != 0 ? 11 : 12);
    const int32_t along[3] = {*centre, rec[sw::kSegment] != 0 ? 2 : 4, 1};
    if (guspus(&reference, along, &position, &st) != 0) return finish(27, 12);
    int32_t ref_entry[3] = {rec[sw::kReference], 15, 1};
    // For a skin, ytfocrp may name one face to serve as reference; that face and its count then
    // replace the skin's own entry. Any other answer keeps the skin.
    if (ref_type == kSkin) {
      int32_t a = 0, b = 0, face = 0, count = 0, scratch = 0, answer = 1;
      ytfocrp(&rec[sw::kReference], centre, &a, &b, &face, &count, &scratch, &answer);
      if (answer == 0 && face != 0) {
        ref_entry[0] = face;
        ref_entry[2] = count;
        text_jele("MODIF ELT REF GSSCC2: FOND DE SKIN MULTIFACES", face);
      }
    }
    if (guspus(&reference, ref_entry, &position, &st) != 0) return finish(27, 13);
    if (rec[sw::kLaw1] > 0) {
      const int32_t law[3] = {rec[sw::kLaw1], 8, 1};
      if (guspus(&reference, law, &position, &st) != 0) return finish(27, 14);
    }
    // The second law comes from a different field and carries a different code in the two cases:
    // kLaw3 with code 9 for a segment, kLaw2 with code 12 otherwise. A law that is absent is not
    // pushed.
    if (rec[sw::kSegment] != 0 && rec[sw::kLaw3] > 0) {
      const int32_t law[3] = {rec[sw::kLaw3], 9, 1};
      if (guspus(&reference, law, &position, &st) != 0) return finish(27, 15);
    } else if (rec[sw::kSegment] == 0 && rec[sw::kLaw2] > 0) {
      const int32_t law[3] = {rec[sw::kLaw2], 12, 1};
      if (guspus(&reference, law, &position, &st) != 0) return finish(27, 15);
    }
    // The context stack: the surface tolerance.
    if (gusini(&eight, &context, &st) != 0) return finish(27, 16);
    if (guspus(&context, &t2, &position, &st) != 0) return finish(27, 17);
    // The generator.
    int32_t mode1 = 0, mode2 = 0, spare = 0;
    if (girenv(&mode1, &mode2, &spare, &st) != 0 || st != 0) return finish(27, 18);
    if (mode2 == 1) {
      const int32_t zero = 0;
      if (gicaxm(&zero, &st) != 0 || st != 0) return finish(27, 19);
    }
    const int32_t access = 2;
    int32_t kind_flag = 0, secondary = 0, after = 0;
    gsscc2(ws, &profile, &reference, &context, &access, &result, &kind_flag, &secondary, &st);
    // The gicaxm setting is put back before the generator's status is tested, so a failed
    // generation does not leave it changed. Its own status goes to a separate variable to keep the
    // generator's.
    if (mode2 == 1) {
      const int32_t one = 1;
      gicaxm(&one, &after);
    }
    if (st != 0) {
      text("IER GSSCC1: SURF2", 20);
      return finish(st == 4119 ? 466 : st == 4302 ? 142 : 23, 20);
    }
    if (after != 0) return finish(27, 22);
    // The surface is taken off the stack before the secondary code is examined, so that if the
    // code refuses it, finish knows the surface and erases it.
    if (result != 0) {
      int32_t empty = 0, made = 0;
      if (guspop(&result, &made, &empty, &st) != 0 || empty != 0 || made == 0) return finish(27, 23);
      *support = made;
      generated = true;
      if (giucnz(support, &surface, &st) != 0 || surface == 0) return finish(27, 24);
      if (gusend(&result, &st) != 0) return finish(27, 25);
      // Cleared so that finish does not release the same stack twice.
      result = 0;
    }
    if (secondary != 0) {
      const char t[] = "CODE GSSCC1: SURF2";
      bftival(&secondary, t, static_cast<int32_t>(std::strlen(t)));
      return finish(466, 21);
    }
    if (surface == 0) return finish(27, 24);
  }

  // The boundary curves: iso-parameter curves of the surface, on the plane
  // projected onto it.
  int32_t nu = 0, nv = 0, work_at = 0;
  const double* surface_record = nullptr;
  {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&surface, &two, &address, &length) != 0 || length < 1) return finish(27, 26);
    surface_record = kov::shw::record(address);
    nu = kov::load<int16_t>(surface_record, 0);
    nv = kov::load<int16_t>(surface_record, 2);
  }
  // The table is shared by the iso-curve in its first half and its projection in the second. A
  // surface of 3 by 2 patches gets 70 * 3 = 210 words, 105 for each half; a single patch gets 490.
  int32_t words = nu * nv == 1 ? 490 : 70 * std::max(nu, nv), at = 0;
  {
    const int32_t code = 3;
    // A surface with no patches in either direction gives 0 words and is refused here.
    if (words < 14 || altes(data, &code, &words, &at, &table) != 0) return finish(36, 27);
  }
  const int32_t half = words / 2;
  if (plane != 0) {
    const int32_t code = 3;
    int32_t wwords = 1 + 10 * (std::max(nu, nv) + 1);
    if (altes(data, &code, &wwords, &work_at, &work) != 0) return finish(36, 27);
  }
  // The value is a parameter within the given patch, so 1.0 in patch nu or nv is the far edge of
  // the surface. Curves 0 and 2 are opposite edges, as are 1 and 3.
  const struct {
    int32_t direction;
    double value;
    int32_t patch;
  } iso_of[4] = {{0, 0.0, 1}, {1, 0.0, 1}, {0, 1.0, nu}, {1, 1.0, nv}};
  // Runs at most twice. A restart happens only after the plane has been given up, and without a
  // plane nothing below can ask for another.
  for (bool restart = true; restart;) {
    restart = false;
    int32_t on_plane = 0;
    for (int w = 0; w < 4 && !restart; ++w) {
      if (!wanted[w]) continue;
      double* iso = &data[at - 1];
      double* projected = iso + half;
      int32_t length = 0, info = 0;
      if (areiso(&surface, &iso_of[w].direction, &iso_of[w].value, &iso_of[w].patch, iso, &length, &info) != 0 ||
          length < 7) {
        // An edge that yields no usable iso-curve is left at 0 and is not an error.
        e[w] = 0;
        continue;
      }
      const int32_t three = 3, zero = 0;
      const double nothing = 0.0, whole[3] = {0.0, 0.0, 0.0};
      int32_t curve = 0;
      bool made = false;
      if (plane != 0) {
        // The iso-curve as a space curve (in its own work table), projected
        // onto the plane.
        double* space = &data[work_at - 1];
        int32_t slen = 0;
        if (wlarcr(iso, &length, space, &slen, &st) != 0) return finish(st != 0 ? st : 27, 27);
        const kov::curves::ArcRange r{1, static_cast<int16_t>(kov::curves::field(space, 1, 1)), 0, 0.0, 1.0};
        double range[3];
        kov::store(range, 0, r);
        // The length goes in as the size of the table's second half, where the projection is
        // written.
        int32_t answer = 0, plen = half;
        if (copuls(space, range, plane_frame, &t1, &answer, projected, &plen) == 0 && answer == 1) {
          int32_t measured = 0;
          lonare(projected, &measured);
          const int32_t flat = 1;
          if (dfcva1(&three, &flat, &zero, &measured, projected, whole, plane_frame, &nothing, &curve, &st) != 0 ||
              curve == 0)
            return finish(st != 0 ? st : 27, 29);
          made = true;
          ++on_plane;
        } else {
          text("IP KO PROJ CRV LIM SUR PLAN, RATTRAP");
          // One failed projection abandons the plane for the whole face, since its curves must all
          // lie on the same support. A refused erasure is only traced.
          if (plane_own == 2 && !erase_id(plane)) text("R.A.Z MBUEFF PLAN. RATTRAP");
          plane = 0;
          plane_own = 0;
          plane_frame = nullptr;
          // Curves already made on the plane are erased and the loop starts again on the surface.
          // If there are none yet, the current iso-curve is still valid and is used directly
          // below.
          if (on_plane > 0) {
            text("NB ARE PLANES EFFACEES. LOOP", on_plane);
            for (int k = 0; k < 4; ++k)
              if (wanted[k] && e[k] != 0) {
                erase_id(e[k]);
                e[k] = 0;
              }
            restart = true;
            continue;
          }
        }
      }
      if (!made) {
        const int32_t flat = 0;
        if (dfcva1(&three, &flat, &zero, &length, iso, whole, surface_record, &nothing, &curve, &st) != 0 ||
            curve == 0)
          return finish(st != 0 ? st : 27, 27);
      }
      // Until it has an identifier the curve is unknown to finish, so it must be erased here by
      // its element.
      if (giurec(&curve, &e[w], &st) != 0) {
        kov::gen::erase_curves(&curve, 1);
        return finish(14, 30);
      }
    }
  }
  // End curves that are conics, made exact.
  if (wanted[2] && e[2] != 0) replace_by_conic(ws, &e[2], t1, t2);
  // The start curve is tried as a conic only when there is a spine; the end curve above is tried
  // in either case.
  if (rec[sw::kSpine] != 0 && wanted[0] && e[0] != 0) replace_by_conic(ws, &e[0], t1, t2);
  // On the plane, the plane is the support.
  if (plane != 0) {
    // The generated surface served only to cut the curves and goes now that the plane replaces it.
    // A recorded surface is left in place.
    if (generated) {
      if (!erase_id(*support)) return finish(27, 35);
      generated = false;
    }
    *support = plane;
    plane_own = 0;
  }
  return finish(0, 0);
}
