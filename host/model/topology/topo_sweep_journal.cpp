// The sweep stage of the journal: the lateral faces of a sweep recorded
// piece by piece (support and boundary curves), their shared curves
// stitched, the faces made and listed, and the curves of the four
// extremity contours given back.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

struct Piece {
  int32_t support = 0;
  int32_t e[4] = {0, 0, 0, 0};  // identifiers as given (0: shared)
  bool recorded = false, skipped = false;
};

struct Stage {
  bool open = false;
  int32_t np = 0, nc = 0, npc = 0, ncc = 0;
  std::vector<Piece> pieces;  // (j - 1) np + i - 1: centre j, profile i
  std::vector<int32_t> faces;  // identifiers of the faces made
  bool stitched = false;
  int32_t mark = 0;  // the last element number when the stage opened
  // Per centre piece j, the points where the traces of the profile's
  // points (0 to np) meet those of the next piece, once they were trimmed
  // there (empty: no break after piece j).
  std::vector<std::vector<P3>> meetings;
  Piece& at(int32_t i, int32_t j) { return pieces[static_cast<std::size_t>((j - 1) * np + i - 1)]; }
};

Stage& stage() {
  static Stage s;
  return s;
}

constexpr int32_t kNotServedHere = 3999, kOutsideStage = 27, kUnsoundStage = 186;

// The four boundary curves of piece (i, j) with the shared ones taken from
// their neighbours: profile at the start, trace of the start point,
// profile at the end, trace of the end point.
bool boundary(int32_t i, int32_t j, int32_t* out) {
  Stage& s = stage();
  const Piece& p = s.at(i, j);
  out[0] = p.e[0];
  out[2] = s.ncc == 1 && j == s.nc ? s.at(i, 1).e[0] : p.e[2];
  out[1] = i == 1 ? p.e[1] : s.at(i - 1, j).e[3];
  out[3] = s.npc == 1 && i == s.np ? s.at(1, j).e[1] : p.e[3];
  for (int k = 0; k < 4; ++k)
    if (out[k] == 0 || number_of_id(out[k]) == 0) return false;
  return true;
}

int32_t refuse(int32_t* status, int32_t code, int32_t step, const char* tag) {
  return kov::fail(status, code, code + 1000 * step, tag);
}

}  // namespace

bool kov::topo::sweep_stage_open() { return stage().open; }

int32_t ytisog(const int32_t* np, const int32_t* nc, const int32_t* npc, const int32_t* ncc, int32_t* status) {
  *status = 0;
  const char* tag = "YTISOG  ";
  Stage& s = stage();
  if (s.open) return refuse(status, kOutsideStage, 1, tag);
  if (*np < 1 || *nc < 1) return refuse(status, kUnsoundStage, 2, tag);
  // A single closed profile curve sweeps one face closed on itself, its
  // loop crossing the trace of the curve's start twice (the seam). A single
  // closed centre curve, whose face would close in both directions, is not
  // served.
  if (*nc == 1 && *ncc == 1) return refuse(status, kNotServedHere, 3, tag);
  if (istini() != 0) return refuse(status, kOutsideStage, 4, tag);
  s = Stage{};
  s.open = true;
  s.mark = kov::cdb::table().empty() ? 0 : kov::cdb::table().rbegin()->first;
  s.np = *np;
  s.nc = *nc;
  s.npc = *npc;
  s.ncc = *ncc;
  s.pieces.assign(static_cast<std::size_t>(*np * *nc), Piece{});
  return 0;
}

int32_t prfswf(const int32_t* support, const int32_t* j, const int32_t* i, const int32_t* e, const int32_t*,
               const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  const char* tag = "PRFSWF  ";
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, tag);
  if (*j < 1 || *j > s.np || *i < 1 || *i > s.nc) return refuse(status, kUnsoundStage, 2, tag);
  if (number_of_id(*support) == 0) return refuse(status, kOutsideStage, 3, tag);
  Piece& p = s.at(*j, *i);
  p.support = *support;
  std::copy(e, e + 4, p.e);
  p.recorded = true;
  return 0;
}

