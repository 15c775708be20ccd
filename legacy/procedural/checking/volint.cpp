// Mass properties of a volume: over every face of every shell, the volume of
// the column between the face and the mean plane of the edges' end points,
// in a local frame where that plane is z = 0, with the face's area.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "checking_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"

namespace {

using kov::chk::EdgeData;

const int32_t kVolumeCodes[11] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};
constexpr int32_t kShellValues = 11;
constexpr int32_t kSenseChain = 122;
constexpr int32_t kPatchworkKind = 5;  // support kind of a patchwork surface

std::vector<int32_t> sons_of(const int32_t* element) {
  int32_t n = 0;
  lectp0(element, &n);
  std::vector<int32_t> out(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lectp1(element, &n, out.data());
  return out;
}

int32_t work_word(int32_t element) {
  int32_t w = 0;
  const int32_t unused = 0;
  lecztr(&element, &unused, &w);
  return w;
}

void set_work_word(int32_t element, int32_t w) {
  const int32_t unused = 0;
  modztr(&element, &unused, &w);
}

// The two 16-bit sense words of an edge.
void senses_of(int32_t edge, int16_t* first, int16_t* second) {
  const uint32_t w = static_cast<uint32_t>(work_word(edge));
  *first = static_cast<int16_t>(w & 0xFFFFu);
  *second = static_cast<int16_t>(w >> 16);
}

// Direction of a face on a patchwork of the stored type: the shorter of the
// two derivatives at the middle of the ranges for types 0 and 30 on.
int32_t face_direction(const double* surface, int32_t type, const int32_t* ranges, const double* bounds) {
  if (type == 0 || type >= 30) {
    const int32_t i = (ranges[0] + ranges[1]) / 2, j = (ranges[2] + ranges[3]) / 2;
    const double u = (bounds[0] + bounds[1]) * 0.5 - (i - 1), v = (bounds[2] + bounds[3]) * 0.5 - (j - 1);
    return kov::chk::shorter_derivative(surface, i, j, std::fmin(1.0, std::fmax(0.0, u)),
                                        std::fmin(1.0, std::fmax(0.0, v)));
  }
  return type <= 15 ? 2 : 1;
}

// The parameter box of a face (ytvifa), fetched once.
struct FaceBox {
  bool read = false;
  int32_t first[2] = {1, 1}, last[2] = {1, 1};  // patch rows, then columns
  double low[2] = {0.0, 0.0}, high[2] = {0.0, 0.0};  // local u, then v
};

bool face_box(int32_t face, FaceBox* box, int32_t* status) {
  if (box->read) return true;
  int32_t id = 0, st = 0;
  if (giurec(&face, &id, &st) != 0) return kov::fail_quietly(status, 14) == 0;
  unsigned char raw[24] = {0};
  const int32_t parameters = 0;
  if (ytvifa(&id, &parameters, raw, nullptr, status) != 0) return false;
  for (int c = 0; c < 2; ++c) {
    box->first[c] = kov::load<int16_t>(raw, 4u * static_cast<std::size_t>(c));
    box->last[c] = kov::load<int16_t>(raw, 4u * static_cast<std::size_t>(c) + 2);
    box->low[c] = kov::load<float>(raw, 8u + 8u * static_cast<std::size_t>(c));
    box->high[c] = kov::load<float>(raw, 12u + 8u * static_cast<std::size_t>(c));
  }
  box->read = true;
  return true;
}

}  // namespace

KOV_API int32_t fifase(const int32_t* edge, const int32_t* volume, const int32_t* face, int32_t* neighbour,
                       int32_t* choice) {
  // Elements chained to the edge: the edge's curves on its faces.
  std::vector<int32_t> chained;
  int32_t cursor = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    int32_t next = 0;
    if (lecchn(&kSenseChain, edge, &cursor, &next) != 0 || next == 0) break;
    chained.push_back(next);
    cursor = next;
  }
  *choice = 2;
  *neighbour = 0;
  int32_t own_support = 0, kind = 0;
  recfon(face, &own_support, &kind);
  for (int32_t f : sons_of(volume)) {
    const std::vector<int32_t> parts = kov::chk::face_parts(f);
    if (f == *face) {
      *choice = 1;
      continue;
    }
    for (int32_t p : parts) {
      if (p == *edge) return 0;
      for (int32_t c : chained)
        if (p == c) {
          *neighbour = f;
          int32_t support = 0;
          recfon(&c, &support, &kind);
          if (support != own_support) *choice = 0;
          return 0;
        }
    }
  }
  return 0;
}

