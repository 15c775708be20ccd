// The extents by which the guide of a contour sweep is prolonged so that
// the swept solid passes right through the elements that limit it: the
// profile measured in its plane, the sweep line at each end of the guide,
// and the positions W along that line where the limiting elements lie.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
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

constexpr int32_t kNoRoom = 36, kNoRecord = 202, kWrongData = 27, kNoMean = 186;
constexpr int32_t kPlane = 4, kSurface = 5, kFace = 6, kVolume = 7, kSkin = 13, kBlock = 254, kLineChain = 122;
constexpr int32_t kPrism = 4, kCylinder = 7;

using V3 = std::array<double, 3>;

int32_t report(int32_t* status, int32_t step, int32_t st, const char* tag) {
  return kov::fail(status, st, 1000 * step + st, tag);
}

// The profile's curve count: the sum over max(domains, 1) domains.
int32_t profile_count(const int32_t* domains, const int32_t* per_domain) {
  int32_t n = 0;
  for (int32_t k = 0; k < std::max(*domains, 1); ++k) n += per_domain[k];
  return n;
}

// A plane frame by columns: coordinate k of row r (0 the origin, 1 the
// first direction, 2 the second) at real 3 k + r.
double& at(double* frame, int row, int k) { return frame[3 * k + row]; }
double at(const double* frame, int row, int k) { return frame[3 * k + row]; }

// A point of the profile plane: origin + u first + v second.
V3 in_space(const double* frame, double u, double v) {
  V3 p;
  for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] = at(frame, 0, k) + u * at(frame, 1, k) + v * at(frame, 2, k);
  return p;
}

// The eight corners of a box of six 4-byte reals (min, max per coordinate).
std::vector<V3> corners_of(const float* box) {
  std::vector<V3> out;
  for (int i = 0; i < 8; ++i)
    out.push_back({double(box[(i & 1) ? 1 : 0]), double(box[(i & 2) ? 3 : 2]), double(box[(i & 4) ? 5 : 4])});
  return out;
}

