// The lateral faces of a sweep, one for each pair of centre curve and
// profile curve, built inside the sweep stage of the topology library's
// journal, with the checks of the centre curve made before and the breaks
// of tangency reported to the user when the faces cannot be joined.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kov/outofmemory.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovpending.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

constexpr int32_t kPlane = 4, kSkin = 13;
constexpr double kSmallBreak = 0.17453292519943295;  // 10 degrees

void erase_id(int32_t* id) {
  int32_t e = 0, st = 0;
  if (*id != 0 && giucnz(id, &e, &st) == 0) mbueff(&e, &st);
  *id = 0;
}

// The same for an element made on the way that a face may have come to
// stand on since (a plane equal to a face's is that face's support): it is
// spared while anything names or uses it.
void erase_unless_used(int32_t* id) {
  int32_t e = 0, st = 0, references = 0;
  if (*id != 0 && giucnz(id, &e, &st) == 0) {
    const kov::cdb::Element* x = kov::cdb::look(e);
    lecnfi(&e, &references);
    if (x != nullptr && !x->in_use && x->named == 0 && references == 0) mbueff(&e, &st);
  }
  *id = 0;
}

// One break record of the tangency search: curves A and B (identifiers),
// their arcs and parameters at the break.
struct Break {
  int32_t a, arc_a;
  double ta;
  int32_t b, arc_b;
  double tb;
};
static_assert(sizeof(Break) == 32);

}  // namespace

int32_t ytsw142() { return 0; }

