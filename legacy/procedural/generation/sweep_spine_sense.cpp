// The spine of a sweep compared with its centre curve by their ends and
// tangents: turned over when it runs the other way, relimited to the part
// the centre curve covers when asked.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

namespace {

void trace(const char* text, int32_t value = 0) {
  bftier(&value, text, static_cast<int32_t>(std::strlen(text)));
}

double distance2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

// A new curve of the spine's geometry over the arc range (a0, t0) to (a1,
// t1), turned over when asked: a line from its frame and limits, a
// polynomial curve from its record and range. 0, or the failing status.
int32_t spine_copy(int32_t g, int32_t a0, double t0, int32_t a1, double t1, bool reverse, int32_t* made) {
  const int32_t type = real_type(g), two = 2, ws = 0;
  int32_t address = 0, length = 0, st = 0;
  if (adres1(&g, &two, &address, &length) != 0) return 202;
  const double* r = kov::shw::record(address);
  if (type == kLine) {
    if (length < 6) return 202;
    double frame[6], limits[3] = {t0, t1, 0.0}, rf[6], rl[3] = {0, 0, 0};
    std::memcpy(frame, r, sizeof frame);
    if (reverse) {
      if (ytinvd(frame, limits, rf, rl) != 0) return 186;
      std::memcpy(frame, rf, sizeof frame);
      std::memcpy(limits, rl, 2 * sizeof(double));
    }
    return defln(&ws, frame, limits, &ws, made, &st) != 0 ? (st != 0 ? st : 27) : 0;
  }
  if (type == kPolynomial) {
    std::vector<double> record(r, r + length), range(3, 0.0), rrec(record.size()), rrange(3, 0.0);
    kov::store<int16_t>(range.data(), 0, static_cast<int16_t>(a0));
    kov::store<int16_t>(range.data(), 2, static_cast<int16_t>(a1));
    range[1] = t0;
    range[2] = t1;
    if (reverse) {
      if (parvo(record.data(), &length, range.data(), rrec.data(), rrange.data(), &st) != 0) return st != 0 ? st : 186;
      record.swap(rrec);
      range.swap(rrange);
    }
    return defcrv(&ws, &length, record.data(), range.data(), &ws, made, &st) != 0 ? (st != 0 ? st : 27) : 0;
  }
  // Conic spines are not turned over by the geometry stand-in.
  return kov::gen::kNotServed;
}

}  // namespace

int32_t ytswora() { return 0; }
int32_t ytswori() { return 0; }