KOV_API int32_t searfa(const int32_t* count, const int32_t* faces, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  auto failed = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    const int32_t diag = 1000 * step + code;
    static const char kName[7] = {'S', 'E', 'A', 'R', 'F', 'A', ';'};
    bftier(&diag, kName, 7);
    return 0;
  };
  const int32_t two = 2;
  for (int32_t i = 0; i < *count; ++i) {
    int32_t support = 0, kind = 0, address = 0, length = 0;
    if (recfon(&faces[i], &support, &kind) != 0) return failed(1, 202);
    if (kind == 4) {
      set_work_word(support, -1);
    } else {
      if (adres1(&support, &two, &address, &length) != 0) return failed(1, 202);
      int32_t type = 0;
      asurde(kov::chk::data_at(address), &type);
      set_work_word(support, type);
    }
    for (int32_t e : kov::chk::face_parts(faces[i])) set_work_word(e, 0);
  }
  for (int32_t i = 0; i < *count; ++i) {
    const std::vector<int32_t> edges = kov::chk::face_parts(faces[i]);
    int32_t address = 0, length = 0;
    if (adres1(&faces[i], &two, &address, &length) != 0) return failed(4, 202);
    const double* rec = kov::chk::data_at(address);
    const int32_t loops = kov::load<int16_t>(rec, 0);
    if (loops < 0 || loops + 1 > 4 * length) return failed(4, 202);
    std::vector<unsigned char> flags(static_cast<std::size_t>(loops) + 100, 0);
    std::vector<int32_t> senses(edges.size() + 100, 0);
    int32_t st = 0;
    if (pptfax(&faces[i], flags.data(), &st) != 0) return failed(6, st);
    if (sensfa(&faces[i], senses.data(), &st) != 0) return failed(7, st);
    std::size_t k = 0;
    bool first = true;
    for (int32_t l = 0; l < loops; ++l) {
      const int32_t n = kov::load<int16_t>(rec, 2u * static_cast<std::size_t>(l + 1));
      const bool hole = (flags[static_cast<std::size_t>(l)] & 1) != 0;
      const int32_t s = first ? (hole ? 1 : -1) : (hole ? -1 : 1);
      first = false;
      for (int32_t m = 0; m < n && k < edges.size(); ++m, ++k) {
        const int16_t value = static_cast<int16_t>(s * senses[k]);
        wrisen(&edges[k], &value);
      }
    }
  }
  return 0;
}