// The faces of a block, a volume or a skin (element numbers): its face sons,
// and those of its volume and skin sons.
std::vector<int32_t> faces_of(int32_t element) {
  std::vector<int32_t> out;
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n) + 1, 0);
  lectp1(&element, &n, sons.data());
  for (int32_t k = 0; k < n; ++k) {
    int32_t type = 0, subtype = 0;
    lectyp(&sons[static_cast<std::size_t>(k)], &type, &subtype);
    if (type == kFace) {
      out.push_back(sons[static_cast<std::size_t>(k)]);
    } else if (type == kVolume || type == kSkin) {
      const std::vector<int32_t> inner = faces_of(sons[static_cast<std::size_t>(k)]);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

// The box corners of a limiting element by its type: a block or a volume,
// a surface, a face, or every face of a skin. false with the failing step's
// status when a box cannot be read; an element of another type has none.
bool element_corners(int32_t element, int32_t type, std::vector<V3>* corners, int32_t* step, int32_t* st,
                     int32_t surface_step, int32_t face_step, int32_t skin_step) {
  float box[6];
  auto add = [&](const float* b) {
    const auto c = corners_of(b);
    corners->insert(corners->end(), c.begin(), c.end());
  };
  if (type == kBlock || type == kVolume) {
    if (volvol(&element, box, st) != 0) return *step = 2, *st = kNoRecord, false;
    add(box);
  } else if (type == kSurface) {
    int32_t id = 0;
    double lo[3], hi[3];
    if (giurec(&element, &id, st) != 0 || ysrxyz(&id, lo, hi, st) != 0) return *step = surface_step, false;
    const float b[6] = {float(lo[0]), float(hi[0]), float(lo[1]), float(hi[1]), float(lo[2]), float(hi[2])};
    add(b);
  } else if (type == kFace || type == kSkin) {
    const std::vector<int32_t> faces = type == kFace ? std::vector<int32_t>{element} : faces_of(element);
    const int32_t code = -1;
    for (int32_t f : faces) {
      int32_t id = 0;
      if (giurec(&f, &id, st) != 0) return *step = skin_step, false;
      if (ytvifa(&id, &code, box, nullptr, st) != 0) return *step = face_step, false;
      add(box);
    }
  }
  return true;
}

// The range of W taken by the limiting elements, from the corners of their
// boxes: carried along the line onto the profile plane (carry), or
// projected on the line. A plane of the list counts by the profile box's
// corners carried onto it (carry), or by where the line meets it.
int32_t limit_range(bool carry, const double* line, const double* frame, const double* box, const int32_t* iprop,
                    const int32_t* count, const int32_t* list, double* wmin, double* wmax, int32_t* status,
                    const char* tag) {
  *status = 0;
  const double big = kov::shw::tolerance(3);
  *wmin = big, *wmax = -big;
  int32_t st = 0, step = 0;
  auto take = [&](const V3& p) {
    double w = 0.0;
    if (carry) {
      const double through[6] = {line[0], line[1], line[2], p[0], p[1], p[2]};
      if (xlnpl1(through, frame, &w, &st) != 0) return step = 1, false;
      // The parameter of the corner's image measured from the corner, with
      // the sign that brings the profile plane onto the corner.
      w = -w;
    } else {
      w = (p[0] - line[3]) * line[0] + (p[1] - line[4]) * line[1] + (p[2] - line[5]) * line[2];
    }
    *wmin = std::min(*wmin, w), *wmax = std::max(*wmax, w);
    return true;
  };
  std::vector<int32_t> elements;
  if (*iprop != 0) {
    elements.push_back(*iprop);
  } else {
    for (int32_t k = 0; k < *count; ++k) elements.push_back(list[k]);
  }
  for (int32_t id : elements) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&id, &element, &st) != 0) return report(status, 3, st, tag);
    lectyp(&element, &type, &subtype);
    std::vector<V3> corners;
    if (type == kPlane) {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&element, &two, &address, &length) != 0 || length < 9) return report(status, 2, kNoRecord, tag);
      const double* plane = kov::shw::record(address);
      if (carry) {
        for (int i = 0; i < 4; ++i) {
          const V3 c = in_space(frame, box[(i & 1) ? 1 : 0], box[(i & 2) ? 3 : 2]);
          const double through[6] = {line[0], line[1], line[2], c[0], c[1], c[2]};
          double w = 0.0;
          if (xlnpl1(through, plane, &w, &st) != 0) return report(status, 1, st, tag);
          *wmin = std::min(*wmin, w), *wmax = std::max(*wmax, w);
        }
      } else {
        double w = 0.0;
        if (xlnpl1(line, plane, &w, &st) != 0) return report(status, 1, st, tag);
        *wmin = std::min(*wmin, w), *wmax = std::max(*wmax, w);
      }
      continue;
    }
    if (!element_corners(element, type, &corners, &step, &st, 4, 5, 6)) return report(status, step, st, tag);
    for (const V3& c : corners)
      if (!take(c)) return report(status, step, st, tag);
  }
  const double widen = 3.0 * kov::shw::tolerance(1);
  *wmin -= widen, *wmax += widen;
  return 0;
}

}  // namespace

int32_t sweblo(const int32_t* curves, const int32_t* domains, const int32_t* per_domain, const int32_t* axis,
               double* frame, double* box, double* centroid, int32_t* status) {
  *status = 0;
  const char* tag = "SWEBLO  ";
  const int32_t n = profile_count(domains, per_domain);
  OwnTable points{wt::kItems};
  int32_t st = 0;
  if (prxvdx(curves, &n, data, points.d, &st) != 0 || st != 0) return report(status, 2, st, tag);
  int32_t element = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(axis, &element, &st) != 0) return report(status, 3, st, tag);
  if (adres1(&element, &two, &address, &length) != 0 || length < 12) return report(status, 4, kNoRecord, tag);
  const double* axes = kov::shw::record(address);
  // The frame: the axis system's origin (reals 10 to 12) and its first two vectors.
  for (int c = 0; c < 3; ++c) at(frame, 0, c) = axes[9 + c], at(frame, 1, c) = axes[c], at(frame, 2, c) = axes[3 + c];
  const double big = kov::shw::tolerance(3);
  box[0] = box[2] = big;
  box[1] = box[3] = -big;
  centroid[0] = centroid[1] = 0.0;
  // The points, three reals each, from the table's first element (its
  // 1-based index in data).
  const int32_t m = points.count();
  auto real = [&](int32_t k) {
    return kov::load<double>(data, 8u * static_cast<std::size_t>(points.d[wt::kPosition] - 1 + k));
  };
  for (int32_t p = 0; p < m; ++p) {
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = real(3 * p + c) - at(frame, 0, c);
    const double u = d[0] * at(frame, 1, 0) + d[1] * at(frame, 1, 1) + d[2] * at(frame, 1, 2);
    const double v = d[0] * at(frame, 2, 0) + d[1] * at(frame, 2, 1) + d[2] * at(frame, 2, 2);
    box[0] = std::min(box[0], u), box[1] = std::max(box[1], u);
    box[2] = std::min(box[2], v), box[3] = std::max(box[3], v);
    centroid[0] += u, centroid[1] += v;
  }
  if (m > 0) centroid[0] /= m, centroid[1] /= m;
  const double widen = 3.0 * kov::shw::tolerance(1);
  box[0] -= widen, box[2] -= widen, box[1] += widen, box[3] += widen;
  return 0;
}