int32_t prfsws(const int32_t*, const int32_t* j, const int32_t* i, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, int32_t* status) {
  *status = 0;
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, "PRFSWS  ");
  if (*i < 1 || *i > s.np || *j < 1 || *j > s.nc) return refuse(status, kUnsoundStage, 2, "PRFSWS  ");
  s.at(*i, *j).skipped = true;
  return 0;
}

int32_t istgsw(const int32_t*, int32_t* status) {
  *status = 0;
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, "ISTGSW  ");
  // A curve made again where a neighbour's is shared gives way to it.
  const auto drop = [](int32_t* id, int32_t shared) {
    if (*id == 0 || *id == shared) return;
    int32_t e = number_of_id(*id), gone = 0, previous = 0, geometry = 0;
    const int32_t code = 122;
    if (e != 0 && !kov::is_true(lecefa(&e))) {
      if (lecchn(&code, &e, &previous, &geometry) != 0) geometry = 0;
      mbueff(&e, &gone);
      if (geometry != 0 && !kov::is_true(lecefa(&geometry))) mbueff(&geometry, &gone);
    }
    *id = 0;
  };
  for (int32_t j = 1; j <= s.nc; ++j)
    for (int32_t i = 1; i <= s.np; ++i) {
      Piece& p = s.at(i, j);
      if (p.skipped || !p.recorded) continue;
      if (i > 1) drop(&p.e[1], s.at(i - 1, j).e[3]);
      if (s.npc == 1 && i == s.np) drop(&p.e[3], s.at(1, j).e[1]);
      if (s.ncc == 1 && j == s.nc && j > 1) drop(&p.e[2], s.at(i, 1).e[0]);
    }
  for (int32_t j = 1; j <= s.nc; ++j)
    for (int32_t i = 1; i <= s.np; ++i) {
      const Piece& p = s.at(i, j);
      int32_t b[4];
      if (p.skipped) continue;
      if (!p.recorded || !boundary(i, j, b)) return refuse(status, kUnsoundStage, 2, "ISTGSW  ");
    }
  s.stitched = true;
  return 0;
}

int32_t istgs8(int32_t* status) {
  *status = 0;
  Stage& s = stage();
  if (!s.open || !s.stitched) return refuse(status, kOutsideStage, 1, "ISTGS8  ");
  return 0;
}

// Faces closed on themselves are not served.
int32_t istgs4(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS4  ");
}
int32_t istgs5(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS5  ");
}
int32_t istgs6(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS6  ");
}

// ---------------------------------------------------- breaks of tangency
// At a break between centre pieces j and the next, the faces on each side
// were made along centre curves lengthened past the break, so that they
// overlap. istgps trims the traces of the profile's points where those of
// both sides meet; istgpl then gives the pieces on both sides one section
// between those points in place of their own end and start sections. Both
// are served where the traces are lines and the sections straight
// (the mitre of a planar profile piece along straight centre pieces).

