// The vertex points of the shell's new volumes, completed volume by volume
// inside a geometry phase of the journal: a vertex on a smooth edge takes
// its point from the edge's own curve, a vertex where four new edges meet
// their common point, and the phase's closing does the rest.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kov/sharedwords.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161, kUnread = 100;
// At most so many meetings of an edge's curve with the plane are looked at.
constexpr int32_t kMeetings = 10;

// The edge records of volume record v; false on a broken chain.
bool edges_of_volume(int32_t v, std::vector<int32_t>* edges) {
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge), nl = count_of(blk::kLoop);
  int32_t guard = 0;
  for (int32_t s = get(blk::kVolume, v, volume_at::kShell); s != 0; s = get(blk::kShell, s, shell_at::kNext)) {
    if (s < 0 || s > count_of(blk::kShell) || ++guard > count_of(blk::kShell)) return false;
    for (int32_t f = get(blk::kShell, s, shell_at::kFace), g = 0; f > 0; f = get(blk::kFace, f, face_at::kNext)) {
      if (f > nf || ++g > nf) return false;
      for (int32_t l = get(blk::kFace, f, face_at::kLoop), gl = 0; l > 0; l = get(blk::kLoop, l, loop_at::kNext)) {
        if (l > nl || ++gl > nl) return false;
        const int32_t first = get(blk::kLoop, l, loop_at::kEdge);
        for (int32_t e = first, ge = 0;;) {
          if (e < 1 || e > ne || ++ge > ne) return false;
          edges->push_back(e);
          e = get(blk::kEdge, e, edge_at::kNext);
          if (e == first) break;
        }
      }
    }
  }
  return true;
}

// The vertex records of the ring of vertex w (w first); empty when broken.
std::vector<int32_t> ring_of(int32_t w) {
  std::vector<int32_t> ring;
  const int32_t nv = count_of(blk::kVertex);
  for (int32_t x = w;;) {
    if (x < 1 || x > nv || static_cast<int32_t>(ring.size()) > nv) return {};
    ring.push_back(x);
    x = get(blk::kVertex, x, vertex_at::kRing);
    if (x == w) break;
  }
  return ring;
}


// The vertex record at end j (1 the start, 2 the end) of an edge record.
int32_t vertex_at_end(int32_t e, int32_t j) { return get(blk::kEdge, e, j == 1 ? edge_at::kStart : edge_at::kEnd); }

void note(const char* text) {
  const int32_t diag = 0;
  bftier(&diag, text, static_cast<int32_t>(std::strlen(text)));
}