KOV_API int32_t ansvol(const int32_t* volume, const int32_t* faces, const int32_t* count, const double* inverse,
                       double* row, int32_t* status) {
  *status = 0;
  for (int32_t k = 0; k < kShellValues; ++k) row[k] = 0.0;
  const int32_t two = 2;
  // Each support moved into the local frame once, however many of the
  // faces lie on it.
  std::vector<std::pair<int32_t, std::unique_ptr<double[]>>> moved_supports;
  for (int32_t i = 0; i < *count; ++i) {
    const int32_t face = faces[i];
    const std::vector<int32_t> edges = kov::chk::face_parts(face);
    int32_t orientation = work_word(face) < 0 ? -1 : 1;
    int32_t support = 0, kind = 0, address = 0, length = 0;
    if (recfon(&face, &support, &kind) != 0 || edges.empty()) return kov::fail_quietly(status, 142);
    const int32_t type = work_word(support);
    if (adres1(&support, &two, &address, &length) != 0) return kov::fail_quietly(status, 142);
    const double* stored = kov::chk::data_at(address);
    std::vector<double> surface;
    const double* read_from = nullptr;
    FaceBox box;
    int32_t direction = 1, base = 1;
    double du = 0.0, dv = 0.0;
    const bool plane = kind == 4;
    const int32_t n = static_cast<int32_t>(edges.size());
    if (plane) {
      double lo[3], hi[3], mid[3], frame[9];
      lipar(edges.data(), &n, lo, hi);
      for (int c = 0; c < 3; ++c) mid[c] = (lo[c] + hi[c]) * 0.5;
      wtrpla(stored, mid, frame, &du, &dv);
      std::vector<double> one_patch(21, 0.0);
      palpor(frame, one_patch.data());
      surface.assign(21, 0.0);
      tpsurf(inverse, one_patch.data(), surface.data());
      read_from = surface.data();
    } else {
      int32_t ranges[4];
      double bounds[4];
      const int32_t mode = 3;
      if (lisar(edges.data(), &n, &mode, &ranges[0], &ranges[1], &ranges[2], &ranges[3], bounds, status) != 0)
        return 1;
      int32_t words = 0;
      // The support's patches are walked by its counts: a record that does
      // not hold together within its length is inconsistent data.
      if (!kov::curves::patchwork_holds(stored, length)) return kov::fail_quietly(status, 186);
      words = length;
      int32_t face_type = type;
      if (type == 13 || type == 23) {
        // Cut to the face's box, the surface may lose the form its type
        // names: the cut only decides the direction.
        if (!face_box(face, &box, status)) return 1;
        const float global[4] = {static_cast<float>(box.first[0] - 1 + box.low[0]),
                                 static_cast<float>(box.last[0] - 1 + box.high[0]),
                                 static_cast<float>(box.first[1] - 1 + box.low[1]),
                                 static_cast<float>(box.last[1] - 1 + box.high[1])};
        std::vector<double> cut(static_cast<std::size_t>(words), 0.0);
        int32_t unchanged = 1;
        if (relsrf(stored, global, cut.data(), &unchanged, status) != 0) return 1;
        if (unchanged == 0) {
          int32_t cut_type = 0;
          asurde(cut.data(), &cut_type);
          if (cut_type == 0) face_type = 0;
        }
      }
      direction = face_direction(stored, face_type, ranges, bounds);
      base = direction == 2 ? ranges[0] : ranges[2];
      for (const auto& [moved_support, moved] : moved_supports)
        if (moved_support == support) read_from = moved.get();
      if (read_from == nullptr) {
        // tpsurf writes every word of the copy before it is read.
        std::unique_ptr<double[]> moved(new double[static_cast<std::size_t>(words)]);
        tpsurf(inverse, stored, moved.get());
        read_from = moved.get();
        moved_supports.emplace_back(support, std::move(moved));
      }
    }
    int32_t id = 0, st = 0;
    if (giurec(&face, &id, &st) != 0) return kov::fail_quietly(status, 14);
    // On a patchwork the bands start at the face's own low parameter in
    // the base row (direction 2) or column (direction 1).
    double lower = 0.0;
    if (kind == kPatchworkKind) {
      if (!face_box(face, &box, status)) return 1;
      lower = direction == 2 ? box.low[0] : box.low[1];
    }
    if (direction == 2) orientation = -orientation;
    double sums[kShellValues], face_row[kShellValues] = {0.0};
    std::vector<double> moved;
    for (int32_t e : edges) {
      EdgeData ed;
      if (!kov::chk::read_edge(e, &ed)) return kov::fail_quietly(status, 142);
      int16_t first = 0, second = 0;
      senses_of(e, &first, &second);
      int32_t sense = first;
      if (second != 0) {
        int32_t neighbour = 0, choice = 1;
        fifase(&e, volume, &face, &neighbour, &choice);
        if (choice == 2) sense = second;
      }
      const int32_t sign = (sense < 0 ? -1 : 1) * orientation;
      const double* curve = ed.curve;
      if (plane) {
        int32_t a = 0, len = 0;
        if (adres1(&e, &two, &a, &len) != 0) return kov::fail_quietly(status, 142);
        moved.assign(ed.curve, ed.curve + len);
        wtrare(moved.data(), &du, &dv);
        curve = moved.data();
      }
      kov::chk::integrate_edge(read_from, curve, ed, direction, base, lower, kVolumeCodes, kShellValues, sums);
      for (int32_t k = 0; k < kShellValues; ++k) face_row[k] += sign * sums[k];
    }
    oper1();
    face_row[10] = std::fabs(face_row[10]);
    for (int32_t k = 0; k < kShellValues; ++k) row[k] += face_row[k];
  }
  return 0;
}

