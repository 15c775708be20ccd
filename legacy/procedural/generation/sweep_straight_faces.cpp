// The exact faces of a sweep whose centre piece is straight: a line
// profile moved along the line sweeps a face of a plane.
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "primitive_records.h"

namespace {

// A line wire read through its line geometry: direction, point and end
// points. Answers 0, or the failing step with the status.
struct LineData {
  double direction[3] = {}, point[3] = {}, ends[6] = {};
};
int32_t read_line(const int32_t* id, LineData* l, int32_t* status) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0) return *status = 27, 1;
  int32_t type = 0, subtype = 0;
  lectyp(&wire, &type, &subtype);
  if (type == 232) type = subtype;
  if (type != 2) return *status = 27, 2;
  const int32_t code = 122;
  int32_t previous = 0, geometry = 0;
  if (lecchn(&code, &wire, &previous, &geometry) != 0 || geometry == 0) return *status = 27, 2;
  const kov::gen::NodeRecord frame = kov::gen::record_of(&geometry, 2), limits = kov::gen::record_of(&geometry, 3);
  if (!frame.found() || frame.length < 6 || !limits.found()) return *status = 202, 3;
  for (int k = 0; k < 3; ++k) l->direction[k] = frame.real(1 + k), l->point[k] = frame.real(4 + k);
  if (tmnext(&wire, l->ends, &st) != 0) return *status = 23, 6;
  return 0;
}

}  // namespace

int32_t prlnln(const int32_t* centre, const int32_t* profile, int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;  // element numbers, in creation order
  const auto failed = [&](int32_t code, int32_t step) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      int32_t e = *it, st = 0, type = 0, sub = 0;
      if (kov::is_true(lecefa(&e))) continue;
      lectyp(&e, &type, &sub);
      if (type == 2) kov::gen::erase_curves(&e, 1);
      else mbueff(&e, &st);
    }
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRLNLN; "), 0;
  };
  LineData s, p;
  int32_t st = 0;
  if (const int32_t step = read_line(centre, &s, &st)) return failed(st, step);
  if (const int32_t step = read_line(profile, &p, &st)) return failed(st, step);

  // The plane through the profile's start spanned by the centre direction
  // and the profile direction made orthogonal to it.
  const int32_t three = 3;
  double normal[3], across[3];
  parbis(s.direction, p.direction, normal, &three);
  parbis(normal, s.direction, across, &three);
  double frame[9];
  for (int k = 0; k < 3; ++k) {
    frame[3 * k] = p.ends[k];
    frame[3 * k + 1] = s.direction[k];
    frame[3 * k + 2] = across[k];
  }
  int32_t plane = iadpeq(frame);
  if (plane == 0) {
    const int32_t zero = 0, subtype = 24;
    if (defpl(&zero, &subtype, frame, &plane, &st) != 0) return failed(st, 4);
    made.push_back(plane);
  }
  if (giurec(&plane, support, &st) != 0) return failed(27, 5);

  // The profile at the end of the centre piece: its end points moved by
  // the centre piece's translation.
  double t[3], moved[6];
  for (int k = 0; k < 3; ++k) t[k] = s.ends[3 + k] - s.ends[k];
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 3; ++k) moved[3 * e + k] = p.ends[3 * e + k] + t[k];
  const auto line = [&](const double* a, const double* b, int32_t* word, int32_t defstep, int32_t idstep) {
    double l[6];
    if (ptptln(a, b, l, &st) != 0) return failed(st, 8), 1;
    const double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                    (b[2] - a[2]) * (b[2] - a[2]));
    const double limits[3] = {0.0, length, 0.0};
    const int32_t zero = 0;
    int32_t wire = 0;
    if (defln(&zero, l, limits, &zero, &wire, &st) != 0) return failed(st, defstep), 1;
    made.push_back(wire);
    if (giurec(&wire, word, &st) != 0) return failed(27, idstep), 1;
    return 0;
  };
  if (edges[0] == 1 && line(p.ends, p.ends + 3, &edges[0], 9, 10) != 0) return 0;
  if (edges[2] == 1 && line(moved, moved + 3, &edges[2], 9, 10) != 0) return 0;
  if (edges[1] == 1 && line(p.ends, moved, &edges[1], 9, 10) != 0) return 0;
  if (edges[3] == 1 && line(p.ends + 3, moved + 3, &edges[3], 9, 10) != 0) return 0;
  return 0;
}