namespace {

// The centre piece after j (0 when there is none).
int32_t next_piece(const Stage& s, int32_t j) { return j < s.nc ? j + 1 : s.ncc == 1 && s.nc > 1 ? 1 : 0; }

// The words of the pieces of column j that hold the trace of profile point
// k (0 to np): the start-point trace of piece k + 1 and the end-point trace
// of piece k (of piece np for point 0 of a closed profile).
std::vector<int32_t*> trace_words(Stage& s, int32_t k, int32_t j) {
  std::vector<int32_t*> out;
  if (k < s.np && s.at(k + 1, j).e[1] != 0) out.push_back(&s.at(k + 1, j).e[1]);
  if (k >= 1 && s.at(k, j).e[3] != 0) out.push_back(&s.at(k, j).e[3]);
  if (k == 0 && s.npc == 1 && s.at(s.np, j).e[3] != 0) out.push_back(&s.at(s.np, j).e[3]);
  return out;
}

// A curve (identifier) made while the stage was open that nothing uses or
// names any more, erased with its geometry.
void erase_unused(const Stage& s, int32_t id) {
  int32_t e = id == 0 ? 0 : number_of_id(id);
  if (e <= s.mark) return;
  const kov::cdb::Element* x = kov::cdb::look(e);
  int32_t references = 0, head = 0, st = 0, previous = 0, geometry = 0;
  const int32_t code = 122;
  lecnfi(&e, &references);
  if (x == nullptr || x->in_use || x->named != 0 || references != 0 || recbig(&code, &e, &head, &st) == 0) return;
  if (lecchn(&code, &e, &previous, &geometry) != 0) geometry = 0;
  mbueff(&e, &st);
  if (geometry > s.mark && kov::cdb::find(geometry) != nullptr && !kov::is_true(lecefa(&geometry))) {
    lecnfi(&geometry, &references);
    if (references == 0) mbueff(&geometry, &st);
  }
}

// The end of the line `trace` that lies at an end of the section curve
// `section` (0 its start, 1 its end); -1 when neither does, or the trace
// is no line or the section cannot be read.
int trace_end_on(int32_t trace, int32_t section, P3 ends[2]) {
  double s[6];
  int32_t st = 0;
  if (!line_ends(trace, &ends[0], &ends[1]) || tmnext(&section, s, &st) != 0) return -1;
  const auto gap = [&](const P3& p) {
    double best = -1.0;
    for (int k = 0; k < 2; ++k) {
      const P3 d = sub(p, P3{s[3 * k], s[3 * k + 1], s[3 * k + 2]});
      const double g = std::sqrt(dot(d, d));
      if (best < 0.0 || g < best) best = g;
    }
    return best;
  };
  const double d0 = gap(ends[0]), d1 = gap(ends[1]), tol = tolerance();
  if (d1 <= tol && d1 < d0) return 1;
  if (d0 <= tol && d0 < d1) return 0;
  return -1;
}

// The point where the lines p + s u and q + t v meet within the length
// tolerance; false when they are parallel or pass each other.
bool lines_meet(const P3& p, const P3& u, const P3& q, const P3& v, P3* m) {
  const P3 w = sub(p, q);
  const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
  const double den = a * c - b * b;
  if (!(den > 1e-12 * a * c)) return false;
  const double sp = (b * e - c * d) / den, tq = (a * e - b * d) / den;
  const P3 x = add(p, mul(sp, u)), y = add(q, mul(tq, v));
  const P3 gap = sub(x, y);
  if (std::sqrt(dot(gap, gap)) > tolerance()) return false;
  *m = mul(0.5, add(x, y));
  return true;
}

// Whether a section curve (identifier) is straight: its points along it
// within the length tolerance of its chord. A straight section swept along
// a straight centre piece spans a flat face, which the line between the
// cut points crosses.
bool straight(int32_t id) {
  std::vector<P3> points;
  const int32_t c = id == 0 ? 0 : number_of_id(id);
  if (c == 0 || !samples(c, &points) || points.size() < 2) return false;
  const P3 a = points.front(), d = sub(points.back(), a);
  const double l2 = dot(d, d);
  if (!(l2 > 0.0)) return false;
  for (const P3& p : points) {
    const P3 q = sub(p, add(a, mul(dot(sub(p, a), d) / l2, d)));
    if (std::sqrt(dot(q, q)) > tolerance()) return false;
  }
  return true;
}

// Whether m lies on the line from the end `kept` towards the end `cut`
// past the first and not beyond the second (within the length tolerance).
bool reaches(const P3& m, const P3& kept, const P3& cut) {
  const P3 d = sub(cut, kept);
  const double l2 = dot(d, d), t = dot(sub(m, kept), d) / l2, margin = tolerance() / std::sqrt(l2);
  return t > margin && t <= 1.0 + margin;
}

// The direction of a curve at its start (its first chord).
bool start_direction(int32_t curve, P3* d) {
  std::vector<P3> points;
  if (!samples(curve, &points) || points.size() < 2) return false;
  *d = sub(points[1], points[0]);
  return true;
}

// The senses of a piece's loop: the profile at the start, the trace of its
// end point, the profile at the end and the trace of its start point. The
// ends of the curves tell them, except for a closed curve (a closed profile
// swept into one face, its traces one seam), whose ends are one vertex: it
// is walked against the curve across the loop from it when the two run the
// same way, as the profile's copy at the end runs like the profile, so that
// the loop goes once round the piece.
bool piece_senses(const std::vector<int32_t>& loop, std::vector<int16_t>* senses) {
  if (!chain_senses(loop, senses) || loop.size() != 4) return false;
  for (std::size_t k : {std::size_t{2}, std::size_t{3}}) {
    int32_t s = 0, t = 0;
    if (!ends_of(loop[k], &s, &t) || s != t) continue;
    const std::size_t across = k - 2;
    P3 here, there;
    if (!start_direction(loop[k], &here) || !start_direction(loop[across], &there)) return false;
    const int16_t own = (*senses)[across];
    (*senses)[k] = static_cast<int16_t>(dot(here, there) > 0.0 ? -own : own);
  }
  return true;
}

}  // namespace