// The common point of a vertex p where four new edges meet: k (sense s,
// reduced to one unit) at its end j, its partner, the edge a beside k at
// the vertex and a's partner b. When one pair at least continues the other
// in tangent, each edge's curve is cut by the plane through the mean point
// of the four base points, across their mean tangent; the nearest meeting
// becomes the vertex's point. Giving up leaves the four points unset for
// the phase's closing; a failed call fails with its step.
int32_t four_edge_point(int32_t k, int32_t s, int32_t j, int32_t p, int32_t* status) {
  const char* tag = "SHLSV2; ";
  const int32_t kp = get(blk::kEdge, k, edge_at::kPartner);
  // The edge beside k on p's side: k's next where k runs into p.
  const bool next = (s == -1 && j == 1) || (s == 1 && j == 2);
  const int32_t a = get(blk::kEdge, k, next ? edge_at::kNext : edge_at::kPrevious);
  const int32_t b = in_table(blk::kEdge, kp) ? get(blk::kEdge, kp, next ? edge_at::kPrevious : edge_at::kNext) : 0;
  if (!in_table(blk::kEdge, a) || !in_table(blk::kEdge, b) || get(blk::kEdge, a, edge_at::kPartner) != b)
    return kov::fail(status, kBadTopology, 4, tag);
  // a meets p at its start when it runs on from k the same way.
  const int16_t sa = get<int16_t>(blk::kEdge, a, edge_at::kSense);
  const int32_t ja = (sa < 0 ? -1 : 1) * s > 0 ? 3 - j : j;
  const int32_t edges[4] = {k, kp, a, b};
  // The partner's vertex at the same end j as k, a's and b's at end ja; a
  // partner record walked along its own use holds the vertex at its other
  // end: the record taken is the one in p's ring.
  const std::vector<int32_t> ring = ring_of(p);
  auto in_ring = [&](int32_t v) { return std::find(ring.begin(), ring.end(), v) != ring.end(); };
  auto at_vertex = [&](int32_t e, int32_t end) {
    const int32_t v = vertex_at_end(e, end);
    return in_ring(v) ? v : vertex_at_end(e, 3 - end);
  };
  const int32_t vertices[4] = {p, at_vertex(kp, j), at_vertex(a, ja), at_vertex(b, ja)};
  for (int32_t v : vertices)
    if (!in_ring(v)) return kov::fail(status, kBadTopology, 4, tag);
  double points[4][3] = {}, tangents[4][3] = {};
  int32_t ends[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int32_t three = 3, one = 1, zero = 0, two = 2;
    int32_t unique = 0, st = 0;
    const int32_t base = shlcnv(&three, &edges[i], &zero, &zero, &unique);
    if (base == 0 || unique != 1) return kov::fail(status, kBadTopology, 5, tag);
    const int32_t bv = shlcnv(&one, &vertices[i], &zero, &zero, &unique);
    if (bv == 0 || !in_table(blk::kVertex, bv)) return kov::fail(status, kBadTopology, 6, tag);
    ends[i] = get(blk::kEdge, base, edge_at::kStart) == bv ? 1 : 2;
    const int32_t curve = get(blk::kEdge, base, edge_at::kCurve), point = get(blk::kVertex, bv, vertex_at::kPoint);
    double values[6] = {};
    if (isgeva(&curve, &one, &point, &two, values, &st) != 0) return kov::fail(status, st, 7, tag);
    double length = 0.0;
    if (ynvuvv(&three, values + 3, tangents[i], &length, &st) != 0) return kov::fail(status, st, 8, tag);
    std::copy(values, values + 3, points[i]);
  }
  if (ends[0] == ends[2])
    for (int i : {2, 3})
      for (double& x : tangents[i]) x = -x;
  const double tolerance = kov::load<double>(topolo, static_cast<std::size_t>(blk::kAngle));
  bool parallel = false;
  for (int i : {0, 1}) {
    const int32_t three = 3;
    double angle = 0.0;
    int32_t st = 0;
    if (ynvrvv(&three, tangents[i], tangents[i + 2], &angle, &st) != 0) return kov::fail(status, st, 9, tag);
    if (angle <= tolerance) parallel = true;
  }
  if (!parallel) {
    note("DISCONTINUITE EN TANGENCE;");
    return 0;
  }
  note("CONTINUITE EN TANGENCE;");
  double P[3] = {}, D[3] = {};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) P[c] += 0.25 * points[i][c], D[c] += 0.25 * tangents[i][c];
  const double d = -(D[0] * P[0] + D[1] * P[1] + D[2] * P[2]);
  double plane[12] = {};
  eparmp(&D[0], &D[1], &D[2], &d, plane);
  auto give_up = [&](const char* text) {
    note(text);
    for (int32_t v : vertices) put(blk::kVertex, v, vertex_at::kPoint, 0);
    return 0;
  };
  for (int i = 0; i < 4; ++i) {
    const int32_t curve = get(blk::kEdge, edges[i], edge_at::kCurve), lo = -1, hi = -2, two = 2;
    int32_t words[2] = {}, st = 0, support = 0, address = 0, length = 0;
    double range[2] = {};
    if (isglcz(&curve, &lo, &hi, words, range, &st) != 0) return kov::fail(status, st, 10, tag);
    // words: the address of the curve's record, then its surface.
    if (words[0] < 1) return kov::fail(status, kBadTopology, 10, tag);
    if (giucnz(&words[1], &support, &st) != 0) return kov::fail(status, st, 11, tag);
    if (adres1(&support, &two, &address, &length) != 0) return kov::fail(status, kUnread, 12, tag);
    const int32_t capacity = kMeetings;
    int32_t count = 0;
    double meetings[4 * kMeetings] = {};
    if (wxplar(kov::shw::record(words[0]), kov::shw::record(address), plane, &capacity, &count, meetings,
               &st) != 0)
      return kov::fail(status, st, 13, tag);
    if (count > kMeetings) return kov::fail(status, kBadTopology, 14, tag);
    if (count < 1) return give_up("NO INTERSECTION;");
    int nearest = 0;
    double best = 0.0;
    for (int m = 0; m < count; ++m) {
      double dd = 0.0;
      for (int c = 0; c < 3; ++c) dd += (meetings[4 * m + 1 + c] - P[c]) * (meetings[4 * m + 1 + c] - P[c]);
      if (m == 0 || dd < best) best = dd, nearest = m;
    }
    const double t[2] = {meetings[4 * nearest], meetings[4 * nearest]};
    int32_t made[2] = {};
    if (isgwre(&curve, t, made, &st) != 0) return kov::fail(status, st, 15, tag);
    put(blk::kVertex, vertices[i], vertex_at::kPoint, made[0]);
    int32_t answer = 0;
    if (isgwla(&curve, t, &answer, &st) != 0) return kov::fail(status, st, 16, tag);
    if (answer != 0) return give_up("ARC KO");
  }
  for (int i = 0; i < 4; ++i)
    for (int m = i + 1; m < 4; ++m) {
      int32_t count = 0, st = 0;
      double distance = 0.0;
      if (istdso(&vertices[i], &vertices[m], &count, &distance, &st) != 0) return kov::fail(status, st, 17, tag);
      if (count > 1) return give_up("ECART SUP A TOL1;");
    }
  return 0;
}
}  // namespace