namespace {

// Whether the faces close: the end points of every edge use (the pairs
// of `ends`, two points a use) are those of another use, in either
// order, as along an edge between two faces or the two sides of a seam.
// An edge that only one face runs along leaves the volume open, and the
// column integration of an open volume is no volume at all. A closed edge
// (a circle, or a pole that a face shrinks to) is not asked for a partner:
// its ends tell nothing of where it runs.
bool closed_shells(const std::vector<double>& ends) {
  const std::size_t uses = ends.size() / 6;
  const double tol = 10.0 * kov_comd_tolerance(2);
  auto same = [&](std::size_t a, std::size_t b) {
    for (int c = 0; c < 3; ++c)
      if (!(std::fabs(ends[a + static_cast<std::size_t>(c)] - ends[b + static_cast<std::size_t>(c)]) <= tol))
        return false;
    return true;
  };
  for (std::size_t i = 0; i < uses; ++i) {
    if (same(6 * i, 6 * i + 3)) continue;
    bool partner = false;
    for (std::size_t j = 0; j < uses && !partner; ++j) {
      if (j == i) continue;
      const std::size_t a = 6 * i, b = 6 * j;
      partner = (same(a, b) && same(a + 3, b + 3)) || (same(a, b + 3) && same(a + 3, b));
    }
    if (!partner) return false;
  }
  return true;
}

}  // namespace