int32_t ytswe1(const int32_t* np, int32_t* prof, const int32_t* nc, int32_t* cent, const int32_t* desc,
               int32_t* rec, const int32_t* pair, int32_t* nf, int32_t* faces, int32_t* e, int32_t* edges,
               int32_t* status) {
  namespace sw = kov::gen::sweep;
  *status = 0;
  *nf = 0;
  e[0] = e[1] = e[2] = e[3] = 0;
  const int32_t ncc = pair[0], npc = pair[1], v01 = pair[2];
  static int32_t base[1];
  int32_t sections[5] = {0, 1, 0, 0, 2}, flags[5] = {0, 1, 0, 0, 2}, current[5] = {0, 1, 0, 0, 2};
  int32_t breaks[5] = {0, 0, 0, 0, 3}, spots[5] = {0, 1, 0, 0, 2};
  int32_t nb = 0, st = 0, step = 0, diag_point = 0, own_plane = 0;
  int32_t vals[2] = {0, 0};
  bool stage = false, journal = false;
  std::vector<int32_t> points;  // break points shown to the user
  const auto release = [&]() {
    detes(&sections[0]);
    detes(&flags[0]);
    detes(&current[0]);
    detes(&breaks[0]);
    detes(&spots[0]);
  };
  // What every path gives back; a failure also gives back the faces, the
  // journal's stage and the break points.
  const auto give_back = [&](bool failed) {
    erase_id(&diag_point);
    erase_id(&own_plane);
    if (failed) {
      int32_t scratch = 0;
      const int32_t one = 1, zero = 0;
      if (*nf > 0) {
        if (stage) ytswef(&one, &scratch);
        for (int32_t k = 0; k < *nf; ++k) soxeff(&faces[k], &scratch);
        *nf = 0;
      } else if (stage) {
        ytswef(&zero, &scratch);
      }
      stage = false;
      for (int32_t& p : points) erase_id(&p);
      if (journal) istdel();
      journal = false;
    }
    // After the faces of a failure went: a plane of the variable sections
    // that a face stood on goes with it.
    erase_unless_used(&vals[0]);
    erase_unless_used(&vals[1]);
    release();
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release_on_unwind([&] { give_back(true); });
  const auto finish = [&](int32_t code, int32_t s) {
    if (s != 0) {
      *status = code;
      step = s;
    }
    give_back(s != 0);
    if (s != 0) kov::gen::report(status, *status, step, "YTSWE1;");
    return 0;
  };
  const auto at = [&](const int32_t* d, int32_t k) { return kov::at_elements(base, d[1] - 1 + k); };

  if (ytisog(np, nc, &npc, &ncc, &st) != 0 || st != 0) return finish(st, 1);
  stage = journal = true;
  int32_t ref = 0, type = 0, sub = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0) return finish(14, 3);
  lectyp(&ref, &type, &sub);
  if (type == 232) type = sub;
  const int32_t w9 = rec[sw::kCentreFlag], w10 = rec[sw::kSpine];

  // The centre curve against the reference.
  if ((w9 == 1 || (w9 == 0 && w10 == 0)) && type != kSkin) {
    const int32_t none = 0;
    int32_t d = 0;
    ytswpl(&none, rec, nc, cent, &w9, &d, &diag_point, &own_plane, &st);
    if (st != 0) return finish(st, 4);
    if (d == 2 && rec[sw::kSegment] != 1) {
      const int32_t code = 1009, one = 1;
      torgra(&code, &one, &ref, &none);
      return finish(23, 5);
    }
    if (d == 3) {
      erase_id(&own_plane);
      const int32_t code = 1010, one = 1;
      int32_t p = 0;
      giucnz(&diag_point, &p, &st);
      torgra(&code, &one, &p, &none);
      return finish(467, 6);
    }
  }
  // A straight profile or centre curve.
  if (rec[sw::kSegment] == 1 && *np != 1) return finish(14, 34);
  if (rec[sw::kStraight] == 1 && *nc != 1) return finish(14, 35);
  if (rec[sw::kSegment] == 1 || rec[sw::kStraight] == 1) {
    int32_t c = 0, t = 0;
    if (giucnz(rec[sw::kSegment] == 1 ? &prof[0] : &cent[0], &c, &st) != 0) return finish(14, 32);
    lectyp(&c, &t, &sub);
    if (t == 232) t = sub;
    if (t != 2 && t != 246) return finish(14, 33);
  }
  // Variable sections.
  double r[2] = {0.0, 0.0};
  if (type == kPlane && w9 == 1) {
    sections[2] = 4 * std::max(*np, *nc);
    if (altes(base, &sections[4], &sections[2], &sections[1], &sections[0]) != 0) return finish(36, 7);
    std::fill(at(sections, 0), at(sections, sections[2]), 0);
    if (w10 == 0 && rec[sw::kStraight] == 0) {
      int32_t d1 = 0, d2 = 0;
      ytvals(&v01, np, prof, &npc, nc, cent, &ncc, &rec[sw::kSpine], r, base, sections, &vals[0], &vals[1], &d1,
             &d2, &st);
      if (st != 0) return finish(st, 8);
      if (d1 == 4 || d2 == 4) return finish(466, 9);
      if (d1 > 0 || d2 > 0) return finish(466, 10);
      rec[sw::kNoCheck] = 1;
    }
  }
  const double t10 = kov::gen::tolerance(10), rmax = std::max(r[0], r[1]);
  const double tt = w9 == 0 || rmax == 0.0 ? t10 : std::max(kov::gen::tolerance(2) / rmax, t10);
  // Breaks of tangency.
  flags[2] = 2 * *nc;
  if (altes(base, &flags[4], &flags[2], &flags[1], &flags[0]) != 0) return finish(36, 11);
  std::fill(at(flags, 0), at(flags, flags[2]), 0);
  if (w10 == 0 || w9 == 0) {
    const int32_t one = 1;
    ytcotg(cent, nc, &ncc, &tt, &one, &nb, data, breaks, &st);
    if (st != 0) return finish(st, 12);
  }
  const auto record = [&](int32_t k) {
    Break b;
    std::memcpy(&b, kov::legacy_elem(data, breaks[1]) + 4 * k, sizeof b);
    return b;
  };
  // The break report: the points of the breaks shown to the user.
  const auto report_breaks = [&](int32_t code, int32_t s) {
    if (code == 200 || code == 201 || code == 36 || nb == 0) return finish(code == 36 ? 36 : 161, s);
    int32_t shown = 0;
    for (int32_t k = 0; k < nb; ++k) {
      const Break b = record(k);
      double ta[3] = {}, tb[3] = {};
      const int32_t count = 1, derivative = 2, one = 1;
      const bool ha = ypreva(&b.a, &b.arc_a, &count, &b.ta, &derivative, ta, &st) == 0;
      const bool hb = ypreva(&b.b, &b.arc_b, &count, &b.tb, &derivative, tb, &st) == 0;
      if (!ha && !hb) continue;
      if (!ha) std::copy(tb, tb + 3, ta);
      if (!hb) std::copy(ta, ta + 3, tb);
      double angle = 0.0, p[3];
      const int32_t three = 3;
      ynvrvv(&three, ta, tb, &angle, &st);
      if (w9 == 1 && angle > kSmallBreak) continue;
      if (ypreva(&b.b, &b.arc_b, &count, &b.tb, &one, p, &st) != 0) continue;
      const int32_t zero = 0;
      int32_t made = 0, id = 0;
      if (defpt(&zero, p, &made, &st) == 0 && giurec(&made, &id, &st) == 0) points.push_back(id), ++shown;
    }
    const int32_t message = w9 == 1 ? 1011 : 1012, zero = 0;
    int32_t first = points.empty() ? 0 : points.front();
    torgra(&message, &shown, &first, &zero);
    return finish(w9 == 1 ? 161 : 253, s);
  };
  if (nb > 0) {
    if (w9 == 0 && w10 == 0) return report_breaks(161, 26);
    if (w10 == 0) {
      for (int32_t k = 0; k < nb; ++k) {
        const Break b = record(k);
        const int32_t* ka = std::find(cent, cent + *nc, b.a);
        const int32_t* kb = std::find(cent, cent + *nc, b.b);
        const int32_t ia = static_cast<int32_t>(ka - cent) + 1, ib = static_cast<int32_t>(kb - cent) + 1;
        if (ia <= *nc && ib == ia + 1) {
          *at(flags, *nc + ia - 1) = 1;
          *at(flags, ib - 1) = 1;
        } else if (ia == 1 && ib <= *nc) {
          *at(flags, 0) = 1;
          *at(flags, *nc + ib - 1) = 1;
        } else {
          return finish(63, 88);
        }
      }
      ytextt(&ncc, r, base, sections, nc, cent, &st);
      if (st != 0) return finish(st, 17);
    }
  }
  // The face loop.
  current[2] = 2 * *np;
  if (altes(base, &current[4], &current[2], &current[1], &current[0]) != 0) return finish(36, 18);
  for (int32_t i = 0; i < *np; ++i) *at(current, i) = *at(current, *np + i) = prof[i];
  // With variable sections the section is measured in the centre curve's
  // plane at the start of each centre curve: a profile curve that stays at
  // one distance on one side of it, where the offset of the centre curve on
  // that side came to nothing, sweeps no face.
  const bool measured = vals[0] != 0 && w9 == 1 && w10 == 0;
  const double t2 = kov::gen::tolerance(2);
  const int32_t one = 1;
  double section_v[6] = {};
  const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (int32_t j = 1; j <= *nc; ++j) {
    const int32_t start = *at(flags, j - 1), end = *at(flags, *nc + j - 1);
    if (w10 == 0 && start != 0) {
      const int32_t mode = 1, side = 1;
      int32_t axis = 0;
      ytswppd(&mode, &rec[sw::kReference], &rec[sw::kPlacement], &cent[j - 1], &side, np, prof, nc, cent,
              at(current, 0), &axis, &st);
      if (st != 0) return finish(st, 20);
      erase_id(&axis);
    }
    if (measured) {
      std::fill(section_v, section_v + 6, 0.0);
      ytcaof(np, at(current, 0), &cent[j - 1], &one, &vals[0], r, section_v, &st);
      if (st != 0) return finish(st, 21);
    }
    for (int32_t i = 1; i <= *np; ++i) {
      const int32_t pair2[2] = {*at(current, i - 1), *at(current, *np + i - 1)};
      bool skipped = false;
      if (measured) {
        double a[2] = {0.0, 0.0}, v[6] = {};
        ytcaof(&one, at(current, i - 1), &cent[j - 1], &one, &vals[0], a, v, &st);
        if (st != 0) return finish(st, 22);
        const int32_t first = *at(sections, 2 * j - 2), second = *at(sections, sections[2] / 2 + 2 * j - 2);
        skipped = std::fabs(a[0] - a[1]) < t2 && (std::fabs(a[0]) > t2 || std::fabs(a[1]) > t2) &&
                  dot(v, v + 3) > 0.0 && (first == 0 || second == 0) &&
                  dot(first == 0 ? section_v : section_v + 3, v) > 0.0;
      }
      if (!skipped) {
        int32_t section = 0, scratch = 0;
        prfswe(&i, pair2, &j, &cent[j - 1], nc, np, desc, rec, &start, &end, &ncc, &npc, &section, &scratch, &st);
        if (st == 142) {
          const int32_t diag = 0;
          bftier(&diag, "IER PRFSWE, R.A.Z FAC DEGEN IGNOREE", 35);
          st = 0;
          skipped = true;
          ytsw142();
        } else if (st != 0) {
          return finish(st, 24);
        } else {
          *at(current, i - 1) = section;
        }
      }
      if (skipped) {
        const int32_t k = (j - 1) * *np + i;
        if (prfsws(&k, &j, &i, nc, np, &ncc, &npc, &st) != 0 || st != 0) return finish(st, 23);
      }
    }
  }
  // Stitching, creation and listing.
  const int32_t k0 = 0;
  if (nb > 0) {
    if (istgps(np, &npc, nc, &ncc, &k0, &st) != 0 || st != 0) return finish(st, 25);
    if (istgpl(np, &npc, nc, &ncc, at(flags, 0), &k0, &st) != 0 || st != 0) return finish(st, 25);
  }
  if (istgsw(&k0, &st) != 0 || st != 0) return report_breaks(st, 26);
  if ((ncc == 1 || (nb > 0 && w10 == 0)) && (istgs8(&st) != 0 || st != 0)) return finish(st, 27);
  int32_t work = 0, list = 0;
  if (istcre(&k0, &work, &list, &st) != 0 || st != 0) return report_breaks(st, 26);
  istlcr(nf, faces);
  if ((ncc == 0 || npc == 0) && (ytcrfe(nc, np, &ncc, &npc, e, edges, &st) != 0 || st != 0)) return finish(st, 29);
  if (ytswef(&one, &st) != 0 || st != 0) return finish(st, 30);
  stage = false;
  istdel();
  journal = false;
  return finish(0, 0);
}