int32_t istgps(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc, const int32_t*,
               int32_t* status) {
  *status = 0;
  const char* tag = "ISTGPS  ";
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, tag);
  if (*np != s.np || *nc != s.nc || *npc != s.npc || *ncc != s.ncc) return refuse(status, kUnsoundStage, 2, tag);
  s.meetings.assign(static_cast<std::size_t>(s.nc), {});
  // The curves given way to go on every path, as far as nothing uses them.
  std::vector<int32_t> replaced;
  const auto failed = [&](int32_t code, int32_t step) {
    for (int32_t id : replaced) erase_unused(s, id);
    return refuse(status, code, step, tag);
  };
  for (int32_t j = 1; j <= s.nc; ++j) {
    const int32_t jn = next_piece(s, j);
    if (jn == 0) continue;
    // A break: a profile piece whose sections on both sides are not one.
    bool apart = false;
    for (int32_t i = 1; i <= s.np; ++i) {
      const Piece &before = s.at(i, j), &after = s.at(i, jn);
      if (before.recorded && after.recorded && before.e[2] != 0 && after.e[0] != 0 && before.e[2] != after.e[0])
        apart = true;
    }
    if (!apart) continue;
    const int32_t points = s.npc == 1 ? s.np : s.np + 1;
    std::vector<P3> met(static_cast<std::size_t>(points));
    for (int32_t k = 0; k < points; ++k) {
      std::vector<int32_t*> on_before = trace_words(s, k, j), on_after = trace_words(s, k, jn);
      // The sections the traces end and start on: those of a profile piece
      // at that point.
      const int32_t i = k < s.np ? k + 1 : k;
      const Piece &before = s.at(i, j), &after = s.at(i, jn);
      if (on_before.empty() || on_after.empty() || !before.recorded || !after.recorded)
        return failed(kUnsoundStage, 3);
      P3 b[2], a[2];
      const int eb = trace_end_on(number_of_id(*on_before[0]), number_of_id(before.e[2]), b);
      const int ea = trace_end_on(number_of_id(*on_after[0]), number_of_id(after.e[0]), a);
      if (eb < 0 || ea < 0) return failed(kNotServedHere, 4);
      P3 m{};
      if (!lines_meet(b[0], sub(b[1], b[0]), a[0], sub(a[1], a[0]), &m) || !reaches(m, b[1 - eb], b[eb]) ||
          !reaches(m, a[1 - ea], a[ea]))
        return failed(kUnsoundStage, 5);
      met[static_cast<std::size_t>(k)] = m;
      // Each copy of the trace is cut at the meeting point, which takes the
      // place of its end on the section.
      const auto cut = [&](const std::vector<int32_t*>& words, int end_on_section, const P3* ends) {
        const int32_t made = end_on_section == 1 ? new_line_wire(ends[0], m) : new_line_wire(m, ends[1]);
        if (made == 0) return false;
        const int32_t id = id_of(made);
        for (int32_t* w : words)
          if (*w != id) {
            if (std::find(replaced.begin(), replaced.end(), *w) == replaced.end()) replaced.push_back(*w);
            *w = id;
          }
        return true;
      };
      if (!cut(on_before, eb, b) || !cut(on_after, ea, a)) return failed(kUnsoundStage, 6);
    }
    s.meetings[static_cast<std::size_t>(j - 1)] = met;
  }
  for (int32_t id : replaced) erase_unused(s, id);
  return 0;
}

