// The isocline curves of a surface for a draft cone: the starting curves
// of every patch, those that repeat another across a patch boundary
// removed, the rest connected into curves and, on request, each stored as
// a curve record of an output table.
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/window.h"
#include "kovconstructions.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovgeometry_isoclines.h"
#include "kovgeometry_surfacecurves.h"
#include "geomoves.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_numeric.h"

namespace {

constexpr int32_t kTable = 16384, kKeepSet = 2048;
constexpr int32_t kNoSurface = 4812, kBadOptions = 4818, kNotStored = 4810, kLater = 4809;

int32_t report_as(const char* name, int32_t* status, int32_t code) {
  *status = code;
  bftier(&code, name, static_cast<int32_t>(std::strlen(name)));
  return 1;
}

// The (u, v) points of a starting curve and its patch.
struct Start {
  int32_t patch[2] = {0, 0};
  int32_t count = 0;
  const double* uv = nullptr;
};
bool read_start(int32_t curve, Start* s, int32_t* status) {
  const int32_t two = 2, one = 1;
  int32_t address = 0;
  if (yscreb(&curve, &two, s->patch, status) != 0) return false;
  if (yscrad(&curve, &one, &s->count, &address, status) != 0) return false;
  s->uv = reinterpret_cast<const double*>(kov::from_legacy(address));
  return s->count >= 1 && s->uv != nullptr;
}

// The tolerance variable that the curve builder takes as the base array of
// its deviation table: static, in the legacy window.
double deviation_base = 0.0;

}  // namespace

int32_t ysmebp2(const int32_t* pair, const int32_t* first, const int32_t* second, const double* tolerances,
                int32_t* flag, int32_t* status) {
  *status = 0;
  *flag = 0;
  auto fail = [&]() { return report_as("YSMEBP2  ", status, *status != 0 ? *status : 27); };
  // 1. The patch limits and both curves.
  int32_t lo[2] = {0, 0}, hi[2] = {0, 0};
  if (ysrlim(&pair[0], lo, hi, status) != 0) return fail();
  Start a, b;
  if (!read_start(*first, &a, status) || !read_start(*second, &b, status)) return fail();
  // 2. Neighbours across a patch boundary: equal in one direction, next to
  // each other (or wrapping from the last patch to the first) in the other.
  int across = -1, before = 0;
  for (int d = 0; d < 2 && across < 0; ++d) {
    const int o = 1 - d;
    if (a.patch[d] != b.patch[d]) continue;
    if (b.patch[o] == a.patch[o] - 1 || (b.patch[o] == hi[o] && a.patch[o] == lo[o])) across = o, before = 1;
    else if (b.patch[o] == a.patch[o] + 1 || (b.patch[o] == lo[o] && a.patch[o] == hi[o])) across = o, before = 0;
  }
  if (across < 0) return 0;
  // 3. Both curves close to their shared boundary, each on its side.
  double amin[2], amax[2], bmin[2], bmax[2];
  if (yprlim(&pair[0], a.patch, amin, amax, status) != 0 || yprlim(&pair[0], b.patch, bmin, bmax, status) != 0)
    return fail();
  const double ma = 0.1 * (amax[across] - amin[across]), mb = 0.1 * (bmax[across] - bmin[across]);
  for (int32_t k = 0; k < a.count; ++k) {
    const double x = a.uv[2 * k + across];
    if (before ? !(x < amin[across] + ma) : !(x > amax[across] - ma)) return 0;
  }
  for (int32_t k = 0; k < b.count; ++k) {
    const double x = b.uv[2 * k + across];
    if (before ? !(x > bmax[across] - mb) : !(x < bmin[across] + mb)) return 0;
  }
  // 4. Every point of the first within the tolerance of the polyline of
  // the second, on the surface.
  int32_t ta = 0, tb = 0;
  const int32_t eight = 8, na = 3 * a.count, nb = 3 * b.count;
  auto end_tables = [&]() {
    int32_t st = 0;
    yutend(&ta, &st);
    yutend(&tb, &st);
  };
  if (yutini(&eight, &na, &ta, status) != 0 || yutini(&eight, &nb, &tb, status) != 0) return end_tables(), fail();
  int32_t length = 0, offset = 0, capacity = 0;
  yuttab(&ta, &length, &offset, &capacity, status);
  double* pa = reinterpret_cast<double*>(dynar) + offset;
  yuttab(&tb, &length, &offset, &capacity, status);
  double* pb = reinterpret_cast<double*>(dynar) + offset;
  const int32_t one = 1;
  if (ypreva(&pair[0], a.patch, &a.count, a.uv, &one, pa, status) != 0 ||
      ypreva(&pair[0], b.patch, &b.count, b.uv, &one, pb, status) != 0)
    return end_tables(), fail();
  const int32_t three = 3, segments = 8467;
  bool all = b.count >= 2;
  for (int32_t k = 0; k < a.count && all; ++k) {
    double d2 = 0.0, t = 0.0;
    int32_t index = 0;
    if (ynoaon(&three, pa + 3 * k, &b.count, pb, &segments, &d2, &index, &t, status) != 0) return end_tables(), fail();
    all = d2 <= tolerances[0];
  }
  end_tables();
  *flag = all ? 1 : 0;
  return 0;
}

