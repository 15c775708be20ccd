// The sweep stage of the journal: the lateral faces of a sweep recorded
// piece by piece (support and boundary curves), their shared curves
// stitched, the faces made and listed, and the curves of the four
// extremity contours given back.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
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

// Faces closed on themselves and breaks of tangency are not served.
int32_t istgs4(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS4  ");
}
int32_t istgs5(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS5  ");
}
int32_t istgs6(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGS6  ");
}
int32_t istgps(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGPS  ");
}
int32_t istgpl(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               int32_t* status) {
  return refuse(status, kNotServedHere, 1, "ISTGPL  ");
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
        face = surface_face(support, {ordered, ordered + 4});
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
      const kov::cdb::Element* x = e == 0 ? nullptr : kov::cdb::find(e);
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