int32_t istgpl(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc, const int32_t* table,
               const int32_t*, int32_t* status) {
  *status = 0;
  const char* tag = "ISTGPL  ";
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, tag);
  if (*np != s.np || *nc != s.nc || *npc != s.npc || *ncc != s.ncc) return refuse(status, kUnsoundStage, 2, tag);
  // The curves given way to go on every path, as far as nothing uses them.
  std::vector<int32_t> replaced;
  const auto failed = [&](int32_t code, int32_t step) {
    for (int32_t id : replaced) erase_unused(s, id);
    return refuse(status, code, step, tag);
  };
  for (int32_t j = 1; j <= s.nc; ++j) {
    // The break flags: the end of piece j, the start of the next.
    const int32_t jn = next_piece(s, j);
    if (table[s.nc + j - 1] == 0 || jn == 0) continue;
    if (table[jn - 1] == 0) return failed(kUnsoundStage, 3);
    const std::vector<P3>& met = s.meetings.size() == static_cast<std::size_t>(s.nc)
                                     ? s.meetings[static_cast<std::size_t>(j - 1)]
                                     : std::vector<P3>{};
    if (met.empty()) return failed(kUnsoundStage, 4);
    for (int32_t i = 1; i <= s.np; ++i) {
      Piece &before = s.at(i, j), &after = s.at(i, jn);
      if (!straight(before.e[2]) || !straight(after.e[0])) return failed(kNotServedHere, 5);
      const P3& from = met[static_cast<std::size_t>(i - 1)];
      const P3& to = met[static_cast<std::size_t>(s.npc == 1 && i == s.np ? 0 : i)];
      const int32_t made = new_line_wire(from, to);
      if (made == 0) return failed(kUnsoundStage, 6);
      for (int32_t* w : {&before.e[2], &after.e[0]}) {
        if (*w != 0) replaced.push_back(*w);
        *w = id_of(made);
      }
    }
  }
  for (int32_t id : replaced) erase_unused(s, id);
  return 0;
}

// The faces of the stitched pieces, in piece order: a planar face of each
// piece on a plane, a face bounded by the piece's loop on a surface.
int32_t kov::topo::sweep_stage_create(int32_t* status) {
  *status = 0;
  const char* tag = "ISTCRE  ";
  Stage& s = stage();
  if (!s.stitched) return refuse(status, kOutsideStage, 1, tag);
  std::vector<int32_t> made;
  const auto undo = [&]() {
    int32_t n = static_cast<int32_t>(made.size()), st = 0;
    if (n > 0) prxeff(made.data(), &n, &st);
  };
  for (int32_t j = 1; j <= s.nc; ++j)
    for (int32_t i = 1; i <= s.np; ++i) {
      const Piece& p = s.at(i, j);
      if (p.skipped) continue;
      int32_t b[4];
      if (!boundary(i, j, b)) return undo(), refuse(status, kUnsoundStage, 2, tag);
      const int32_t support = number_of_id(p.support);
      const int32_t kind = type_of(support);
      if (kind != 4 && kind != 5) return undo(), refuse(status, kNotServedHere, 3, tag);
      int32_t loop[4];
      for (int k = 0; k < 4; ++k) loop[k] = number_of_id(b[k]);
      const int32_t ordered[4] = {loop[0], loop[3], loop[2], loop[1]}, four = 4, one = 1;
      int32_t face = 0, st = 0;
      if (kind == 5) {
        // A face on a surface: its loop as the boundary curves run.
        face = surface_face(support, {ordered, ordered + 4}, piece_senses);
        if (face == 0) return undo(), refuse(status, kUnsoundStage, 4, tag);
      } else if (prfpln(ordered, &four, &four, &one, &support, &face, &st) != 0) {
        return undo(), refuse(status, st, 4, tag);
      }
      made.push_back(id_of(face));
    }
  s.faces = made;
  return 0;
}