int32_t ytsworc(const int32_t* opt, const int32_t* spine, const int32_t* nc, const int32_t* cent,
                const int32_t* senses, int32_t* newspine, int32_t* diag, int32_t* status) {
  *status = 0;
  *diag = 0;
  *newspine = 0;
  const int32_t o = *opt;
  const bool elements = o % 10 == 1, compute = (o / 10) % 10 == 1, routine_status = (o / 100) % 10 == 1;
  const bool first_forward = (o / 1000) % 10 == 1, relimit = (o / 10000) % 10 == 1;
  // r: the status of a failing routine; c: that of a failed conversion.
  int32_t r = 0, c = 0;
  const auto failed = [&](int32_t step) {
    *diag = 0;
    *newspine = *spine;
    const int32_t shown = r != 0 ? r : c;
    const int32_t traced = step + 100 * shown;
    bftier(&traced, "INVERSION SPINE ", 16);
    *status = routine_status ? (r != 0 ? r : 23) : (c != 0 ? c : 3999);
    return 0;
  };
  const auto element = [&](int32_t v, int32_t* e) {
    int32_t st = 0;
    if (elements) return *e = v, v != 0;
    if (giucnz(&v, e, &st) != 0 || *e == 0) return c = st != 0 ? st : 14, false;
    return true;
  };
  if (*nc < 1) return c = 27, failed(3);
  // The senses of the centre curves, given or computed here.
  std::vector<int32_t> sense(senses, senses + (compute ? 0 : *nc));
  if (compute) {
    std::vector<int32_t> curves(static_cast<std::size_t>(*nc), 0);
    for (int32_t k = 0; k < *nc; ++k)
      if (!element(cent[k], &curves[static_cast<std::size_t>(k)])) return failed(9);
    sense.assign(curves.size(), 1);
    const double t1 = kov::gen::tolerance(1);
    int32_t st = 0;
    if (sensco(curves.data(), nc, sense.data(), &t1, &st) != 0 || st != 0) return r = st != 0 ? st : 186, failed(10);
  }
  const int32_t s = first_forward ? 1 : sense[0];
  int32_t sp = 0;
  if (!element(*spine, &sp)) return failed(1);
  const int32_t g = geometry_of(sp);
  if (g == 0) return r = 202, failed(2);
  int32_t sa0 = 0, sa1 = 0;
  double st0 = 0.0, st1 = 0.0, ends[6];
  if (end_location(g, 1, &sa0, &st0) != 0 || end_location(g, 2, &sa1, &st1) != 0) return r = 202, failed(2);
  {
    int32_t st = 0;
    if (tmnext(&sp, ends, &st) != 0) return r = st != 0 ? st : 27, failed(12);
  }
  const bool closed = distance2(ends, ends + 3) <= kov::gen::tolerance(2);
  const bool arcs = real_type(g) == kPolynomial;
  // The ends of the centre curve on the spine.
  int32_t pt[2] = {0, 0}, tg[2] = {0, 0};
  double u[2] = {0, 0}, f[2][3] = {{0, 0, 0}, {0, 0, 0}};
  const double t10 = kov::gen::tolerance(10), t1 = kov::gen::tolerance(1);
  for (int k = 0; k < 2; ++k) {
    const int32_t index = k == 0 ? 0 : *nc - 1, cs = sense[static_cast<std::size_t>(index)];
    int32_t curve = 0;
    if (!element(cent[index], &curve)) return failed(3);
    const int32_t cg = geometry_of(curve);
    // The end of the chain: the curve's own start (k = 0) or end, the other
    // one when the curve runs backward.
    const int32_t which = (k == 0) == (cs != -1) ? 1 : 2;
    int32_t arc = 0;
    double t = 0.0, p[3], d[3];
    if (cg == 0 || end_location(cg, which, &arc, &t) != 0 || !point_and_derivative(curve, arc, t, p, d) || !unit(d))
      return r = 27, failed(4);
    int32_t sarc = 0;
    double su = 0.0, foot[3], stan[3];
    if (!foot_on_curve(sp, p, &sarc, &su, foot, stan)) return r = 27, failed(4);
    // The point projects when it lies off the spine along its normal only.
    const double e[3] = {p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]};
    if (std::fabs(dot(e, stan)) > t1) continue;
    pt[k] = arcs ? sarc : 1;
    u[k] = su;
    std::memcpy(f[k], foot, sizeof foot);
    if (neslin(stan, d, &t10) != 2) tg[k] = cs * dot(stan, d) > 0.0 ? 1 : -1;
  }
  if (pt[0] == 0 && pt[1] == 0) {
    *diag = 2;
    *newspine = *spine;
    trace("DIAG INVERS SPINE KO", 2);
    return 0;
  }
  int32_t order = 0, reverse = 0;
  if (pt[0] == 0 || pt[1] == 0) {
    order = reverse = 0;
  } else if (pt[0] != pt[1]) {
    order = pt[0] > pt[1] ? -1 : 1;
    reverse = pt[0] > pt[1] ? 1 : 0;
  } else if (u[0] != u[1]) {
    order = u[0] > u[1] ? -1 : 1;
    reverse = u[0] > u[1] ? 1 : 0;
  } else {
    trace("PROJ EXTR EGALES. TEST TANGENTES NECESSAIRE");
  }
  const int32_t sum = order + tg[0] + tg[1];
  if (std::abs(sum) != 3) {
    trace("INCOHERENCE SENS:100*PT+10*TG1+TG2", 100 * order + 10 * tg[0] + tg[1]);
    ytswori();
  }
  if (sum < 0 && reverse == 0) {
    reverse = 1;
    trace("RATTRAP INCOHERENCE SENS PAR SENS TG", -1);
    ytswora();
  } else if (sum >= 0 && reverse == 1) {
    reverse = 0;
    trace("RATTRAP INCOHERENCE SENS PAR SENS TG", 1);
    ytswora();
  }
  bool invert = false;
  if (reverse == 1 && s != -1) {
    invert = true;
    trace("-1:SENS SPINE--> INVERSION");
  } else if (reverse == 0 && s == -1) {
    invert = true;
    trace("-1:SENS CRC -->INVERSION SPINE");
  } else if (reverse == 1 && s == -1) {
    trace("-1:SENS SPINE ET CENTER CURVE: OK");
  }
  // The part of the spine the centre curve covers.
  int32_t a0 = sa0, a1 = sa1;
  double t0 = st0, tend = st1;
  bool relimited = false;
  if (relimit && !closed && pt[0] != 0 && pt[1] != 0) {
    const double t4 = kov::gen::tolerance(4);
    const auto set_start = [&](int k) { a0 = arcs ? pt[k] : 0, t0 = u[k], relimited = true; };
    const auto set_end = [&](int k) { a1 = arcs ? pt[k] : 0, tend = u[k], relimited = true; };
    if (order < 0 && sum < 0) {
      if (distance2(ends, f[1]) > t4) set_start(1);
      if (distance2(ends + 3, f[0]) > t4) set_end(0);
    } else if (order > 0 && sum > 0) {
      if (distance2(ends, f[0]) > t4) set_start(0);
      if (distance2(ends + 3, f[1]) > t4) set_end(1);
    } else {
      trace("(NUM CAS) SENS PROJ KO. RELIM SPINE IMPOSSIBLE", order < 0 && sum > 0 ? -2 : order > 0 && sum < 0 ? -3 : -5);
    }
  }
  *diag = invert ? (relimited ? 4 : 1) : (relimited ? 3 : 0);
  if (*diag != 0) {
    trace("DIAG YTSWORC: 1,4:INVERSE 3,4:RELIM", *diag);
    int32_t made = 0;
    if (const int32_t code = spine_copy(g, a0, t0, a1, tend, invert, &made)) return r = code, failed(invert ? 6 : 5);
    if (elements) {
      *newspine = made;
    } else {
      int32_t st = 0;
      if (giurec(&made, newspine, &st) != 0) {
        kov::gen::erase_curves(&made, 1);
        *newspine = 0;
        return r = 27, failed(7);
      }
    }
  }
  if (*newspine == 0) *newspine = *spine;
  return 0;
}