int32_t swebl0(const int32_t* limit, const int32_t* nctv, const int32_t* jctv, const int32_t*, const int32_t*,
               const int32_t* orientation, double* line, int32_t* status) {
  *status = 0;
  const char* tag = "SWEBL0  ";
  const int32_t k = *limit == 1 ? 0 : *nctv - 1;
  const int32_t curve = jctv[k];
  const bool along = orientation[k] == 1;
  // Limit 1 leaves the guide at its start, limit 2 at its end, each
  // pointing out of the guide.
  const bool at_start = *limit == 1 ? along : !along;
  const double sign = at_start ? -1.0 : 1.0;
  int32_t first = 0, last = 0, st = 0;
  double t0 = 0.0, t1 = 0.0;
  if (yprlel(&curve, &first, &last, &t0, &t1, &st) != 0) return report(status, 5, st, tag);
  // The point at that end and the guide's first derivative there.
  const int32_t arc = at_start ? first : last, one = 1, point_kind = 1, derivative_kind = 2;
  const double t = at_start ? t0 : t1;
  double p[3], tangent[3];
  if (ypreva(&curve, &arc, &one, &t, &point_kind, p, &st) != 0 ||
      ypreva(&curve, &arc, &one, &t, &derivative_kind, tangent, &st) != 0)
    return report(status, 6, st, tag);
  const int32_t three = 3, euclid = 2;
  double unit[3], norm = 0.0;
  if (yntrnr(&three, tangent, &euclid, unit, &norm, &st) != 0) return report(status, 7, st, tag);
  for (int c = 0; c < 3; ++c) line[c] = sign * unit[c], line[3 + c] = p[c];
  return 0;
}

int32_t swebl1(const int32_t* limit, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
               const int32_t* axis, const int32_t* nctv, const int32_t* jctv, const int32_t*, const int32_t* jref,
               const int32_t* nspi, const int32_t* jspi, const int32_t*, const int32_t* jplnspi, const int32_t*,
               const int32_t*, double* frame, double* box, double* centroid, int32_t* status) {
  *status = 0;
  const char* tag = "SWEBL1  ";
  const int32_t sign = 3 - 2 * *limit;
  const int32_t guide = *limit == 1 ? jctv[0] : jctv[*nctv - 1];
  int32_t n = profile_count(domains, per_domain);
  OwnTable placed{wt::kIntegers};
  const int32_t zero = 0;
  int32_t st = 0, placed_axis = 0;
  if (sorall(data, placed.d, &n, &zero, &st) != 0) return report(status, 8, kNoRoom, tag);
  int32_t* copies = reinterpret_cast<int32_t*>(data) + placed.d[wt::kPosition];
  // The placed copies and axis are the caller's: erased on every path.
  auto erase_copies = [&]() {
    for (int32_t k = 0; k < n; ++k) {
      int32_t e = 0, s = 0;
      if (copies[k] != 0 && giucnz(&copies[k], &e, &s) == 0) mbueff(&e, &s);
    }
    int32_t e = 0, s = 0;
    if (placed_axis != 0 && giucnz(&placed_axis, &e, &s) == 0) mbueff(&e, &s);
  };
  std::memset(copies, 0, sizeof(int32_t) * static_cast<std::size_t>(n));
  // A separate spine only when there are spine curves: the guide itself
  // is no spine apart from the centre curve (its tangent along itself
  // leaves the frame no side direction).
  const int32_t mode = *jplnspi == -1 && *nspi > 0 ? 11 : 1;
  const int32_t spine_count = *nspi > 0 ? *nspi : *nctv;
  const int32_t* spine = *nspi > 0 ? jspi : jctv;
  const int32_t side = sign;
  if (ytswppd(&mode, jref, axis, &guide, &side, &n, curves, &spine_count, spine, copies, &placed_axis, &st) != 0 ||
      st != 0) {
    erase_copies();
    return report(status, 1, st, tag);
  }
  const int32_t one = 1;
  if (sweblo(copies, &one, &n, &placed_axis, frame, box, centroid, &st) != 0) {
    erase_copies();
    return report(status, 2, st, tag);
  }
  erase_copies();
  return 0;
}