int32_t istlcr(int32_t* nf, int32_t* faces) {
  Stage& s = stage();
  *nf = static_cast<int32_t>(s.faces.size());
  std::copy(s.faces.begin(), s.faces.end(), faces);
  return 0;
}

int32_t ytcrfe(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* counts, int32_t* edges,
               int32_t* status) {
  *status = 0;
  Stage& s = stage();
  if (!s.open || s.faces.empty()) return refuse(status, kOutsideStage, 1, "YTCRFE  ");
  int32_t at = 0, b[4];
  const auto add = [&](int32_t i, int32_t j, int32_t k) {
    if (s.at(i, j).skipped || !boundary(i, j, b)) return false;
    edges[at++] = b[k];
    return true;
  };
  counts[0] = counts[1] = counts[2] = counts[3] = 0;
  for (int32_t i = 1; i <= s.np; ++i) counts[0] += add(i, 1, 0);
  for (int32_t j = 1; j <= s.nc; ++j) counts[1] += add(1, j, 1);
  for (int32_t i = 1; i <= s.np; ++i) counts[2] += add(i, s.nc, 2);
  for (int32_t j = 1; j <= s.nc; ++j) counts[3] += add(s.np, j, 3);
  return 0;
}

namespace {

// The supports and boundary curves of the recorded pieces made while the
// stage was open, with the geometry of the curves, erased as far as
// nothing uses or names them: a stage closed without faces leaves nothing.
void give_back(const Stage& s) {
  std::vector<int32_t> made;
  const auto add = [&](int32_t id) {
    const int32_t e = id == 0 ? 0 : number_of_id(id);
    if (e > s.mark && std::find(made.begin(), made.end(), e) == made.end()) made.push_back(e);
  };
  for (const Piece& p : s.pieces) {
    if (!p.recorded) continue;
    for (int32_t id : p.e) add(id);
    add(p.support);
  }
  for (std::size_t k = 0; k < made.size(); ++k) {
    int32_t e = made[k], previous = 0, geometry = 0;
    const int32_t code = 122;
    while (lecchn(&code, &e, &previous, &geometry) == 0 && geometry != 0 && geometry != previous) {
      if (std::find(made.begin(), made.end(), geometry) == made.end()) made.push_back(geometry);
      previous = geometry;
    }
  }
  for (bool erased = true; erased;) {
    erased = false;
    for (int32_t& e : made) {
      const kov::cdb::Element* x = e == 0 ? nullptr : kov::cdb::look(e);
      if (x == nullptr) {
        e = 0;
        continue;
      }
      int32_t references = 0, head = 0, st = 0;
      const int32_t code = 122;
      lecnfi(&e, &references);
      if (x->in_use || x->named != 0 || references != 0 || recbig(&code, &e, &head, &st) == 0) continue;
      mbueff(&e, &st);
      e = 0;
      erased = true;
    }
  }
}

}  // namespace

int32_t ytswef(const int32_t* mode, int32_t* status) {
  *status = 0;
  Stage& s = stage();
  if (!s.open) return refuse(status, kOutsideStage, 1, "YTSWEF  ");
  if (*mode == 0) give_back(s);
  s = Stage{};
  return 0;
}
