// The variable sections of a sweep whose sections change along it: each
// of the two planar contours checked for planarity and given its plane,
// the first one's sections only checked, the second one's offset sections
// built at the distances the first contour reaches on either side of it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoRoom = 36, kNoRecord = 202, kBadIdentifier = 14, kBadFit = 27, kNoPlane = 4717;
constexpr int32_t kLineWire = 2, kConicWire = 3, kLine = 246, kConic = 248, kLineChain = 122;
constexpr int32_t kNotPlanar = -1, kRefusedPair = 5;

// A single element that is a line, or a conic wire: a contour that needs
// no examination. false with the step when its element cannot be read.
bool plain_element(int32_t n, const int32_t* contour, bool with_conic, bool* plain, int32_t* step, int32_t* code) {
  *plain = false;
  if (n != 1) return true;
  int32_t element = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(&contour[0], &element, &st) != 0) return *step = with_conic ? 2 : 10, *code = kBadIdentifier, false;
  lectyp(&element, &type, &subtype);
  if (type == kLineWire || type == kLine) return *plain = true, true;
  if (with_conic && type == kConicWire) {
    int32_t geometry = 0;
    const int32_t chain = kLineChain, start = 0;
    if (lecchn(&chain, &element, &start, &geometry) != 0) return *step = 3, *code = kNoRecord, false;
    lectyp(&geometry, &type, &subtype);
    *plain = type == kConic;
  }
  return true;
}

// The least-squares plane of a contour's points: false (no plane) for
// points on one line; frame := origin and two directions by columns. A
// failing fit sets the step's status.
struct Fit {
  bool plane = false;
  double frame[9] = {};
  std::vector<double> points;
};
bool fit_plane(int32_t n, const int32_t* contour, Fit* fit, int32_t points_step, int32_t fit_step, int32_t* step,
               int32_t* code) {
  OwnTable table{wt::kItems};
  int32_t st = 0;
  if (prxvdx(contour, &n, data, table.d, &st) != 0 || st != 0) return *step = points_step, *code = st, false;
  const int32_t m = table.count();
  const double* p = kov::legacy_elem(data, table.d[wt::kPosition]);
  fit->points.assign(p, p + 3 * m);
  const int32_t three = 3, kind = 274, shape = 3;
  int32_t count = 0;
  double centroid[3] = {}, directions[6] = {};
  if (m < 1) return true;
  ynlalh(&three, &m, fit->points.data(), &kind, &shape, &count, centroid, directions, &st);
  if (st == kNoPlane || (st == 0 && count < 2)) return true;
  if (st != 0) return *step = fit_step, *code = kBadFit, false;
  for (int c = 0; c < 3; ++c)
    fit->frame[3 * c] = centroid[c], fit->frame[3 * c + 1] = directions[c], fit->frame[3 * c + 2] = directions[3 + c];
  fit->plane = true;
  return true;
}

// The corner points of a contour: where ytcotg reports a break between two
// consecutive elements, the first end of the first element that lies
// within tolerance 2 of an end of the second. false with the step.
bool corner_points(int32_t n, const int32_t* contour, const int32_t* closed, double tol, int32_t id_step, int32_t end_step, std::vector<double>* points, int32_t* step, int32_t* code) {
  OwnTable breaks{wt::kItems};
  int32_t nb = 0, st = 0;
  const int32_t one = 1;
  if (ytcotg(contour, &n, closed, &tol, &one, &nb, data, breaks.d, &st) != 0 || st != 0)
    return *step = 20, *code = st, false;
  const double t2 = tolerance(2);
  for (int32_t k = 0; k < nb; ++k) {
    // A record of four 8-byte words: curve A, its arc and end parameter,
    // then curve B, its arc and start parameter.
    const unsigned char* r =
        reinterpret_cast<const unsigned char*>(kov::legacy_elem(data, breaks.d[wt::kPosition]) + 4 * k);
    const int32_t a = kov::load<int32_t>(r, 0), b = kov::load<int32_t>(r, 16);
    int32_t ea = 0, eb = 0;
    if (giucnz(&a, &ea, &st) != 0) return *step = id_step, *code = kBadIdentifier, false;
    if (giucnz(&b, &eb, &st) != 0) return *step = id_step + 1, *code = kBadIdentifier, false;
    double pa[6], pb[6];
    if (tmnext(&ea, pa, &st) != 0) return *step = end_step, *code = st, false;
    if (tmnext(&eb, pb, &st) != 0) return *step = end_step + 1, *code = st, false;
    for (int i = 0; i < 2; ++i) {
      bool near = false;
      for (int j = 0; j < 2 && !near; ++j) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) d2 += (pa[3 * i + c] - pb[3 * j + c]) * (pa[3 * i + c] - pb[3 * j + c]);
        near = d2 <= t2 * t2;
      }
      if (near) {
        points->insert(points->end(), pa + 3 * i, pa + 3 * i + 3);
        break;
      }
    }
  }
  return true;
}

}  // namespace