int32_t shlgsm(const int32_t* v, const int32_t* B0, int32_t* classes, int32_t* status) {
  *status = 0;
  const char* tag = "SHLGSM; ";
  if (*v < 1) return kov::fail(status, kBadTopology, 1, tag);
  std::vector<int32_t> edges;
  if (!edges_of_volume(*v, &edges)) return kov::fail(status, kBadTopology, 1, tag);
  const int32_t ne = count_of(blk::kEdge);
  for (int32_t e : edges) {
    if (get(blk::kEdge, e, edge_at::kCurve) <= 0 || get<int16_t>(blk::kEdge, e, edge_at::kConvexity) != 0) continue;
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
      const int32_t w = get(blk::kEdge, e, at);
      if (!in_table(blk::kVertex, w) || get(blk::kVertex, w, vertex_at::kPoint) != 0) continue;
      const std::vector<int32_t> ring = ring_of(w);
      bool accepted = !ring.empty();
      for (int32_t q : ring) {
        const int32_t f = get(blk::kVertex, q, vertex_at::kEdge);
        if (!in_table(blk::kEdge, f) || get(blk::kEdge, f, edge_at::kCurve) <= 0) accepted = false;
        else if (get<int16_t>(blk::kEdge, f, edge_at::kConvexity) != 0) {
          const int32_t p = get(blk::kEdge, f, edge_at::kPartner);
          if (get(blk::kEdge, f, edge_at::kId) >= 0 && in_table(blk::kEdge, p) && get(blk::kEdge, p, edge_at::kId) >= 0)
            accepted = false;
        }
      }
      if (!accepted) continue;
      for (int32_t q : ring) {
        const int32_t f = get(blk::kVertex, q, vertex_at::kEdge);
        if (f > *B0 && f <= ne && classes[3 * (f - *B0 - 1) + 2] != 0) continue;
        const int32_t curve = get(blk::kEdge, f, edge_at::kCurve);
        double t[2] = {0.0, 0.0};
        if (get(blk::kEdge, f, edge_at::kStart) != q) {
          int32_t words[2] = {}, st = 0;
          const int32_t lo = -1, hi = -2;
          if (isglcz(&curve, &lo, &hi, words, t, &st) != 0) return kov::fail(status, st, 2, tag);
          t[0] = t[1];
        }
        int32_t point = 0, st = 0;
        if (isgwre(&curve, t, &point, &st) != 0) return kov::fail(status, st, 3, tag);
        put(blk::kVertex, q, vertex_at::kPoint, point);
      }
    }
  }
  return 0;
}

