// Measures of a contour given as a stack of elements: the total area of a
// set of faces, or the length and mean end point of a chain of curves.
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

namespace {

// sobinf copies the stack into a vector and lets the type of the first element choose the measure.
// Types 2 and 3 are curves, whose lengths and end points are summed after geometry_of has found
// the geometry behind each; otherwise every element must be of type 6 and the areas are summed.
// The measure that does not apply is set to -1. A failed step, or a mix of both kinds, ends with
// status 27 and kTrue.
constexpr int32_t kGeometryChain = 122;

// Type of a curve's geometry (246 line, 247 polynomial curve, 248 conic),
// the geometry itself, or false.
bool geometry_of(int32_t element, int32_t* geometry, int32_t* type) {
  const int32_t zero = 0;
  int32_t next = 0, subtype = 0;
  // An element with no link of this kind gives next = 0, which counts as no geometry.
  if (lecchn(&kGeometryChain, &element, &zero, &next) != 0 || next == 0) return false;
  if (lectyp(&next, type, &subtype) != 0) return false;
  // Under type 232 the subtype tells the kind of curve, so callers need to compare only the three
  // values tested below.
  if (*type == 232) *type = subtype;
  *geometry = next;
  return *type == 246 || *type == 247 || *type == 248;
}

}  // namespace

KOV_API int32_t sobinf(const int32_t* stack, double* centre, double* area, double* length, int32_t* status) {
  *status = 0;
  for (int c = 0; c < 3; ++c) centre[c] = 0.0;
  *area = *length = 0.0;
  auto failed = [&]() {
    *status = 27;
    const int32_t diag = 1000 + 27;
    // Passed with its length of 7, semicolon included; the array has no ending zero.
    static const char kName[7] = {'S', 'O', 'B', 'I', 'N', 'F', ';'};
    bftier(&diag, kName, 7);
    return kov::kTrue;
  };
  int32_t size = 0, count = 0;
  // At least one entry is required because elements[0] is read below.
  if (infpil(stack, &size, &count) != 0 || size != 4 || count < 1) return failed();
  std::vector<int32_t> elements(static_cast<std::size_t>(count));
  for (int32_t k = 1; k <= count; ++k)
    if (lecpil(stack, &k, &elements[static_cast<std::size_t>(k - 1)]) != 0) return failed();
  int32_t type = 0, subtype = 0;
  lectyp(&elements[0], &type, &subtype);
  if (type != 2 && type != 3) {
    *length = -1.0;
    double sum = 0.0;
    for (int32_t e : elements) {
      lectyp(&e, &type, &subtype);
      double a = 0.0;
      int32_t st = 0;
      if (type != 6 || airfac(&e, &a, &st) != 0) return failed();
      sum += a;
    }
    *area = sum;
    return kov::kFalse;
  }
  *area = -1.0;
  std::vector<int32_t> geometry(elements.size()), kinds(elements.size());
  // All elements are checked before any is measured, so the loop below can rely on kinds and
  // geometry.
  for (std::size_t k = 0; k < elements.size(); ++k) {
    lectyp(&elements[k], &type, &subtype);
    if ((type != 2 && type != 3) || !geometry_of(elements[k], &geometry[k], &kinds[k])) return failed();
  }
  // A single curve has no neighbour to be matched with, so sensco is asked only from two on.
  if (count >= 2) {
    const double t1 = kov_comd_tolerance(1);
    int32_t st = 0;
    std::vector<int32_t> senses(elements.size());
    if (sensco(elements.data(), &count, senses.data(), &t1, &st) != 0) return failed();
  }
  double total = 0.0, sum[3] = {0.0, 0.0, 0.0};
  for (std::size_t k = 0; k < elements.size(); ++k) {
    double ends[6];
    int32_t st = 0;
    if (tmnext(&elements[k], ends, &st) != 0) return failed();
    for (int c = 0; c < 3; ++c) sum[c] += ends[c] + ends[3 + c];
    if (kinds[k] == 246) {
      total += std::sqrt((ends[3] - ends[0]) * (ends[3] - ends[0]) + (ends[4] - ends[1]) * (ends[4] - ends[1]) +
                         (ends[5] - ends[2]) * (ends[5] - ends[2]));
    } else if (kinds[k] == 247) {
      int32_t len = 0, record = 0, range = 0, third = 0, fourth = 0;
      // adrcrb and adrcan answer 1 on success, unlike the calls here that answer 0.
      if (adrcrb(&geometry[k], &len, &record, &range, &third, &fourth) != 1) return failed();
      double piece = 0.0;  // longa1 answers the curve's own length
      longa1(kov::shw::record(record), kov::shw::record(range), &piece);
      total += piece;
    } else {
      // A conic is measured as the curve record of its polynomial form,
      // over the whole of that form.
      int32_t kind = 0, frame = 0, record = 0, len = 0;
      if (adrcan(&geometry[k], &kind, &frame, &record, &len) != 1) return failed();
      std::vector<double> form(1 + 64 * 20);
      const int32_t capacity = static_cast<int32_t>(form.size());
      int32_t words = 0, st = 0;
      if (cancrt(kov::shw::record(record), kov::shw::record(frame), form.data(), &capacity, &words, &st) != 0 ||
          st != 0)
        return failed();
      const kov::curves::ArcRange whole{1, kov::curves::field(form.data(), 1, 1), 0, 0.0, 1.0};
      double range[3];
      kov::store(range, 0, whole);
      double piece = 0.0;
      longa1(form.data(), range, &piece);
      total += piece;
    }
  }
  *length = total;
  // Both ends of each curve count, so a shared point weighs twice: (0,0,0) to (2,0,0) to (2,2,0)
  // gives x = 6 / 4 = 1.5 and y = 2 / 4 = 0.5.
  for (int c = 0; c < 3; ++c) centre[c] = sum[c] / (2.0 * count);
  return kov::kFalse;
}