int32_t ytvals(const int32_t* context, const int32_t* n1, const int32_t* contour1, const int32_t* closed1,
               const int32_t* n2, const int32_t* contour2, const int32_t* closed2, const int32_t* mode, double* offsets,
               void* base, int32_t* sections, int32_t* plane2, int32_t* plane1, int32_t* code1, int32_t* code2,
               int32_t* status) {
  *status = 0;
  *code1 = *code2 = 0;
  *plane1 = *plane2 = 0;
  sections[wt::kCount] = 0;
  int32_t step = 0, st = 0;
  // The section lists: the two halves of the caller's table, whose index
  // is 1-based (element k at base word index + k - 1).
  auto empty_sections = [&]() {
    int32_t* words = static_cast<int32_t*>(base) + (sections[wt::kPosition] - 1);
    for (int32_t k = 0; k < sections[wt::kCapacity]; ++k) {
      int32_t id = words[k];
      if (id == 0) continue;
      int32_t e = 0, s = 0;
      if (giucnz(&id, &e, &s) == 0) mbueff(&e, &s);
      words[k] = 0;
    }
    sections[wt::kCount] = 0;
  };
  auto finish = [&]() {
    if (step != 0 || *code1 > 0) empty_sections();
    if (step != 0) {
      const int32_t diag = step * 1000 + *status;
      bftier(&diag, "YTVALS  ", 8);
    }
    return 0;
  };
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    return finish();
  };
  offsets[0] = offsets[1] = 0.0;
  OwnTable work{wt::kIntegers};
  const int32_t zero = 0;
  if (*n1 > 0 && sorall(data, work.d, n1, &zero, &st) != 0) return fail(1, kNoRoom);

  // Contour 1: only checked.
  bool plain = false;
  int32_t s = 0, code = 0;
  if (!plain_element(*n1, contour1, true, &plain, &s, &code)) return fail(s, code);
  if (!plain && *n1 > 0) {
    Fit fit;
    if (!fit_plane(*n1, contour1, &fit, 4, 5, &s, &code)) return fail(s, code);
    if (fit.plane) {
      int32_t element = 0;
      if (defpl(&zero, &zero, fit.frame, &element, &st) != 0 || st != 0) return fail(6, st);
      if (giurec(&element, plane1, &st) != 0) return fail(7, kBadIdentifier);
      std::vector<double> corners;
      if (!corner_points(*n1, contour1, closed1, tolerance(10), 22, 24, &corners, &s, &code)) return fail(s, code);
      const int32_t nc = static_cast<int32_t>(corners.size() / 3);
      corners.push_back(0.0);
      const double none[2] = {0.0, 0.0}, directions[6] = {};
      ytvaco(n1, contour1, mode, plane1, &nc, corners.data(), closed1, none, directions, base, sections, code1, &st);
      if (st != 0) return fail(8, st);
      if (*code1 > 0) return finish();
      empty_sections();
    }
  }

  // Contour 2: its sections at the offsets contour 1 reaches.
  if (!plain_element(*n2, contour2, false, &plain, &s, &code)) return fail(s, code);
  if (plain || *n2 <= 0) return finish();
  Fit fit;
  if (!fit_plane(*n2, contour2, &fit, 11, 12, &s, &code)) return fail(s, code);
  if (!fit.plane) return finish();
  {
    const int32_t three = 3, kind = 274, two = 2, m = static_cast<int32_t>(fit.points.size() / 3);
    const double tolerance1 = tolerance(1);
    double directions[6];
    for (int c = 0; c < 3; ++c) directions[c] = fit.frame[3 * c + 1], directions[3 + c] = fit.frame[3 * c + 2];
    const double origin[3] = {fit.frame[0], fit.frame[3], fit.frame[6]};
    int32_t flag = 0;
    yngcoa(&three, &m, fit.points.data(), &kind, &two, origin, directions, &tolerance1, &flag, &st);
    if (st != 0) return fail(15, kBadFit);
    if (flag == 0) {
      *code2 = kNotPlanar;
      return finish();
    }
  }
  int32_t element = 0;
  if (defpl(&zero, &zero, fit.frame, &element, &st) != 0 || st != 0) return fail(13, st);
  if (giurec(&element, plane2, &st) != 0) return fail(14, kBadIdentifier);
  std::vector<int32_t> numbers(static_cast<std::size_t>(*n2));
  for (int32_t k = 0; k < *n2; ++k)
    if (giucnz(&contour2[k], &numbers[static_cast<std::size_t>(k)], &st) != 0) return fail(16, kBadIdentifier);
  std::vector<int32_t> senses(static_cast<std::size_t>(*n2), 0);
  const double pair[2] = {tolerance(1), tolerance(1)};
  if (sensco(numbers.data(), n2, senses.data(), pair, &st) != 0 || st != 0) return fail(17, st);
  double directions[6] = {};
  ytcaof(n1, contour1, contour2, senses.data(), plane2, offsets, directions, &st);
  if (st != 0) return fail(18, st);
  // The corner tolerance shrinks with the larger offset.
  const double larger = std::max(std::abs(offsets[0]), std::abs(offsets[1]));
  const double corner_tolerance =
      offsets[0] == 0.0 && offsets[1] == 0.0 ? tolerance(10) : std::max(tolerance(2) / larger, tolerance(10));
  std::vector<double> corners;
  if (!corner_points(*n2, contour2, closed2, corner_tolerance, 26, 28, &corners, &s, &code)) return fail(s, code);
  const int32_t nc = static_cast<int32_t>(corners.size() / 3);
  corners.push_back(0.0);
  ytvaco(n2, contour2, mode, plane2, &nc, corners.data(), closed2, offsets, directions, base, sections, code2, &st);
  if (st != 0) return fail(30, st);
  if (*code2 == 0 && *mode == 0 && *plane1 != 0 && *closed2 == 1 && *closed1 == 0) {
    int32_t refused = 0;
    ytsvcr(context, n1, contour1, plane1, n2, contour2, plane2, &refused, &st);
    if (st != 0) return fail(31, st);
    if (refused != 0) *code2 = kRefusedPair;
  }
  return finish();
}