int32_t shlsv2(const int32_t* B0, int32_t* classes, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSV2; ";
  const int32_t ne = count_of(blk::kEdge);
  for (int32_t k = *B0 + 1; k <= ne; ++k) {
    if (classes[3 * (k - *B0 - 1)] != 1 || get(blk::kEdge, k, edge_at::kNext) <= 0) continue;
    const int16_t s = get<int16_t>(blk::kEdge, k, edge_at::kSense);
    // A class-1 edge without sense stops the routine; told by a status.
    if (s == 0) return kov::fail(status, kBadTopology, 1, tag);
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
      const int32_t p = get(blk::kEdge, k, at);
      if (!in_table(blk::kVertex, p)) return kov::fail(status, kBadTopology, 2, tag);
      if (get(blk::kVertex, p, vertex_at::kPoint) != 0) continue;
      std::vector<int32_t> ring;
      for (int32_t x = p; ring.size() <= 5;) {
        ring.push_back(x);
        x = get(blk::kVertex, x, vertex_at::kRing);
        if (x == p || !in_table(blk::kVertex, x)) break;
      }
      if (ring.size() != 4) continue;
      bool candidate = true;
      for (int32_t q : ring) {
        const int32_t f = get(blk::kVertex, q, vertex_at::kEdge);
        const int32_t partner = in_table(blk::kEdge, f) ? get(blk::kEdge, f, edge_at::kPartner) : 0;
        if (get(blk::kVertex, q, vertex_at::kPoint) != 0 || !in_table(blk::kEdge, partner) ||
            get(blk::kEdge, partner, edge_at::kId) <= 0)
          candidate = false;
      }
      if (!candidate) continue;
      if (get(blk::kVertex, ring.back(), vertex_at::kRing) != p) return kov::fail(status, kBadTopology, 3, tag);
      const int32_t j = at == edge_at::kStart ? 1 : 2;
      if (four_edge_point(k, s < 0 ? -1 : 1, j, p, status) != 0) return 1;
    }
  }
  return 0;
}

int32_t shlged(const int32_t* v, const int32_t* B0, int32_t* classes, int32_t* status) {
  *status = 0;
  const char* tag = "SHLGED; ";
  if (*v < 1) return kov::fail(status, kBadTopology, 4, tag), 0;
  int32_t st = 0;
  if (istgea(v, &st) != 0) return kov::fail(status, st, 1, tag), 0;
  istch2(v);
  auto abandon = [&](int32_t code, int32_t step) {
    int32_t s = 0;
    istged(v, &s);
    kov::fail(status, code, step, tag);
    return 0;
  };
  if (shlgsm(v, B0, classes, &st) != 0) return abandon(st, 2);
  // A failure of the four-edge points is a failure, told by a status.
  if (shlsv2(B0, classes, &st) != 0) return abandon(st != 0 ? st : kBadTopology, 5);
  if (istges(v, &st) != 0) return abandon(st, 3);
  return 0;
}

// ------------------------------------------------------------------ shleig