int32_t swebl2(const double* line, const double* frame, const double* box, const int32_t* iprop, const int32_t* count,
               const int32_t* list, double* wmin, double* wmax, int32_t* status) {
  return limit_range(true, line, frame, box, iprop, count, list, wmin, wmax, status, "SWEBL2  ");
}

int32_t swebl4(const double* line, const int32_t* iprop, const int32_t* count, const int32_t* list, double* wmin,
               double* wmax, int32_t* status) {
  return limit_range(false, line, nullptr, nullptr, iprop, count, list, wmin, wmax, status, "SWEBL4  ");
}

int32_t swebl3(const double* line, const double* frame, const double* box, const double* centroid,
               const int32_t* code, const int32_t* count, const int32_t* list, double* wmean, int32_t* status) {
  *status = 0;
  const char* tag = "SWEBL3  ";
  const V3 c = in_space(frame, centroid[0], centroid[1]);
  const double through[6] = {line[0], line[1], line[2], c[0], c[1], c[2]};
  std::vector<double> found;
  int32_t st = 0;
  // Where a line along the sweep meets the faces: every parameter.
  auto cut_faces = [&](const double* l, const std::vector<int32_t>& faces, int32_t* n) {
    const int32_t nf = static_cast<int32_t>(faces.size());
    int32_t capacity = 0;
    if (tofxlf(&nf, faces.data(), l, &capacity, n, nullptr, &st) != 0) return false;
    std::vector<double> w(static_cast<std::size_t>(*n) + 1);
    capacity = *n;
    if (tofxlf(&nf, faces.data(), l, &capacity, n, w.data(), &st) != 0) return false;
    found.insert(found.end(), w.begin(), w.begin() + *n);
    return true;
  };
  for (int32_t k = 0; k < *count; ++k) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&list[k], &element, &st) != 0) return report(status, 1, st, tag);
    lectyp(&element, &type, &subtype);
    int32_t n = 0;
    if (type == kBlock || type == kSkin) {
      if (!cut_faces(through, faces_of(element), &n)) return report(status, 10, st, tag);
    } else if (type == kPlane) {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&element, &two, &address, &length) != 0 || length < 9) return report(status, 2, kNoRecord, tag);
      double w = 0.0;
      if (xlnpl1(through, kov::shw::record(address), &w, &st) != 0) return report(status, 3, st, tag);
      found.push_back(w);
    } else if (type == kSurface) {
      const int32_t capacity = 8;
      double w[8];
      if (xlnsur(&element, through, &capacity, w, &n, &st) != 0) return report(status, 5, kNoMean, tag);
      if (n == 0) return report(status, 12, kNoMean, tag);
      found.insert(found.end(), w, w + std::min(n, capacity));
    } else if (type == kFace) {
      const std::vector<int32_t> face = {element};
      if (!cut_faces(through, face, &n)) return report(status, 6, st, tag);
      // Nothing through the centroid: through all four corners of the
      // profile box, then, when those meet nothing either, through the
      // corners of the face's own box.
      if (n == 0) {
        int32_t met = 0;
        for (int i = 0; i < 4; ++i) {
          const V3 p = in_space(frame, box[(i & 1) ? 1 : 0], box[(i & 2) ? 3 : 2]);
          const double l[6] = {line[0], line[1], line[2], p[0], p[1], p[2]};
          if (!cut_faces(l, face, &n)) return report(status, 7, st, tag);
          met += n;
        }
        n = met;
      }
      if (n == 0) {
        float fb[6];
        const int32_t negative = -1;
        if (ytvifa(&list[k], &negative, fb, nullptr, &st) != 0) return report(status, 8, st, tag);
        for (const V3& p : corners_of(fb)) {
          const double l[6] = {line[0], line[1], line[2], p[0], p[1], p[2]};
          if (!cut_faces(l, face, &n)) return report(status, 8, st, tag);
        }
      }
    }
  }
  const double big = kov::shw::tolerance(3);
  switch (*code) {
    case 2:
      // With nothing crossed there is no mean position.
      if (found.empty()) return report(status, 11, kNoMean, tag);
      *wmean = 0.0;
      for (double w : found) *wmean += w;
      *wmean /= static_cast<double>(found.size());
      break;
    case 3:
      *wmean = big;
      for (double w : found)
        if (w > 0.0 && w < *wmean) *wmean = w;
      break;
    case -3:
      *wmean = -big;
      for (double w : found)
        if (w < 0.0 && w > *wmean) *wmean = w;
      break;
    case 4:
      *wmean = -big;
      for (double w : found)
        if (w > 0.0 && w > *wmean) *wmean = w;
      break;
    case -4:
      *wmean = big;
      for (double w : found)
        if (w < 0.0 && w < *wmean) *wmean = w;
      break;
    default:
      return report(status, 11, kNoMean, tag);
  }
  return 0;
}