KOV_API int32_t ansvo(const int32_t* volume, int32_t* n, const double* value, double* record, int32_t* status) {
  *status = 0;
  // The edges' records are not changed on the way: each read once.
  kov::chk::EdgeReads edges_read;
  static const char kName[8] = {'A', 'N', 'S', 'V', 'O', ' ', ' ', ' '};
  auto failed = [&](int32_t code) {
    *status = code;
    bftier(status, kName, 8);
    return 1;
  };
  int32_t type = 0, subtype = 0;
  lectyp(volume, &type, &subtype);
  const int32_t kind = type == 7 ? 2 : 59;
  int32_t address = 0, length = 0;
  if (adres1(volume, &kind, &address, &length) != 0) return failed(142);
  const double* rec = kov::chk::data_at(address);
  *n = kov::load<int16_t>(rec, 0);
  if (*n < 1 || *n + 1 > 4 * length) return failed(142);
  std::vector<int32_t> counts;
  int32_t total = 0;
  for (int32_t s = 1; s <= *n; ++s) {
    counts.push_back(kov::load<int16_t>(rec, 2u * static_cast<std::size_t>(s)));
    if (counts.back() < 1) return failed(142);
    total += counts.back();
  }
  const std::vector<int32_t> faces = sons_of(volume);
  if (static_cast<int32_t>(faces.size()) < total) return failed(142);
  // End points of every edge: the mean plane and the centroid.
  std::vector<double> points;
  double sum[3] = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < total; ++k)
    for (int32_t e : kov::chk::face_parts(faces[static_cast<std::size_t>(k)])) {
      EdgeData ed;
      if (!kov::chk::read_edge(e, &ed)) return failed(142);
      for (int c = 0; c < 3; ++c) {
        points.push_back(ed.p0[c]);
        sum[c] += ed.p0[c] + ed.p1[c];
      }
      for (int c = 0; c < 3; ++c) points.push_back(ed.p1[c]);
    }
  const int32_t np = static_cast<int32_t>(points.size() / 3);
  if (np < 1) return failed(142);
  if (!closed_shells(points)) return failed(142);
  double pl[9];
  int32_t st = 0;
  plnmoy(points.data(), &np, pl, &st);
  if (st == 1 || st == 5) {
    const double x[9] = {points[0], 1, 0, points[1], 0, 1, points[2], 0, 0};
    for (int k = 0; k < 9; ++k) pl[k] = x[k];
  } else if (st == 2) {
    double line[6];
    const int32_t ld = 3;
    const double eps = kov_comd_tolerance(2);
    if (drmoyn(points.data(), &ld, &np, &eps, line) != 0) return failed(142);
    const double d = -(line[0] * line[3] + line[1] * line[4] + line[2] * line[5]);
    eparmp(&line[0], &line[1], &line[2], &d, pl);
  } else if (st != 0) {
    return failed(142);
  }
  // Local frame: columns d1, d2, d1 x d2, translation the centroid.
  double frame[12], inverse[12];
  const double d1[3] = {pl[1], pl[4], pl[7]}, d2[3] = {pl[2], pl[5], pl[8]};
  double d3[3];
  const int32_t three = 3;
  parbis(d1, d2, d3, &three);
  for (int c = 0; c < 3; ++c) {
    frame[c] = d1[c];
    frame[3 + c] = d2[c];
    frame[6 + c] = d3[c];
    frame[9 + c] = sum[c] / np;
  }
  fmat3(frame, inverse);
  std::vector<double> rows(static_cast<std::size_t>(kShellValues) * counts.size());
  if (searfa(&total, faces.data(), &st) != 0 || st != 0) return failed(st);
  int32_t position = 0, outer = 0;
  for (std::size_t s = 0; s < counts.size(); ++s) {
    std::vector<int32_t> shell;
    for (int32_t m = 0; m < counts[s]; ++m) {
      ++position;
      int32_t orientation = 1, number = 0;
      if (klborn(volume, &position, &orientation, &number, &st) != 0) return failed(st);
      if (number != static_cast<int32_t>(s) + 1) return failed(27);
      const int32_t f = faces[static_cast<std::size_t>(position - 1)];
      set_work_word(f, orientation);
      shell.push_back(f);
    }
    double* r = rows.data() + kShellValues * s;
    const int32_t c = counts[s];
    if (ansvol(volume, shell.data(), &c, inverse, r, &st) != 0) return failed(st);
    if (std::fabs(r[0]) > std::fabs(rows[kShellValues * static_cast<std::size_t>(outer)]))
      outer = static_cast<int32_t>(s);
  }
  double total_row[kShellValues - 1] = {0.0};
  for (std::size_t s = 0; s < counts.size(); ++s) {
    double* r = rows.data() + kShellValues * s;
    const bool keep = static_cast<int32_t>(s) == outer ? r[0] >= 0.0 : r[0] <= 0.0;
    if (!keep)
      for (int k = 0; k < kShellValues - 1; ++k) r[k] = -r[k];
    for (int k = 0; k < kShellValues - 1; ++k) total_row[k] += r[k];
  }
  if (total_row[0] == 0.0) return failed(142);
  const double mass = std::fabs(total_row[0]);
  double offset[3], inertia[6];
  for (int c = 0; c < 3; ++c) offset[c] = total_row[1 + c] / total_row[0];
  modies(total_row + 4, offset, &mass, inertia);
  double centre[3];
  fmat6(&offset[0], &offset[1], &offset[2], frame, &centre[0], &centre[1], &centre[2]);
  // Back to model axes: L T L^-1 with T the inertia tensor.
  double t[12] = {inertia[0], -inertia[5], -inertia[4], -inertia[5], inertia[1], -inertia[3],
                  -inertia[4], -inertia[3], inertia[2], 0.0, 0.0, 0.0};
  double lt[12], ltl[12];
  fmat4(t, frame, lt);
  fmat4(inverse, lt, ltl);
  const int32_t words = *n + 14;
  for (int32_t k = 0; k < words; ++k) record[k] = 0.0;
  kov::store<int16_t>(record, 0, static_cast<int16_t>(outer + 1));
  record[1] = mass;
  for (int c = 0; c < 3; ++c) record[2 + c] = centre[c];
  record[5] = ltl[0];
  record[6] = ltl[4];
  record[7] = ltl[8];
  record[8] = -ltl[7];  // yz
  record[9] = -ltl[2];  // zx
  record[10] = -ltl[1]; // xy
  record[11] = rows[kShellValues * static_cast<std::size_t>(outer) + 10];
  for (int32_t s = 0; s < *n; ++s) record[12 + s] = std::fabs(rows[kShellValues * static_cast<std::size_t>(s)]);
  record[12 + *n] = *value;
  record[13 + *n] = 0.0;
  return 0;
}
