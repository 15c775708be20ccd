// The placed profile curves of a sweep re-based on the axis system of the
// moving frame: each curve (a line or a polynomial curve) is written again
// in the plane of the axis element's first two directions and defined as a
// new curve on that plane; a conic stays as it is.
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

int32_t ytswd2(const int32_t* np, const int32_t* curves, const int32_t* axis, int32_t* out, int32_t* status) {
  *status = 0;
  const int32_t n = *np > 0 ? *np : 0;
  for (int32_t k = 0; k < n; ++k) out[k] = 0;
  int32_t curve_table = 0, work_table = 0;
  const auto release = [&]() {
    detes(&curve_table);
    detes(&work_table);
  };
  const auto failed = [&](int32_t code, int32_t step) {
    release();
    // The curves made here go; the curves given are never erased.
    for (int32_t k = 0; k < n; ++k) {
      if (out[k] != 0 && out[k] != curves[k]) erase_id(out[k]);
      out[k] = 0;
    }
    *status = code != 0 ? code : 27;
    const int32_t diag = step * 1000 + *status;
    bftier(&diag, "YTSWD2  ", 8);
    return 0;
  };
  bool have_frame = false;
  double frame[9];
  for (int32_t k = 0; k < n; ++k) {
    int32_t e = 0, st = 0;
    if (giucnz(&curves[k], &e, &st) != 0 || e == 0) return failed(14, 1);
    const int32_t g = geometry_of(e);
    if (g == 0) return failed(202, 2);
    if (real_type(g) == kConic) {
      out[k] = curves[k];
      continue;
    }
    if (!have_frame) {
      int32_t a = 0;
      if (giucnz(axis, &a, &st) != 0 || a == 0) return failed(14, 3);
      const int32_t two = 2;
      int32_t address = 0, length = 0;
      if (adres1(&a, &two, &address, &length) != 0 || length < 12) return failed(202, 4);
      const double* r = kov::shw::record(address);
      // The plane frame by columns: origin (reals 10-12), first direction
      // (reals 1-3), second direction (reals 4-6).
      for (int c = 0; c < 3; ++c) {
        frame[3 * c] = r[9 + c];
        frame[3 * c + 1] = r[c];
        frame[3 * c + 2] = r[3 + c];
      }
      have_frame = true;
    }
    // The curve's polynomial data trimmed to its limits, followed by its
    // arc range.
    int32_t length = 0, index = 0;
    if (adrcr3(&e, &length, &index, &curve_table, &st) != 1 || length < 1) return failed(st, 5);
    int32_t words = 2 * length, at = 0;
    {
      const int32_t code = 3;
      if (altes(data, &code, &words, &at, &work_table) != 0) return failed(36, 7);
    }
    const double* piece = &data[index - 1];
    const double* range = piece + length;
    double* projected = &data[at - 1];
    const double t1 = kov::gen::tolerance(1);
    int32_t answer = 0, projected_length = words;
    if (copuls(piece, range, frame, &t1, &answer, projected, &projected_length) != 0 || answer != 1)
      return failed(23, 8);
    int32_t measured = 0;
    lonare(projected, &measured);
    const int32_t mode = 2, flat = 1, none = 0;
    const double zero = 0.0;
    int32_t made = 0;
    if (dfcva1(&mode, &flat, &none, &measured, projected, range, frame, &zero, &made, &st) != 0 || made == 0)
      return failed(st, 9);
    if (giurec(&made, &out[k], &st) != 0 || out[k] == 0) {
      kov::gen::erase_curves(&made, 1);
      out[k] = 0;
      return failed(14, 10);
    }
    detes(&curve_table);
    detes(&work_table);
  }
  release();
  return 0;
}