int32_t ysrfsu(const int32_t* cone, const int32_t* pair, const int32_t* options, const double* tolerance,
               const int32_t* word, int32_t* count, int32_t* set, int32_t* table, int32_t* status) {
  // 1. The outputs, the surface, the cone, the starting-curve table, the
  // patch limits and the options.
  *count = 0, *set = 0, *table = 0, *status = 0;
  int32_t starts = 0, deviations[3] = {0, 0, 0}, curve_set = 0;
  auto fail = [&](int32_t code) {
    int32_t st = 0;
    detes(&deviations[0]);
    yutend(&starts, &st);
    yutend(table, &st);
    yscend(&curve_set, &st);
    *set = 0, *count = 0;
    return report_as("YSRFSU  ", status, code);
  };
  int32_t surface[2] = {pair[0], pair[1]}, nature = 0, st = 0;
  if (ypunat(pair, &nature, &st) != 0) return fail(kNoSurface);
  if (nature == 2 && ypxjme(pair, surface, &st) != 0) return fail(kNoSurface);
  int32_t kind = 0;
  double reals[3] = {0, 0, 0}, angle = 0.0;
  if (ysrout(cone, &kind, reals, &angle, &st) != 0) return fail(kNoSurface);
  const int32_t four = 4, zero = 0;
  if (yutini(&four, &zero, &starts, &st) != 0) return fail(36);
  int32_t first[2] = {0, 0}, last[2] = {0, 0};
  if (ysrlim(&surface[0], first, last, &st) != 0) return fail(kNoSurface);
  int32_t decoded[7] = {};
  const int32_t seven = 7;
  if (wsiopt(options, &seven, decoded, &st) != 0 || (*word != kTable + kKeepSet && *word != kKeepSet && *word != kTable))
    return fail(kBadOptions);
  // 2. The closed directions, whether the surface can be searched, and the
  // cone data.
  const int32_t closed[2] = {decoded[1] == 1 || decoded[1] == 3 ? last[0] : 0,
                             decoded[1] == 2 || decoded[1] == 3 ? last[1] : 0};
  {
    int32_t question = 8451, answer = 0;
    const int32_t one = 1;
    if (ysrtyp(&surface[0], &one, &question, &answer, &st) != 0 || answer == 0) return fail(kNoSurface);
  }
  const double data_of_cone[5] = {static_cast<double>(kind), reals[0], reals[1], reals[2], std::cos(angle)};
  // 3. The starting curves, patch by patch.
  int32_t n = 0;
  for (int32_t u = first[0]; u <= last[0]; ++u)
    for (int32_t v = first[1]; v <= last[1]; ++v) {
      const int32_t patch[2] = {u, v}, selector = 6, option = 32772;
      const double step = 0.04;
      if (kind == 1) {
        if (wsrfcc(&surface[0], patch, &selector, reinterpret_cast<const void*>(&wzrycr),
                   reinterpret_cast<const void*>(&wcrycr), &option, &step, data_of_cone, &n, &starts, &st) != 0)
          return fail(kLater);
      } else if (kind == 0) {
        if (wsrfcc(&surface[0], patch, &selector, reinterpret_cast<const void*>(&wzrocr),
                   reinterpret_cast<const void*>(&wcrocr), &option, &step, data_of_cone, &n, &starts, &st) != 0)
          return fail(kLater);
      }
    }
  // 4. Starting curves that repeat another across a patch boundary.
  const double* tolerances = &kov::shw::tolerance_slot(1);
  for (int32_t i = 1; i <= n;) {
    bool removed = false;
    for (int32_t j = 1; j <= n && !removed; ++j) {
      if (j == i) continue;
      int32_t ci = 0, cj = 0, flag = 0;
      const int32_t one = 1;
      yutrea(&starts, &i, &one, &ci, &st);
      yutrea(&starts, &j, &one, &cj, &st);
      if (ysmebp2(surface, &ci, &cj, tolerances, &flag, &st) != 0) return fail(kLater);
      if (flag & 1) {
        int32_t capacity = 0;
        if (yutdel(&starts, &one, &i, &capacity, &st) != 0) return fail(kLater);
        --n;
        removed = true;
      }
    }
    if (!removed) ++i;
  }
  // 5. The curves connected from them, their discontinuities and count.
  if (wsconca(&surface[0], &n, &starts, decoded, tolerances, &curve_set, &st) != 0) return fail(kLater);
  if (decoded[0] == 1 && wsdscnt(&surface[0], closed, &curve_set, data_of_cone, &angle, tolerance, &st) != 0)
    return fail(kLater);
  const int32_t code3 = 3;
  int32_t curves = 0;
  if (yscrer(&curve_set, &code3, &curves, &st) != 0) return fail(kLater);
  // 6. The curve records of the output table.
  if (*word & kTable) {
    const int32_t eight = 8;
    if (yutini(&eight, &curves, table, &st) != 0) return fail(kLater);
    for (int32_t c = 1; c <= curves; ++c) {
      int32_t curve = 0;
      const int32_t one = 1;
      if (yscrir(&curve_set, &c, &one, &curve, &st) != 0) return fail(kLater);
      bool deviated = false;
      if (decoded[0] == 1) {
        int32_t reference = 0;
        if (yscref(&curve, &code3, &reference, &st) != 0) return fail(kLater);
        const int32_t option = 132, none = 0, closed_word = 0;
        const double stream = 0.0;
        int32_t result = 0, bst = 0;
        deviation_base = kov::shw::tolerance(2);
        ytspve(&reference, &one, &none, &stream, &none, &none, &none, &closed_word, &option, &none, &deviation_base,
               &result, nullptr, deviations, &bst);
        deviated = bst == 0 && deviations[0] != 0;
        deviation_base = kov::shw::tolerance(2);
      }
      int32_t stored[2] = {0, 0};
      const int32_t with_table = 7340032, without = 3145728;
      const double* values = deviated ? &deviation_base + deviations[1] - 1 : &kov::shw::tolerance_slot(2);
      if (wsclare(&curve, &one, deviated ? &with_table : &without, values, stored, &st) != 0) return fail(kNotStored);
      detes(&deviations[0]);
      if (yutwri(table, &c, &one, stored, &st) != 0) return fail(kLater);
    }
  }
  *count = curves;
  // 7. The curve set, unless the caller keeps it, and the starting curves.
  if (!(*word & kKeepSet)) yscend(&curve_set, &st);
  *set = curve_set;
  yutend(&starts, &st);
  return 0;
}