int32_t shleig(const int32_t* volume, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4, int32_t* r5, int32_t* classes,
               int32_t* status) {
  *status = 0;
  const char* tag = "SHLEIG  ";
  auto fail = [&](int32_t step) { return kov::fail(status, kBadTopology, step, tag); };
  const int32_t v = *volume;
  if (v < 1 || v > count_of(blk::kVolume)) return fail(1);
  istch2(&volume[0]);
  std::vector<int32_t> edges;
  if (!edges_of_volume(v, &edges)) return fail(2);
  const int32_t E0 = sh::state().saved[sh::kEdges], ne = count_of(blk::kEdge), nv = count_of(blk::kVertex);
  auto class_of = [&](int32_t e) { return e > E0 && e <= ne ? classes[3 * (e - E0 - 1)] : 0; };
  auto base_vertex = [&](int32_t w, int32_t* b) {
    const int32_t kind = 1, zero = 0;
    int32_t unique = 0;
    *b = shlcnv(&kind, &w, &zero, &zero, &unique);
    return unique == 1;
  };
  auto listed = [&](const int32_t* t, int32_t b) {
    for (int32_t k = 1; k <= t[wt::kCount]; ++k)
      if (int_at(data, t, k) == b) return true;
    return false;
  };
  // The rings of the volume's vertex records left without point.
  struct Ring {
    std::vector<int32_t> records, edges;
    int32_t in123 = 0;
    bool in4 = false, in5 = false, c1 = false, c3 = false, c4 = false;
    int32_t category = 0;
  };
  std::vector<Ring> rings;
  std::vector<char> met(static_cast<std::size_t>(nv) + 1, 0);
  for (int32_t e : edges)
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
      const int32_t start = get(blk::kEdge, e, at);
      if (start < 1 || start > nv || met[static_cast<std::size_t>(start)] || get(blk::kVertex, start, vertex_at::kPoint) > 0)
        continue;
      Ring r;
      for (int32_t w = start, g = 0; w >= 1 && w <= nv;) {
        if (++g > nv) return fail(4);
        met[static_cast<std::size_t>(w)] = 1;
        if (get(blk::kVertex, w, vertex_at::kPoint) <= 0) r.records.push_back(w);
        const int32_t we = get(blk::kVertex, w, vertex_at::kEdge);
        if (we >= 1 && we <= ne) r.edges.push_back(we);
        int32_t b = 0;
        if (!base_vertex(w, &b)) return fail(11);
        if (r.in123 == 0) r.in123 = listed(r1, b) ? 1 : listed(r2, b) ? 2 : listed(r3, b) ? 3 : 0;
        r.in4 = r.in4 || listed(r4, b);
        r.in5 = r.in5 || listed(r5, b);
        w = get(blk::kVertex, w, vertex_at::kRing);
        if (w == start) break;
      }
      for (int32_t x : r.edges) {
        const int32_t c = class_of(x);
        r.c1 = r.c1 || c == 1, r.c3 = r.c3 || c == 3, r.c4 = r.c4 || c == 4;
      }
      rings.push_back(std::move(r));
    }
  // Each ring's category, and the most serious one met.
  constexpr int32_t kPriority[9] = {0, 10, 20, 30, 40, 50, 60, 25, 55};
  constexpr int32_t kMessage[9] = {0, 1017, 1020, 1021, 1019, 1018, 1018, 4925, 4930};
  // Whether the edges of classes 1 to 4 are listed, by category.
  constexpr bool kListed[9][4] = {{},
                                  {true, true, true, true},
                                  {true, false, true, true},
                                  {false, false, true, true},
                                  {true, false, true, false},
                                  {true, true, true, true},
                                  {true, false, true, true},
                                  {true, true, true, true},
                                  {true, true, true, true}};
  int32_t worst = 0;
  for (Ring& r : rings) {
    r.category = r.in123 == 1                  ? 6
                 : r.in5                       ? 8
                 : r.in123 == 2 || r.in123 == 3 ? 5
                 : r.c4 && r.c1                ? 4
                 : r.c3                        ? 3
                 : r.in4                       ? 7
                 : sh::state().layers == 1 && r.c1 ? 2
                                                   : 1;
    if (kPriority[r.category] > kPriority[worst]) worst = r.category;
  }
  // The elements and points of the vertices of that category.
  std::vector<int32_t> ids;
  std::vector<double> points;
  for (const Ring& r : rings) {
    if (r.category != worst) continue;
    for (int32_t x : r.edges) {
      const int32_t c = class_of(x);
      if (c < 1 || c > 4) return fail(3);
      if (!kListed[worst][c - 1]) continue;
      const int32_t id = get(blk::kEdge, x, edge_at::kOldId), p = get(blk::kEdge, x, edge_at::kPartner);
      const int32_t pid = p >= 1 && p <= ne ? get(blk::kEdge, p, edge_at::kOldId) : 0;
      if (std::find(ids.begin(), ids.end(), id) == ids.end() && (pid == 0 || std::find(ids.begin(), ids.end(), pid) == ids.end()))
        ids.push_back(id);
    }
    for (int32_t w : r.records) {
      int32_t b = 0;
      if (!base_vertex(w, &b) || b == 0) return fail(5);
      const int32_t be = get(blk::kVertex, b, vertex_at::kEdge);
      if (be < 1 || be > ne) return fail(10);
      const int32_t end = get(blk::kEdge, be, edge_at::kStart) == b ? -1 : get(blk::kEdge, be, edge_at::kEnd) == b ? -2 : 0;
      if (end == 0) return fail(10);
      const int32_t curve = get(blk::kEdge, be, edge_at::kCurve);
      if (curve == 0) return fail(6);
      const int32_t one = 1, code = 33;
      double values[9] = {};
      int32_t st = 0;
      if (isgeva(&curve, &one, &end, &code, values, &st) != 0) return kov::fail(status, st, 7, tag);
      points.insert(points.end(), values, values + 3);
    }
  }
  std::vector<int32_t> elements;
  for (int32_t id : ids) {
    int32_t element = 0, st = 0;
    if (id != 0 && giucnz(&id, &element, &st) != 0) return kov::fail(status, st, 8, tag);
    if (element != 0) elements.push_back(element);
  }
  const int32_t message = kMessage[worst], zero = 0, n = static_cast<int32_t>(elements.size());
  const int32_t np = static_cast<int32_t>(points.size() / 3);
  elements.push_back(0);
  points.push_back(0.0);
  torgrz(&message, &zero, &zero, &zero, &n, elements.data(), &zero, &zero, &zero, elements.data(), &zero,
         elements.data(), &np, points.data());
  // The report is the outcome: the volume fails.
  return kov::fail(status, kBadTopology, 12, tag);
}