namespace {

void print_real(const char* text, double value) { std::printf(" %s %.10G\n", text, value); }
void print_int(const char* text, int32_t value) { std::printf(" %s %d\n", text, value); }

// One limit of a request: code, offset, IPROP, count and list.
struct Limit {
  int32_t code;
  double offset;
  int32_t iprop, count;
  const int32_t* list;
};

}  // namespace

int32_t sweext(const int32_t* kind, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
               const int32_t* axis, const int32_t* nctv, const int32_t* jctv, const int32_t* closed,
               const int32_t* jref, const int32_t* orientation, const int32_t* nspi, const int32_t* jspi,
               const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1, const int32_t* reserved2,
               const int32_t* code1, const double* offset1, const int32_t* iprop1, const int32_t* n1,
               const int32_t* list1, const int32_t* code2, const double* offset2, const int32_t* iprop2,
               const int32_t* n2, const int32_t* list2, double* rextra, int32_t* iextra, int32_t* status) {
  *status = 0;
  const char* tag = "SWEEXT  ";
  const Limit limits[2] = {{*code1, *offset1, *iprop1, *n1, list1}, {*code2, *offset2, *iprop2, *n2, list2}};
  rextra[0] = rextra[1] = 0.0;
  auto done = [&]() {
    print_int("IEXTRA    = ", *iextra);
    print_real("REXTRA(1) = ", rextra[0]);
    print_real("REXTRA(2) = ", rextra[1]);
    return 0;
  };
  if (limits[0].code == 1 && limits[1].code == 1) {
    rextra[0] = limits[0].offset, rextra[1] = limits[1].offset;
    return done();
  }
  const bool straight = *kind == kPrism || *kind == kCylinder;
  double frame[2][9], box[2][4], centroid[2][2], line[2][6];
  double start = 0.0, end = 0.0;
  int32_t st = 0;
  if (straight) {
    if (sweblo(curves, domains, per_domain, axis, frame[0], box[0], centroid[0], &st) != 0)
      return report(status, 1, st, tag);
    if (st != 0) return report(status, 7, st, tag);
    std::memcpy(frame[1], frame[0], sizeof frame[0]);
    std::memcpy(box[1], box[0], sizeof box[0]);
    std::memcpy(centroid[1], centroid[0], sizeof centroid[0]);
    int32_t wire = 0, geometry = 0, cursor = 0, address = 0, length = 0;
    const int32_t chain = kLineChain, two = 2, three = 3;
    if (giucnz(&jctv[0], &wire, &st) != 0 || lecchn(&chain, &wire, &cursor, &geometry) != 0)
      return report(status, 8, kWrongData, tag);
    if (adres1(&geometry, &two, &address, &length) != 0 || length < 6) return report(status, 8, kNoRecord, tag);
    std::memcpy(line[0], kov::shw::record(address), sizeof line[0]);
    std::memcpy(line[1], line[0], sizeof line[0]);
    if (adres1(&geometry, &three, &address, &length) != 0 || length < 2) return report(status, 8, kNoRecord, tag);
    start = kov::shw::record(address)[0], end = kov::shw::record(address)[1];
  } else {
    for (int32_t k = 1; k <= 2; ++k) {
      if (limits[k - 1].code == 1) continue;
      if (swebl0(&k, nctv, jctv, closed, jref, orientation, line[k - 1], &st) != 0) return report(status, 3, st, tag);
      if (swebl1(&k, curves, domains, per_domain, axis, nctv, jctv, closed, jref, nspi, jspi, spine_code, jplnspi,
                 reserved1, reserved2, frame[k - 1], box[k - 1], centroid[k - 1], &st) != 0)
        return report(status, 4, st, tag);
    }
  }
  double wmin[2] = {0.0, 0.0}, wmax[2] = {0.0, 0.0}, wmean[2] = {0.0, 0.0};
  static const char* const heads[2] = {"1ERE LIMITANTE CONTEXTUELLE ", "2EME LIMITANTE CONTEXTUELLE "};
  static const char* const mins[2] = {"WMIN1= ", "WMIN2= "};
  static const char* const maxs[2] = {"WMAX1= ", "WMAX2= "};
  static const char* const means[2] = {"W_MEAN1= ", "W_MEAN2= "};
  for (int k = 0; k < 2; ++k) {
    const Limit& l = limits[k];
    if (l.code == 1) continue;
    if (swebl2(line[k], frame[k], box[k], &l.iprop, &l.count, l.list, &wmin[k], &wmax[k], &st) != 0)
      return report(status, 5, st, tag);
    wmin[k] = 2.0 * wmin[k] - wmax[k];
    wmax[k] = 2.0 * wmax[k] - wmin[k];
    std::printf(" %s\n", heads[k]);
    print_real(mins[k], wmin[k]);
    print_real(maxs[k], wmax[k]);
    if (swebl3(line[k], frame[k], box[k], centroid[k], &l.code, &l.count, l.list, &wmean[k], &st) != 0)
      return report(status, 6, st, tag);
    print_real(means[k], wmean[k]);
  }
  if (!straight) {
    if (limits[0].code != 1) rextra[0] = wmax[0] > 0.0 ? wmax[0] : 0.0;
    if (limits[1].code != 1) rextra[1] = wmax[1] > 0.0 ? wmax[1] : 0.0;
    *iextra = 1;
    return done();
  }
  // The end of the other limit's range away from a fixed position x.
  auto away = [&](int k, double x) {
    if (x >= wmin[k] && x <= wmax[k]) return (x > wmean[k] && x < wmax[k]) ? wmin[k] : wmax[k];
    return x > wmax[k] ? wmin[k] : wmax[k];
  };
  if (limits[0].code == 1) {
    rextra[0] = limits[0].offset;
    rextra[1] = away(1, rextra[0]);
  } else if (limits[1].code == 1) {
    rextra[1] = limits[1].offset;
    rextra[0] = away(0, rextra[1]);
  } else if (!(wmean[1] > wmean[0])) {
    rextra[0] = std::max(wmax[0], wmax[1]), rextra[1] = std::min(wmin[0], wmin[1]);
  } else {
    rextra[0] = std::min(wmin[0], wmin[1]), rextra[1] = std::max(wmax[0], wmax[1]);
  }
  if (!(rextra[1] > rextra[0])) {
    std::swap(rextra[0], rextra[1]);
    *iextra = -1;
  } else {
    *iextra = 1;
  }
  // The lengths beyond the guide's ends.
  rextra[0] = start - rextra[0];
  rextra[1] = rextra[1] - end;
  return done();
}
